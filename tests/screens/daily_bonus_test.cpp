// The seven-day calendar: the day's turn across midnight, claims credited as they are made, the
// doubled claim, the skip, the countdown, the play-day tracking and the level-3 tutorial hand.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
// GCC 12 takes the strings in the records of the case tables below for uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "frame/mirel_text_notice.h"
#include "platform/json/json_utility.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/child_daily_bonus.h"
#include "screens/daily_dates.h"
#include "screens/screen_util.h"
#include "screens/spotlight_hints.h"
#include "screens/ui_daily_bonus.h"
#include "screens/ui_in_game.h"
#include "tests/screens/daily_fixture.h"

namespace {

using namespace ScreensTesting;
using namespace Scripts::UI;
using Engine::DateTime;
using Engine::PlayerPrefs;
using Record = UIDailyBonus::PlayerDataDailyBonus;
using ScreenUtil::Existing;

const std::string kPopup = "Canvas/DailyBonus/PnlDailyBonus";
const std::string kTap = kPopup + "/ButtonTap";
const std::string kAds = kPopup + "/ButtonWatchAds";
const std::string kCountDown = kPopup + "/CountDown/TxtCountDown";
const std::string kBadge = "Canvas/Home/Pnl/BtnDailyReward/Noti";

class DailyBonusTest : public DailyGame {
 protected:
  UIDailyBonus* bonus() { return hub()->UIDailyBonus(); }
  // Stored before the game scene starts, so that its first frame sees it.
  void StoreBefore(Record r) {
    beforeGame_ = [r] {
      PlayerPrefs::SetString("PlayerData.DailyBonus", Engine::JsonUtility::ToJson(r, true));
    };
  }
  int Cleans() { return PlayerPrefs::GetInt("PlayerData.CleanCount", 0); }
  int Hints() { return PlayerPrefs::GetInt("PlayerData.HintCount", 0); }
};

TEST_F(DailyBonusTest, theDayTurnsAtMidnightAndAMissedDayStartsOver) {
  const DateTime claimedAt = DateTime::At(2026, 1, 5, 23, 59, 0);
  const std::string at = DailyDate::ToText(claimedAt);
  struct Case {
    const char* what;
    Record stored;
    DateTime now;
    int id;
    bool claimed;
    bool canSkip;
  } cases[] = {
      {"later the same day", {2, DailyDate::ToText(DateTime::At(2026, 1, 5, 0, 1)), true, false},
       DateTime::At(2026, 1, 5, 23, 59, 59), 2, true, false},
      {"a minute after midnight", {2, at, true, false}, DateTime::At(2026, 1, 6, 0, 1), 3, false, true},
      {"the next evening", {2, at, true, false}, DateTime::At(2026, 1, 6, 23, 0), 3, false, true},
      {"two days later", {2, at, true, false}, DateTime::At(2026, 1, 7, 0, 1), 0, false, true},
      {"three days later", {2, at, true, true}, DateTime::At(2026, 1, 8, 12, 0), 0, false, true},
      {"day 7, the next day", {6, at, true, false}, DateTime::At(2026, 1, 6, 9, 0), 0, false, true},
      {"across a year's end", {4, DailyDate::ToText(DateTime::At(2025, 12, 31, 22, 0)), true, false},
       DateTime::At(2026, 1, 1, 0, 0, 1), 5, false, true},
      {"unclaimed for a week", {2, "", false, false}, DateTime::At(2026, 1, 12, 8, 0), 2, false, false},
      {"an unreadable date, unclaimed", {2, "05/01/2026 23:59:00", false, false}, DateTime::At(2026, 1, 9), 2,
       false, false},
      // Claimed with a date that cannot be read would stay claimed for good: it turns as the next day.
      {"an unreadable date, claimed", {2, "not a date", true, false}, DateTime::At(2026, 1, 5, 10, 0), 3, false,
       true},
      {"the clock set back before the claim", {2, at, true, false}, DateTime::At(2026, 1, 4, 12, 0), 2, true, false},
  };
  StartAt({1, 0, 0}, DateTime::At(2026, 1, 5, 12, 0));
  for (const Case& c : cases) {
    bonus()->SaveDailyBonusData(c.stored);
    SetNow(c.now);
    bonus()->CheckPlayerData();
    Record r = bonus()->LoadDailyBonusData();
    EXPECT_EQ(r.currentId, c.id) << c.what;
    EXPECT_EQ(r.isClaimed, c.claimed) << c.what;
    EXPECT_EQ(r.canSkip, c.canSkip) << c.what;
    if (r.isClaimed != c.stored.isClaimed) {
      EXPECT_EQ(r.dateClaim, "") << c.what;
    }
  }
}

TEST_F(DailyBonusTest, theFirstRunStoresTheRecordTracksDayOneAndOpensTheCalendarFromLevelThree) {
  const DateTime first = DateTime::At(2026, 3, 2, 20, 0, 0);
  StartAt({3, 0, 0, true}, first);
  EXPECT_EQ(PlayerPrefs::GetString("PlayerData.DailyBonus", "0"),
            "{\n    \"currentId\": 0,\n    \"dateClaim\": \"\",\n    \"isClaimed\": false,\n    \"canSkip\": true\n}");
  EXPECT_EQ(PlayerPrefs::GetInt("DailyBonusTracking", 0), 1);
  auto tracked = DailyDate::Parse(PlayerPrefs::GetString("FirstDateTracking", ""));
  ASSERT_TRUE(tracked.has_value());
  EXPECT_LT((*tracked - first).TotalSeconds(), 5) << "the first run's time";
  EXPECT_EQ(UserProperty("days_playing"), "1");
  EXPECT_EQ(UserProperty("retent_type"), "1");
  EXPECT_TRUE(Active(kBadge));
  // The hub opens it a second after the scene starts, on day 1.
  EXPECT_FALSE(Active(kPopup));
  ASSERT_TRUE(TapWhenReady(kTap, 3));
  EXPECT_TRUE(bonus()->isShowDailyBonus);
  EXPECT_TRUE(bonus()->IsClaimed());
  EXPECT_FALSE(Active(kBadge));

  // Played days: counted once 24 h have passed since the last counted one.
  struct Step {
    double hours;
    int count;
    std::string retention;
  } steps[] = {{23.5, 1, "1"}, {25, 2, "1"}, {30, 2, "1"}, {4 * 24 + 1, 3, "4"}};
  for (const Step& s : steps) {
    SetNow(first.AddSeconds(s.hours * 3600));
    bonus()->CheckRetentionUser();
    EXPECT_EQ(PlayerPrefs::GetInt("DailyBonusTracking", 0), s.count) << s.hours;
    EXPECT_EQ(UserProperty("days_playing"), std::to_string(s.count)) << s.hours;
    EXPECT_EQ(UserProperty("retent_type"), s.retention) << s.hours;
  }
}

// A tracking date that does not read, or lies years ahead, used to stop the count of played days
// with no word: it is set to now at the start, with one warning, and the next day counts again.
TEST_F(DailyBonusTest, trackingDatesThatCannotBeRightAreRepairedOnceAndTheCountGoesOn) {
  const DateTime now = DateTime::At(2026, 3, 2, 20, 0, 0);
  struct Case {
    const char* key;
    std::string stored;
  };
  const Case cases[] = {
      {"LastDateTracking", "not a date"},
      {"LastDateTracking", DailyDate::ToText(DateTime::At(2031, 1, 1, 9, 0))},
      {"FirstDateTracking", "02/03/2026 20:00:00"},  // another culture's form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.stored);
    TearDown();
    SetUp();
    beforeGame_ = [&] {
      PlayerPrefs::SetInt("DailyBonusTracking", 3);
      PlayerPrefs::SetString("FirstDateTracking", DailyDate::ToText(now.AddDays(-10)));
      PlayerPrefs::SetString("LastDateTracking", DailyDate::ToText(now.AddDays(-2)));
      PlayerPrefs::SetString(c.key, c.stored);
    };
    StartAt({1, 0, 0}, now);
    const std::string warning = std::string("UIDailyBonus: the stored ") + c.key + " \"" + c.stored + "\"";
    auto warnings = [&] { return Engine::LogCapture::Get().CountOf(warning, logCursor_); };
    EXPECT_EQ(warnings(), 1u) << LogDump();
    auto repaired = DailyDate::Parse(PlayerPrefs::GetString(c.key, ""));
    ASSERT_TRUE(repaired.has_value());
    EXPECT_LT(std::abs((*repaired - now).TotalSeconds()), 60);
    const int counted = PlayerPrefs::GetInt("DailyBonusTracking", 0);

    Relaunch([&] {
      Engine::DeviceClock::Get().Pin(now.AddDays(1).AddMinutes(30), 0);
      MakeFacade();
    });
    EXPECT_EQ(PlayerPrefs::GetInt("DailyBonusTracking", 0), counted + 1);
    EXPECT_EQ(warnings(), 1u);
  }
}

TEST_F(DailyBonusTest, aDoubledDaySevenPaysTwiceItsShownRewardsAtTheClaim) {
  const DateTime now = DateTime::At(2026, 2, 10, 15, 0);
  StoreBefore({6, "", false, true});
  StartAt({3, 100, 3, true}, now);
  // Day 7 as the calendar's design might set it, with a ticket it neither shows nor pays.
  auto data = std::make_shared<Scripts::DailyBonusData>();
  data->dataDailyBonus = bonus()->dailyBonusData->dataDailyBonus;
  data->dataDailyBonus[6].rewards = {{Scripts::Item::Coin, 1000, nullptr}, {Scripts::Item::Ticket, 5, nullptr},
                                     {Scripts::Item::Clean, 2, nullptr}, {Scripts::Item::Hint, 3, nullptr}};
  bonus()->dailyBonusData = data;
  const int restart = m()->goldAfterBuyNewRoom;
  ASSERT_TRUE(TapWhenReady(kAds, 3));
  // At once: claimed and credited, the flies and the earn events.
  EXPECT_TRUE(bonus()->IsClaimed());
  EXPECT_TRUE(DailyDate::Parse(bonus()->DateClaim()).has_value());
  using E = std::tuple<std::string, int64_t, std::string>;
  EXPECT_EQ(Earned(), (std::vector<E>{{"coin", 2000, "daily"}, {"clean", 4, "daily"}, {"hint", 6, "daily"}}));
  EXPECT_EQ(m()->Gold(), 2100);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), 2100);
  EXPECT_EQ(m()->goldAfterBuyNewRoom, restart + 2000);
  EXPECT_EQ(Cleans(), 4);
  EXPECT_EQ(Hints(), 6);
  EXPECT_EQ(m()->Ticket(), 3) << "day 7 pays no tickets";
  // The fly lands and adds nothing; a second claim while the coins fly pays nothing.
  Run(1.7);
  EXPECT_EQ(m()->Gold(), 2100);
  EXPECT_EQ(Cleans(), 4);
  bonus()->ClaimReward(false);
  Run(2);
  EXPECT_EQ(m()->Gold(), 2100);
  EXPECT_EQ(Earned().size(), 3u);
  // The claimed labels: close and skip.
  EXPECT_TRUE(Active(kTap + "/LabelClose"));
  EXPECT_FALSE(Active(kTap + "/LabelClaim"));
  EXPECT_TRUE(Active(kAds + "/LabelSkip"));
  EXPECT_TRUE(Active(kCountDown));
}

// A quit while the rewards fly to their counters: the next start has them, once.
TEST_F(DailyBonusTest, aQuitWhileTheRewardsFlyKeepsThemOnce) {
  const DateTime now = DateTime::At(2026, 2, 10, 15, 0);
  StoreBefore({6, "", false, true});
  StartAt({3, 100, 3, true}, now);
  int gold = 100, cleans = 0, hints = 0;
  for (const Scripts::Reward& r : bonus()->dailyBonusData->dataDailyBonus[6].rewards) {
    if (r.type == Scripts::Item::Coin) gold += r.amount;
    if (r.type == Scripts::Item::Clean) cleans += r.amount;
    if (r.type == Scripts::Item::Hint) hints += r.amount;
  }
  ASSERT_GT(gold + cleans + hints, 100) << "day 7 pays something";
  ASSERT_TRUE(TapWhenReady(kTap, 3));
  Run(0.5);
  Relaunch([now] { Engine::DeviceClock::Get().Pin(now.AddSeconds(60), 0); });
  EXPECT_TRUE(bonus()->IsClaimed());
  EXPECT_EQ(m()->Gold(), gold);
  EXPECT_EQ(Cleans(), cleans);
  EXPECT_EQ(Hints(), hints);
  Run(3);
  EXPECT_EQ(m()->Gold(), gold) << "nothing comes a second time";
  EXPECT_EQ(Cleans(), cleans);
  EXPECT_EQ(Hints(), hints);
}

TEST_F(DailyBonusTest, theSkipMovesOnOnceADayAndTheNextTurnAllowsItAgain) {
  const DateTime now = DateTime::At(2026, 2, 10, 9, 0);
  StoreBefore({1, "", false, true});
  StartAt({4, 0, 0, true}, now);
  ASSERT_TRUE(TapWhenReady(kTap, 3));  // day 2: one clean
  ASSERT_TRUE(TapWhenReady(kAds));     // the skip
  Record r = bonus()->LoadDailyBonusData();
  EXPECT_EQ(r.currentId, 2);
  EXPECT_FALSE(r.isClaimed);
  EXPECT_FALSE(r.canSkip);
  EXPECT_EQ(r.dateClaim, "");
  ASSERT_TRUE(TapWhenReady(kTap));  // day 3 at once
  EXPECT_TRUE(bonus()->IsClaimed());
  EXPECT_TRUE(Active(kAds + "/SkipUsed"));
  ASSERT_TRUE(TapWhenReady(kAds));
  EXPECT_EQ(bonus()->CurrentId(), 2);
  EXPECT_TRUE(bonus()->IsClaimed());
  Run(2);
  EXPECT_EQ(m()->Gold(), 400) << "day 3 paid once";
  EXPECT_EQ(Cleans(), 1);

  SetNow(DateTime::At(2026, 2, 11, 9, 0));
  bonus()->Init();
  EXPECT_EQ(bonus()->CurrentId(), 3);
  EXPECT_TRUE(bonus()->CanSkip());
  EXPECT_FALSE(Active(kAds + "/SkipUsed"));
}

TEST_F(DailyBonusTest, theCountdownReadsTheTimeToMidnightAndTheOpenCalendarTurnsThere) {
  const DateTime evening = DateTime::At(2026, 4, 30, 23, 59, 55);
  StoreBefore({3, DailyDate::ToText(DateTime::At(2026, 4, 30, 8, 0)), true, true});
  StartAt({4, 0, 0}, DateTime::At(2026, 4, 30, 12, 0));
  SetNow(evening);
  bonus()->DisplayPanelDailyBonus(true, nullptr);
  EXPECT_EQ(bonus()->txtCountDown->text(), "Free in 0:0:5");
  Run(2.1);
  EXPECT_EQ(TextAt(kCountDown), "Free in 0:0:2");
  Run(3.1);
  // May 1st: the next day, unclaimed, no countdown.
  EXPECT_EQ(bonus()->CurrentId(), 4);
  EXPECT_FALSE(bonus()->IsClaimed());
  EXPECT_FALSE(Active(kCountDown));
  EXPECT_TRUE(Active(kTap + "/LabelClaim"));
  EXPECT_TRUE(Active(kBadge));
  EXPECT_EQ(bonus()->countDownNextDay, nullptr);

  std::string bigger = DailyDate::Countdown("Free in ", Engine::TimeSpan(0, 5, 3, 7));
  EXPECT_EQ(bigger, "Free in 5:3:7");
}

TEST_F(DailyBonusTest, atLevelThreeAGoldDayBringsTheTutorialHandToTheCloseButton) {
  struct Case {
    int day;
    bool hand;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    StoreBefore({c.day, "", false, true});
    StartAt({3, 0, 0, true}, DateTime::At(2026, 5, 4, 10, 0));
    ASSERT_TRUE(TapWhenReady(kTap, 3)) << c.day;
    Run(1.55);
    EXPECT_EQ(Existing<DailyChallengeTutorial>(), nullptr) << c.day;
    Run(0.3);
    auto* tutorial = Existing<DailyChallengeTutorial>();
    ASSERT_EQ(tutorial != nullptr, c.hand) << c.day;
    if (!c.hand) continue;
    EXPECT_TRUE(tutorial->HintShowing());
    EXPECT_EQ(tutorial->selectBtn.get(), Find(kTap));
    EXPECT_TRUE(tutorial->hand3->activeSelf());
    EXPECT_FALSE(tutorial->hand1->activeSelf());
    // The lifted button, now CLOSE, is the one thing a finger reaches; it takes the hand away.
    EXPECT_FALSE(Hittable(kPopup + "/BtnClose"));
    ASSERT_TRUE(TapWhenReady(kTap));
    EXPECT_FALSE(tutorial->HintShowing());
    ASSERT_TRUE(RunUntil([] { return Existing<DailyChallengeTutorial>() == nullptr; }, 2));
    EXPECT_TRUE(RunUntil([] { return !Active(kPopup); }, 2));
  }
}

TEST_F(DailyBonusTest, withoutAReadyAdvertisementTheOlderNoticeSaysSoAndNothingChanges) {
  StoreBefore({2, "", false, true});
  StartAt({4, 0, 0, true}, DateTime::At(2026, 5, 4, 10, 0), false);
  ASSERT_TRUE(TapWhenReady(kAds, 3));
  ASSERT_NE(Mirel::TextNotice::instance(), nullptr);
  EXPECT_EQ(TextAt("Canvas/DailyBonus/MirelNotice/Txt"), "Ad is not ready!");
  EXPECT_TRUE(Active("Canvas/DailyBonus/MirelNotice/Txt"));
  EXPECT_FALSE(bonus()->IsClaimed());
  EXPECT_EQ(bonus()->CurrentId(), 2);
}

TEST_F(DailyBonusTest, aDamagedRecordStartsTheCalendarOverInsteadOfLockingIt) {
  beforeGame_ = [] { PlayerPrefs::SetString("PlayerData.DailyBonus", "{\"currentId\": 3, \"isClaimed\": tru"); };
  StartAt({1, 0, 0}, DateTime::At(2026, 5, 4, 10, 0));
  EXPECT_TRUE(Logged("UIDailyBonus: the stored daily bonus does not read; it starts again from day 1"));
  Record r = bonus()->LoadDailyBonusData();
  EXPECT_EQ(r.currentId, 0);
  EXPECT_FALSE(r.isClaimed);
  EXPECT_TRUE(r.canSkip);
}

// A day outside the seven used to index past the rewards at the claim (a crash, after the day
// was already marked claimed); a claim dated years ahead froze the calendar. Both are repaired
// when the record is read, once, and the claim pays day 1.
TEST_F(DailyBonusTest, aStoredDayOutsideTheSevenOrAClaimAheadIsRepairedAndTheClaimPays) {
  const DateTime now = DateTime::At(2026, 2, 10, 15, 0);
  struct Case {
    const char* what;
    Record stored;
    const char* logged;
    bool claimable;
  };
  const Case cases[] = {
      {"day -1", {-1, "", false, true}, "day -1 is not one of the seven", true},
      {"day 2147483647", {2147483647, "", false, true}, "day 2147483647 is not one of the seven", true},
      {"a claim years ahead", {3, DailyDate::ToText(DateTime::At(2031, 1, 1, 9, 0)), true, false},
       "the claim is dated", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    StoreBefore(c.stored);
    StartAt({3, 100, 3, true}, now);
    EXPECT_EQ(Engine::LogCapture::Get().CountOf(c.logged, logCursor_), 1u) << LogDump();
    Record r = bonus()->LoadDailyBonusData();
    EXPECT_GE(r.currentId, 0);
    EXPECT_LT(r.currentId, 7);
    if (c.claimable) {
      EXPECT_EQ(r.currentId, 0);
      int first = bonus()->dailyBonusData->dataDailyBonus[0].rewards[0].amount;
      ASSERT_TRUE(TapWhenReady(kTap, 3));
      Run(2);
      EXPECT_TRUE(bonus()->IsClaimed());
      EXPECT_EQ(m()->Gold(), 100 + first);
    } else {
      // Claimed today: it waits for the next midnight, which comes.
      EXPECT_EQ(DailyDate::Parse(r.dateClaim)->Date(), now.Date());
      SetNow(now.Date().AddDays(1).AddSeconds(5));
      bonus()->CheckPlayerData();
      EXPECT_FALSE(bonus()->IsClaimed());
      EXPECT_EQ(bonus()->CurrentId(), 4);
    }
    EXPECT_EQ(Engine::LogCapture::Get().CountOf(c.logged, logCursor_), 1u);
  }
}

}  // namespace
