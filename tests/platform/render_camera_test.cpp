// Cameras: screen, viewport and world conversions, rays from screen points, aspect, main camera.
#include "tests/platform/render_fixture.h"

namespace {

using namespace Engine;
using RenderTesting::RenderTest;

// The ortho flag decides how sizeOrFov is read: half the view height in world units when true, the
// vertical field of view in degrees when false.
struct CameraCase {
  const char* name;
  Vector3 pos, euler;
  bool ortho;
  float sizeOrFov;
  Rect viewport;
};

const CameraCase kCameras[] = {
    {"ortho straight", {0, 0, -10}, {0, 0, 0}, true, 5, {0, 0, 1, 1}},
    {"ortho room view", {7, 7, -7}, {35, -45, 0}, true, 4.2f, {0, 0, 1, 1}},
    {"perspective straight", {0, 1, -10}, {0, 0, 0}, false, 60, {0, 0, 1, 1}},
    {"perspective turned, half viewport", {2, 3, -8}, {20, 30, 5}, false, 45, {0.25f, 0, 0.5f, 1}},
};

// Each point has to lie in front of each camera above, since the round trip test expects a
// positive distance. Check that when adding a camera or a point.
const Vector3 kPoints[] = {{0, 0, 0}, {1, 2, 3}, {-3, 0.5f, 4}, {0.25f, -1, -2}};

class CameraMath : public RenderTest {
 protected:
  // The viewport is set after MakeCamera, which takes no rectangle and leaves the camera's own
  // default in place.
  Camera* Make(const CameraCase& c) {
    Camera* cam = MakeCamera(c.name, c.pos, c.euler, c.ortho, c.sizeOrFov);
    cam->rect = c.viewport;
    return cam;
  }
};

TEST_F(CameraMath, screenAndViewportRoundTrips) {
  // A tall screen replaces the fixture's square one, so mixing up width and height would show.
  Screen::SetSize(540, 960);
  for (const auto& c : kCameras) {
    Camera* cam = Make(c);
    for (const Vector3& p : kPoints) {
      SCOPED_TRACE(std::string(c.name) + " point " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z));
      // s.z carries the distance from the camera, and ScreenToWorldPoint needs it to find the same
      // world point again.
      Vector3 s = cam->WorldToScreenPoint(p);
      EXPECT_GT(s.z, 0) << "the point is in front of the camera";
      Vector3 back = cam->ScreenToWorldPoint(s);
      EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f);
      Vector3 v = cam->WorldToViewportPoint(p);
      EXPECT_NEAR(glm::distance(cam->ViewportToWorldPoint(v), p), 0, 1e-3f);
      // Going through the viewport has to land on the same pixel as the direct conversion. The
      // tolerance is wider here because x and y are in pixels, not world units.
      Vector3 s2 = cam->ViewportToScreenPoint(v);
      EXPECT_NEAR(glm::distance(s2, s), 0, 1e-2f);
    }
    DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraMath, rayFromScreenPointPassesThroughThePointsBehindIt) {
  Screen::SetSize(540, 960);
  // The centre, two opposite corners and one point inside. For the half viewport, which spans x
  // from 135 to 405, the points at x 0, 100 and 540 lie outside it, so the conversion has to hold
  // beyond the rectangle too.
  const Vector3 screenPoints[] = {{270, 480, 0}, {0, 0, 0}, {540, 960, 0}, {100, 800, 0}};
  for (const auto& c : kCameras) {
    Camera* cam = Make(c);
    for (const Vector3& s : screenPoints) {
      SCOPED_TRACE(std::string(c.name) + " screen " + std::to_string(s.x) + "," + std::to_string(s.y));
      Ray ray = cam->ScreenPointToRay(s);
      EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
      // The origin lies on the near plane, under the same screen point.
      Vector3 o = cam->WorldToScreenPoint(ray.origin);
      EXPECT_NEAR(o.z, cam->nearClipPlane, 1e-3f);
      EXPECT_NEAR(o.x, s.x, 0.05f);
      EXPECT_NEAR(o.y, s.y, 0.05f);
      for (float depth : {5.0f, 40.0f}) {
        Vector3 w = cam->ScreenToWorldPoint({s.x, s.y, depth});
        Vector3 toW = w - ray.origin;
        // The length of toW along the unit direction. Taking that part away leaves the sideways
        // miss, which may grow with distance: 0.01 at depth 5 and 0.08 at depth 40.
        float along = glm::dot(toW, ray.direction);
        EXPECT_GT(along, 0);
        EXPECT_NEAR(glm::length(toW - ray.direction * along), 0, 2e-3f * depth);
      }
      // Orthographic rays are parallel, so each one follows the camera's forward axis whatever the
      // pixel. Perspective rays fan out and agree with it at the centre alone.
      if (c.ortho) {
        EXPECT_NEAR(glm::distance(ray.direction, cam->transform()->forward()), 0, 1e-5f);
      }
    }
    DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraMath, knownProjections) {
  Screen::SetSize(64, 64);
  Camera* ortho = MakeCamera("ortho", {0, 0, 0}, {0, 0, 0}, true, 5);
  // Half the view height is 5 units; x grows to the right, y upwards, z is the distance.
  Vector3 s = ortho->WorldToScreenPoint({5, 0, 10});
  // The view is square, so half its width is 5 as well: 32 + 5 / 5 * 32 = 64, the right edge.
  EXPECT_NEAR(s.x, 64, 1e-3f);
  EXPECT_NEAR(s.y, 32, 1e-3f);
  EXPECT_NEAR(s.z, 10, 1e-4f);
  s = ortho->WorldToScreenPoint({0, -2.5f, 3});
  EXPECT_NEAR(s.x, 32, 1e-3f);
  // 32 - 2.5 / 5 * 32 = 16; the change of depth from 10 to 3 has no effect on it.
  EXPECT_NEAR(s.y, 16, 1e-3f);

  Camera* persp = MakeCamera("persp", {0, 0, 0}, {0, 0, 0}, false, 90);
  // At 90 degrees half the view is as wide as the distance, so x = 1 at z = 1 touches the right
  // edge. Below, 2 / 4 of the half height gives 0.5 + 0.25 = 0.75.
  Vector3 v = persp->WorldToViewportPoint({1, 0, 1});
  EXPECT_NEAR(v.x, 1, 1e-4f);
  EXPECT_NEAR(v.y, 0.5f, 1e-4f);
  v = persp->WorldToViewportPoint({0, 2, 4});  // farther points move towards the centre
  EXPECT_NEAR(v.y, 0.75f, 1e-4f);
  Ray centre = persp->ScreenPointToRay({32, 32, 0});
  EXPECT_NEAR(glm::distance(centre.direction, Vector3(0, 0, 1)), 0, 1e-5f);

  // A camera turned 90 degrees about y looks along +x.
  Camera* turned = MakeCamera("turned", {0, 0, 0}, {0, 90, 0}, true, 5);
  EXPECT_NEAR(glm::distance(turned->ScreenPointToRay({32, 32, 0}).direction, Vector3(1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(turned->WorldToScreenPoint({7, 0, 0}).z, 7, 1e-4f);
}

TEST_F(CameraMath, aspectFollowsScreenViewportAndTarget) {
  Screen::SetSize(64, 32);
  Camera* cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0}, true, 5);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  cam->rect = {0, 0, 0.5f, 1};
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
  // Half of the 64 pixels across, which with the full height of 32 makes the aspect 1.
  EXPECT_EQ(cam->pixelWidth(), 32);
  cam->rect = {0, 0, 1, 1};
  // With a target texture the size comes from it and no longer from the screen: 100 / 25 = 4.
  cam->targetTexture = std::make_shared<RenderTexture>(100, 25);
  EXPECT_FLOAT_EQ(cam->aspect(), 4.0f);
  EXPECT_EQ(cam->pixelHeight(), 25);
  cam->SetAspect(0.5f);
  EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
  // A set aspect holds until it is reset; then it is worked out from the target again.
  cam->ResetAspect();
  EXPECT_FLOAT_EQ(cam->aspect(), 4.0f);
}

TEST_F(CameraMath, mainCameraIsTheEnabledTaggedOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = MakeCamera("plain", {0, 0, 0}, {0, 0, 0}, true, 5);
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = MakeCamera("a", {0, 0, 0}, {0, 0, 0}, true, 5);
  a->gameObject()->SetTag("MainCamera");
  Camera* b = MakeCamera("b", {0, 0, 0}, {0, 0, 0}, true, 5);
  b->gameObject()->SetTag("MainCamera");
  // Both a and b qualify here, and the one made first is expected.
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  a->SetEnabled(true);
  EXPECT_EQ(Camera::main(), a);
  // b is not counted, because its object is inactive.
  EXPECT_EQ(Camera::allCamerasCount(), 2);  // the plain one and a
  Destroy(a->gameObject());
  // The check waits for a step, so that Destroy has taken effect.
  Step();
  EXPECT_EQ(Camera::main(), nullptr);
  (void)untagged;
}

}  // namespace
