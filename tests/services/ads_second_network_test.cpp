// The second network's wrapper against its SDK stand-in: app-open ads with their expiry and the
// return to the foreground, the collapsible banner beside the mediation banner and rectangle, the
// fallback interstitial and the revenue threshold.
#include <gtest/gtest.h>

#include "tests/services/ads_fixture.h"

using Engine::PlayerPrefs;
using Engine::Sdk::LoadOutcome;
using Engine::Sdk::ShowOutcome;

class SecondNetworkTest : public TestSupport::AdsTest {
 protected:
  // Jumps the device clock without running a frame, so a held ad ages by hours while no pending
  // load or back-off moves on.
  void Advance(int hours) {
    auto& clock = Engine::DeviceClock::Get();
    clock.SetLocal(clock.Now() + Engine::TimeSpan(0, hours, 0, 0));
  }
  // Counts requests, not fills: a load that failed or is still unanswered is in the number too.
  size_t Loads(const std::string& format) { return second().LoadsOf(format).size(); }
};

TEST_F(SecondNetworkTest, startsWithEventsOnTheMainThreadAndFetchesItsFirstInterstitial) {
  StartSecondNetwork();
  auto& calls = second().calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "SetAppPauseOnBackground true");
  EXPECT_EQ(calls[1], "SetRaiseAdEventsOnMainThread true");
  // The order is part of the check: both settings have to reach the SDK before Initialize does.
  EXPECT_EQ(calls[2], "Initialize");
  Step();
  EXPECT_EQ(Loads("interstitial"), 1u);
  EXPECT_TRUE(ConnectInternetManager::instance) << "the connectivity manager comes with the start";
  admob->InitializeAds();
  EXPECT_TRUE(Logged("has been started already"));
}

TEST_F(SecondNetworkTest, anAppOpenAdHeldFiveHoursIsLoadedAgainInsteadOfShown) {
  StartAppOpen();
  EXPECT_TRUE(admob->isDoneRequest());
  EXPECT_EQ(Count("ad_aoa_load"), 1);
  // The expiry limit lies between the two checks: at 3 h the ad still counts as available, at 3 +
  // 2 = 5 h it does not.
  Advance(3);
  EXPECT_TRUE(admob->IsAppOpenAdAvailable()) << "3 h old is still good";
  Advance(2);
  EXPECT_FALSE(admob->IsAppOpenAdAvailable());
  // A show request on the stale ad turns into a load. Nothing reaches the screen, one more request
  // goes out, and isDoneRequest falls back to false while that load is open.
  size_t before = Loads("app_open");
  admob->ShowAppOpenAd("opengame_aoa");
  EXPECT_EQ(placeholder().fullScreenCount(), 0);
  EXPECT_FALSE(Logged("Show AOA"));
  EXPECT_EQ(Loads("app_open"), before + 1);
  EXPECT_FALSE(admob->isDoneRequest());
  ASSERT_TRUE(RunUntil([&] { return admob->IsAppOpenAdAvailable(); }, 1));
  admob->ShowAppOpenAd("opengame_aoa");
  EXPECT_TRUE(Logged("Show AOA"));
  EXPECT_EQ(placeholder().fullScreenCount(), 1);
  ASSERT_TRUE(RunUntil([&] { return Count("ad_aoa_show") == 1; }, 1));
  EXPECT_EQ(Params("ad_aoa_show"), std::vector<std::string>{"placement=opengame_aoa"});
  EXPECT_TRUE(facade->resumeFromAds);
  RunFor(2.1);
  ASSERT_TRUE(second().PressClose());
  ASSERT_TRUE(RunUntil([&] { return !facade->resumeFromAds; }, 1));
  // Counted from before the stale show: one load replaced the expired ad, the second follows this
  // close.
  EXPECT_EQ(Loads("app_open"), before + 2) << "a closed one is followed by the next";
}

TEST_F(SecondNetworkTest, returningToTheForegroundShowsTheAppOpenAdUnlessOurOwnAdWasUp) {
  StartAppOpen();
  facade->isLoadGameSuccess = true;
  ctx().SendApplicationPause(true);
  RunFor(10);
  EXPECT_TRUE(Logged("App State is Background"));
  EXPECT_EQ(placeholder().fullScreenCount(), 0);
  ctx().SendApplicationPause(false);
  ASSERT_TRUE(RunUntil([&] { return placeholder().fullScreenCount() == 1; }, 1));
  EXPECT_TRUE(Logged("App State is Foreground"));
  ASSERT_TRUE(RunUntil([&] { return Count("ad_aoa_show") == 1; }, 1));
  EXPECT_EQ(Params("ad_aoa_show"), std::vector<std::string>{"placement=backtogame_aoa"});
  RunFor(2.1);
  ASSERT_TRUE(second().PressClose());
  // The next ad has to be loaded before the refusals below, or an empty slot would make them pass
  // for the wrong reason.
  ASSERT_TRUE(RunUntil([&] { return admob->IsAppOpenAdAvailable(); }, 2));

  // Back from one of our own full-screen ads: nothing.
  facade->resumeFromAds = true;
  ctx().SendApplicationPause(true);
  Step(2);
  ctx().SendApplicationPause(false);
  RunFor(1);
  EXPECT_EQ(placeholder().fullScreenCount(), 0);
  // Nor before the game scene is ready.
  facade->resumeFromAds = false;
  // With resumeFromAds cleared, this flag is what is left to hold the ad back.
  facade->isLoadGameSuccess = false;
  ctx().SendApplicationPause(true);
  Step(2);
  ctx().SendApplicationPause(false);
  RunFor(1);
  EXPECT_EQ(placeholder().fullScreenCount(), 0);
  EXPECT_EQ(Count("ad_aoa_show"), 1);
}

TEST_F(SecondNetworkTest, appOpenNeedsRemoteConfigurationAnalyticsTheSwitchAndTheInternet) {
  StartAppOpen();
  // One condition is switched off at a time and restored before the next, so a request is refused
  // for a single reason.
  facade->SetCanShowAOA(false);
  admob->ShowAppOpenAd("opengame_aoa");
  facade->SetCanShowAOA(true);
  facade->isCheckFirebase = false;
  admob->ShowAppOpenAd("opengame_aoa");
  facade->isCheckFirebase = true;
  ConnectInternetManager::instance->isOnline = false;
  admob->ShowAppOpenAd("opengame_aoa");
  EXPECT_EQ(placeholder().fullScreenCount(), 0);
  ConnectInternetManager::instance->isOnline = true;
  // The same ad shows now, which proves it was available throughout and that the switches held it
  // back.
  admob->ShowAppOpenAd("opengame_aoa");
  EXPECT_EQ(placeholder().fullScreenCount(), 1);
}

TEST_F(SecondNetworkTest, anAppOpenAnswerWithNeitherAdNorErrorLeavesTheRequestUnfinished) {
  second().outcomes().QueueLoad("app_open", LoadOutcome::Nothing);
  StartSecondNetwork();
  admob->RequestAndLoadAppOpenAd();
  RunFor(1);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error,
                       "Unexpected error: App open ad load event fired with  null ad and null error."));
  EXPECT_FALSE(admob->isDoneRequest()) << "the loader waits for its time-out";
  EXPECT_FALSE(Logged("Done Request."));
  // An empty answer counts as neither success nor failure, so a caller that watches these two
  // flags learns nothing from it.
  EXPECT_FALSE(admob->failedToLoadAOA);
}

TEST_F(SecondNetworkTest, aFailedAppOpenLoadFinishesTheRequestNextFrameAndRetriesOnItsClock) {
  second().outcomes().QueueLoad("app_open", LoadOutcome::NoFill);
  second().outcomes().QueueLoad("app_open", LoadOutcome::Error);
  StartAppOpen();  // the first check online asks; two failures, then a fill
  auto loads = second().LoadsOf("app_open");
  ASSERT_EQ(loads.size(), 3u);
  // The wait doubles, 2 s after the first failure and 4 s after the second, and runs from the
  // answer of the failed load rather than from its request. The 0.05 s allows for frame steps.
  EXPECT_NEAR(loads[1].requestedAt - loads[0].answeredAt, 2, 0.05);
  EXPECT_NEAR(loads[2].requestedAt - loads[1].answeredAt, 4, 0.05);
  EXPECT_EQ(admob->currentRetryAppOpenAds, 0);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "App open ad failed to load an ad with error : Code: 3"));
  EXPECT_EQ(Count("ad_aoa_fail"), 2);
  // Two failures were sent but Params gives the latest: LoadOutcome::Error came second and carries
  // code 2, while the code 3 in the log line above belongs to NoFill.
  EXPECT_EQ(Params("ad_aoa_fail"), std::vector<std::string>{"errormsg=error_code_2"});
}

TEST_F(SecondNetworkTest, aShowDuringAnAppOpenRetryLeavesTheRetryAlone) {
  second().outcomes().QueueLoad("app_open", LoadOutcome::NoFill);
  // Started piece by piece instead of with StartAppOpen, which runs on until an ad has filled;
  // here the case has to stop while the retry is still waiting.
  StartSecondNetwork();
  MakeClock();
  MakeRemoteConfig();
  ASSERT_TRUE(Pump([&] { return admob->currentRetryAppOpenAds == 1; }));
  facade->isCheckFirebase = true;
  ASSERT_TRUE(ConnectInternetManager::instance && ConnectInternetManager::instance->isOnline);
  size_t before = Loads("app_open");
  admob->ShowAppOpenAd("opengame_aoa");
  EXPECT_EQ(Loads("app_open"), before) << "the back-off holds";
  // Just past the 2 s back-off. Exactly one load is expected; a show that started its own would
  // make it two.
  RunFor(2.2);
  EXPECT_EQ(Loads("app_open"), before + 1);
}

TEST_F(SecondNetworkTest, theCollapsibleBannerStandsInForTheMediationBannerAndRectangle) {
  PlayerPrefs::SetInt("PlayerData.Level", 3);
  facade->isLoadGameSuccess = true;
  StartMediation();
  StartSecondNetwork();
  // Both mediation views have to be ready first, otherwise finding them hidden later would prove
  // nothing.
  ASSERT_TRUE(RunUntil([&] { return max->isBannerAdsReady && max->IsMRECsAdsReady(); }, 2));
  EXPECT_TRUE(facade->IsBannerShowing);

  facade->ShowBannerCollapsible();
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Show banner Collapsible"));
  EXPECT_TRUE(admob->isLoading);
  EXPECT_TRUE(mediation().ViewVisible("banner")) << "the mediation banner stays while it loads";
  EXPECT_TRUE(mediation().ViewVisible("mrec")) << "and the rectangle shows meanwhile";
  admob->LoadBanner();
  EXPECT_EQ(Loads("banner"), 1u) << "a load in progress makes a second one do nothing";
  auto request = second().LoadsOf("banner").front().request;
  EXPECT_EQ(request.Extras["collapsible"], "bottom");
  EXPECT_EQ(second().LoadsOf("banner").front().unit, admob->bannerAdsId);

  // The swap happens when the load is answered, not when it is asked for: both mediation views go,
  // their flags clear, and the time for the later 15 s rule is stamped.
  ASSERT_TRUE(RunUntil([&] { return admob->isShowing(); }, 1));
  EXPECT_NEAR(facade->lastTimeShowBannerCollap, Engine::Time::time(), 1e-4);
  EXPECT_FALSE(mediation().ViewVisible("banner"));
  EXPECT_FALSE(mediation().ViewVisible("mrec"));
  EXPECT_FALSE(facade->IsBannerShowing);
  EXPECT_FALSE(facade->IsMRECsShowing);
  ASSERT_EQ(second().bannerViews().size(), 1u);
  auto view = second().bannerViews().front();
  EXPECT_TRUE(view->expanded());
  Step();
  EXPECT_TRUE(Logged("Banner view full screen content opened."));
  // Folding it asks for the rectangle, which stays hidden while this banner is up.
  ASSERT_TRUE(placeholder().PressBoxButton(view->box()));
  RunFor(0.1);
  EXPECT_TRUE(Logged("Banner view full screen content closed."));
  EXPECT_FALSE(mediation().ViewVisible("mrec"));

  // The screen closes: the mediation banner comes back.
  facade->HideBannerCollapsible();
  EXPECT_FALSE(admob->isShowing());
  // Hiding destroys the view rather than folding it, which is why a later request has to load
  // again.
  EXPECT_TRUE(second().bannerViews().empty());
  EXPECT_TRUE(mediation().ViewVisible("banner"));
  // Asked for again within 15 s of the load: the rectangle instead of a new banner.
  RunFor(5);
  facade->ShowBannerCollapsible();
  EXPECT_EQ(Loads("banner"), 1u);
  EXPECT_TRUE(mediation().ViewVisible("mrec"));
  EXPECT_TRUE(facade->IsMRECsShowing);
  // After 15 s it loads again.
  facade->HideBannerCollapsible();
  EXPECT_FALSE(facade->IsMRECsShowing);
  // 5 + 10.1 s plus the short steps before makes a little over 15 s, so the rule no longer
  // applies.
  RunFor(10.1);
  facade->ShowBannerCollapsible();
  EXPECT_EQ(Loads("banner"), 2u);
}

TEST_F(SecondNetworkTest, aCollapsibleBannerThatFailsGivesTheMediationBannerBack) {
  PlayerPrefs::SetInt("PlayerData.Level", 3);
  facade->isLoadGameSuccess = true;
  second().outcomes().QueueLoad("banner", LoadOutcome::NoFill);
  StartMediation();
  StartSecondNetwork();
  ASSERT_TRUE(RunUntil([&] { return max->isBannerAdsReady; }, 2));
  facade->ShowBannerCollapsible();
  ASSERT_TRUE(RunUntil([&] { return Logged("Banner view failed to load an ad with error : "); }, 1));
  EXPECT_FALSE(admob->isShowing());
  EXPECT_FALSE(admob->isLoading);
  EXPECT_TRUE(second().bannerViews().empty());
  EXPECT_TRUE(mediation().ViewVisible("banner"));
  EXPECT_FLOAT_EQ(facade->lastTimeShowBannerCollap, 0);
  // 20 s is well past the 2 s back-off that the app-open and interstitial loads use, so a hidden
  // retry would turn up here.
  RunFor(20);
  EXPECT_EQ(Loads("banner"), 1u) << "no retry of its own";
}

TEST_F(SecondNetworkTest, theFallbackInterstitialShowsWhenTheMediationHasNone) {
  PlayerPrefs::SetInt("PlayerData.Level", 3);
  StartSecondNetwork();
  // The mediation is not started in this case, so the facade has nothing but this interstitial to
  // fall back on.
  ASSERT_TRUE(RunUntil([&] { return admob->IsInterAdsReady(); }, 1));
  EXPECT_EQ(Count("ad_inter_admob_load"), 1);
  int closed = 0;
  facade->ShowInterstitial("complete_room", [&] { ++closed; });
  EXPECT_TRUE(Logged("Showing interstitial ad."));
  EXPECT_TRUE(facade->resumeFromAds);
  ASSERT_TRUE(RunUntil([&] { return Count("ad_inter_admob_show") == 1; }, 1));
  EXPECT_EQ(Params("ad_inter_admob_show"), std::vector<std::string>{"placement=complete_room"});
  placeholder().TapFullScreen();
  ASSERT_TRUE(RunUntil([&] { return Count("ad_inter_admob_click") == 1; }, 1));
  EXPECT_EQ(Params("ad_inter_admob_click"), std::vector<std::string>{"placement=complete_room"});
  RunFor(2.1);
  // Taken while the ad is still up, to show that the next load comes one frame after the close
  // callback and not in the same one.
  size_t before = Loads("interstitial");
  ASSERT_TRUE(second().PressClose());
  ASSERT_TRUE(RunUntil([&] { return closed == 1; }, 1));
  EXPECT_NEAR(facade->lastTimeShowAd, Engine::Time::time(), 1e-4);
  EXPECT_NEAR(facade->lastTimeShowAdIngame, Engine::Time::time(), 1e-4);
  EXPECT_EQ(Loads("interstitial"), before);
  Step();
  EXPECT_EQ(Loads("interstitial"), before + 1);
  EXPECT_FALSE(facade->resumeFromAds);
  RunFor(2);
  EXPECT_EQ(closed, 1);
}

TEST_F(SecondNetworkTest, anInterstitialNotReadyClosesAtOnceAndLoadsAFrameLaterUnlessARetryWaits) {
  second().outcomes().QueueLoad("interstitial", LoadOutcome::NoFill);
  StartSecondNetwork();
  ASSERT_TRUE(RunUntil([&] { return admob->retryAttemptInter == 1; }, 1));
  EXPECT_EQ(Params("ad_inter_admob_fail"), std::vector<std::string>{"errormsg=error_code_3"});
  int closed = 0;
  admob->ShowInterAds("restart", [&] { ++closed; });
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Interstitial ad is not ready yet."));
  // No frame has run since the request, so the callback is called inside ShowInterAds itself and
  // the game is not held up.
  EXPECT_EQ(closed, 1);
  Step();
  EXPECT_EQ(Loads("interstitial"), 1u) << "the retry that waits does the loading";
  // Past the 2 s back-off: the total is 2, one failed load and its retry, with none from the
  // refused show.
  RunFor(2.1);
  EXPECT_EQ(Loads("interstitial"), 2u);
  ASSERT_TRUE(RunUntil([&] { return admob->IsInterAdsReady(); }, 1));

  // Used up and nothing waiting: the next request closes at once and loads a frame later.
  admob->ShowInterAds("restart", nullptr);
  RunFor(2.1);
  second().PressClose();
  RunFor(0.5);
  ASSERT_TRUE(RunUntil([&] { return admob->IsInterAdsReady(); }, 1));
  second().outcomes().QueueShow("interstitial", ShowOutcome::DisplayFailure);
  admob->ShowInterAds("go_home", [&] { ++closed; });
  // A failed display also runs the callback, raising closed from 1 to 2; its failure event names
  // the placement, which the one for a failed load does not.
  ASSERT_TRUE(RunUntil([&] { return closed == 2; }, 1));
  EXPECT_EQ(Params("ad_inter_admob_fail"),
            (std::vector<std::string>{"placement=go_home", "errormsg=error_code_The ad could not be shown."}));
  size_t before = Loads("interstitial");
  Step();
  EXPECT_EQ(Loads("interstitial"), before + 1);
}

TEST_F(SecondNetworkTest, paidImpressionsAreCurrencyUnitsAndFillTheCacheUpToTheThreshold) {
  second().outcomes().behaviour("interstitial").revenue = 0.006;
  facade->isCheckFirebase = false;  // revenue events go out all the same
  StartSecondNetwork();
  // Four ads at 0.006 each: the cache reads 0.006, 0.012, 0.018, and the fourth brings it to
  // 0.024, past the 0.02 threshold, which sends the revenue events and empties it.
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(RunUntil([&] { return admob->IsInterAdsReady(); }, 1));
    admob->ShowInterAds("complete_room", nullptr);
    ASSERT_TRUE(RunUntil([&] { return Count("ad_admob_impression") == i; }, 1));
    EXPECT_EQ(Params("ad_impression"),
              (std::vector<std::string>{"ad_platform=Admob", "ad_source=admob", "ad_unit_name=inter",
                                        "ad_format=custom", "value=0.0060", "currency=USD"}));
    EXPECT_EQ(Params("ad_admob_impression"), Params("ad_impression"));
    // The SDK reports millionths, so 0.006 appears as 6000 in this log line; the event value is
    // already divided down to 0.0060.
    EXPECT_TRUE(Logged("Interstitial ad paid 6000 USD."));
    if (i < 4) {
      EXPECT_EQ(Count("Total_Ads_Revenue"), 0) << "below the threshold only the cache grows";
      EXPECT_NEAR(PlayerPrefs::GetFloat("TaichiTroasCache", -1), 0.006 * i, 1e-6);
    }
    RunFor(2.1);
    ASSERT_TRUE(second().PressClose());
  }
  EXPECT_EQ(Count("Total_Ads_Revenue"), 1);
  EXPECT_EQ(Count("ads_revenue_0_02"), 1);
  auto names = Events();
  auto total = std::find(names.begin(), names.end(), "Total_Ads_Revenue");
  ASSERT_NE(total + 1, names.end());
  EXPECT_EQ(*(total + 1), "ads_revenue_0_02");
  EXPECT_EQ(Params("Total_Ads_Revenue"), (std::vector<std::string>{"value=double:0.024000", "currency=USD"}));
  EXPECT_EQ(Params("ads_revenue_0_02"), Params("Total_Ads_Revenue"));
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TaichiTroasCache", -1), 0);
}

TEST_F(SecondNetworkTest, theCacheCarriesOverRunsAndTheThresholdComesFromTheSettings) {
  // Left over as if from an earlier run: 0.047 plus 4000 millionths (0.004) gives 0.051, just over
  // the 0.05 set below.
  PlayerPrefs::SetFloat("TaichiTroasCache", 0.047f);
  facade->SetTaichiThreshold(0.05f);
  Engine::Sdk::SnAdValue v;
  v.Value = 4000;
  admob->ImpressionSuccessEvent(v);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TaichiTroasCache", -1), 0);
  EXPECT_EQ(Count("ads_revenue_0_05"), 1);
  EXPECT_NEAR(std::get<double>(sdk().events().back().parameters[0].value), 0.051, 1e-6);
}
