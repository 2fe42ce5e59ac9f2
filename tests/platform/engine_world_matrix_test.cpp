// A transform keeps its world matrix between reads: whatever pose change happens anywhere up its
// chain (moves, turns, scales, new parents, rect sizes and anchors), the next read gives the
// matrix composed afresh from the local ones, to the bit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "tests/support/engine_fixture.h"

namespace {
using namespace Engine;

class WorldMatrixTest : public TestSupport::EngineTest {
 public:
  // The test compares the kept matrix with the composed one itself.
  WorldMatrixTest() { options_.verifyCaches = false; }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  static Matrix4x4 Composed(const Transform* t) {
    Matrix4x4 m = t->localMatrix();
    for (const Transform* p = t->parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
  }

  // Every transform's world matrix against the composed one; a read also keeps it for later.
  void ExpectFresh(const std::string& after) {
    for (Transform* t : all_) {
      Matrix4x4 kept = t->localToWorldMatrix(), fresh = Composed(t);
      ASSERT_EQ(std::memcmp(&kept, &fresh, sizeof kept), 0) << t->GetPath() << " is stale after " << after;
    }
  }

  std::mt19937 rng_{7};
  std::vector<Transform*> all_;
  std::vector<RectTransform*> rects_;
};

TEST_F(WorldMatrixTest, aKeptWorldMatrixFollowsEveryPoseChangeUpItsChain) {
  // Two plain trees and one interface tree under a root with a driven size.
  for (int i = 0; i < 12; ++i) {
    GameObject* g = GameObject::Create("Plain" + std::to_string(i));
    if (i % 4 != 0) g->transform()->SetParent(all_[static_cast<size_t>(i - 1 - Pick(i % 4))], false);
    g->transform()->SetLocalPosition({Uniform(-2, 2), Uniform(-2, 2), Uniform(-2, 2)});
    all_.push_back(g->transform());
  }
  for (int i = 0; i < 10; ++i) {
    GameObject* g = GameObject::Create("Rect" + std::to_string(i), true);
    auto* rt = g->rectTransform();
    if (i == 0) rt->SetDrivenSize({540, 960});
    else rt->SetParent(rects_[static_cast<size_t>(Pick(i))], false);
    // Some stretch with their parent, some keep a size of their own.
    if (i % 2) rt->SetAnchors({0.1f, 0.2f}, {0.9f, 0.7f});
    rt->SetSizeDelta({Uniform(10, 100), Uniform(10, 100)});
    rects_.push_back(rt);
    all_.push_back(rt);
  }
  ExpectFresh("the build");

  struct Change {
    const char* name;
    void (*apply)(WorldMatrixTest&, Transform*, RectTransform*);
  };
  const Change changes[] = {
      {"a move", [](WorldMatrixTest& f, Transform* t, RectTransform*) {
         t->SetLocalPosition({f.Uniform(-3, 3), f.Uniform(-3, 3), f.Uniform(-3, 3)});
       }},
      {"a world move", [](WorldMatrixTest& f, Transform* t, RectTransform*) {
         t->SetPosition({f.Uniform(-3, 3), f.Uniform(-3, 3), f.Uniform(-3, 3)});
       }},
      {"a turn", [](WorldMatrixTest& f, Transform* t, RectTransform*) {
         t->SetLocalEulerAngles({f.Uniform(-180, 180), f.Uniform(-180, 180), f.Uniform(-180, 180)});
       }},
      {"a scale", [](WorldMatrixTest& f, Transform* t, RectTransform*) {
         t->SetLocalScale({f.Uniform(0.2f, 3), f.Uniform(0.2f, 3), f.Uniform(0.2f, 3)});
       }},
      {"a new parent", [](WorldMatrixTest& f, Transform* t, RectTransform*) {
         Transform* p = f.all_[static_cast<size_t>(f.Pick(static_cast<int>(f.all_.size())))];
         t->SetParent(f.Pick(5) == 0 ? nullptr : p, f.Pick(2) == 0);
       }},
      {"a rect size", [](WorldMatrixTest& f, Transform*, RectTransform* r) {
         r->SetSizeDelta({f.Uniform(5, 200), f.Uniform(5, 200)});
       }},
      {"rect anchors", [](WorldMatrixTest& f, Transform*, RectTransform* r) {
         float lo = f.Uniform(0, 0.5f);
         r->SetAnchors({lo, lo}, {lo + f.Uniform(0, 0.5f), lo + f.Uniform(0, 0.5f)});
       }},
      {"a rect pivot", [](WorldMatrixTest& f, Transform*, RectTransform* r) { r->SetPivot({f.Uniform(0, 1), f.Uniform(0, 1)}); }},
      {"a rect position", [](WorldMatrixTest& f, Transform*, RectTransform* r) {
         r->SetAnchoredPosition({f.Uniform(-50, 50), f.Uniform(-50, 50)});
       }},
      {"a new screen size", [](WorldMatrixTest& f, Transform*, RectTransform*) {
         f.rects_[0]->SetDrivenSize({f.Uniform(300, 1200), f.Uniform(300, 1200)});
       }},
  };
  for (int step = 0; step < 400; ++step) {
    const Change& c = changes[Pick(static_cast<int>(std::size(changes)))];
    c.apply(*this, all_[static_cast<size_t>(Pick(static_cast<int>(all_.size())))],
            rects_[static_cast<size_t>(Pick(static_cast<int>(rects_.size())))]);
    ExpectFresh(std::string(c.name) + " at step " + std::to_string(step));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
