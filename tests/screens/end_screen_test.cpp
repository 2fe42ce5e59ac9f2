// The end screen's first card in the real game: the books closed at the opening, the count-up and
// its skip, the gauge, the two claims and what they pay, and a quit before or after a claim.
#include <climits>
#include <set>

#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "tests/screens/end_fixture.h"

namespace {

using namespace ScreensTesting;
using Engine::PlayerPrefs;

class EndScreenTest : public EndGame {};

TEST_F(EndScreenTest, openingClosesTheBooksAndShowsTheResult) {
  Start({6, 3000, 0});
  ASSERT_TRUE(BuyAndEnter());
  Scripts::Level* played = m()->currentRoom;
  const int gold = m()->Gold();
  FinishRoom({1250, false, 500, 300, 92.7f});

  EXPECT_EQ(m()->CurrentLevel(), 7);
  EXPECT_TRUE(played->done);
  EXPECT_NE(PlayerPrefs::GetString("PlayerData.Data", "0").find("\"done\": true"), std::string::npos);
  // Until the claim is credited, a restart of the game pays the plain total.
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), gold + 1850);
  EXPECT_EQ(m()->Gold(), gold);
  EXPECT_EQ(End()->investment, 1550);
  EXPECT_EQ(End()->goldReward, 1850);
  EXPECT_EQ(End()->profit, 300);
  EXPECT_EQ(End()->claimMore, 2150);
  EXPECT_EQ(End()->txtMore->text(), "2150");
  // A second opening for the same room changes nothing.
  End()->DisplayPanelEnd(true);
  EXPECT_EQ(m()->CurrentLevel(), 7);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), gold + 1850);

  // The room is captured into the card before it comes in.
  ASSERT_TRUE(RunUntil([this] { return End()->capture() != nullptr; }, 2));
  EXPECT_EQ(End()->screenShot->sprite(), End()->capture());
  EXPECT_EQ(End()->capture()->texture->width(), 432);  // 0.8 of the 540-pixel screen

  ASSERT_TRUE(ClaimsShown());
  EXPECT_EQ(TextAt(EndPath::kPercent), "92%");
  EXPECT_EQ(TextAt(EndPath::kInvestment), "1550");
  EXPECT_EQ(TextAt(EndPath::kProfit), "300");
  EXPECT_EQ(TextAt(EndPath::kTotal), "1850");
  EXPECT_TRUE(Active(EndPath::kGauge));
  // The arrow swings: the offer follows the segment under it.
  std::set<int> offers;
  for (int i = 0; i < 60; ++i) {
    Run(0.05);
    offers.insert(End()->claimMore);
    EXPECT_EQ(TextAt(EndPath::kTxtMore), "+" + std::to_string(End()->claimMore));
  }
  for (int amount : offers) {
    EXPECT_EQ((amount - 1550) % 300, 0) << amount;
    EXPECT_GE(amount, 1550 + 2 * 300);
    EXPECT_LE(amount, 1550 + 5 * 300);
  }
  EXPECT_GE(offers.size(), 3u);
  // Nothing is paid before a claim.
  EXPECT_EQ(m()->Gold(), gold);
}

TEST_F(EndScreenTest, theSegmentUnderTheArrowLightsUpAndSetsTheOffer) {
  Start({6, 3000, 0});
  ASSERT_TRUE(BuyAndEnter());
  FinishRoom({1250, false, 500, 300});
  ASSERT_TRUE(ClaimsShown());
  auto* end = End();
  end->OnButtonMoreClick();  // no advertisement is ready: the arrow just stops
  struct Case {
    int bound;  // the arrow exactly on this bound
    int segment;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 5}};
  for (const auto& c : cases) {
    float x = end->rtsfBonus[static_cast<size_t>(c.bound)]->anchoredPosition().x;
    end->arrow->SetAnchoredPosition({x, end->arrow->anchoredPosition().y});
    end->ArrowCallBack();
    int m = Scripts::UI::GaugeMultiplier(c.segment, 300);
    EXPECT_EQ(end->claimMore, 1550 + m * 300) << c.bound;
    EXPECT_EQ(TextAt(EndPath::kTxtMore), "+" + std::to_string(1550 + m * 300));
    for (int s = 0; s < 7; ++s) {
      Engine::Color col = end->txtsBonus[static_cast<size_t>(s)]->color();
      bool lit = col.r == end->bonusTextColor.r && col.g == end->bonusTextColor.g && col.b == end->bonusTextColor.b;
      EXPECT_EQ(lit, s == c.segment) << "bound " << c.bound << ", label " << s;
    }
  }
}

TEST_F(EndScreenTest, aTapDuringTheCountUpShowsEverythingAtOnce) {
  Start({6, 3000, 0});
  ASSERT_TRUE(BuyAndEnter());
  FinishRoom({1250, false, 500, 300, 64.2f});
  // The card is in and the rows are counting.
  ASSERT_TRUE(RunUntil(
      [this] {
        std::string shown = End()->investmentCount->text();
        return Active(EndPath::kCard) && !shown.empty() && shown != "1550";
      },
      8));
  ASSERT_TRUE(Tap(EndPath::kCard));
  Run(0.1);
  EXPECT_TRUE(End()->isRewardShowComplete);
  EXPECT_FALSE(End()->isRewardShowing);
  EXPECT_EQ(TextAt(EndPath::kPercent), "64%");
  EXPECT_EQ(TextAt(EndPath::kTotal), "1850");
  EXPECT_TRUE(Active(EndPath::kMore));
  EXPECT_TRUE(Active(EndPath::kEnough));
  EXPECT_TRUE(Active(EndPath::kGauge));
  // Nothing that was scheduled counts a figure again from 0.
  for (int i = 0; i < 40; ++i) {
    Run(0.25);
    ASSERT_EQ(TextAt(EndPath::kInvestment), "1550") << i;
    ASSERT_EQ(TextAt(EndPath::kProfit), "300") << i;
    ASSERT_EQ(TextAt(EndPath::kTotal), "1850") << i;
    ASSERT_EQ(TextAt(EndPath::kPercent), "64%") << i;
  }
  EXPECT_NE(TextAt(EndPath::kTxtMore), "2150") << "the gauge runs";
}

TEST_F(EndScreenTest, aTapBeforeTheCardCameInBringsItInAtOnce) {
  Start({6, 3000, 0});
  ASSERT_TRUE(BuyAndEnter());
  FinishRoom({1250, false, 500, 300});
  ASSERT_TRUE(RunUntil([] { return Active(EndPath::kDime); }, 2));
  ASSERT_TRUE(Tap(EndPath::kDime));
  Run(0.3);
  EXPECT_TRUE(Active(EndPath::kCard));
  EXPECT_TRUE(Active(EndPath::kMore));
  EXPECT_EQ(TextAt(EndPath::kTotal), "1850");
}

TEST_F(EndScreenTest, onceTheTotalCountsTapsNoLongerSkip) {
  Start({6, 3000, 0});
  ASSERT_TRUE(BuyAndEnter());
  FinishRoom({1250, false, 500, 300});
  ASSERT_TRUE(RunUntil([this] { return End()->isRewardShowComplete; }, 12));
  ASSERT_TRUE(Tap(EndPath::kCard));
  Run(0.1);
  // A skip would have put the plain claim in place at once; it comes 3 s after the rewarded one.
  EXPECT_FALSE(Active(EndPath::kEnough));
  EXPECT_TRUE(End()->isRewardShowing);
}

TEST_F(EndScreenTest, thePlainClaimPaysTheTotalOnce) {
  Start({6, 3000, 0});
  GrantingFacade();
  ASSERT_TRUE(BuyAndEnter());
  const int gold = m()->Gold();
  FinishRoom({1250, false, 500, 300});
  ASSERT_TRUE(ClaimsShown());
  const int before = Interstitials();
  ASSERT_TRUE(Tap(EndPath::kEnough));
  EXPECT_EQ(Interstitials(), before + 1) << "\"no_thanks\" comes first";
  // Credited at the claim; the fly only shows it.
  EXPECT_EQ(m()->Gold(), gold + 1850);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), gold + 1850);
  Run(1.7);
  EXPECT_EQ(m()->Gold(), gold + 1850);
  // The button's lock has ended, the card is still up: a second press, and the rewarded claim,
  // pay nothing more.
  Run(0.5);
  ASSERT_TRUE(Active(EndPath::kEnough));
  ASSERT_TRUE(Tap(EndPath::kEnough));
  ASSERT_TRUE(Tap(EndPath::kMore));
  Run(2);
  EXPECT_EQ(m()->Gold(), gold + 1850);
  EXPECT_FALSE(Active(EndPath::kCard));
  End()->OnButtonEnoughClick();
  Run(2);
  EXPECT_EQ(m()->Gold(), gold + 1850);
}

TEST_F(EndScreenTest, theRewardedClaimPaysWhereTheArrowStoppedAndOnlyOnce) {
  Start({6, 3000, 0});
  GrantingFacade();
  ASSERT_TRUE(BuyAndEnter());
  const int gold = m()->Gold();
  FinishRoom({1250, false, 500, 300});
  ASSERT_TRUE(ClaimsShown());
  ASSERT_TRUE(Tap(EndPath::kMore));
  const int offered = End()->claimMore;
  const float stoppedAt = End()->arrow->anchoredPosition().x;
  EXPECT_GE(offered, 1550 + 600);
  // The plain claim after the rewarded one pays nothing.
  ASSERT_TRUE(Tap(EndPath::kEnough));
  Run(1.8);
  EXPECT_EQ(End()->arrow->anchoredPosition().x, stoppedAt);
  EXPECT_EQ(m()->Gold(), gold + offered);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), gold + offered);
  Run(3);
  EXPECT_EQ(m()->Gold(), gold + offered);
}

TEST_F(EndScreenTest, withoutAnAdvertisementTheArrowStopsAndBothClaimsStay) {
  Start({6, 3000, 0});
  ASSERT_TRUE(BuyAndEnter());
  const int gold = m()->Gold();
  FinishRoom({500, false, 260, 500});  // a loss: the total is 800
  ASSERT_TRUE(ClaimsShown());
  ASSERT_TRUE(Tap(EndPath::kMore));
  EXPECT_EQ(TextAt(Path::kToast), "Ad is not ready!");
  const float stoppedAt = End()->arrow->anchoredPosition().x;
  const int offered = End()->claimMore;
  Run(1);
  EXPECT_EQ(End()->arrow->anchoredPosition().x, stoppedAt);
  EXPECT_EQ(End()->claimMore, offered);
  EXPECT_GE(offered, 1200);
  EXPECT_LE(offered, 1800);
  EXPECT_TRUE(Active(EndPath::kMore));
  EXPECT_EQ(m()->Gold(), gold);
  Run(1.5);
  ASSERT_TRUE(Tap(EndPath::kEnough));
  Run(1.7);
  EXPECT_EQ(m()->Gold(), gold + 800);
}

// Gold near the largest int stays there: neither the restore point nor a claim wraps to 0.
TEST_F(EndScreenTest, claimsOnTopOfTheLargestGoldStayAtIt) {
  const char* claims[] = {"plain", "rewarded"};
  for (const char* claim : claims) {
    SCOPED_TRACE(claim);
    TearDown();
    SetUp();
    Start({6, INT_MAX - 1000, 0});
    GrantingFacade();
    ASSERT_TRUE(BuyAndEnter());
    FinishRoom({1250, false, 500, 300});
    EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), INT_MAX);
    ASSERT_TRUE(ClaimsShown());
    ASSERT_TRUE(Tap(std::string(claim) == "plain" ? EndPath::kEnough : EndPath::kMore));
    Run(2);
    EXPECT_EQ(m()->Gold(), INT_MAX);
    EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), INT_MAX);
  }
}

// A quit before the claim keeps the plain total; a quit while a claim's coins fly keeps that claim.
TEST_F(EndScreenTest, aQuitKeepsThePlainTotalOrTheClaimMade) {
  const char* claims[] = {"none", "rewarded"};
  for (const char* claim : claims) {
    SCOPED_TRACE(claim);
    TearDown();
    SetUp();
    Start({6, 3000, 0});
    GrantingFacade();
    ASSERT_TRUE(BuyAndEnter());
    const int gold = m()->Gold();
    FinishRoom({1250, false, 500, 300});
    int paid = 1850;
    if (std::string(claim) == "rewarded") {
      ASSERT_TRUE(ClaimsShown());
      ASSERT_TRUE(Tap(EndPath::kMore));
      paid = End()->claimMore;
      ASSERT_GE(paid, 2150) << "the gauge pays more than the plain total";
      Run(0.5);  // quit while the coins fly
    } else {
      Run(2);  // quit while the result counts
    }
    Relaunch();
    EXPECT_EQ(m()->Gold(), gold + paid);
    EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), gold + paid);
    EXPECT_EQ(m()->CurrentLevel(), 7);
    // The finished room stays done.
    int done = 0;
    for (auto& l : m()->levels) done += l.done ? 1 : 0;
    EXPECT_EQ(done, 1);
    Run(3);
    EXPECT_EQ(m()->Gold(), gold + paid) << "nothing comes a second time";
  }
}

TEST_F(EndScreenTest, afterTheTutorialRoomOnlyThePercentAndNextShowAndNothingIsPaid) {
  Start({0, 0, 0});
  // The tutorial room's side story holds the tap to play back until it is skipped.
  ASSERT_TRUE(TapWhenReady(Path::kSkipAll, 10));
  ASSERT_TRUE(EnterRoom());
  ASSERT_EQ(m()->currentRoom, &m()->firstLevel);
  FinishRoom({200, false, 120, 40, 100});
  EXPECT_EQ(m()->CurrentLevel(), 1);
  EXPECT_TRUE(m()->firstLevel.done);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), 0) << "nothing to keep when nothing is paid";

  ASSERT_TRUE(RunUntil([] { return Active(EndPath::kCard); }, 3));
  ASSERT_TRUE(RunUntil([] { return TextAt(EndPath::kPercent) == "100%"; }, 4));
  // The single next button comes 2 s after the card has flipped in.
  EXPECT_FALSE(Active(EndPath::kNextFirst));
  ASSERT_TRUE(RunUntil([this] { return Ready(EndPath::kNextFirst); }, 4));
  for (const auto& hidden : {EndPath::kTable, EndPath::kMore, EndPath::kEnough, EndPath::kGauge})
    EXPECT_FALSE(Active(hidden)) << hidden;
  EXPECT_EQ(End()->total->text(), "");

  const int before = Interstitials();
  ASSERT_TRUE(Tap(EndPath::kNextFirst));
  EXPECT_EQ(Interstitials(), before);
  ASSERT_TRUE(RunUntil([] { return Active(Path::kPnlSelectRoom) && Active(Path::kChatBox); }, 6));
  EXPECT_TRUE(Active(Path::kCurrency));
  EXPECT_TRUE(Active(Path::kSettingButton));
  EXPECT_FALSE(m()->currentLevelObject);
  EXPECT_EQ(m()->Gold(), 0);
  EXPECT_FALSE(Active(EndPath::kGift));

  // A quit now pays nothing at the next start either.
  Relaunch();
  EXPECT_EQ(m()->Gold(), 0);
  EXPECT_EQ(m()->CurrentLevel(), 1);
}

TEST_F(EndScreenTest, theFirstRoomsEndScreensPickTheNextMainStory) {
  struct Case {
    int startLevel;
    int reward, spent;  // no price: the profit is the reward less what was spent
    int before, after;  // the stored main story
  } cases[] = {{0, 100, 0, 3, 1}, {1, 100, 0, 1, 2}, {1, 0, 50, 1, 3}, {2, 100, 0, 1, 4}, {3, 100, 0, 1, 1}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Start({c.startLevel, 0, 0});
    PlayerPrefs::SetInt("PlayerData.Story", c.before);
    m()->currentRoom = nullptr;
    m()->goldReward = c.reward;
    m()->investment = c.spent;
    End()->DisplayPanelEnd(true);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Story", 0), c.after) << c.startLevel << " " << c.reward;
  }
}

}  // namespace
