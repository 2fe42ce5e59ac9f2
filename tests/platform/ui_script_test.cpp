// The tap, tapxy, drag and until script commands on a scene built from content JSON.
#include "platform/content/content_loader.h"
#include "platform/runner/script_runner.h"
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Switches an object on (or off) after a number of frames.
struct ShowLater : Component {
  // Checked when the countdown ends, so a target that is gone by then is left alone.
  Ref<GameObject> target;
  // Counts down once per Update and acts on the step from 1 to 0. With 30 the switch comes in the
  // thirtieth Update, about half a second at 60 frames a second; a start value of 0 never acts.
  int frames = 0;
  bool value = true;
  void Update() override {
    if (frames > 0 && --frames == 0 && target) target->SetActive(value);
  }
};

class UIScriptTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // On the 1080x1920 reference canvas Play is centred at (540, 1440), the inactive Popup at
    // (540, 960) and the slider at (540, 560), reaching from x 240 to 840. End is a 10x10 marker
    // without a graphic on the slider's right edge, there only as a place to drag to.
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
    // The two roots come in the order of the JSON, and the tests below rely on roots[1] being the
    // canvas.
    ASSERT_EQ(roots.size(), 2u) << LogDump();
    play = GameObject::Find("Canvas/Play")->GetComponent<Button>();
    ASSERT_NE(play, nullptr);
    play->onClick().AddListener([this] { ++clicks; });
    // Lays the scene out, so that the commands find real rectangles to aim at.
    Step();
  }
  ScriptRunner::Result Run(const std::string& text) {
    // Each call gets a new runner, but the scene and its time go on: a countdown started before
    // one script is further along in the next.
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
  // Popup exists but is switched off, which must give a different message from a path that leads
  // nowhere. The message also carries the script's name and line.
  r = Run("tap Canvas/Popup\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("\"Canvas/Popup\" is not active"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("test.script:1"), std::string::npos) << r.error;
  EXPECT_EQ(clicks, 0);
}

TEST_F(UIScriptTest, aTapOnACoveredElementFailsNamingWhatCoversIt) {
  GameObject* popup = roots[1]->transform()->Find("Popup")->gameObject();
  popup->SetActive(true);
  // Moves the 400x400 popup onto the centre of the 300x120 button, hiding it completely.
  popup->rectTransform()->SetAnchoredPosition({0, 480});
  auto r = Run("tap Canvas/Play\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("the point of \"Canvas/Play\" is covered by \"Canvas/Popup\""), std::string::npos) << r.error;
  EXPECT_EQ(clicks, 0);
  // A child of the element, or the element's own label, does not cover it.
  popup->transform()->SetParent(GameObject::Find("Canvas/Play")->transform(), true);
  r = Run("tap Canvas/Play\n");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIScriptTest, pressHoldsTheFingerDownForItsSeconds) {
  struct Holds : Component, IPointerDownHandler, IPointerUpHandler {
    // -1 means that the event has not arrived.
    double downAt = -1, upAt = -1;
    void OnPointerDown(PointerEventData&) override { downAt = Time::unscaledTime(); }
    void OnPointerUp(PointerEventData&) override { upAt = Time::unscaledTime(); }
  };
  auto* h = GameObject::Find("Canvas/Play")->AddComponent<Holds>();
  auto r = Run("press Canvas/Play 1.5\n");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_GE(h->downAt, 0);
  // The release comes one frame after the 1.5 seconds are over, hence the added 1/60. The
  // tolerance is a little more than one frame.
  EXPECT_NEAR(h->upAt - h->downAt, 1.5 + 1.0 / 60, 0.02);
  EXPECT_EQ(clicks, 1);
  // Both a missing number of seconds and one as long as 100 must be refused.
  EXPECT_FALSE(Run("press Canvas/Play\n").ok);
  EXPECT_FALSE(Run("press Canvas/Play 100\n").ok);
}

TEST_F(UIScriptTest, dragxyMovesTheFingerBetweenReferencePoints) {
  auto* slider = GameObject::Find("Canvas/Slider")->GetComponent<Slider>();
  // The slider runs from x 240 to 840 at y 560 of the reference canvas.
  auto r = Run("dragxy 240 560 540 560\n");
  ASSERT_TRUE(r.ok) << r.error;
  // Half of the way from 240 to 840 gives half of the maximum value of 100.
  EXPECT_NEAR(slider->value(), 50, 1);
  EXPECT_FALSE(Run("dragxy 240 560 540\n").ok);
  // 5400 lies outside the 1080 wide reference canvas, and the line above it is one coordinate
  // short.
  EXPECT_FALSE(Run("dragxy 240 560 5400 560\n").ok);
}

TEST_F(UIScriptTest, untilgoneWaitsForAnObjectToGoAway) {
  GameObject* play = GameObject::Find("Canvas/Play");
  auto* later = GameObject::Create("Timer")->AddComponent<ShowLater>();
  later->target.Reset(play);
  later->value = false;
  later->frames = 30;
  // 0.2 seconds is about 12 of the 30 frames, so the wait must fail; the remaining frames run out
  // well within the 2 seconds of the next script.
  auto r = Run("untilgone Canvas/Play 0.2\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("\"Canvas/Play\" was still active after 0.2 s"), std::string::npos) << r.error;
  // A path that has no object counts as gone at once, even with a bound of 0.
  r = Run("untilgone Canvas/Play 2\nuntilgone Canvas/Nothing 0\n");
  EXPECT_TRUE(r.ok) << r.error;
}

TEST_F(UIScriptTest, treeLogsRectanglesAndWhatATapReaches) {
  GameObject* popup = roots[1]->transform()->Find("Popup")->gameObject();
  popup->SetActive(true);
  popup->rectTransform()->SetAnchoredPosition({0, 480});
  auto r = Run("tree Canvas\n");
  ASSERT_TRUE(r.ok) << r.error;
  // Play: 300x120 about (540, 1440); the popup, 400x400, lies over it.
  EXPECT_TRUE(Logged("  Play (390, 1380, 300x120) covered by \"Canvas/Popup\"")) << LogDump();
  EXPECT_TRUE(Logged("  Popup (340, 1240, 400x400) a tap reaches it")) << LogDump();
  // End has no graphic to receive a tap, so the log names what would be hit at its place instead.
  EXPECT_TRUE(Logged("    End (835, 555, 10x10) takes no taps; a tap there lands on \"Canvas/Slider\"")) << LogDump();
  EXPECT_FALSE(Run("tree Canvas/Nope\n").ok);
}

TEST_F(UIScriptTest, tapxyUsesReferenceCanvasCoordinatesOnAnyScreen) {
  // At half size the point (540, 1440) lies at pixel (270, 720), so a command that took its
  // numbers as pixels would miss the button.
  Screen::SetSize(540, 960);
  Step();
  // The button's centre is at (540, 1440) on the reference canvas.
  auto r = Run("tapxy 540 1440\ntapxy 100 100\n");
  EXPECT_TRUE(r.ok) << r.error;
  // The second tap, at (100, 100), meets nothing. That is no error for tapxy, which aims at a
  // point and not at an element.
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
  // Too short for the 30 frame countdown, so the script must give up. The countdown goes on from
  // there in the next script, where Popup appears and can be tapped.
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
  // End is centred on the slider's right edge, so the finger finishes at the full value.
  EXPECT_NEAR(slider->value(), 100, 0.5f);
}


// Carried the way the game carries items: drawn a little above the finger, and dropped where it is.
struct Carried : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
  Vector2 lift{0, 120};  // screen pixels above the finger
  Ref<GameObject> target;
  bool landed = false;
  void OnBeginDrag(PointerEventData&) override {}
  // The item is placed from the finger on every move, so during the drag its centre stays 120
  // pixels above the finger.
  void OnDrag(PointerEventData& e) override { gameObject()->transform()->SetPosition(Vec3(e.position + lift, 0)); }
  void OnEndDrag(PointerEventData&) override {
    // Tests the item's own centre. With the finger on the middle of the 160 high target, the item
    // would hang 120 above it, 40 beyond the upper edge, and miss.
    landed = RectTransformUtility::RectangleContainsScreenPoint(target->rectTransform(),
                                                                RectTransformUtility::ScreenCenter(gameObject()->rectTransform()));
  }
};

TEST_F(UIScriptTest, dragCarriesAnItemSoThatItAndNotTheFingerEndsOverTheTarget) {
  GameObject* canvas = GameObject::Find("Canvas");
  auto make = [&](const char* name, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name, true);
    g->transform()->SetParent(canvas->transform(), false);
    g->rectTransform()->SetAnchoredPosition(pos);
    g->rectTransform()->SetSizeDelta(size);
    // The image makes the object something the finger can pick up, or be stopped by.
    g->AddComponent<Image>();
    return g;
  };
  GameObject* target = make("Target", {300, -600}, {160, 160});
  GameObject* item = make("Item", {-300, 0}, {80, 80});
  auto* carried = item->AddComponent<Carried>();
  carried->target.Reset(target);
  Step();
  // The command has to notice that the item does not sit under the finger and aim lower, so that
  // the item's centre meets the target's.
  auto r = Run("drag Canvas/Item Canvas/Target\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(carried->landed) << "the item hangs above the finger; the finger must end below the target";
  Vector2 at = RectTransformUtility::ScreenCenter(item->rectTransform());
  Vector2 goal = RectTransformUtility::ScreenCenter(target->rectTransform());
  // Stricter than landing, which would accept a centre up to 80 pixels off: 2% of a 1920 high
  // screen is about 38.
  EXPECT_LT(glm::length(at - goal), 0.02f * Screen::height());
}

}  // namespace
