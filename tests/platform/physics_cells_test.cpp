// The physics world's table of cells against a test of every collider: overlap queries give the
// same colliders in the same order while boxes move, turn, scale, change shape, parent, layer and
// enabled state, come and go, including boxes too large to be filed.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "tests/support/engine_fixture.h"

namespace {
using namespace Engine;

// Holds the boxes and one random source for placing boxes, choosing changes and choosing queries.
// An added or removed draw therefore shifts everything after it in the run.
class PhysicsCellsTest : public TestSupport::EngineTest {
 protected:
  PhysicsCellsTest() {
    // This test compares the two answers itself.
    options_.verifyCaches = false;
  }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  // Gives 0 to n - 1, so n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  Vector3 Point(float spread) { return {Uniform(-spread, spread), Uniform(-spread, spread), Uniform(-spread, spread)}; }

  BoxCollider* AddBox(Transform* parent) {
    GameObject* g = GameObject::Create("Box");
    if (parent) g->transform()->SetParent(parent, false);
    g->SetLayer(Pick(3));
    // Set after the parent, so for a box with a parent this is an offset of up to 3 per axis from
    // it and not a place in the world.
    g->transform()->SetLocalPosition(Point(3));
    auto* c = g->AddComponent<BoxCollider>();
    // Mostly small boxes, a few big enough to be tested on every query.
    c->SetSize(Pick(8) == 0 ? Vector3(Uniform(3, 6), Uniform(0.05f, 4), Uniform(3, 6))
                            : Vector3(Uniform(0.02f, 0.6f), Uniform(0.02f, 0.6f), Uniform(0.02f, 0.6f)));
    // The Ref tests false once its box is destroyed, which is how the main test finds entries to
    // drop.
    boxes_.emplace_back(c);
    return c;
  }

  // Every query of a batch: the table's answer is the full scan's answer.
  void ExpectSameAnswers(const std::string& after) {
    PhysicsWorld& world = PhysicsWorld::Get();
    for (int q = 0; q < 24; ++q) {
      OrientedBox box;
      // Reaches a little beyond the 3 used for placing boxes, so that some queries fall at the
      // edge or outside.
      box.center = Point(3.5f);
      Quaternion turn = QuaternionFromEuler({Uniform(0, 360), Uniform(0, 360), Uniform(0, 360)});
      // The comparisons turn into 1 or 0 and give the unit X, Y and Z axes, which are then turned
      // together and so stay at right angles.
      for (int i = 0; i < 3; ++i) box.axis[i] = turn * Vector3(i == 0, i == 1, i == 2);
      box.halfExtents = {Uniform(0.01f, 0.8f), Uniform(0.01f, 0.8f), Uniform(0.01f, 0.8f)};
      // Half the queries take every layer, the rest one of the three layers that boxes are given.
      int mask = Pick(2) ? Physics::AllLayers : (1 << Pick(3));
      std::vector<Collider*> table = world.Overlapping(box, mask);
      std::vector<Collider*> scan = world.OverlappingByScan(box, mask);
      // Comparing the vectors checks order as well as content. A mismatch leaves this helper only;
      // the calling test goes on to its next change.
      ASSERT_EQ(table, scan) << "query " << q << " after " << after;
      ++checked_;
      if (!scan.empty()) ++hits_;
    }
  }

  std::mt19937 rng_{20240611};
  std::vector<Ref<BoxCollider>> boxes_;
  int checked_ = 0, hits_ = 0;
};

TEST_F(PhysicsCellsTest, overlapQueriesMatchAFullScanThroughEveryKindOfChange) {
  std::vector<GameObject*> parents;
  for (int i = 0; i < 4; ++i) {
    GameObject* p = GameObject::Create("Parent");
    p->transform()->SetPosition(Point(2));
    parents.push_back(p);
  }
  for (int i = 0; i < 60; ++i) AddBox(Pick(2) ? parents[static_cast<size_t>(Pick(4))]->transform() : nullptr);
  // Puts a collider of another kind among the boxes. It is not in boxes_, so no change is ever
  // applied to it directly.
  GameObject* meshObject = GameObject::Create("Mesh");
  meshObject->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBuiltin("box");
  meshObject->AddComponent<MeshCollider>();
  Step();
  ExpectSameAnswers("building");

  struct Op {
    const char* name;
    // Gets the box picked for the round; changes to a parent and the making of a new box ignore
    // it.
    std::function<void(BoxCollider*)> apply;
  };
  const std::vector<Op> ops = {
      {"a move", [&](BoxCollider* c) { c->transform()->SetPosition(Point(3)); }},
      {"a turn", [&](BoxCollider* c) { c->transform()->SetEulerAngles({Uniform(0, 90), Uniform(0, 90), 0}); }},
      {"a scale", [&](BoxCollider* c) { c->transform()->SetLocalScale({Uniform(0.2f, 3), Uniform(0.2f, 3), 1}); }},
      {"a new size", [&](BoxCollider* c) { c->SetSize({Uniform(0.02f, 5), Uniform(0.02f, 1), Uniform(0.02f, 5)}); }},
      {"a new centre", [&](BoxCollider* c) { c->SetCenter(Point(1)); }},
      {"a parent move", [&](BoxCollider*) { parents[static_cast<size_t>(Pick(4))]->transform()->SetPosition(Point(2)); }},
      {"a parent turn", [&](BoxCollider*) { parents[static_cast<size_t>(Pick(4))]->transform()->Rotate({0, Uniform(5, 90), 0}); }},
      {"a new parent", [&](BoxCollider* c) { c->transform()->SetParent(Pick(3) ? parents[static_cast<size_t>(Pick(4))]->transform() : nullptr, Pick(2) == 0); }},
      {"a layer change", [&](BoxCollider* c) { c->gameObject()->SetLayer(Pick(3)); }},
      {"disabled", [&](BoxCollider* c) { c->SetEnabled(false); }},
      {"enabled", [&](BoxCollider* c) { c->SetEnabled(true); }},
      {"deactivated", [&](BoxCollider* c) { c->gameObject()->SetActive(false); }},
      {"activated", [&](BoxCollider* c) { c->gameObject()->SetActive(true); }},
      {"a parent deactivated", [&](BoxCollider*) { parents[static_cast<size_t>(Pick(4))]->SetActive(Pick(2) == 0); }},
      {"a destroy request", [&](BoxCollider* c) { Destroy(c->gameObject()); }},
      {"a new box", [&](BoxCollider*) { AddBox(Pick(2) ? parents[static_cast<size_t>(Pick(4))]->transform() : nullptr); }},
  };
  for (int round = 0; round < 300; ++round) {
    // A destroyed box must go before the next pick, or its empty Ref could be handed to a change.
    std::erase_if(boxes_, [](const Ref<BoxCollider>& r) { return !r; });
    ASSERT_FALSE(boxes_.empty());
    const Op& op = ops[static_cast<size_t>(Pick(static_cast<int>(ops.size())))];
    op.apply(boxes_[static_cast<size_t>(Pick(static_cast<int>(boxes_.size())))].get());
    // Asked at once, with no frame in between, so the table has to take in the change by the time
    // of the query.
    ExpectSameAnswers(op.name);
    // Some changes take effect at the end of the frame.
    if (round % 7 == 0) {
      Step();
      ExpectSameAnswers(std::string(op.name) + " and a frame");
    }
  }
  // The comparison saw both empty and non-empty answers.
  EXPECT_GT(hits_, checked_ / 10);
  EXPECT_LT(hits_, checked_);
}

TEST_F(PhysicsCellsTest, rayCastsKeepEnablingOrderAcrossLayersAfterLayerChanges) {
  // Three boxes along one ray at the same distance band: ties go to the earliest enabled.
  std::vector<BoxCollider*> made;
  // No position is set, so all three boxes fill the same place and only the order of enabling can
  // tell them apart.
  for (int i = 0; i < 3; ++i) {
    GameObject* g = GameObject::Create("Box" + std::to_string(i));
    g->SetLayer(i);
    made.push_back(g->AddComponent<BoxCollider>());
  }
  // Box 0 moves from layer 0 to 2 and box 2 from layer 2 to 0, so going through the layers by
  // number would now meet box 2 first.
  made[0]->gameObject()->SetLayer(2);
  made[2]->gameObject()->SetLayer(0);
  // Layers 0 and 2 leave out box 1, which is still on layer 1.
  std::vector<RaycastHit> hits = Physics::RaycastAll(Ray({0, 0, -5}, {0, 0, 1}), 100, (1 << 0) | (1 << 2));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider, made[0]);
  EXPECT_EQ(hits[1].collider, made[2]);
  RaycastHit nearest;
  // Box 1 on layer 1 and box 0 on layer 2 are equally near. A search by layer number would give
  // box 1, so box 0 shows that enabling order decides.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), nearest, 100, (1 << 1) | (1 << 2)));
  EXPECT_EQ(nearest.collider, made[0]) << "the first enabled of equally near boxes";
}

}  // namespace
