// The tap, tapxy, drag and until script commands on a scene built from content JSON.
#include "platform/content/content_loader.h"
#include "platform/runner/script_runner.h"
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Switches an object on after a number of frames.
struct ShowLater : Component {
  Ref<GameObject> target;
  int frames = 0;
  void Update() override {
    if (frames > 0 && --frames == 0 && target) target->SetActive(true);
  }
};

class UIScriptTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    const char* scene = R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "Engine.EventSystem"}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Engine.Canvas"}, {"type": "Engine.CanvasScaler"}],
       "children": [
        {"name": "Play", "rect": {"anchoredPosition": [0, 480], "sizeDelta": [300, 120]},
         "components": [{"type": "Engine.Image", "color": "#FF8800"}, {"type": "Engine.Button"}]},
        {"name": "Popup", "active": false, "rect": {"sizeDelta": [400, 400]},
         "components": [{"type": "Engine.Image"}]},
        {"name": "Slider", "rect": {"anchoredPosition": [0, -400], "sizeDelta": [600, 40]},
         "components": [{"type": "Engine.Image"},
                        {"type": "Engine.Slider", "handleRect": "Canvas/Slider/Handle Area/Handle", "maxValue": 100}],
         "children": [
          {"name": "Handle Area", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           "children": [{"name": "Handle", "rect": {"sizeDelta": [40, 60]}, "components": [{"type": "Engine.Image"}]}]},
          {"name": "End", "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [10, 10]}}]}
      ]}]})";
    roots = ContentLoader::LoadSceneText(scene, "ui_script_test");
    ASSERT_EQ(roots.size(), 2u) << LogDump();
    play = GameObject::Find("Canvas/Play")->GetComponent<Button>();
    ASSERT_NE(play, nullptr);
    play->onClick().AddListener([this] { ++clicks; });
    Step();
  }
  ScriptRunner::Result Run(const std::string& text) {
    ScriptRunner runner(ctx());
    return runner.RunText(text, "test.script");
  }
  std::vector<GameObject*> roots;
  Button* play = nullptr;
  int clicks = 0;
};

TEST_F(UIScriptTest, tapPressesTheElementAtThePath) {
  auto r = Run("tap Canvas/Play\ntap Canvas/Play\n");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(clicks, 2);
}

TEST_F(UIScriptTest, tapNamesAMissingOrInactivePath) {
  auto r = Run("tap Canvas/Nope\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("no object at \"Canvas/Nope\""), std::string::npos) << r.error;
  r = Run("tap Canvas/Popup\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("\"Canvas/Popup\" is not active"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("test.script:1"), std::string::npos) << r.error;
  EXPECT_EQ(clicks, 0);
}

TEST_F(UIScriptTest, tapOnACoveredElementHitsWhatIsOnTopAndSaysSo) {
  GameObject* popup = roots[1]->transform()->Find("Popup")->gameObject();
  popup->SetActive(true);
  popup->rectTransform()->SetAnchoredPosition({0, 480});
  auto r = Run("tap Canvas/Play\n");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(Logged("tap Canvas/Play: the point is covered by \"Canvas/Popup\"")) << LogDump();
}

TEST_F(UIScriptTest, tapxyUsesReferenceCanvasCoordinatesOnAnyScreen) {
  Screen::SetSize(540, 960);
  Step();
  // The button's centre is at (540, 1440) on the reference canvas.
  auto r = Run("tapxy 540 1440\ntapxy 100 100\n");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Run("tapxy 540\n").ok);
  EXPECT_FALSE(Run("tapxy 2000 10\n").ok);
}

TEST_F(UIScriptTest, untilWaitsForActivationWithinTheBound) {
  GameObject* popup = nullptr;
  for (Transform* t : roots[1]->transform()->children())
    if (t->gameObject()->name() == "Popup") popup = t->gameObject();
  ASSERT_NE(popup, nullptr);
  auto* later = GameObject::Create("Timer")->AddComponent<ShowLater>();
  later->target.Reset(popup);
  later->frames = 30;
  auto r = Run("until Canvas/Popup 0.2\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("\"Canvas/Popup\" did not become active within 0.2 s"), std::string::npos) << r.error;
  r = Run("until Canvas/Popup 2\ntap Canvas/Popup\n");
  EXPECT_TRUE(r.ok) << r.error;
}

TEST_F(UIScriptTest, dragMovesTheFingerFromOneElementToAnother) {
  auto* slider = GameObject::Find("Canvas/Slider")->GetComponent<Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->value(), 0);
  auto r = Run("drag Canvas/Slider/Handle Area/Handle Canvas/Slider/End\n");
  // Paths with spaces need quotes.
  EXPECT_FALSE(r.ok);
  r = Run("drag \"Canvas/Slider/Handle Area/Handle\" Canvas/Slider/End\n");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(slider->value(), 100, 0.5f);
}

}  // namespace
