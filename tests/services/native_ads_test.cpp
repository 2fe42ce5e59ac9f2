// Native advertisement views of the game's own template, driven through their manager against the
// second network's stand-in.
#include <gtest/gtest.h>

#include "platform/content/content_loader.h"
#include "platform/device/application.h"
#include "platform/runner/screen_audit.h"
#include "platform/ui/ui.h"
#include "services/native_ads_manager.h"
#include "services/native_ads_mirel.h"
#include "platform/tween/tween.h"
#include "tests/services/ads_fixture.h"

using Engine::PlayerPrefs;
using Engine::Sdk::LoadOutcome;
using Scripts::NativeAds;
using Scripts::NativeAdsManager;
using Scripts::NativeAdsType;

namespace {

// Counts how often its object is switched on. A quick off and on again leaves the active flag as
// it was, so only such a count can show that a view was not switched a second time.
class EnableProbe : public Engine::Component {
 public:
  int enables = 0;

 protected:
  void OnEnable() override { ++enables; }
};

}  // namespace

// Fixture for the tests that build the real view template. Views ask for an ad as soon as they are
// created, so whatever shapes that first request (queued outcomes, player level, the native
// switch) has to be set before Build(). After that a test calls DisplayNativeAds on the manager,
// lets engine time run, and reads the views' flags, positions and the network's load records.
class NativeAdsTest : public TestSupport::AdsTest {
 protected:
  void SetUp() override {
    // The base fixture comes first; the level and the second network are then set on top of it.
    AdsTest::SetUp();
    previousContent_ = Engine::Application::contentPath();
    // Build() instances UI/NativeAds, which is read from the source tree's content. The path is
    // application-wide, so the old one is kept and put back in TearDown.
    Engine::Application::SetContentPath(std::string(RR_SOURCE_DIR) + "/content");
    // High enough for native ads to show. The test for low levels writes 1 over this before it
    // calls Build().
    PlayerPrefs::SetInt("PlayerData.Level", 3);
    StartSecondNetwork();
  }
  void TearDown() override {
    AdsTest::TearDown();
    Engine::Application::SetContentPath(previousContent_);
  }
  // The main scene's canvas with the native views; each view asks for its first ad at once.
  void Build() {
    // Returns void because the ASSERT macros need it, so the manager and the views are handed over
    // through the fixture's fields.
    auto roots = Engine::ContentLoader::LoadSceneText(R"({"objects": [{"name": "Canvas",
      "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "Engine.Canvas"}, {"type": "Engine.CanvasScaler", "uiScaleMode": 1,
                      "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
      "children": [{"instance": "UI/NativeAds"}]}]})",
                                                      "native_ads_test");
    ASSERT_EQ(roots.size(), 1u) << LogDump();
    manager = NativeAdsManager::instance();
    ASSERT_TRUE(manager);
    main = manager->mainNativeAds.get();
    icon1 = manager->nativeIcon1.get();
    icon2 = manager->nativeIcon2.get();
    ASSERT_TRUE(main && icon1 && icon2);
  }
  // Looks at the inner object that holds the ad, not at the view's own object, and at that
  // object's own flag, not its parents'. A view without an inner object counts as off.
  static bool On(NativeAds* v) { return v->nativeAds && v->nativeAds->activeSelf(); }
  Engine::Vector2 At(NativeAds* v) { return v->gameObject()->rectTransform()->anchoredPosition(); }
  // Filters by ad unit, not by view. The icons share a unit, so asking for either one returns the
  // requests of both: two right after Build(), where the main view has one.
  std::vector<Engine::Sdk::SecondNetwork::LoadRecord> LoadsOf(NativeAds* v) {
    std::vector<Engine::Sdk::SecondNetwork::LoadRecord> out;
    for (auto& r : second().LoadsOf("native"))
      if (r.unit == v->adUnitId) out.push_back(r);
    return out;
  }

  std::string previousContent_;
  NativeAdsManager* manager = nullptr;
  NativeAds* main = nullptr;
  NativeAds* icon1 = nullptr;
  NativeAds* icon2 = nullptr;
};

TEST_F(NativeAdsTest, aViewWantedBeforeItsFirstAdComesOnWithItAndRefreshesFromThen) {
  Build();
  EXPECT_EQ(second().LoadsOf("native").size(), 3u) << "every view asks for its ad when created";
  EXPECT_TRUE(Logged("request native ad"));
  manager->DisplayNativeAds(true, NativeAdsType::InGame, std::vector<int>{1});
  EXPECT_TRUE(icon1->isShowNativeAds);
  EXPECT_FALSE(icon1->nativeAdsIsShowing) << "no picture yet";
  EXPECT_FALSE(On(icon1));
  // The position is set by the call itself, before there is an ad to show.
  EXPECT_EQ(At(icon1), manager->nativePositionInGame.native1);

  ASSERT_TRUE(RunUntil([&] { return icon1->nativeAdsIsShowing; }, 1));
  double appliedAt = Engine::Time::timeAsDouble();
  EXPECT_TRUE(On(icon1));
  ASSERT_TRUE(icon1->rawIconImage && icon1->rawIconImage->texture());
  EXPECT_EQ(icon1->txtTitle->text(), icon1->nativeAdAdmob->GetHeadlineText());
  EXPECT_EQ(icon1->txtButton->text(), "Install");
  EXPECT_TRUE(Logged("Native ad loaded."));
  EXPECT_TRUE(Logged("Success to register action ad asset"));
  EXPECT_EQ(icon1->nativeAdAdmob->callToActionObject(), icon1->nativeAds.get());
  EXPECT_TRUE(Logged("native ad store: Free"));
  EXPECT_FALSE(On(main));
  EXPECT_FALSE(On(icon2));

  // Refreshed every 15 s while wanted; the views nobody wants keep their ad and ask for none.
  // (The two icons share their unit.)
  RunFor(14.8);
  // Still the two first requests, one from each icon. The third is due 15 s after the ad was
  // applied, between this check at 14.8 s and the next at 15.2 s.
  EXPECT_EQ(LoadsOf(icon1).size(), 2u);
  RunFor(0.4);
  auto loads = LoadsOf(icon1);
  ASSERT_EQ(loads.size(), 3u);
  double refreshAt = 0;
  // The list mixes both icons' requests, so the latest time is taken as the refresh.
  for (auto& r : loads) refreshAt = std::max(refreshAt, r.requestedAt);
  EXPECT_NEAR(refreshAt - appliedAt, 15, 0.05);
  EXPECT_EQ(LoadsOf(main).size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return !icon1->nativeAdLoaded && Logged("native ad store: Free"); }, 1));
  EXPECT_TRUE(On(icon1));
}

TEST_F(NativeAdsTest, anAdWithoutAnImageLeavesThePictureEmptyAndTheViewOff) {
  // One outcome for each of the three views' first requests. The queue is then empty, so the
  // refresh gets the usual ad with a picture.
  for (int i = 0; i < 3; ++i) second().outcomes().QueueLoad("native", LoadOutcome::FillWithoutImage);
  Build();
  manager->DisplayNativeAds(true, NativeAdsType::Home);
  EXPECT_EQ(At(icon1), manager->nativePositionHome.native1);
  EXPECT_EQ(At(main), manager->mainNativePosition.native1);
  // Two lines, because Home wants only the first icon and the main view. The second icon's ad also
  // arrives but is not applied.
  ASSERT_TRUE(RunUntil([&] { return LoggedCount("native ad store: ") >= 2; }, 1));
  for (NativeAds* v : {icon1, main}) {
    EXPECT_FALSE(v->HasPicture());
    EXPECT_FALSE(v->nativeAdsIsShowing);
    EXPECT_FALSE(On(v));
    EXPECT_TRUE(v->isShowNativeAds) << "still wanted";
  }
  EXPECT_EQ(main->txtDescription->text(), "A native ad from the second network's stand-in.");
  // The refresh brings an ad with a picture, and the views come on.
  RunFor(15.3);
  // The refresh goes out at about 15 s, and the remaining 0.3 s leaves time for the answer.
  EXPECT_TRUE(icon1->nativeAdsIsShowing);
  EXPECT_TRUE(main->nativeAdsIsShowing);
  EXPECT_TRUE(On(icon1) && On(main));
  EXPECT_FALSE(On(icon2));
}

TEST_F(NativeAdsTest, endGameAskedTwiceMovesTheIconsButDoesNotSwitchThemAgain) {
  Build();
  RunFor(0.5);  // the ads have loaded and wait
  auto* probe1 = icon1->nativeAds->AddComponent<EnableProbe>();
  auto* probe2 = icon2->nativeAds->AddComponent<EnableProbe>();
  manager->DisplayNativeAds(true, NativeAdsType::EndGame);
  Step();
  EXPECT_TRUE(On(icon1) && On(icon2));
  EXPECT_FALSE(On(main));
  EXPECT_EQ(At(icon1), manager->nativePositionEndGame.native1);
  EXPECT_EQ(At(icon2), manager->nativePositionEndGame.native2);
  // Taken after the first show, so the later comparison sees only what the second call does,
  // whatever the count was before.
  int e1 = probe1->enables, e2 = probe2->enables;
  // A changed target makes the second call's move visible; with the old value the position check
  // would pass even if the call did nothing.
  manager->nativePositionEndGame.native1 = {-300, -600};
  manager->DisplayNativeAds(true, NativeAdsType::EndGame);
  Step();
  EXPECT_EQ(At(icon1), Engine::Vector2(-300, -600));
  EXPECT_EQ(probe1->enables, e1);
  EXPECT_EQ(probe2->enables, e2);
}

TEST_F(NativeAdsTest, inGameWithTheSecondSlotOnlyShowsTheSecondIcon) {
  Build();
  RunFor(0.5);
  manager->DisplayNativeAds(true, NativeAdsType::InGame);
  manager->DisplayNativeAds(true, NativeAdsType::Default);
  Step();
  EXPECT_FALSE(On(icon1) || On(icon2) || On(main)) << "InGame without slots and Default show nothing";
  // Slots count from 1: {1} is the first icon and {2} the second.
  manager->DisplayNativeAds(true, NativeAdsType::InGame, std::vector<int>{2});
  Step();
  EXPECT_TRUE(On(icon2));
  EXPECT_EQ(At(icon2), manager->nativePositionInGame.native2);
  EXPECT_FALSE(On(icon1));
  EXPECT_FALSE(On(main));
}

TEST_F(NativeAdsTest, switchingOffMainLeavesTheIconsAndAnyOtherTypeTakesAllDown) {
  Build();
  RunFor(0.5);
  manager->DisplayNativeAds(true, NativeAdsType::Home);
  // Adds the second icon without taking down what Home put up, so all three views are on together.
  manager->DisplayNativeAds(true, NativeAdsType::InGame, std::vector<int>{2});
  Step();
  ASSERT_TRUE(On(icon1) && On(icon2) && On(main));
  manager->DisplayNativeAds(false, NativeAdsType::Main);
  EXPECT_FALSE(On(main));
  EXPECT_TRUE(On(icon1) && On(icon2));
  manager->DisplayNativeAds(true, NativeAdsType::Main);
  // The main view has two places: Home uses native1 and Main uses native2.
  EXPECT_EQ(At(main), manager->mainNativePosition.native2);
  // Takes down the second icon too, though it was InGame that put it up. The flags are read
  // without a step between, so the call has to clear them at once.
  manager->DisplayNativeAds(false, NativeAdsType::Home);
  for (NativeAds* v : {icon1, icon2, main}) {
    EXPECT_FALSE(On(v));
    EXPECT_FALSE(v->isShowNativeAds);
    EXPECT_FALSE(v->nativeAdsIsShowing);
  }
}

TEST_F(NativeAdsTest, theViewsDrawUnderAPopupUnlessThePopupShowsTheMainView) {
  Build();
  // A popup over the whole screen, after the views in the canvas, as the game's popups are.
  Engine::GameObject* popup = Engine::GameObject::Create("Popup", true);
  // Added as the canvas's last child, so by sibling order it draws over the views. Stretched
  // anchors with a zero size delta make it fill the canvas.
  popup->transform()->SetParent(Engine::GameObject::Find("Canvas")->transform(), false);
  popup->rectTransform()->SetAnchors({0, 0}, {1, 1});
  popup->rectTransform()->SetSizeDelta({0, 0});
  popup->AddComponent<Engine::Image>();
  RunFor(0.5);
  // Steps a frame first so that a change of order from the last call is in effect, then asks what
  // lies on top at the middle of the main view's card.
  auto topAtMain = [&] {
    Step();
    return Engine::ScreenAudit::TopAt(Engine::RectTransformUtility::ScreenCenter(main->nativeAds->rectTransform()));
  };
  manager->DisplayNativeAds(true, NativeAdsType::Home);
  Step();
  ASSERT_TRUE(On(main));
  Engine::GameObject* top = topAtMain();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top, popup) << "the home screen's card stays under a popup over the home screen";
  // The popup that shows the main view has it over itself, and back under for the home screen.
  manager->DisplayNativeAds(true, NativeAdsType::Main);
  top = topAtMain();
  ASSERT_NE(top, nullptr);
  // The topmost object may be a part of the card, such as its picture or a text, so being under
  // the card's transform is enough.
  EXPECT_TRUE(top->transform()->IsChildOf(main->nativeAds->transform())) << top->transform()->GetPath();
  manager->DisplayNativeAds(true, NativeAdsType::Home);
  EXPECT_EQ(topAtMain(), popup);
}

TEST_F(NativeAdsTest, aViewStillWaitingForItsAdStaysOffAfterTheScreenLetItGo) {
  Build();
  manager->DisplayNativeAds(true, NativeAdsType::EndGame);  // before any ad has arrived
  EXPECT_TRUE(icon1->isShowNativeAds);
  // The ads are still on their way here. They arrive during the following second and must not
  // bring the views on.
  manager->DisplayNativeAds(false, NativeAdsType::Default);
  RunFor(1);
  EXPECT_FALSE(On(icon1));
  EXPECT_FALSE(On(icon2));
  EXPECT_FALSE(icon1->isShowNativeAds);
}

TEST_F(NativeAdsTest, belowTheAdLevelNothingShowsAndTheFlagsStay) {
  PlayerPrefs::SetInt("PlayerData.Level", 1);
  Build();
  RunFor(0.5);
  manager->DisplayNativeAds(true, NativeAdsType::EndGame);
  RunFor(0.5);
  for (NativeAds* v : {icon1, icon2}) {
    EXPECT_FALSE(On(v));
    // The call is dropped as a whole: unlike at a sufficient level, the view is not even marked as
    // wanted for later.
    EXPECT_FALSE(v->isShowNativeAds);
    EXPECT_FALSE(v->nativeAdsIsShowing);
  }
}

TEST_F(NativeAdsTest, withNativeAdsSwitchedOffNoViewAsksForAnAd) {
  // Has to come before Build(), since the views would otherwise have sent their requests already.
  facade->SetCanShowNative(false);
  Build();
  RunFor(1);
  EXPECT_TRUE(second().LoadsOf("native").empty());
  EXPECT_FALSE(Logged("request native ad"));
}

TEST_F(NativeAdsTest, failedLoadsRetryOnTheTwoToTheNClock) {
  // Six errors make two failed rounds for three views. The waits are 2 s and then 4 s, counted
  // from the failed answer to the next request, so the third request fills after a little over 6
  // s, within the 10 s limit.
  for (int i = 0; i < 6; ++i) second().outcomes().QueueLoad("native", LoadOutcome::Error);
  Build();
  ASSERT_TRUE(RunUntil([&] { return LoadsOf(main).size() == 3 && main->nativeAdLoaded; }, 10));
  auto loads = LoadsOf(main);
  EXPECT_NEAR(loads[1].requestedAt - loads[0].answeredAt, 2, 0.05);
  EXPECT_NEAR(loads[2].requestedAt - loads[1].answeredAt, 4, 0.05);
  // A fill sets the count back to zero.
  EXPECT_EQ(main->retryAttemptNative, 0);
  EXPECT_TRUE(Logged("Native ad failed to load: Network error."));
  // Longer than the 15 s refresh, which shows that the refresh does not run for a view that is not
  // on display.
  RunFor(20);
  EXPECT_EQ(LoadsOf(main).size(), 3u) << "a loaded ad waits; nothing more is asked for until it is shown";
}

TEST_F(NativeAdsTest, theOlderPanelScalesInAndOutAndALateHideDoesNotUndoAShow) {
  Engine::GameObject* host = Engine::GameObject::Create("Older Native");
  auto* panelAds = host->AddComponent<Mirel::NativeAds>();
  Engine::GameObject* panel = Engine::GameObject::Create("Panel", true);
  panelAds->nativeAds.Reset(panel);
  EXPECT_EQ(Mirel::NativeAds::instance(), panelAds) << "found by a search";
  panelAds->Show();
  EXPECT_TRUE(panel->activeSelf());
  Step();
  // One frame in, the panel is still small: showing starts from a small scale and reaches full
  // size within 0.6 s.
  EXPECT_LT(panel->transform()->localScale().x, 0.5f);
  RunFor(0.6);
  EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1);
  panelAds->DisplayNativeAds(false);
  // Stops partway through the hide, while the panel is still active and shrinking.
  RunFor(0.2);
  EXPECT_TRUE(panel->activeSelf());
  panelAds->DisplayNativeAds(true);
  // A hide is over within 0.6 s, so the interrupted one would have ended no later than 0.4 s into
  // this wait. The panel being active afterwards shows that its ending did not switch the panel
  // off.
  RunFor(0.6);
  EXPECT_TRUE(panel->activeSelf());
  panelAds->Hide();
  RunFor(0.6);
  EXPECT_FALSE(panel->activeSelf());
  auto tex = std::make_shared<Engine::Texture2D>(4, 4);
  panelAds->rawImage.Reset(panel->AddComponent<Engine::RawImage>());
  panelAds->SetNativeAds(tex, "desc", "Play");
  EXPECT_EQ(panelAds->rawImage->texture(), tex);
}
