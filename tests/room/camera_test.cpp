// The room cameras: the fit to the room at load, pinch limits and the snap back, double taps,
// the pan that keeps the world point under the finger within its bounds (as far up and down as
// sideways) and never starts on a trash item or a pin, the controller's broadcasts and the lights.
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "room/camera_controller.h"
#include "room/camera_movement.h"
#include "room/canvas_world_space_resize.h"
#include "room/light_controller.h"
#include "room/trash_stuff.h"
#include "tests/room/room_fixture.h"

namespace {
using namespace RoomTestSupport;
using Scripts::CameraController;
using Scripts::CameraMovement;

// Orthographic size works against the usual feeling of zoom: a smaller size is closer. So minZoom
// is the largest size allowed and MaxZoom the smallest.
class CameraTest : public RoomTest {
 protected:
  void Bedroom() {
    LoadGame(2, 1000, 0);
    EnterRoom(0);
    StartPlay();
  }
  // Reads the controller's list anew on each call, because cameras can join or leave it. The
  // pointers are not owned and should not be kept across a room change.
  std::vector<CameraMovement*> Cams() {
    std::vector<CameraMovement*> out;
    for (auto& c : CameraController::registered()->listCamera) out.push_back(c.get());
    return out;
  }
  // The first camera in the list is the room camera, and the pin camera follows it.
  CameraMovement* Main() { return Cams().front(); }
  float Size() { return Main()->mainCamera->orthographicSize; }
  Vector3 Pos() { return Main()->mainCamera->transform()->position(); }
  // The gap of three frames keeps both touch ends within the 0.2 s that make a double tap.
  void DoubleTap(Vector2 p) {
    Tap(p);
    Step(3);
    Tap(p);
  }
  // A screen point near the middle, clear of the interface, where the floor itself is the first
  // thing a ray meets.
  Vector2 FloorPoint() {
    GameObject* floor = Find("Furnitures/Floor/Surface");
    Vector2 centre = ScreenOfWorld(floor->transform()->position());
    for (int r = 0; r < 200; r += 10)
      for (int dx : {0, -1, 1})
        for (int dy : {0, -1, 1}) {
          Vector2 p = centre + Vector2(static_cast<float>(dx * r), static_cast<float>(dy * r));
          RaycastHit hit;
          std::vector<RaycastResult> ui;
          PointerEventData data(EventSystem::current());
          data.position = p;
          EventSystem::current()->RaycastAll(data, ui);
          // The interface must be asked separately, because the physics ray does not see it. The
          // ray then has to meet the floor before any furniture or trash.
          if (ui.empty() && Physics::RaycastFromScreen(*Main()->mainCamera, p, hit) && hit.gameObject() == floor)
            return p;
        }
    ADD_FAILURE() << "no bare floor near the middle";
    return centre;
  }
  // Moves two fingers in even steps, one frame each, and ends exactly at a1 and b1. The fingers
  // stay down afterwards, so a test can look at the held state before it calls Lift.
  void Pinch(Vector2 a0, Vector2 b0, Vector2 a1, Vector2 b1, int steps = 20) {
    auto& in = InputSystem::Get();
    in.FeedPointerDown(0, a0);
    in.FeedPointerDown(1, b0);
    Step();
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / steps;
      in.FeedPointerMove(0, a0 + (a1 - a0) * t);
      in.FeedPointerMove(1, b0 + (b1 - b0) * t);
      Step();
    }
  }
  void Lift(Vector2 a, Vector2 b) {
    InputSystem::Get().FeedPointerUp(0, a);
    InputSystem::Get().FeedPointerUp(1, b);
    Step();
  }
};

TEST_F(CameraTest, aLoadedRoomStartsEveryCameraAtItsStartSizeAndFitsTheFloorDiagonal) {
  Bedroom();
  auto* oldRoom = Get<BoxCollider>("OldRoom");
  Vector3 size = oldRoom->size();
  // The diagonal of the floor uses the box's width and depth. One scale factor serves both, so
  // this holds for an evenly scaled room.
  float diagonal = std::sqrt(size.x * size.x + size.z * size.z) * oldRoom->transform()->localScale().x;
  ASSERT_EQ(Cams().size(), 2u) << "the room camera and the pin camera";
  for (auto* c : Cams()) {
    // The start size is not the fit. A room opens at 1.7, while defaultCameraSize is what zooming
    // out returns to.
    EXPECT_FLOAT_EQ(c->mainCamera->orthographicSize, 1.7f);
    EXPECT_EQ(c->mainCamera->transform()->position(), c->defaultCameraPosition);
    EXPECT_NEAR(c->defaultCameraSize, diagonal, 1e-5f) << "on a 9:16 screen the fit is the floor's diagonal";
    // The extra tenth is how far a held pinch may go past the fit before it springs back.
    EXPECT_FLOAT_EQ(c->minZoom, c->defaultCameraSize + 0.1f);
    EXPECT_FLOAT_EQ(c->maxMapX - c->minMapX, c->maxMapY - c->minMapY) << "as far up and down as sideways";
    // 0.5625 is 9/16, the width of the view for a height of 1. The bounds are therefore as wide as
    // the view at the fit, and a camera zoomed out that far has no room to move sideways.
    EXPECT_NEAR(c->maxMapX - c->minMapX, 2 * 0.5625f * c->defaultCameraSize, 1e-5f);
  }
  EXPECT_FALSE(oldRoom->enabled()) << "the measuring box never takes taps";
}

TEST_F(CameraTest, aPinchOutStopsAtTheFitPlusATenthAndSnapsBackWhenReleased) {
  Bedroom();
  SkipToChoices();
  // Above the room, where nothing takes the touches.
  Vector2 a0(60, 900), b0(480, 900), a1(250, 900), b1(290, 900);
  // The fingers close from 420 to 40 pixels apart, which zooms out.
  Pinch(a0, b0, a1, b1);
  // The size is held at the limit while the fingers are down. The snap back starts only on
  // release.
  EXPECT_FLOAT_EQ(Size(), Main()->minZoom);
  EXPECT_TRUE(Main()->isZooming);
  Lift(a1, b1);
  EXPECT_FALSE(Main()->isZooming);
  // Gives the snap back time to end, so the size can be compared with the fit itself.
  RunFor(0.3);
  EXPECT_NEAR(Size(), Main()->defaultCameraSize, 1e-5f);
  // Pinching in stops at the closest size.
  Pinch(a1, b1, a0, b0, 30);
  Pinch(a1, b1, a0, b0, 30);
  // The limit inward is firm and has no spring, so no release is needed before this check.
  EXPECT_FLOAT_EQ(Size(), CameraMovement::MaxZoom);
}

TEST_F(CameraTest, theMouseWheelPinchesANotchAtATimeBothWaysAndNotOverTheInterface) {
  Bedroom();
  SkipToChoices();
  // Moves the pointer before scrolling, since what lies under the pointer decides whether the room
  // gets the wheel.
  auto wheel = [&](Vector2 at, float notches) {
    InputSystem::Get().FeedPointerMove(0, at);
    InputSystem::Get().FeedScroll(notches);
    Step();
  };
  Vector2 room = FloorPoint();
  // One notch changes the size by 0.12.
  const float notch = 40 * 0.003f;
  struct Case {
    float notches;
    float size;  // right after the notch
  };
  // From the start size 1.7: in, in again, out, then out past the fit, which springs back.
  float fit = Main()->defaultCameraSize;
  // The steps add up: 1.7 goes to 1.58, two notches more to 1.34, and one back out to 1.46. A
  // double notch counts twice within a single frame.
  const Case cases[] = {{1, 1.7f - notch}, {2, 1.7f - 3 * notch}, {-1, 1.7f - 2 * notch}};
  for (const Case& c : cases) {
    wheel(room, c.notches);
    EXPECT_NEAR(Size(), c.size, 1e-4f) << c.notches;
  }
  for (int i = 0; i < 20; ++i) wheel(room, -1);
  // Not an exact value, because the spring back may already be pulling the size down between the
  // notches.
  EXPECT_LE(Size(), Main()->minZoom + 1e-5f);
  RunFor(0.3);
  EXPECT_NEAR(Size(), fit, 1e-4f) << "a notch out past the fit springs back as a released pinch";
  // The view has changed since the first search, so the old point may no longer be bare floor.
  room = FloorPoint();
  for (int i = 0; i < 40; ++i) wheel(room, 1);
  EXPECT_FLOAT_EQ(Size(), CameraMovement::MaxZoom);
  // Over a button (or a pin) the wheel is the interface's.
  RunFor(0.3);
  float held = Size();
  GameObject* hint = GameObject::Find("Canvas/InGame/PnlInGame/BtnHint");
  ASSERT_NE(hint, nullptr);
  // Scrolls outward on purpose. The camera is at its closest size, where a notch inward would
  // change nothing even if it did reach the camera.
  wheel(RectTransformUtility::ScreenCenter(hint->rectTransform()), -1);
  EXPECT_FLOAT_EQ(Size(), held);
}

TEST_F(CameraTest, doubleTapsZoomInOnThePointAndBackOut) {
  Bedroom();
  SkipToChoices();
  Vector2 p = FloorPoint();
  Tap(p);
  // Waits well past the double tap window, so that this tap cannot pair up with the ones that
  // follow.
  RunFor(0.5);
  EXPECT_FLOAT_EQ(Size(), 1.7f) << "one tap is no double tap";
  RaycastHit hit;
  ASSERT_TRUE(Physics::RaycastFromScreen(*Main()->mainCamera, p, hit));
  // Worked out before the double tap, while the camera still stands where the tap will find it.
  // The clamp uses the size the zoom ends at, 1.0, since a closer view may move further from the
  // middle.
  Vector3 expected = Main()->ClampCameraPosition(hit.point, 1.0f);
  DoubleTap(p);
  // Long enough for the zoom and the move to finish.
  RunFor(0.9);
  EXPECT_NEAR(Size(), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(Pos() - expected), 0, 1e-4f);
  RunFor(0.3);
  // Needs a new floor point, because the camera has moved and zoomed.
  DoubleTap(FloorPoint());
  RunFor(0.9);
  EXPECT_NEAR(Size(), Main()->defaultCameraSize, 1e-5f) << "a double tap while zoomed in goes back";
  EXPECT_NEAR(glm::length(Pos() - Main()->ClampCameraPosition(Main()->defaultCameraPosition, Size())), 0, 1e-4f);
}

TEST_F(CameraTest, panningKeepsThePointUnderTheFingerWithinBoundsAndNeverStartsOnTrash) {
  Bedroom();
  // At the fit there would be no room to pan. Size 1.0 makes the view smaller than the bounds, and
  // setting both cameras keeps them alike.
  for (auto* c : Cams()) c->mainCamera->orthographicSize = 1.0f;
  Vector2 start = FloorPoint();
  // With an orthographic camera the x and y of this point do not depend on depth, so they can be
  // compared again after the pan.
  Vector3 under = Main()->mainCamera->ScreenToWorldPoint(Vector3(start, 0));
  // A short drag, so the clamp at the bounds does not interfere with following the finger.
  Vector2 end = start + Vector2(-50, -30);
  Drag(start, end, 6);
  Vector3 now = Main()->mainCamera->ScreenToWorldPoint(Vector3(end, 0));
  EXPECT_NEAR(now.x, under.x, 1e-4f);
  EXPECT_NEAR(now.y, under.y, 1e-4f);
  // A pan moves the camera in x and y only and keeps it at its fixed depth.
  EXPECT_FLOAT_EQ(Pos().z, Main()->maxZ);
  EXPECT_EQ(Cams()[1]->mainCamera->transform()->position(), Pos()) << "the pin camera moves along";

  // Dragging a trash item moves the item, not the camera.
  Vector3 before = Pos();
  auto* shoe = Get<Scripts::TrashStuff>("Trash/BoxAStuff/Shoe");
  Vector3 shoeAt = shoe->transform()->position();
  Press(ScreenOf(shoe->gameObject()));
  Move(ScreenOf(shoe->gameObject()) + Vector2(40, 40));
  EXPECT_NE(shoe->transform()->position(), shoeAt);
  // The shoe has moved, so its place on the screen is looked up again for the release.
  Release(ScreenOf(shoe->gameObject()));
  EXPECT_EQ(Pos(), before);

  // As far right and as far down as it goes: both stop the same distance from the default.
  for (int i = 0; i < 4; ++i) {
    Vector2 p = FloorPoint();
    // The room follows the finger, so dragging to the left moves the camera to the right. Several
    // drags are used to be sure of reaching the bound.
    Drag(p, p + Vector2(-120, 0), 6);
    RunFor(0.3);  // two touch ends within 0.2 s would be a double tap
  }
  for (int i = 0; i < 4; ++i) {
    Vector2 p = FloorPoint();
    // In the same way, dragging up moves the camera down.
    Drag(p, p + Vector2(0, 120), 6);
    RunFor(0.3);
  }
  // Half the width of the bounds less half the width of the view at size 1.0. The same distance is
  // expected vertically, although the view is taller than it is wide.
  float reach = 0.5625f * Main()->defaultCameraSize - 0.5625f * 1.0f;
  EXPECT_NEAR(Pos().x - Main()->defaultCameraPosition.x, reach, 1e-4f);
  EXPECT_NEAR(Main()->defaultCameraPosition.y - Pos().y, reach, 1e-4f);

  // A touch that starts on a pin never pans.
  SkipToChoices();
  // Taken again here, after SkipToChoices, so that only the drag on the pin is measured.
  before = Pos();
  GameObject* pin = Find("Furnitures/Bed/Pin");
  Drag(ScreenOf(pin), ScreenOf(pin) + Vector2(80, 60), 6);
  EXPECT_EQ(Pos(), before);
}

TEST_F(CameraTest, theControllerBroadcastsAndCallsBackOnceAndTheLightsFollow) {
  Bedroom();
  auto* controller = CameraController::registered();
  int calls = 0;
  // Moves every camera away from the fit first, so that the zoom back has something to do.
  for (auto* c : Cams()) c->mainCamera->orthographicSize = 1.2f;
  // The lambda refers to a local counter, so the zoom has to finish within this test. A callback
  // passed on to both cameras would count 2.
  controller->ZoomCameraToDefault([&calls] { ++calls; });
  RunFor(0.9);
  EXPECT_EQ(calls, 1) << "only the first camera has the callback";
  for (auto* c : Cams()) EXPECT_NEAR(c->mainCamera->orthographicSize, c->defaultCameraSize, 1e-5f);
  controller->ZoomCameraToTarget(1.5f, {0.1f, 0.2f, 0});
  RunFor(0.9);
  for (auto* c : Cams()) {
    EXPECT_NEAR(c->mainCamera->orthographicSize, 1.5f, 1e-5f);
    Vector3 p = c->mainCamera->transform()->position();
    // Each camera clamps the target by its own bounds, so the expected place is worked out per
    // camera and not taken from the target directly.
    EXPECT_NEAR(glm::length(p - c->ClampCameraPosition({0.1f, 0.2f, 0}, 1.5f)), 0, 1e-4f);
  }
  controller->ResetCamera();
  // No frame has run since the call, so a reset takes effect at once and is not animated.
  for (auto* c : Cams()) EXPECT_FLOAT_EQ(c->mainCamera->orthographicSize, c->defaultCameraSize);
  controller->EnableCamera(false);
  // Disabled cameras stay in the controller's list. Otherwise this loop could not find them, nor
  // could EnableCamera(true) bring them back.
  for (auto* c : Cams()) EXPECT_FALSE(c->mainCamera->gameObject()->activeSelf());
  controller->EnableCamera(true);
  auto* lights = Scripts::LightController::registered();
  ASSERT_NE(lights, nullptr);
  ASSERT_FALSE(lights->lights.empty());
  lights->EnableLight(false);
  EXPECT_FALSE(lights->lights[0]->enabled());
  lights->EnableLight(true);
  EXPECT_TRUE(lights->lights[0]->enabled());
}

}  // namespace

namespace {
using namespace RoomTestSupport;

// Kept apart from CameraTest because it starts in the tutorial room and not in the bedroom.
class TutorialCameraTest : public RoomTest {};

TEST_F(TutorialCameraTest, theTutorialRoomAddsItsOwnCameraOnlyWhileItIsPlayed) {
  LoadGame(0);
  EnterRoom(-1);
  auto* controller = Scripts::CameraController::registered();
  ASSERT_TRUE(controller->tutCam);
  // The two cameras of the scene and the tutorial's own.
  EXPECT_EQ(controller->listCamera.size(), 3u);
  EXPECT_EQ(controller->tutCam->gameObject()->tag(), "tutorial_camera");
  EXPECT_FLOAT_EQ(controller->tutCam->mainCamera->orthographicSize, 1.7f);
  EXPECT_NEAR(glm::length(controller->tutCam->defaultCameraPosition - controller->listCamera[0]->defaultCameraPosition), 0,
              1e-3f)
      << "it stands where the scene's cameras stand";
  // Loading the first level replaces the tutorial room. It takes a number of frames, so the test
  // waits until the manager has finished, for 5 seconds at most.
  manager->LoadLevel(&manager->levels[0]);
  ASSERT_TRUE(RunUntil([this] { return !manager->loading(); }, 5));
  // Both the reference and the list entry must go, or a later broadcast would reach a camera that
  // no longer exists.
  EXPECT_FALSE(controller->tutCam);
  EXPECT_EQ(controller->listCamera.size(), 2u) << "gone with its room";
}

// Needs no room, only a camera and a canvas made by hand.
class CanvasResizeTest : public TestSupport::EngineTest {};

TEST_F(CanvasResizeTest, aWorldCanvasSpansItsCameraViewHeight) {
  // The canvas takes the screen's shape and never gets smaller than 1080 by 1920. At 540x960 it is
  // exactly that. The taller 600x1300 keeps the width and grows to 2340 high, and the wider
  // 1200x1000 keeps the height and grows to 2304 wide.
  struct Case {
    int w, h;
    Vector2 size;
  } cases[] = {{540, 960, {1080, 1920}}, {600, 1300, {1080, 1080 * 1300.0f / 600}}, {1200, 1000, {1920 * 1.2f, 1920}}};
  for (const auto& c : cases) {
    // The screen size is set before Resize is called, as the shape of the canvas follows from it.
    Screen::SetSize(c.w, c.h);
    GameObject* camObj = GameObject::Create("Cam");
    Camera* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1.7f;
    GameObject* canvas = GameObject::Create("WorldCanvas", true);
    auto* fit = canvas->AddComponent<Scripts::CanvasWorldSpaceResize>();
    fit->worldCamera.Reset(cam);
    // Called directly, so the result can be read without running a frame.
    fit->Resize();
    RectTransform* rt = canvas->rectTransform();
    EXPECT_NEAR(rt->sizeDelta().x, c.size.x, 0.05f) << c.w << "x" << c.h;
    EXPECT_NEAR(rt->sizeDelta().y, c.size.y, 0.05f) << c.w << "x" << c.h;
    // The view is 3.4 units high, twice the orthographic size. A canvas 1920 high therefore needs
    // a scale of about 0.00177, and one 2340 high about 0.00145.
    EXPECT_NEAR(rt->sizeDelta().y * rt->localScale().y, 2 * 1.7f, 1e-4f) << "its height is the view's";
    Destroy(camObj);
    Destroy(canvas);
    // Destroyed objects go away during a frame, so this step clears them before the next case
    // makes its own.
    Step();
  }
  // The screen size is shared by the whole process and would otherwise carry over into later
  // tests.
  Screen::SetSize(1080, 1920);
}

}  // namespace
