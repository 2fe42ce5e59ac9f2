// World queries: ray casts against boxes and meshes (scaled and turned), the order of all-hits
// casts, lengths and layer masks, what is left out (disabled, inactive, being destroyed), casts
// from a camera's screen point, oriented overlap boxes, and layer masks read from content.
#include <gtest/gtest.h>

#include "platform/content/content_loader.h"
#include "platform/device/screen.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "tests/support/engine_fixture.h"

namespace {
using namespace Engine;

// Gives layer-mask reading a minimal described type, so the last test goes through DescribeType
// and ReadFields as content does.
struct MaskHolder {
  LayerMask mask;
  template <class D>
  static void Describe(D& d) {
    d.Field("mask", &MaskHolder::mask);
  }
};

class PhysicsQueryTest : public TestSupport::EngineTest {
 protected:
  // Size and centre keep the collider's defaults, so at scale 1 the box spans 0.5 either side of
  // pos: at z = -2 its front face is at z = -2.5.
  static BoxCollider* MakeBox(const std::string& name, Vector3 pos, Vector3 scale = {1, 1, 1}, int layer = 0) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetLocalScale(scale);
    g->SetLayer(layer);
    return g->AddComponent<BoxCollider>();
  }
  // A ray along +z from z = -10 through (x, y).
  static Ray Forward(float x, float y) { return Ray({x, y, -10}, {0, 0, 1}); }
};

TEST_F(PhysicsQueryTest, boxHitsFollowCentreSizeScaleAndRotation) {
  // Scale 2 gives half extents of 1. Forward starts at z = -10 with a unit direction, so a hit's
  // distance is its z plus 10, here -1 + 10 = 9.
  BoxCollider* box = MakeBox("Box", {0, 0, 0}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Forward(0, 0), hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.point.z, -1, 1e-5f) << "a unit box scaled by 2 has its front face at z = -1";
  EXPECT_NEAR(hit.distance, 9, 1e-5f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-5f);
  EXPECT_FALSE(Physics::Raycast(Forward(1.2f, 0))) << "outside the scaled box";

  // Centre 2 times scale 2 puts the box at y 3 to 5, so the ray at y = 0 now misses and the one at
  // y = 4 hits.
  box->SetCenter({0, 2, 0});  // in local units: 4 world units up
  EXPECT_FALSE(Physics::Raycast(Forward(0, 0)));
  ASSERT_TRUE(Physics::Raycast(Forward(0, 4), hit));
  box->SetCenter({0, 0, 0});
  // Depth is size 3 times scale 2 = 6, half of it in front of the centre, which moves the front
  // face to z = -3.
  box->SetSize({1, 1, 3});
  ASSERT_TRUE(Physics::Raycast(Forward(0, 0), hit));
  EXPECT_NEAR(hit.point.z, -3, 1e-5f);

  // Turned 45 degrees about y, the unit box (scale 2) reaches sqrt(2) sideways.
  box->SetSize({1, 1, 1});
  // The corner now points at the ray start. It reaches 1.414 sideways, so x = 1.3 hits although x
  // = 1.2 missed the unturned box.
  box->transform()->SetEulerAngles({0, 45, 0});
  EXPECT_TRUE(Physics::Raycast(Forward(1.3f, 0)));
  ASSERT_TRUE(Physics::Raycast(Forward(0, 0), hit));
  EXPECT_NEAR(hit.point.z, -std::sqrt(2.0f), 1e-4f);
  // The ray at x = 0 meets the edge shared by two faces, so either normal is right. Their x parts
  // differ only in sign, hence the fabs.
  EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-4f) << "the normal of the turned face";
}

TEST_F(PhysicsQueryTest, nearestHitWinsAndAllHitsComeSortedByDistance) {
  // The boxes are made in the order far, near, middle, so neither creation order nor its reverse
  // passes for sorting by distance.
  BoxCollider* far = MakeBox("Far", {0, 0, 6});
  BoxCollider* near = MakeBox("Near", {0, 0, -2});
  BoxCollider* middle = MakeBox("Middle", {0, 0, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Forward(0, 0), hit));
  EXPECT_EQ(hit.collider, near);
  auto all = Physics::RaycastAll(Forward(0, 0));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, near);
  EXPECT_EQ(all[1].collider, middle);
  EXPECT_EQ(all[2].collider, far);
  // Front faces lie at z = -2.5, 1.5 and 5.5, which is 7.5, 11.5 and 15.5 from the start. A length
  // of 11 keeps just the first.
  EXPECT_EQ(Physics::RaycastAll(Forward(0, 0), 11.0f).size(), 1u) << "only the first face lies within 11";
  // Starts at the centre of Middle, with Near behind it, so Far's face at z = 5.5 is the one left
  // to find.
  auto fromInside = Physics::RaycastAll(Ray({0, 0, 2}, {0, 0, 1}));
  ASSERT_EQ(fromInside.size(), 1u) << "a ray that starts inside a box does not see that box, nor the one behind it";
  EXPECT_EQ(fromInside[0].collider, far);
}

TEST_F(PhysicsQueryTest, layerMasksDisabledInactiveAndDestroyedCollidersAreLeftOut) {
  // The names have to be registered before GetMask can turn them into bits.
  TypeRegistry::SetLayerName(9, "Box");
  TypeRegistry::SetLayerName(10, "Wall");
  BoxCollider* wall = MakeBox("Wall", {0, 0, 0}, {1, 1, 1}, 10);
  BoxCollider* box = MakeBox("Box", {0, 0, 3}, {1, 1, 1}, 9);
  RaycastHit hit;
  // Wall stands in front of Box, so getting Box shows that the mask lets the ray pass through the
  // nearer collider.
  ASSERT_TRUE(Physics::Raycast(Forward(0, 0), hit, Physics::Infinity, LayerMask::GetMask({"Box"})));
  EXPECT_EQ(hit.collider, box);
  // An unknown name adds no bit and raises no error here: 512 + 1024 = 1536.
  EXPECT_EQ(LayerMask::GetMask({"Box", "Wall", "NoSuchLayer"}), (1 << 9) | (1 << 10));

  // On layer 2 and nearest of the three, so whether a cast returns it depends on the mask alone.
  BoxCollider* ignored = MakeBox("Ignored", {0, 0, -3}, {1, 1, 1}, 2);
  ASSERT_TRUE(Physics::Raycast(Forward(0, 0), hit));
  EXPECT_EQ(hit.collider, wall) << "the default mask leaves out \"Ignore Raycast\"";
  ASSERT_TRUE(Physics::Raycast(Forward(0, 0), hit, Physics::Infinity, Physics::AllLayers));
  EXPECT_EQ(hit.collider, ignored);
  ignored->gameObject()->SetLayer(2);

  // Wall is the nearest collider the default mask accepts, so each exclusion shows as the hit
  // moving on to Box. Wall is switched back on between the steps to test one reason at a time.
  wall->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast(Forward(0, 0), hit));
  EXPECT_EQ(hit.collider, box) << "a disabled collider is not hit";
  wall->SetEnabled(true);
  wall->gameObject()->SetActive(false);
  ASSERT_TRUE(Physics::Raycast(Forward(0, 0), hit));
  EXPECT_EQ(hit.collider, box) << "nor one on an inactive object";
  wall->gameObject()->SetActive(true);
  // The cast comes before Step(), so a collider must drop out as soon as Destroy is called on its
  // object.
  Destroy(wall->gameObject());
  ASSERT_TRUE(Physics::Raycast(Forward(0, 0), hit));
  EXPECT_EQ(hit.collider, box) << "nor one whose object is being destroyed";
  Step();
  GameObject* parent = GameObject::Create("Parent");
  box->transform()->SetParent(parent->transform());
  // Box's own object stays active, so the query has to take the parent's state into account. Wall
  // is destroyed and Ignored is off the mask, which leaves nothing to hit.
  parent->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Forward(0, 0), Physics::Infinity, Physics::DefaultRaycastLayers));
}

TEST_F(PhysicsQueryTest, meshCollidersAddedAtRunTimeUseTheFilterMesh) {
  GameObject* g = GameObject::Create("Sofa");
  // Centre 1 and scale 2 make the mesh span x = 0 to 2: 1.8 hits and 2.2 misses. Unscaled it would
  // end at 1.5 and both would miss.
  g->transform()->SetPosition({1, 0, 0});
  g->transform()->SetLocalScale({2, 1, 1});
  g->AddComponent<MeshFilter>()->SetMesh(Mesh::CreateBuiltin("box"));
  g->AddComponent<MeshRenderer>();
  // A filter and a renderer alone give a ray nothing to hit.
  EXPECT_FALSE(Physics::Raycast(Forward(1.8f, 0)));
  auto* mc = g->AddComponent<MeshCollider>();
  // No mesh was assigned to the collider, so it must have taken the filter's when it was added.
  // That is why the filter gets its mesh first.
  ASSERT_TRUE(mc->sharedMesh);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Forward(1.8f, 0), hit)) << "the box mesh is 2 wide after scaling";
  EXPECT_EQ(hit.collider, mc);
  EXPECT_NEAR(hit.point.z, -0.5f, 1e-5f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-5f);
  EXPECT_FALSE(Physics::Raycast(Forward(2.2f, 0)));

  // A quad is one-sided to draw but is hit from either side.
  GameObject* q = GameObject::Create("Quad");
  // Far enough from the sofa, at x = 0 to 2, that the quad is the one collider on these rays.
  q->transform()->SetPosition({-5, 0, 0});
  q->AddComponent<MeshFilter>()->SetMesh(Mesh::CreateBuiltin("quad"));
  q->AddComponent<MeshCollider>();
  EXPECT_TRUE(Physics::Raycast(Ray({-5, 0, 10}, {0, 0, -1})));
  EXPECT_TRUE(Physics::Raycast(Forward(-5, 0)));
}

TEST_F(PhysicsQueryTest, screenPointCastsGoThroughTheCamera) {
  // Fixes the pixel space for the conversions below; its centre is the point (540, 960) used
  // further down.
  Screen::SetSize(1080, 1920);
  GameObject* camObj = GameObject::Create("Cam");
  camObj->transform()->SetPosition({0, 0, -10});
  Camera* cam = camObj->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;
  BoxCollider* left = MakeBox("Left", {-2, 0, 0});
  BoxCollider* right = MakeBox("Right", {2, 0, 0});
  RaycastHit hit;
  // Going from world to screen and back to a ray checks that the two conversions agree, without
  // pixel numbers in the test.
  Vector3 p = cam->WorldToScreenPoint({2, 0, 0});
  ASSERT_TRUE(Physics::RaycastFromScreen(*cam, {p.x, p.y}, hit));
  EXPECT_EQ(hit.collider, right);
  p = cam->WorldToScreenPoint({-2, 0.4f, 0});
  ASSERT_TRUE(Physics::RaycastFromScreen(*cam, {p.x, p.y}, hit));
  EXPECT_EQ(hit.collider, left);
  // The screen centre looks along x = 0, while the boxes cover -2.5 to -1.5 and 1.5 to 2.5.
  EXPECT_FALSE(Physics::RaycastFromScreen(*cam, {540, 960}, hit)) << "between the boxes";
  // p still points at Left, so the length limit is the one reason for the miss: from z = -10 to
  // the face at z = -0.5 is 9.5.
  EXPECT_FALSE(Physics::RaycastFromScreen(*cam, {p.x, p.y}, hit, 5.0f)) << "the box face lies 9.5 away";
}

TEST_F(PhysicsQueryTest, orientedOverlapBoxesAgainstBoxesAndMeshes) {
  TypeRegistry::SetLayerName(9, "Box");
  BoxCollider* a = MakeBox("A", {0, 0, 0}, {1, 1, 1}, 9);
  BoxCollider* b = MakeBox("B", {3, 0, 0}, {1, 1, 1}, 0);
  // The second argument is half extents, so this probe is a unit box from x = 0.9 to 1.9, between
  // A's end at 0.5 and B's start at 2.5.
  auto hits = Physics::OverlapBox({1.4f, 0, 0}, {0.5f, 0.5f, 0.5f});
  EXPECT_TRUE(hits.empty()) << "1.4 apart: the gap is 0.4";
  // Turned 45 degrees, the probe's corner reaches 0.707 from its centre.
  hits = Physics::OverlapBox({1.15f, 0, 0}, {0.5f, 0.5f, 0.5f}, AngleAxis(45, {0, 0, 1}));
  // The turned corner reaches x = 1.15 - 0.707 = 0.443, inside A. Unturned, the probe would stop
  // at 0.65 and miss.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], a);
  // Half width 2 around 1.5 covers x = -0.5 to 3.5, the full width of both boxes.
  hits = Physics::OverlapBox({1.5f, 0, 0}, {2, 0.5f, 0.5f});
  EXPECT_EQ(hits.size(), 2u);
  hits = Physics::OverlapBox({1.5f, 0, 0}, {2, 0.5f, 0.5f}, QuaternionIdentity(), LayerMask::GetMask({"Box"}));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], a);
  b->SetEnabled(false);
  EXPECT_EQ(Physics::OverlapBox({1.5f, 0, 0}, {2, 0.5f, 0.5f}).size(), 1u);

  GameObject* m = GameObject::Create("Mesh");
  m->transform()->SetPosition({0, 5, 0});
  m->transform()->SetEulerAngles({0, 0, 45});
  m->AddComponent<MeshFilter>()->SetMesh(Mesh::CreateBuiltin("box"));
  auto* mc = m->AddComponent<MeshCollider>();
  // The probe starts at x = 0.65, beyond the 0.5 an unturned box would reach.
  hits = Physics::OverlapBox({0.75f, 5, 0}, {0.1f, 0.1f, 0.1f});
  ASSERT_EQ(hits.size(), 1u) << "the turned box's corner reaches 0.707 along x";
  EXPECT_EQ(hits[0], mc);
  // The turned box holds offsets with |x| + |y| up to 0.707. The probe's nearest corner is at
  // (0.5, 0.5), a sum of 1.0, so a test against world bounds alone would wrongly report it.
  EXPECT_TRUE(Physics::OverlapBox({0.6f, 5.6f, 0}, {0.1f, 0.1f, 0.1f}).empty())
      << "inside the mesh's world bounds but beside the turned box";
}

TEST_F(PhysicsQueryTest, layerMasksAreReadFromNamesOrNumbers) {
  TypeRegistry::SetLayerName(13, "Pin");
  // The documents read here name no objects, so a resolver that returns null is enough.
  struct Ctx : ReadContext {
    GameObject* ResolveObject(const std::string&) override { return nullptr; }
  } ctx;
  MaskHolder h;
  // Names become bits by layer index: Pin is bit 13 and Default bit 0, so the mask is 8192 + 1 =
  // 8193.
  ReadFields(DescribeType<MaskHolder>(), &h, Json::parse(R"({"mask": ["Pin", "Default"]})"), ctx);
  EXPECT_EQ(h.mask.value, (1 << 13) | 1);
  // A number is taken as the mask itself, not as a layer index: 6 means layers 1 and 2, while
  // layer 6 would be 64. It also replaces the 8193 left in h.
  ReadFields(DescribeType<MaskHolder>(), &h, Json::parse(R"({"mask": 6})"), ctx);
  EXPECT_EQ(h.mask.value, 6);
  // Stays false both when nothing is thrown and when the message lacks the name, so either case
  // fails the test.
  bool failed = false;
  try {
    ReadFields(DescribeType<MaskHolder>(), &h, Json::parse(R"({"mask": ["Nowhere"]})"), ctx);
  } catch (const ContentError& e) {
    failed = e.message.find("Nowhere") != std::string::npos;
  }
  EXPECT_TRUE(failed) << "an unknown layer name is a content error naming it";
}

}  // namespace
