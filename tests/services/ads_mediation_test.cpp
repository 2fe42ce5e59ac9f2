// The mediation wrapper against its SDK stand-in: loads and their retries, interstitial closes,
// display failures, rewards, banners and the revenue events.
#include <gtest/gtest.h>

#include "tests/services/ads_fixture.h"

using Engine::Sdk::LoadOutcome;
using Engine::Sdk::ShowOutcome;

class MediationTest : public TestSupport::AdsTest {};

TEST_F(MediationTest, retryWaitsTwoToThePowerOfTheFailuresUpToSixtyFourSeconds) {
  // The wait is 2 to the power of the failures: 5 give 32 s and 6 give 64 s. From 7 on, where it
  // would be 128 s, it stays at 64 s.
  struct Case {
    int failures;
    float seconds;
  } cases[] = {{1, 2}, {2, 4}, {3, 8}, {5, 32}, {6, 64}, {7, 64}, {12, 64}};
  for (auto c : cases) EXPECT_FLOAT_EQ(MaxManager::RetryDelay(c.failures), c.seconds) << c.failures;
}

TEST_F(MediationTest, threeFailedLoadsRetryAfterTwoFourAndEightSecondsThenAFillResetsTheCount) {
  for (LoadOutcome o : {LoadOutcome::NoFill, LoadOutcome::Error, LoadOutcome::NoFill, LoadOutcome::Fill})
    mediation().outcomes().QueueLoad("interstitial", o);
  StartMediation();
  // The waits add up to 2 + 4 + 8 = 14 s and the four answers take 0.1 s each, so 20 s leaves
  // room.
  ASSERT_TRUE(RunUntil([&] { return max->IsInterstitialAvailable(); }, 20));
  auto loads = mediation().LoadsOf("interstitial");
  ASSERT_EQ(loads.size(), 4u);
  // Each wait is measured from the failed answer to the next request, and 2 << i gives 2, 4 and 8.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(loads[i + 1].requestedAt - loads[i].answeredAt, 2 << i, 0.05) << "retry " << i + 1;
  EXPECT_EQ(max->retryAttemptInter, 0);
  EXPECT_EQ(Count("ad_inter_fail"), 3);
  EXPECT_EQ(Count("ad_inter_load"), 1);
  EXPECT_EQ(Count("load_inter_first"), 1) << "once per run, not per retry";
  EXPECT_EQ(Params("ad_inter_fail"), std::vector<std::string>{"errormsg=error_code_NoFill"})
      << "an empty placement is left out";

  // After the reset the next failure waits 2 s again.
  mediation().outcomes().QueueLoad("interstitial", LoadOutcome::NoFill);
  // Closing this ad triggers the reload that meets the queued failure.
  max->ShowInterstitial("complete_room", nullptr);
  ASSERT_TRUE(RunUntil([&] { return mediation().IsShowing("interstitial"); }, 1));
  RunFor(2.1);
  ASSERT_TRUE(mediation().PressClose());
  ASSERT_TRUE(RunUntil([&] { return max->retryAttemptInter == 1; }, 2));
  RunFor(2.1);
  loads = mediation().LoadsOf("interstitial");
  // Four loads from the first round, the reload after the close, and its retry; loads[4] is the
  // one that failed.
  ASSERT_EQ(loads.size(), 6u);
  EXPECT_NEAR(loads[5].requestedAt - loads[4].answeredAt, 2, 0.05);
}

TEST_F(MediationTest, noFillClosesAtOnceAndAShowLeavesThePendingRetryAlone) {
  mediation().outcomes().QueueLoad("interstitial", LoadOutcome::NoFill);
  StartMediation();
  ASSERT_TRUE(RunUntil([&] { return max->retryAttemptInter == 1; }, 2));
  int closed = 0;
  // False means that no ad comes up. The caller's close action still has to run, or a game waiting
  // for it would be stuck.
  EXPECT_FALSE(max->ShowInterstitial("complete_room", [&] { ++closed; }));
  EXPECT_EQ(closed, 1) << "the close action runs at once";
  EXPECT_EQ(Count("inter_attempt"), 1);
  EXPECT_EQ(max->placementInter, "complete_room");
  EXPECT_EQ(Loads("interstitial"), 1u) << "no second load beside the retry that waits";
  // The two runs stand on either side of the 2 s wait, at 1.5 and 2.1 s, so a retry that is early
  // or was dropped by the show is caught.
  RunFor(1.5);
  EXPECT_EQ(Loads("interstitial"), 1u);
  RunFor(0.6);
  EXPECT_EQ(Loads("interstitial"), 2u) << "the retry itself loads after 2 s";
  // No ad came up, so the flag must stay down; left raised, it would hold back the app-open ad.
  EXPECT_FALSE(facade->resumeFromAds);
  RunFor(5);
  EXPECT_EQ(closed, 1);
}

TEST_F(MediationTest, aShowWithNothingLoadingStartsALoad) {
  StartMediation();
  ASSERT_TRUE(RunUntil([&] { return max->IsInterstitialAvailable(); }, 2));
  max->ShowInterstitial("complete_room", nullptr);
  ASSERT_TRUE(RunUntil([&] { return mediation().IsShowing("interstitial"); }, 1));
  // The one loaded is on screen; nothing loads or waits until it closes.
  size_t before = Loads("interstitial");
  int closed = 0;
  EXPECT_FALSE(max->ShowInterstitial("no_thanks", [&] { ++closed; }));
  EXPECT_EQ(closed, 1);
  // Unlike the case with a pending retry, nothing else would bring the next ad here, so the
  // refused show has to start the load itself.
  EXPECT_EQ(Loads("interstitial"), before + 1);
  // Attempts are counted even when no ad can be shown, so the refused one makes two.
  EXPECT_EQ(Count("inter_attempt"), 2);
}

TEST_F(MediationTest, aClosedInterstitialCallsBackInItsFrameAndReloadsOneFrameLater) {
  StartMediation();
  ASSERT_TRUE(RunUntil([&] { return max->IsInterstitialAvailable(); }, 2));
  // Any value other than 0 does; it makes the reset at the close visible.
  facade->countAdsIngame = 3;
  int closed = 0;
  int64_t closedFrame = -1;
  EXPECT_TRUE(max->ShowInterstitial("complete_room", [&] {
    ++closed;
    closedFrame = ctx().frameCount();
  }));
  // Raised by the call itself, before the SDK reports the ad as shown.
  EXPECT_TRUE(facade->resumeFromAds);
  ASSERT_TRUE(RunUntil([&] { return Count("ad_inter_show") == 1; }, 1));
  EXPECT_EQ(Params("ad_inter_show"), std::vector<std::string>{"placement=complete_room"});
  RunFor(1);
  EXPECT_FALSE(mediation().PressClose()) << "no close button before the ad has run";
  // Brings the ad to 2.1 s, past the 2 s after which its close button answers.
  RunFor(1.1);
  size_t before = Loads("interstitial");
  ASSERT_TRUE(mediation().PressClose());
  ASSERT_TRUE(RunUntil([&] { return closed == 1; }, 1));
  EXPECT_TRUE(Logged("Ads Hidden"));
  // RunUntil stops in the frame in which the callback ran, so this sees the state before the work
  // left for the next frame.
  EXPECT_TRUE(facade->resumeFromAds) << "still set in the frame of the close";
  EXPECT_EQ(Loads("interstitial"), before);
  EXPECT_NEAR(facade->lastTimeShowAd, Engine::Time::time(), 1e-4);
  EXPECT_EQ(facade->countAdsIngame, 0);
  Step();
  // Proves that exactly one frame lies between the callback and the checks on the flag and the
  // reload.
  EXPECT_EQ(ctx().frameCount(), closedFrame + 1);
  EXPECT_FALSE(facade->resumeFromAds);
  EXPECT_EQ(Loads("interstitial"), before + 1);
  RunFor(3);
  EXPECT_EQ(closed, 1);
}

TEST_F(MediationTest, aDisplayFailureClosesOnceReportsTheCodeAndReloadsAFrameLater) {
  StartMediation();
  ASSERT_TRUE(RunUntil([&] { return max->IsInterstitialAvailable(); }, 2));
  mediation().outcomes().QueueShow("interstitial", ShowOutcome::DisplayFailure);
  // Kept to show that only an ad that was really displayed restarts the gap between ads.
  float gapStart = facade->lastTimeShowAd;
  int closed = 0;
  max->ShowInterstitial("win_continue", [&] { ++closed; });
  EXPECT_EQ(closed, 0) << "the SDK answers at a later frame";
  ASSERT_TRUE(RunUntil([&] { return closed == 1; }, 1));
  EXPECT_EQ(Params("ad_inter_fail"), std::vector<std::string>{"errormsg=error_code_AdDisplayFailed"});
  size_t before = Loads("interstitial");
  Step();
  EXPECT_EQ(Loads("interstitial"), before + 1);
  EXPECT_FALSE(facade->resumeFromAds);
  EXPECT_FLOAT_EQ(facade->lastTimeShowAd, gapStart) << "a failed show does not move the gap";
  // No full-screen placeholder may have come up for the failed show.
  EXPECT_EQ(placeholder().fullScreenCount(), 0);
  RunFor(3);
  EXPECT_EQ(closed, 1);
}

TEST_F(MediationTest, rewardsArriveOnceInEitherOrderAndAnAdClosedWithoutRewardGivesNothing) {
  struct Case {
    ShowOutcome outcome;
    int rewards;
    bool rewardAfterHidden;
  } cases[] = {
      {ShowOutcome::RewardBeforeClose, 1, false},
      {ShowOutcome::RewardAfterClose, 1, true},
      {ShowOutcome::NoReward, 0, false},
  };
  StartMediation();
  for (auto c : cases) {
    SCOPED_TRACE(Engine::Sdk::ShowOutcomeName(c.outcome));
    ASSERT_TRUE(RunUntil([&] { return max->IsRewardVideoAvailable(); }, 2));
    mediation().outcomes().QueueShow("rewarded", c.outcome);
    // Events add up over the three cases, so each case compares against the count taken before its
    // own show.
    int rewarded = 0, failed = 0, completes = Count("ads_reward_complete");
    // Marks where this case's log begins, so that the lines of an earlier case are not found
    // instead.
    size_t logStart = Engine::LogCapture::Get().Count();
    facade->ShowRewarded("claim_more_gold", [&] { ++rewarded; }, [&] { ++failed; });
    EXPECT_TRUE(facade->resumeFromAds);
    RunFor(2.1);
    ASSERT_TRUE(mediation().PressClose());
    // The reward may arrive after the ad is hidden, so the result is read half a second after the
    // close.
    RunFor(0.5);
    EXPECT_EQ(rewarded, c.rewards);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Count("ads_reward_complete") - completes, c.rewards);
    if (c.rewards) {
      EXPECT_EQ(Params("ads_reward_complete"), std::vector<std::string>{"placement=placement"});
    }
    EXPECT_EQ(Params("ads_reward_show"), std::vector<std::string>{"placement=claim_more_gold"});
    EXPECT_FALSE(facade->resumeFromAds);
    if (c.rewards) {
      auto entries = Engine::LogCapture::Get().Since(logStart);
      // Gives the position of the first entry with exactly this text, or -1 when there is none.
      // Both positions are checked to be at least 0 before they are compared, as a missing line
      // would otherwise pass for an early one.
      auto at = [&](const std::string& text) {
        for (size_t i = 0; i < entries.size(); ++i)
          if (entries[i].text == text) return static_cast<int>(i);
        return -1;
      };
      int hidden = at("Ads Reward Hidden"), earn = at("Ads Reward Earn");
      ASSERT_GE(hidden, 0);
      ASSERT_GE(earn, 0);
      // A later position means logged later, so this confirms that the case really ran in the
      // order it names.
      EXPECT_EQ(earn > hidden, c.rewardAfterHidden);
    }
    // A reward that would come late fires nothing more.
    RunFor(3);
    EXPECT_EQ(rewarded, c.rewards);
  }
}

TEST_F(MediationTest, aRewardedRequestWithNothingReadyGrantsNothingAndLoads) {
  mediation().outcomes().QueueLoad("rewarded", LoadOutcome::Error);
  StartMediation();
  ASSERT_TRUE(RunUntil([&] { return max->retryAttemptReward == 1; }, 2));
  EXPECT_EQ(Params("ads_reward_fail"),
            (std::vector<std::string>{"placement=placement", "errormsg=error_code_NetworkError"}));
  int rewarded = 0;
  facade->ShowRewarded("watch_hint", [&] { ++rewarded; });
  EXPECT_TRUE(Logged("Can Show Reward: False"));
  EXPECT_EQ(Count("reward_attempt"), 1);
  EXPECT_EQ(Loads("rewarded"), 1u) << "the retry that waits does the loading";
  // The retry is due 2 s after the failure, within the 3 s limit.
  ASSERT_TRUE(RunUntil([&] { return max->IsRewardVideoAvailable(); }, 3));
  // The ad that has loaded since must not pay for the earlier request, which ended when nothing
  // was ready.
  EXPECT_EQ(rewarded, 0);
  EXPECT_FALSE(facade->resumeFromAds);
}

TEST_F(MediationTest, paidImpressionsGoStraightToAnalyticsWithTheirSixParametersInOrder) {
  // The events carry it as a double, and Params prints it with six decimals as 0.012500.
  mediation().outcomes().behaviour("interstitial").revenue = 0.0125;
  max->BannerAdUnitId = "";  // only the interstitial pays here
  // The rectangle is left out as well, because Params reads the last event of a name and another
  // format's payment could take that place.
  max->MrecAdUnitId = "";
  StartMediation();
  ASSERT_TRUE(RunUntil([&] { return max->IsInterstitialAvailable(); }, 2));
  facade->isCheckFirebase = false;  // the revenue events do not wait for the analytics layer
  max->ShowInterstitial("complete_room", nullptr);
  ASSERT_TRUE(RunUntil([&] { return Count("ad_impression_pindle") == 1; }, 1));
  std::vector<std::string> expected = {"ad_platform=Mediation", "ad_source=Stand-in Exchange",
                                       "ad_unit_name=" + max->InterstitialAdUnitId, "ad_format=INTER",
                                       "value=double:0.012500", "currency=USD"};
  EXPECT_EQ(Params("ad_impression"), expected);
  EXPECT_EQ(Params("ad_impression_pindle"), expected);
  auto names = Events();
  // Finds the first of the pair and checks its direct neighbour, so no other event may come
  // between them. The end is ruled out before each iterator is read.
  auto first = std::find(names.begin(), names.end(), "ad_impression");
  ASSERT_NE(first, names.end());
  ASSERT_NE(first + 1, names.end());
  EXPECT_EQ(*(first + 1), "ad_impression_pindle");
  EXPECT_EQ(Count("ad_inter_show"), 0) << "the ordinary ad events still wait for analytics";
  EXPECT_TRUE(Logged("Interstitial revenue paid"));
}

TEST_F(MediationTest, theBannerShowsWhenLoadedAndWantedButNotOverTheSecondNetworksBanner) {
  StartMediation();
  ASSERT_TRUE(RunUntil([&] { return max->isBannerAdsReady; }, 2));
  EXPECT_EQ(Count("ads_banner_loaded"), 1);
  EXPECT_EQ(Params("ads_banner_loaded"), std::vector<std::string>{"placement=placement"});
  EXPECT_EQ(Count("load_banner_first"), 1);
  EXPECT_TRUE(facade->IsBannerShowing) << "wanted from the start: the load shows it";
  EXPECT_TRUE(mediation().ViewVisible("banner"));
  // At the bottom centre, 320 x 50 points on the stand-in phone.
  Engine::Rect r = placeholder().BoxRect(mediation().ViewBox("banner"));
  float d = Engine::Sdk::AdPlaceholder::Density();
  // The box is in pixels, so the 320 points are multiplied by the density. The fixture's screen is
  // 1080 x 1920, which puts the bottom at 1920 and the centre at 540.
  EXPECT_NEAR(r.width, 320 * d, 0.5);
  EXPECT_NEAR(r.y + r.height, 1920, 0.5);
  EXPECT_NEAR(r.x + r.width / 2, 540, 0.5);
  // A visible banner pays without any show call, so its impression arrives by itself.
  ASSERT_TRUE(RunUntil([&] { return Count("ad_impression") >= 1; }, 1));
  EXPECT_TRUE(Logged("Banner ad revenue paid"));

  facade->HideBanner();
  EXPECT_FALSE(facade->IsBannerShowing);
  EXPECT_FALSE(mediation().ViewVisible("banner"));
  // Nothing shows while a collapsible banner of the other network is up.
  StartSecondNetwork();
  // Both banners would compete for the screen, so the facade has to refuse its own while this one
  // is showing.
  admob->LoadBanner();
  ASSERT_TRUE(RunUntil([&] { return admob->isShowing(); }, 2));
  facade->ShowBanner();
  EXPECT_FALSE(facade->IsBannerShowing);
  EXPECT_EQ(Count("load_banner_first"), 1);
}

TEST_F(MediationTest, theRectangleRestsCentredOnTheBannerAndCountsEveryShow) {
  StartMediation();
  ASSERT_TRUE(RunUntil([&] { return max->IsMRECsAdsReady(); }, 2));
  Engine::Rect r = placeholder().BoxRect(mediation().ViewBox("mrec"));
  float d = Engine::Sdk::AdPlaceholder::Density();
  EXPECT_NEAR(r.x + r.width / 2, 540, 0.5);
  // The density cancels out: 50 x 1080 / 320 = 168.75 pixels of banner height, so the rectangle
  // ends at 1751.25.
  EXPECT_NEAR(r.y + r.height, 1920 - 50 * d * (1080 / d) / 320, 0.5) << "its bottom meets the top of a full-width phone banner";
  facade->ShowMRECs();
  EXPECT_TRUE(facade->IsMRECsShowing);
  EXPECT_TRUE(mediation().ViewVisible("mrec"));
  EXPECT_EQ(Count("ad_mrec_show"), 1);
  facade->ShowMRECs();
  // Only a change from hidden to showing counts, so a repeated call adds no event.
  EXPECT_EQ(Count("ad_mrec_show"), 1) << "already showing";
  facade->HideMRECs();
  EXPECT_FALSE(mediation().ViewVisible("mrec"));
  // With the permission withdrawn, the loaded rectangle has to stay hidden even when asked for.
  facade->SetCanShowMRECAds(false);
  facade->ShowMRECs();
  EXPECT_FALSE(facade->IsMRECsShowing);
}

TEST_F(MediationTest, aFormatWithoutUnitIsNeverSetUp) {
  // Has to be emptied before the start, because the formats are set up and first loaded when the
  // SDK has initialized.
  max->RewardedAdUnitId = "";
  StartMediation();
  // Far longer than the 0.1 s latencies, so a load that was going to start would have been seen.
  RunFor(2);
  EXPECT_EQ(Loads("rewarded"), 0u);
  EXPECT_FALSE(max->IsRewardVideoAvailable());
  EXPECT_EQ(Count("load_reward_first"), 0);
  EXPECT_TRUE(max->IsInterstitialAvailable());
}

TEST_F(MediationTest, startingTwiceStartsOnce) {
  StartMediation();
  // The second call may only log. Setting up again would request a second interstitial and log the
  // initialization twice, which the counts below rule out.
  max->InitializedMax();
  EXPECT_TRUE(Logged("the mediation SDK has been started already"));
  RunFor(1);
  EXPECT_EQ(Loads("interstitial"), 1u);
  EXPECT_EQ(LoggedCount("MAX SDK Initialized"), 1u);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Init Adjust Complete!"));
}

TEST_F(MediationTest, appOpenReportsItsRequestAndShowsOnlyWhenNoAdOfOursIsUp) {
  StartMediation();
  ASSERT_TRUE(RunUntil([&] { return max->isDoneRequest(); }, 2));
  EXPECT_TRUE(Logged("App Open ad MAX Loaded"));
  // Stands for another full-screen ad of ours; an app-open ad on top of it would cover it.
  facade->resumeFromAds = true;
  max->ShowAppOpenAd("opengame_aoa");
  EXPECT_EQ(placeholder().fullScreenCount(), 0);
  facade->resumeFromAds = false;
  max->ShowAppOpenAd("opengame_aoa");
  EXPECT_TRUE(Logged("Show AOA"));
  // The app-open ad raises the same flag it has just obeyed, so other shows can tell that it is
  // up.
  EXPECT_TRUE(facade->resumeFromAds);
  EXPECT_EQ(placeholder().fullScreenCount(), 1);
  RunFor(2.1);
  ASSERT_TRUE(mediation().PressClose());
  ASSERT_TRUE(RunUntil([&] { return Logged("App Open ad MAX Close"); }, 1));
  EXPECT_FALSE(facade->resumeFromAds);
  // Closing starts the next load at once, so the request counts as open again until that load is
  // answered.
  EXPECT_FALSE(max->isDoneRequest()) << "the next one is loading";
}
