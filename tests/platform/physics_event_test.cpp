// World colliders under the pointer: a camera's physics raycaster feeds them to the event
// system, so a trigger on a collider gets taps like an interface element; its mask, the
// trigger's switch and the interface above them decide who gets the tap. Scripted fingers find
// world objects through the cameras.
#include <gtest/gtest.h>

#include "platform/content/content_loader.h"
#include "platform/ui/event_trigger.h"
#include "platform/physics/physics_raycaster.h"
#include "platform/render/camera.h"
#include "platform/runner/script_runner.h"
#include "platform/ui/ui_script.h"
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

class PhysicsEventTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // The layer must have its name before the mask below and MakePin look it up by that name.
    TypeRegistry::SetLayerName(13, "Pin");
    MakeEventSystem();
    GameObject* camObj = GameObject::Create("Cam");
    camObj->transform()->SetPosition({0, 0, -10});
    cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    raycaster = camObj->AddComponent<PhysicsRaycaster>();
    raycaster->eventMask = LayerMask::GetMask({"Pin"});
  }
  // Makes a collider and trigger on the raycaster's layer. The listener keeps the pointer to the
  // counter, so the counter must live as long as taps can reach the pin.
  EventTrigger* MakePin(const std::string& name, Vector3 pos, int* taps) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->SetLayer(LayerMask::NameToLayer("Pin"));
    g->AddComponent<BoxCollider>();
    auto* t = g->AddComponent<EventTrigger>();
    t->AddListener(EventTriggerType::PointerClick, [taps](BaseEventData&) { ++*taps; });
    return t;
  }
  // Goes through the first camera and drops the depth, as a tap has only a place on the screen.
  Vector2 ScreenOf(Vector3 world) {
    Vector3 p = cam->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  Camera* cam = nullptr;
  PhysicsRaycaster* raycaster = nullptr;
};

TEST_F(PhysicsEventTest, tapsOnAColliderReachItsTriggerUntilItIsSwitchedOff) {
  int taps = 0, otherTaps = 0;
  EventTrigger* pin = MakePin("Pin", {1, 1, 0}, &taps);
  // A second pin with its own counter shows that a tap reaches the collider under it and not every
  // trigger.
  MakePin("Other", {-2, 0, 0}, &otherTaps);
  Tap(ScreenOf({1, 1, 0}));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(otherTaps, 0);
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(-1)) << "the mouse rests over the pin";

  pin->SetEnabled(false);
  Tap(ScreenOf({1, 1, 0}));
  EXPECT_EQ(taps, 1) << "a switched-off trigger gets nothing";
  // Each switch is put back before the next one is tried, so that a tap that does not arrive has a
  // single cause.
  pin->SetEnabled(true);

  // A press that slides off the pin before it ends is no tap.
  Press(ScreenOf({1, 1, 0}));
  MoveTo(ScreenOf({3, 3, 0}));
  Release(ScreenOf({3, 3, 0}));
  EXPECT_EQ(taps, 1);

  pin->gameObject()->SetLayer(0);
  Tap(ScreenOf({1, 1, 0}));
  EXPECT_EQ(taps, 1) << "outside the raycaster's mask";
  // Back in the mask, so the disabled raycaster alone explains the next lost tap.
  pin->gameObject()->SetLayer(LayerMask::NameToLayer("Pin"));
  raycaster->SetEnabled(false);
  Tap(ScreenOf({1, 1, 0}));
  EXPECT_EQ(taps, 1) << "without the raycaster the world takes no pointer events";
}

TEST_F(PhysicsEventTest, boundCallsFromContentAndTheInterfaceOnTopWins) {
  // As content writes it: a tap on the collider switches another object off.
  auto roots = ContentLoader::LoadSceneText(R"({"objects": [
    {"name": "Lamp"},
    {"name": "Pin", "layer": "Pin", "components": [
      {"type": "Engine.BoxCollider"},
      {"type": "Engine.EventTrigger", "triggers": [
        {"eventID": 4, "callback": [{"target": "Lamp", "method": "SetActive", "arg": false}]}]}]}]})",
                                            "trigger");
  // The roots come in the order of the text: the lamp is roots[0] and the pin roots[1].
  ASSERT_EQ(roots.size(), 2u) << LogDump();
  GameObject* lamp = roots[0];
  Tap(ScreenOf({0, 0, 0}));
  EXPECT_FALSE(lamp->activeSelf());
  // The lamp is lit again so that a tap getting through the cover would show by switching it off.
  lamp->SetActive(true);

  GameObject* canvas = MakeCanvas("Canvas");
  // Lies over the centre of the screen, where the pin at the origin appears.
  Image* cover = MakeImage("Cover", canvas, {0, 0}, {400, 400});
  EXPECT_EQ(TopHit(ScreenOf({0, 0, 0})), cover->gameObject());
  Tap(ScreenOf({0, 0, 0}));
  EXPECT_TRUE(lamp->activeSelf()) << "the interface above the pin takes the tap";
  cover->gameObject()->SetActive(false);
  // With the cover inactive the pin can be hit again, so it was the cover that took the tap.
  EXPECT_EQ(TopHit(ScreenOf({0, 0, 0})), roots[1]);
}

TEST_F(PhysicsEventTest, nearerCollidersAndLaterCamerasAnswerFirst) {
  int front = 0, back = 0;
  // The back pin is made first, so the front one cannot win by age. From the camera at z = -10
  // they are 12 and 8 away.
  MakePin("Back", {0, 0, 2}, &back);
  MakePin("Front", {0, 0, -2}, &front);
  Tap(ScreenOf({0, 0, 0}));
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);

  // A second camera drawn later with its own raycaster, seeing only the back pin from behind.
  GameObject* c2 = GameObject::Create("Cam2");
  c2->transform()->SetPosition({0, 0, 10});
  // Turned half round to look back along z from 10, so the order is reversed: the back pin is 8
  // away and the front one 12.
  c2->transform()->SetEulerAngles({0, 180, 0});
  Camera* cam2 = c2->AddComponent<Camera>();
  cam2->orthographic = true;
  cam2->orthographicSize = 5;
  cam2->depth = 1;
  c2->AddComponent<PhysicsRaycaster>()->eventMask = LayerMask::GetMask({"Pin"});
  // The point comes from the first camera, but the origin lies in the middle of both views, so it
  // suits the second as well.
  Tap(ScreenOf({0, 0, 0}));
  EXPECT_EQ(back, 1) << "the camera with the higher depth answers first";
}

TEST_F(PhysicsEventTest, scriptedFingersFindWorldObjectsThroughTheCameras) {
  int taps = 0;
  EventTrigger* pin = MakePin("Pin", {2, -3, 0}, &taps);
  // No camera is named; the lookup has to find one that shows the object. The result is compared
  // with the fixture's camera to within half a pixel.
  auto p = UIScript::ScreenPointOf(pin->gameObject());
  ASSERT_TRUE(p.has_value());
  Vector2 expected = ScreenOf({2, -3, 0});
  EXPECT_NEAR(p->x, expected.x, 0.5f);
  EXPECT_NEAR(p->y, expected.y, 0.5f);
  ScriptRunner runner(ctx());
  // The script names the object only, so the tap depends on the same lookup and must still arrive
  // through the raycaster as a click.
  auto result = runner.RunText("tap Pin\n", "test");
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(taps, 1);
  // Far to the side of the view, where the lookup must give no point at all and not one beyond the
  // screen's edge.
  pin->transform()->SetPosition({50, 0, 0});
  EXPECT_FALSE(UIScript::ScreenPointOf(pin->gameObject()).has_value()) << "off the screen";
}

}  // namespace
