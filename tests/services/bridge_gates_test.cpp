/*
 * Checks when a BridgeController lets interstitials, rewarded videos and banners through,
 * depending on the stored level, the time since the last one and switches on the object. Tests set
 * PlayerData.Level and public fields directly, move the game time with RunFor and ask again.
 * Asking is not free of effects: the first request can spend a one-time pass, recorded in
 * startShow, so the order of calls inside a test matters. Where a call returns nothing, its
 * outcome is read from fields such as canShowBanner and from the log.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "tests/services/services_fixture.h"

using Engine::PlayerPrefs;
using Zelvane::Bridge::BridgeController;

class BridgeGatesTest : public TestSupport::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    facade = MakeFacade();
    Step();  // first frame: the start routine notes the start of the interstitial gap
  }
  // Shows an interstitial and reports how often its close fired.
  int Closes(const std::string& placement) {
    // Counts only closes that fire during the call itself, so a result of 1 also shows that the
    // close did not wait for a later frame. The callback refers to this local and must not run
    // after the return.
    int closed = 0;
    facade->ShowInterstitial(placement, [&] { ++closed; }, false);
    return closed;
  }
  BridgeController* facade = nullptr;
};

TEST_F(BridgeGatesTest, firstRequestAtLevelOnePassesTheTimeGateOnlyAndUsesItUp) {
  PlayerPrefs::SetInt("PlayerData.Level", 1);
  // The time gate is asked first and gives up its one-time pass; then the level gate refuses level
  // 1.
  EXPECT_FALSE(facade->IsInterReady());
  EXPECT_TRUE(facade->startShow);  // the time gate passed and is spent
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Time Inter : 20"));

  RunFor(10);
  PlayerPrefs::SetInt("PlayerData.Level", 2);
  EXPECT_FALSE(facade->CheckTimeShowInter());
  EXPECT_FALSE(facade->IsInterReady());
  // Together with the first 10 seconds this makes 20.1, just over the gap of 20.
  RunFor(10.1);
  EXPECT_TRUE(facade->IsInterReady());
}

TEST_F(BridgeGatesTest, firstRequestAtLevelTwoPassesAtOnce) {
  PlayerPrefs::SetInt("PlayerData.Level", 2);
  EXPECT_TRUE(facade->IsInterReady());
}

TEST_F(BridgeGatesTest, withoutTheFirstTimeSwitchNothingPassesInTheFirstGap) {
  PlayerPrefs::SetInt("PlayerData.Level", 5);
  // Takes away the one-time pass, so even level 5 has to wait out the gap, counted from the first
  // frame in SetUp: 19.5 seconds are too few, 20.1 are enough.
  facade->SetOpenAdsOnAwake(false);
  EXPECT_FALSE(facade->IsInterReady());
  RunFor(19.5);
  EXPECT_FALSE(facade->IsInterReady());
  RunFor(0.6);
  EXPECT_TRUE(facade->IsInterReady());
}

TEST_F(BridgeGatesTest, aRepeatWithinTheGapIsRefused) {
  PlayerPrefs::SetInt("PlayerData.Level", 3);
  EXPECT_TRUE(facade->IsInterReady());
  // An interstitial closed now (the wrappers move the gap's start).
  facade->lastTimeShowAd = Engine::Time::time();
  RunFor(5);
  EXPECT_FALSE(facade->IsInterReady());
  RunFor(15.1);
  EXPECT_TRUE(facade->IsInterReady());
}

TEST_F(BridgeGatesTest, missingStoredLevelReadsAsOne) {
  // No level is stored in this test. A default of 1 meets a demand of 1 but not of 2, which is why
  // the interstitial is refused.
  EXPECT_TRUE(facade->CheckLevelShowAds(1));
  EXPECT_FALSE(facade->CheckLevelShowAds(2));
  EXPECT_FALSE(facade->IsInterReady());
}

TEST_F(BridgeGatesTest, everyInterstitialRequestClosesExactlyOnce) {
  // The first level is below the one interstitials need, the second above it. The close has to
  // come once in both cases, because a caller may continue its game flow there.
  for (int level : {1, 3}) {
    PlayerPrefs::SetInt("PlayerData.Level", level);
    EXPECT_EQ(Closes("complete_room"), 1);
  }
  EXPECT_EQ(LoggedCount("=====Intersitial Show success!====="), 2u);
  facade->ShowInterstitial("win_continue", nullptr, false);  // none is fine
}

TEST_F(BridgeGatesTest, testSwitchClosesGrantsAtOnceAndLeavesBannersAlone) {
  facade->testGame = true;
  PlayerPrefs::SetInt("PlayerData.Level", 5);
  EXPECT_EQ(Closes("complete_room"), 1);
  // A request that reached the time gate would have set this flag, as the first test shows.
  EXPECT_FALSE(facade->startShow);  // the gates were not even asked
  EXPECT_FALSE(Logged("Time Inter : "));

  int rewarded = 0;
  facade->ShowRewarded("claim_more_gold", [&] { ++rewarded; });
  EXPECT_EQ(rewarded, 1);

  facade->HideBanner();
  EXPECT_TRUE(facade->canShowBanner);
  EXPECT_FALSE(Logged("=====Banner Hide success!====="));
  // Both switches are set so that the collapsible calls would otherwise get past their first
  // gates; only then does the missing log line say anything about testGame.
  facade->Admob->initialized = true;
  facade->isLoadGameSuccess = true;
  facade->ShowBannerCollapsible();
  facade->HideBannerCollapsible();
  EXPECT_FALSE(Logged("banner Collapsible"));
}

TEST_F(BridgeGatesTest, rewardedWithNothingLoadedGrantsNothing) {
  int rewarded = 0, failed = 0;
  EXPECT_FALSE(facade->IsRewardReady());
  facade->ShowRewarded("select_room", [&] { ++rewarded; }, [&] { ++failed; });
  // Leaves a second for a late callback; with nothing loaded, neither the reward nor the failure
  // callback comes.
  RunFor(1);
  EXPECT_EQ(rewarded, 0);
  EXPECT_EQ(failed, 0);
}

TEST_F(BridgeGatesTest, bannerIsWantedUntilHidden) {
  facade->HideBanner();
  EXPECT_FALSE(facade->canShowBanner);
  EXPECT_TRUE(Logged("=====Banner Hide success!====="));
  facade->ShowBanner();
  EXPECT_TRUE(facade->canShowBanner);
}

TEST_F(BridgeGatesTest, collapsibleBannerFollowsItsGates) {
  PlayerPrefs::SetInt("PlayerData.Level", 3);
  // Second network not initialised: the bottom banner instead.
  facade->canShowBanner = false;
  facade->ShowBannerCollapsible();
  EXPECT_TRUE(facade->canShowBanner);
  EXPECT_FALSE(Logged("Show banner Collapsible"));

  facade->Admob->initialized = true;
  // Before the game scene is ready nothing happens at all.
  facade->canShowBanner = false;
  facade->ShowBannerCollapsible();
  EXPECT_FALSE(facade->canShowBanner);
  EXPECT_FALSE(Logged("Time Banner : "));

  facade->isLoadGameSuccess = true;
  // The first request passes without waiting, as with interstitials, and startShowBanner records
  // that.
  facade->ShowBannerCollapsible();
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Time Banner : 15"));
  EXPECT_EQ(LoggedCount("Show banner Collapsible"), 1u);
  EXPECT_TRUE(facade->startShowBanner);
  // Within the refresh time of the last load the medium rectangle is asked for instead.
  facade->lastTimeShowBannerCollap = Engine::Time::time();
  RunFor(5);
  facade->ShowBannerCollapsible();
  EXPECT_EQ(LoggedCount("Show banner Collapsible"), 1u);
  // 5 + 10.1 = 15.1 seconds, just over the refresh time of 15.
  RunFor(10.1);
  facade->ShowBannerCollapsible();
  EXPECT_EQ(LoggedCount("Show banner Collapsible"), 2u);

  // Below its level the bottom banner comes instead.
  PlayerPrefs::SetInt("PlayerData.Level", 1);
  facade->canShowBanner = false;
  facade->ShowBannerCollapsible();
  EXPECT_TRUE(facade->canShowBanner);
  EXPECT_EQ(LoggedCount("Show banner Collapsible"), 2u);

  // Set by hand to show that hiding the collapsible banner also hides the medium rectangle and
  // clears its flag.
  facade->IsMRECsShowing = true;
  facade->HideBannerCollapsible();
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Hide banner Collapsible"));
  EXPECT_TRUE(Logged("=====Mrec Hide MAX!====="));
  EXPECT_FALSE(facade->IsMRECsShowing);
}

TEST_F(BridgeGatesTest, idleInterstitialCountsFromTheLastTouchOnceTheGameHasLoaded) {
  facade->SetCanShowAdsIngame(true);
  PlayerPrefs::SetInt("PlayerData.Level", 3);
  // Longer than the idle time of 40 seconds, so only the missing isLoadGameSuccess holds the count
  // back.
  RunFor(50);
  float armed = facade->lastTimeShowAdIngame;
  EXPECT_FALSE(facade->adsingame);  // not before the game scene is ready

  facade->isLoadGameSuccess = true;
  Step();
  EXPECT_TRUE(facade->adsingame);
  armed = facade->lastTimeShowAdIngame;
  EXPECT_NEAR(armed, Engine::Time::time(), 1e-4);

  RunFor(30);
  auto& input = Engine::InputSystem::Get();
  input.FeedPointerDown(0, {100, 100});
  Step();
  float touched = facade->lastTimeShowAdIngame;
  // The touch came 30 seconds after arming; 29 leaves room for single frames.
  EXPECT_GT(touched, armed + 29);
  input.FeedPointerUp(0, {100, 100});
  Step();
  // Read again after the release, since frames with the finger down may have moved the start
  // further.
  touched = facade->lastTimeShowAdIngame;

  RunFor(39.5);
  EXPECT_FLOAT_EQ(facade->lastTimeShowAdIngame, touched);
  RunFor(1);
  // 40 s without a touch: the idle interstitial is asked for and the count starts again.
  EXPECT_GT(facade->lastTimeShowAdIngame, touched + 39.9f);

  facade->SetCanShowAdsIngame(false);
  float before = facade->lastTimeShowAdIngame;
  // More than 40 seconds with the switch off: the start of the count must not move.
  RunFor(45);
  EXPECT_FLOAT_EQ(facade->lastTimeShowAdIngame, before);
}

TEST_F(BridgeGatesTest, mrecSitsCentredOnTopOfThePhoneBanner) {
  // Pixels are divided by the density: 1080 / 2.625 = 411.43 wide and 891.43 high. Centring a
  // width of 300 gives x = 55.71. From the height come off 250 for the rectangle and 64.29 for the
  // banner (50 * 411.43 / 320), leaving 577.14. The tablet case scales a banner of 728 by 90
  // instead.
  Engine::Vector2 p = BridgeController::MRECPosition(1080, 2340, 2.625f, false);
  EXPECT_NEAR(p.x, 55.71f, 0.01f);
  EXPECT_NEAR(p.y, 577.14f, 0.01f);
  Engine::Vector2 t = BridgeController::MRECPosition(1536, 2048, 2.0f, true);
  EXPECT_NEAR(t.x, (768.0f - 300.0f) / 2, 0.01f);
  EXPECT_NEAR(t.y, 1024.0f - 250.0f - 90.0f * 768.0f / 728.0f, 0.01f);
}

TEST_F(BridgeGatesTest, hostNamesWrapAroundTheFiveAddresses) {
  // With five addresses, 7 wraps to index 2.
  EXPECT_EQ(facade->GetHostNameOrAddress(7), "www.wikipedia.org");
  EXPECT_EQ(facade->GetHostNameOrAddress(0), "www.google.com");
}
