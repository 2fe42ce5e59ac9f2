// The screen audit: which controls a finger reaches and which ads lie over them, on small
// screens built in code with the ad stand-ins' boxes; the `audit` script command; the bounds of
// the screen size a run may ask for.
#include <array>

#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/runner/game_app.h"
#include "platform/runner/screen_audit.h"
#include "platform/runner/script_runner.h"
#include "platform/sdk/ad_placeholder.h"
#include "platform/sdk/ad_space.h"
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;
using Sdk::AdPlaceholder;

class ScreenAuditTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Screen::SetSize(540, 960);
    MakeEventSystem();
    canvas = MakeCanvas("Canvas");
    Step();
  }
  Button* MakeButton(const std::string& name, Vector2 pos, Vector2 size) {
    Image* img = MakeImage(name, canvas, pos, size);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->SetTargetGraphic(img);
    return b;
  }
  // A box of the ad stand-ins, shown, in screen pixels from the top left.
  int Box(const std::string& title, Rect topLeft) {
    AdPlaceholder::BoxSpec spec;
    spec.title = title;
    spec.rect = topLeft;
    int id = AdPlaceholder::Get().AddBox(spec);
    AdPlaceholder::Get().SetBoxVisible(id, true);
    Step();
    return id;
  }
  static const ScreenAudit::Control* Find(const ScreenAudit::Report& r, const std::string& path) {
    for (auto& c : r.controls)
      if (c.path == path) return &c;
    return nullptr;
  }
  GameObject* canvas = nullptr;
};

TEST_F(ScreenAuditTest, aButtonUnderABannerIsAProblemAndOneClearOfItIsNot) {
  // Reference canvas 1080x1920 on a 540x960 screen: half a pixel per unit.
  MakeButton("Low", {0, -880}, {400, 120});   // screen y 10..70 from the bottom, x 170..370
  MakeButton("High", {0, 0}, {400, 120});
  Step();
  auto clear = ScreenAudit::Run();
  EXPECT_TRUE(clear.ok());
  ASSERT_NE(Find(clear, "Canvas/Low"), nullptr);
  EXPECT_TRUE(Find(clear, "Canvas/Low")->reachable);
  // A banner 420x66 at the bottom centre.
  Box("Banner", {60, 894, 420, 66});
  auto r = ScreenAudit::Run();
  ASSERT_EQ(r.ads.size(), 1u);
  EXPECT_EQ(r.ads[0].rect, (Rect{60, 0, 420, 66}));
  const auto* low = Find(r, "Canvas/Low");
  ASSERT_NE(low, nullptr);
  EXPECT_TRUE(low->underAd);
  EXPECT_EQ(low->coveredBy, "Banner");
  EXPECT_NEAR(low->coveredFraction, 56.0f / 60, 1e-3f);
  EXPECT_FALSE(Find(r, "Canvas/High")->underAd);
  ASSERT_EQ(r.Problems().size(), 1u);
  EXPECT_EQ(r.Problems()[0], "Canvas/Low is under Banner (93 %)");
  // The ad's own parts are no controls of the game.
  for (auto& c : r.controls) EXPECT_EQ(c.path.find("Ad Placeholders"), std::string::npos) << c.path;
}

TEST_F(ScreenAuditTest, overlapsAreMeasuredOnceAndOnlyReachableControlsCount) {
  MakeButton("Corner", {-170, -840}, {200, 200});  // screen x 135..235, y 10..110
  Box("Banner", {60, 894, 420, 66});               // y 0..66
  Box("Medium rectangle", {200, 850, 200, 110});   // x 200..400, y 0..110: over the banner too
  Step();
  auto r = ScreenAudit::Run();
  const auto* corner = Find(r, "Canvas/Corner");
  ASSERT_NE(corner, nullptr);
  // The banner hides 56 of its 100 rows; the rectangle the rest of its right 35 columns. Where
  // both lie it counts once: (100 x 56 + 35 x 44) / 100 x 100.
  EXPECT_NEAR(corner->coveredFraction, 0.714f, 0.002f);
  EXPECT_EQ(corner->coveredBy, "Banner");
  // A popup over it takes the taps: listed, no longer a fault.
  MakeImage("Popup", canvas, {0, -600}, {1080, 1000});
  Step();
  r = ScreenAudit::Run();
  ASSERT_NE(Find(r, "Canvas/Corner"), nullptr);
  EXPECT_FALSE(Find(r, "Canvas/Corner")->reachable);
  EXPECT_TRUE(r.ok());
}

TEST_F(ScreenAuditTest, aLargePanelCountsOnlyWhenAdsHideHalfOfIt) {
  MakeButton("Backdrop", {0, 0}, {1080, 1920});
  int banner = Box("Banner", {60, 894, 420, 66});
  EXPECT_TRUE(ScreenAudit::Run().ok()) << "a tap-anywhere panel is still reachable around a banner";
  AdPlaceholder::Get().SetBoxVisible(banner, false);
  Box("Expanded", {0, 300, 540, 660});
  EXPECT_FALSE(ScreenAudit::Run().ok());
}

TEST_F(ScreenAuditTest, nothingCountsUnderAFullScreenAdOrWithInputOff) {
  MakeButton("Low", {0, -880}, {400, 120});
  Box("Banner", {60, 894, 420, 66});
  EXPECT_FALSE(ScreenAudit::Run().ok());
  EventSystem::current()->SetEnabled(false);
  EXPECT_FALSE(ScreenAudit::Run().inputOn);
  EXPECT_TRUE(ScreenAudit::Run().ok());
  EventSystem* es = FindObjectOfType<EventSystem>(true);
  ASSERT_NE(es, nullptr);
  es->SetEnabled(true);
  AdPlaceholder::FullScreenSpec spec;
  spec.format = "Interstitial";
  AdPlaceholder::Get().ShowFullScreen(spec);
  Step();
  auto r = ScreenAudit::Run();
  EXPECT_TRUE(r.fullScreenAd);
  EXPECT_TRUE(r.ok());
}

TEST_F(ScreenAuditTest, aWorldObjectTheGameTakesTapsOnIsAControlToo) {
  Camera* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;
  cam->transform()->SetPosition({0, 0, -10});
  GameObject* trash = GameObject::Create("Can");
  trash->SetTag("trash");
  trash->transform()->SetPosition({0, -4, 0});  // near the bottom of the view
  trash->AddComponent<BoxCollider>();
  GameObject* rock = GameObject::Create("Rock");  // no tag, no handler: no control
  rock->AddComponent<BoxCollider>();
  Step();
  auto r = ScreenAudit::Run();
  const auto* can = Find(r, "Can");
  ASSERT_NE(can, nullptr);
  EXPECT_TRUE(can->world);
  EXPECT_TRUE(can->reachable);
  EXPECT_EQ(Find(r, "Rock"), nullptr);
  EXPECT_TRUE(r.ok());
  Box("Banner", {60, 894, 420, 66});
  r = ScreenAudit::Run();
  EXPECT_TRUE(Find(r, "Can")->underAd);
  EXPECT_FALSE(r.ok());
}

// An ad view that lives in the game's own canvas, as the native views do.
const bool g_fakeNativeSource = [] {
  ScreenAudit::AddAdSource([](std::vector<ScreenAudit::Ad>& out) {
    if (GameObject* g = GameObject::Find("Canvas/FakeNative"))
      out.push_back({"Fake native", RectTransformUtility::ScreenRect(g->rectTransform()), Ref<GameObject>(g), false});
  });
  return true;
}();

TEST_F(ScreenAuditTest, anAdInTheCanvasHidesOnlyTheControlsDrawnBeforeIt) {
  MakeButton("Under", {-300, 0}, {200, 200});  // its right half under the ad
  MakeImage("FakeNative", canvas, {0, 0}, {600, 300});
  MakeButton("Over", {0, 0}, {200, 100});  // a popup's button drawn after the ad
  Step();
  auto r = ScreenAudit::Run();
  ASSERT_NE(Find(r, "Canvas/Over"), nullptr);
  EXPECT_FALSE(Find(r, "Canvas/Over")->underAd);
  EXPECT_TRUE(Find(r, "Canvas/Under")->underAd);
  ASSERT_EQ(r.Problems().size(), 1u);
  EXPECT_EQ(r.Problems()[0], "Canvas/Under is under Fake native (50 %)");
  // The ad drawn last: it hides the popup's button as well.
  GameObject::Find("Canvas/FakeNative")->transform()->SetAsLastSibling();
  Step();
  r = ScreenAudit::Run();
  EXPECT_TRUE(Find(r, "Canvas/Over")->underAd);
  EXPECT_EQ(r.Problems().size(), 2u);
}

TEST_F(ScreenAuditTest, theAuditCommandFailsNamingWhatIsUnderAnAd) {
  MakeButton("Low", {0, -880}, {400, 120});
  Step();
  ScriptRunner runner(ctx());
  EXPECT_TRUE(runner.RunText("audit\naudit list\n", "a").ok);
  Box("Banner", {60, 894, 420, 66});
  auto result = runner.RunText("audit\n", "b");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("Canvas/Low is under Banner (93 %)"), std::string::npos) << result.error;
  EXPECT_FALSE(runner.RunText("audit everything\n", "c").ok);
}

TEST_F(ScreenAuditTest, aClearanceRaisesARectAboveTheAdSpaceOnlyWhenItMustAndGivesBackTheBottomOfAStretchedOne) {
  // At 540x960 the bottom banner takes 62 dp at 1.31 px a dp: about 81 px.
  float banner = Sdk::AdSpaces::Height(Sdk::AdSpace::Banner);
  EXPECT_NEAR(banner, 62 * 540 / 411.43f, 0.5f);
  GameObject* low = MakeRect("Low", canvas, {0, 40}, {400, 100}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0});
  GameObject* high = MakeRect("High", canvas, {0, 600}, {400, 100}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0});
  GameObject* band = MakeRect("Band", canvas, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  for (GameObject* g : {low, high, band}) g->AddComponent<Sdk::AdClearance>()->margin = 10;
  Step(2);
  for (GameObject* g : {low, band}) {
    Rect r = RectTransformUtility::ScreenRect(g->rectTransform());
    EXPECT_NEAR(r.y, banner + 5, 0.5f) << g->name();  // 10 canvas units = 5 px
  }
  EXPECT_EQ(high->rectTransform()->anchoredPosition(), Vector2(0, 600)) << "clear already: left alone";
  EXPECT_NEAR(RectTransformUtility::ScreenRect(band->rectTransform()).yMax(), 960, 0.5f) << "its top stays";
  // The expanded banner's space is the taller one.
  auto* clearance = low->GetComponent<Sdk::AdClearance>();
  clearance->space = Sdk::AdSpace::ExpandedBanner;
  clearance->Apply();
  EXPECT_NEAR(RectTransformUtility::ScreenRect(low->rectTransform()).y,
              Sdk::AdSpaces::Height(Sdk::AdSpace::ExpandedBanner) + 5, 0.5f);
  EXPECT_GT(Sdk::AdSpaces::Height(Sdk::AdSpace::ExpandedBanner), 280 * 540 / 411.43f);
}

TEST(AppOptionsTest, theScreenSizeIsBoundedAndSaysSo) {
  struct Case {
    const char* size;
    bool ok;
  };
  const Case cases[] = {{"540x960", true},      {"32x32", true},     {"2160x3840", true}, {"4096x2025", true},
                        {"100000x100000", false}, {"4097x100", false}, {"31x500", false}, {"4096x4096", false},
                        {"0x960", false},        {"540x", false},     {"540x960x2", false}, {"-540x960", false}};
  for (const Case& c : cases) {
    std::array<const char*, 3> argv{"room_renovation", "--size", c.size};
    AppOptions o;
    std::string error;
    bool ok = ParseAppOptions(static_cast<int>(argv.size()), const_cast<char**>(argv.data()), o, error);
    EXPECT_EQ(ok, c.ok) << c.size << ": " << error;
    if (ok) {
      EXPECT_GE(o.width, kMinScreenSide);
      EXPECT_LE(static_cast<long long>(o.width) * o.height, kMaxScreenPixels);
    } else {
      EXPECT_NE(error.find("--size"), std::string::npos) << c.size;
    }
  }
  std::array<const char*, 3> argv{"room_renovation", "--size", "100000x100000"};
  AppOptions o;
  std::string error;
  ParseAppOptions(3, const_cast<char**>(argv.data()), o, error);
  EXPECT_NE(error.find("each side 32 to 4096 pixels"), std::string::npos) << error;
}

}  // namespace
