// The pointer-event trigger: taps reach calls bound in content, and only while it is switched on.
#include "platform/content/content_loader.h"
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Counts the calls that arrive through the binding in the scene text. Nothing in the test calls
// OnClick itself.
struct TapTarget : Component {
  int taps = 0;
  void OnClick() { ++taps; }
  // Publishes the method under the name that the scene's callback uses to look it up; the two
  // strings have to match.
  template <class D>
  static void Describe(D& d) { d.Method("OnClick", &TapTarget::OnClick); }
};
}  // namespace

// Stands at global scope, which is why the unnamed namespace is closed above and opened again
// below. The text is the type name that the scene refers to.
ENGINE_REGISTER_COMPONENT(TapTarget, "Tests.UITapTarget")

namespace {

class UIEventTriggerTest : public UITest {};

TEST_F(UIEventTriggerTest, boundClickReachesTheTargetWhileSwitchedOn) {
  // The pin carries an image so that the tap has something to hit. Its callback names the target
  // by path, then the component type, then the method.
  auto roots = ContentLoader::LoadSceneText(R"({"objects": [
    {"name": "EventSystem", "components": [{"type": "Engine.EventSystem"}]},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Engine.Canvas"}], "children": [
      {"name": "Pin", "rect": {"sizeDelta": [120, 120]}, "components": [
        {"type": "Engine.Image"},
        {"type": "Tests.UITapTarget"},
        {"type": "Engine.EventTrigger", "triggers": [
          {"eventID": "PointerClick", "callback": [{"target": "Canvas/Pin", "component": "Tests.UITapTarget", "method": "OnClick"}]}]}]}]}]})",
                                            "trigger_scene");
  // Two roots are expected, the event system and the canvas. On failure the log is printed with
  // the message.
  ASSERT_EQ(roots.size(), 2u) << LogDump();
  GameObject* pin = GameObject::Find("Canvas/Pin");
  auto* target = pin->GetComponent<TapTarget>();
  auto* trigger = pin->GetComponent<EventTrigger>();
  std::vector<std::string> seen;
  trigger->AddListener(EventTriggerType::PointerDown, [&](BaseEventData&) { seen.push_back("down"); });
  trigger->AddListener(EventTriggerType::PointerClick, [&](BaseEventData& e) {
    // Listeners get the base type. If a click came with anything but pointer data, "?" would be
    // stored and the comparison below would fail.
    auto* p = dynamic_cast<PointerEventData*>(&e);
    seen.push_back(p ? "click" : "?");
  });
  Step();
  Tap({540, 960});
  EXPECT_EQ(target->taps, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "click"}));
  trigger->SetEnabled(false);
  Tap({540, 960});
  EXPECT_EQ(target->taps, 1) << "a switched-off trigger delivers nothing";
  trigger->SetEnabled(true);
  Tap({540, 960});
  // Rises by one only, so the tap made while the trigger was off is not delivered late.
  EXPECT_EQ(target->taps, 2);
}

}  // namespace
