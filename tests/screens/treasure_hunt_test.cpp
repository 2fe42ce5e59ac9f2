// The treasure hunt: the deal of fixed and pooled rewards in random cells, three picks, the claim
// (plain or doubled) credited as it is made, and the way on to the next room.
#include <climits>
#include <map>
#include <set>

#include "frame/my_button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/child_treasure_hunt.h"
#include "screens/ui_treasure_hunt.h"
#include "tests/screens/daily_fixture.h"

namespace {

using namespace ScreensTesting;
using namespace Scripts::UI;
using Scripts::TreasureItem;
using Scripts::TreasureReward;

// Plays the board from the deal to the way out, with taps on real paths and reads of the hunt's
// own state. A test may first replace the design data with Groups, and must do so before Open, so
// that the deal is made from known amounts. CellOf then finds where a wanted reward landed, since
// the cells are random. After three picks the claim is checked in the balances, the earn events
// and, through a relaunch, in what was stored.
const std::string kPopup = "Canvas/TreasureHunt/PopupTreasureHunt";
const std::string kMore = kPopup + "/BtnMoreTicket";
const std::string kNext = kPopup + "/BtnNext";
const std::string kHome = kPopup + "/BtnHome";
// Counts from 1, while the hunt's items count from 0, so Item(4) is items[3].
std::string Item(int n) { return kPopup + "/Body/Item" + std::to_string(n); }

TreasureReward R(TreasureItem type, int amount) {
  TreasureReward r;
  r.type = type;
  r.amount = amount;
  return r;
}

// Type and amount together identify a reward, so two rewards alike in both would count as one in
// the sets below.
std::string Key(const TreasureReward& r) {
  return std::to_string(static_cast<int>(r.type)) + ":" + std::to_string(r.amount);
}

class TreasureHuntTest : public DailyGame {
 protected:
  UITreaSureHunt* hunt() { return hub()->UITreaSureHunt(); }
  void Open() {
    m()->EnableEvenSystem(false);  // as the full gift bar leaves it
    hunt()->DisplayPanelTreasureHunt(true);
  }
  // Replaces the design data with these groups.
  void Groups(std::vector<std::vector<TreasureReward>> groups) {
    // A group holding one reward is dealt as a fixed reward; the rewards of larger groups go into
    // the pool, from which one is drawn.
    auto data = std::make_shared<Scripts::TreasureHuntData>();
    for (auto& g : groups) data->treasureRewardData.push_back({std::move(g)});
    hunt()->treasureHuntData = data;
  }
  // The cell dealt this reward.
  int CellOf(TreasureItem type, int amount) {
    // The result counts from 1 to fit Item. It is 0 when the reward was not dealt, which names no
    // cell, and the first match when two cells are alike.
    for (size_t i = 0; i < hunt()->data.size(); ++i)
      if (hunt()->data[i].type == type && hunt()->data[i].amount == amount) return static_cast<int>(i) + 1;
    return 0;
  }
  // Read from the stored preferences and not from the running game, so it shows what a relaunch
  // would find.
  int Hints() { return Engine::PlayerPrefs::GetInt("PlayerData.HintCount", 0); }
};

TEST_F(TreasureHuntTest, everyFixedRewardAndOneOfThePoolAreDealtInRandomCells) {
  StartAt({8, 0, 0}, Engine::DateTime::At(2026, 7, 1, 12, 0));
  // The game's own design: four fixed rewards and two groups of three in the pool.
  const auto& groups = hunt()->treasureHuntData->treasureRewardData;
  ASSERT_EQ(groups.size(), 6u);
  std::set<std::string> fixed, pool;
  for (const auto& g : groups)
    for (const auto& r : g.treasureHuntRewards) (g.treasureHuntRewards.size() == 1 ? fixed : pool).insert(Key(r));
  ASSERT_EQ(fixed.size(), 4u);
  // Two groups of three give six only if no two keys are equal, which the counting below depends
  // on.
  ASSERT_EQ(pool.size(), 6u);
  ASSERT_EQ(hunt()->items.size(), 5u);

  std::set<std::string> poolSeen;
  std::map<std::string, std::set<size_t>> cellsOfFixed;
  // If the six pool rewards are equally likely, one of them stays away for 60 deals with a chance
  // of (5/6)^60, about 0.00002, so a missing one points to the deal and not to luck.
  for (int visit = 0; visit < 60; ++visit) {
    hunt()->Init();
    const auto& dealt = hunt()->data;
    ASSERT_EQ(dealt.size(), 5u);
    int fromPool = 0;
    std::set<std::string> fixedSeen;
    for (size_t i = 0; i < dealt.size(); ++i) {
      std::string k = Key(dealt[i]);
      if (fixed.count(k)) {
        fixedSeen.insert(k);
        cellsOfFixed[k].insert(i);
      } else if (pool.count(k)) {
        ++fromPool;
        poolSeen.insert(k);
      }
      // The cell shows what it was dealt, face down.
      ChildTreasureHunt* cell = hunt()->items[i].get();
      EXPECT_EQ(cell->type, dealt[i].type);
      EXPECT_EQ(cell->txtAmountReward[static_cast<size_t>(dealt[i].type)]->text(), "+" + std::to_string(dealt[i].amount));
      EXPECT_TRUE(cell->giftBox->gameObject()->activeSelf());
      EXPECT_FALSE(cell->rewardType[static_cast<size_t>(dealt[i].type)]->activeSelf());
    }
    // Four different fixed rewards and one from the pool fill the five cells, so a repeated or
    // lost fixed reward shows here.
    EXPECT_EQ(fixedSeen.size(), 4u) << visit;
    EXPECT_EQ(fromPool, 1) << visit;
  }
  EXPECT_EQ(poolSeen.size(), 6u) << "every pool reward comes up";
  for (const auto& [k, cells] : cellsOfFixed) EXPECT_GE(cells.size(), 3u) << k << " always lands in the same cells";
}

TEST_F(TreasureHuntTest, threePicksThenTheClaimButtonsAndAFourthBoxStaysShut) {
  StartAt({8, 0, 0}, Engine::DateTime::At(2026, 7, 1, 12, 0));
  Open();
  for (int n = 1; n <= 3; ++n) ASSERT_TRUE(TapWhenReady(Item(n)));
  EXPECT_FALSE(hunt()->canSelect);
  // Both taps still hit a button, so they return true; what has to hold is that the board ignores
  // them.
  ASSERT_TRUE(Tap(Item(1)));  // an opened box
  ASSERT_TRUE(Tap(Item(4)));  // a fourth pick
  EXPECT_EQ(hunt()->itemSelectedCount, 3);
  EXPECT_EQ(hunt()->itemsSelected.size(), 3u);
  EXPECT_FALSE(hunt()->items[3]->opened());
  // The claim buttons come between about 0.5 and 0.9 s after the last picks, which leaves the
  // boxes time to open.
  Run(0.5);
  EXPECT_FALSE(Active(kMore));
  ASSERT_TRUE(Until(kMore, 0.4));
  EXPECT_TRUE(Active(kNext));
  EXPECT_EQ(TextAt(kNext + "/Label"), "CLAIM");
  // The opened boxes show their rewards.
  for (int i = 0; i < 3; ++i) {
    ChildTreasureHunt* cell = hunt()->items[static_cast<size_t>(i)].get();
    EXPECT_FALSE(cell->giftBox->gameObject()->activeSelf()) << i;
    EXPECT_TRUE(cell->rewardType[static_cast<size_t>(cell->type)]->activeSelf()) << i;
  }
}

TEST_F(TreasureHuntTest, aDoubledClaimPaysTwiceOnceThenLeadsOnToTheNextRoom) {
  StartAt({8, 100, 1}, Engine::DateTime::At(2026, 7, 1, 12, 0));
  // All amounts of a type differ, so CellOf cannot mistake one reward for another. The picks avoid
  // the pool, because whether 50 or 60 coins is dealt is random.
  Groups({{R(TreasureItem::Coin, 500)}, {R(TreasureItem::Ticket, 2)}, {R(TreasureItem::Hint, 1)},
          {R(TreasureItem::Clean, 1)}, {R(TreasureItem::Coin, 50), R(TreasureItem::Coin, 60)}});
  Open();
  // The restart value is compared by its change, so the test does not depend on what it was before
  // the claim.
  const int restart = m()->goldAfterBuyNewRoom;
  for (const TreasureReward& pick : {R(TreasureItem::Coin, 500), R(TreasureItem::Ticket, 2), R(TreasureItem::Hint, 1)}) {
    int cell = CellOf(pick.type, pick.amount);
    ASSERT_GT(cell, 0);
    ASSERT_TRUE(TapWhenReady(Item(cell)));
  }
  ASSERT_TRUE(TapWhenReady(kMore, 3));
  using E = std::tuple<std::string, int64_t, std::string>;
  // Each amount is twice the pick (500, 2 and 1), with one event per reward in the order the boxes
  // were opened.
  std::vector<E> want{{"coin", 1000, "treasure hunt reward"}, {"ticket", 4, "treasure hunt reward"},
                      {"hint", 2, "treasure hunt reward"}};
  EXPECT_EQ(Earned(), want);
  // Credited at the claim; the flies only show it.
  EXPECT_EQ(m()->Gold(), 1100);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), 1100);
  EXPECT_EQ(m()->goldAfterBuyNewRoom, restart + 1000);
  // One ticket at the start plus the doubled two makes 5.
  EXPECT_EQ(m()->Ticket(), 5);
  EXPECT_EQ(Hints(), 2);
  // Long enough for the flies to land; a second credit on landing would raise the gold to 2100.
  Run(1.7);
  EXPECT_EQ(m()->Gold(), 1100);
  // The plain claim, still on screen while the buttons leave, pays nothing more.
  hunt()->OnButtonClaimClick();
  hunt()->ClaimReward(true);
  // Then the buttons go and come back as NEXT LEVEL and home.
  ASSERT_TRUE(RunUntil([] { return Active(kNext) && TextAt(kNext + "/Label") == "NEXT LEVEL"; }, 3));
  EXPECT_TRUE(Active(kHome));
  EXPECT_FALSE(Active(kMore));
  EXPECT_EQ(Earned().size(), 3u);
  EXPECT_EQ(m()->Gold(), 1100);

  const size_t before = Logs("=====Intersitial Show success!=====");
  ASSERT_TRUE(TapWhenReady(kNext));
  // A second click while the board is closing must not show another advertisement, so the count
  // may rise by one only, here and after the close.
  hunt()->OnButtonNextClick();
  EXPECT_EQ(Logs("=====Intersitial Show success!====="), before + 1);
  ASSERT_TRUE(RunUntil([] { return !Active(kPopup); }, 2));
  EXPECT_EQ(hunt()->btnNext->onClick().listenerCount(), 0) << "the board's buttons are let go";
  EXPECT_EQ(Logs("=====Intersitial Show success!====="), before + 1);
}

TEST_F(TreasureHuntTest, aQuitWhileTheRewardsFlyKeepsThemOnce) {
  StartAt({8, 100, 1}, Engine::DateTime::At(2026, 7, 1, 12, 0));
  Groups({{R(TreasureItem::Coin, 500)}, {R(TreasureItem::Ticket, 2)}, {R(TreasureItem::Hint, 3)},
          {R(TreasureItem::Clean, 1)}, {R(TreasureItem::Coin, 50), R(TreasureItem::Coin, 60)}});
  Open();
  for (const TreasureReward& pick : {R(TreasureItem::Coin, 500), R(TreasureItem::Ticket, 2), R(TreasureItem::Hint, 3)})
    ASSERT_TRUE(TapWhenReady(Item(CellOf(pick.type, pick.amount))));
  // This is the plain claim, so the amounts are paid once: 100 + 500 gold, 1 + 2 tickets and 3
  // hints.
  ASSERT_TRUE(TapWhenReady(kNext, 4));
  ASSERT_EQ(TextAt(kNext + "/Label"), "CLAIM");
  // The relaunch comes while the rewards still fly, so only what was stored at the claim itself
  // can survive it.
  Run(0.5);
  Relaunch();
  EXPECT_EQ(m()->Gold(), 600);
  EXPECT_EQ(m()->Ticket(), 3);
  EXPECT_EQ(Hints(), 3);
  Run(3);
  EXPECT_EQ(m()->Gold(), 600) << "nothing comes a second time";
  EXPECT_EQ(m()->Ticket(), 3);
}

// Rewards on top of the largest amounts stay at them, none wraps to 0.
TEST_F(TreasureHuntTest, aClaimOnTopOfTheLargestAmountsStaysAtThem) {
  // Start data holds just level, gold and tickets, so the hint count has to be put into the
  // preferences before the game loads.
  beforeGame_ = [] { Engine::PlayerPrefs::SetInt("PlayerData.HintCount", INT_MAX - 1); };
  // The doubled claim adds 1000 gold to INT_MAX - 100, 4 tickets to INT_MAX - 1 and 6 hints to
  // INT_MAX - 1, so each of the three sums would overflow an int.
  StartAt({8, INT_MAX - 100, INT_MAX - 1}, Engine::DateTime::At(2026, 7, 1, 12, 0));
  Groups({{R(TreasureItem::Coin, 500)}, {R(TreasureItem::Ticket, 2)}, {R(TreasureItem::Hint, 3)},
          {R(TreasureItem::Clean, 1)}, {R(TreasureItem::Coin, 50), R(TreasureItem::Coin, 60)}});
  Open();
  for (const TreasureReward& pick : {R(TreasureItem::Coin, 500), R(TreasureItem::Ticket, 2), R(TreasureItem::Hint, 3)})
    ASSERT_TRUE(TapWhenReady(Item(CellOf(pick.type, pick.amount))));
  ASSERT_TRUE(TapWhenReady(kMore, 4));
  Run(2);
  EXPECT_EQ(m()->Gold(), INT_MAX);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), INT_MAX);
  EXPECT_EQ(m()->Ticket(), INT_MAX);
  EXPECT_EQ(Hints(), INT_MAX);
}

TEST_F(TreasureHuntTest, withoutAReadyAdvertisementThePlainClaimStaysAvailable) {
  StartAt({8, 0, 0}, Engine::DateTime::At(2026, 7, 1, 12, 0), false);
  // With coins in all five cells, whichever three are opened can be checked against the gold
  // alone.
  Groups({{R(TreasureItem::Coin, 500)}, {R(TreasureItem::Coin, 400)}, {R(TreasureItem::Coin, 300)},
          {R(TreasureItem::Coin, 200)}, {R(TreasureItem::Coin, 10), R(TreasureItem::Coin, 20)}});
  Open();
  for (int n = 1; n <= 3; ++n) ASSERT_TRUE(TapWhenReady(Item(n)));
  ASSERT_TRUE(TapWhenReady(kMore, 3));
  EXPECT_EQ(TextAt("Canvas/TextNotice/Txt"), "Ad is not ready!");
  // The refused doubling must not use up the claim: the plain button still has to answer and pay.
  ASSERT_TRUE(TapWhenReady(kNext, 3));
  // Summed from the boxes really opened, since the deal is random; 500, 400 and 300 would make
  // 1200. The game starts with no gold, so the total equals the payment.
  int paid = 0;
  for (auto& cell : hunt()->itemsSelected) paid += cell->reward.amount;
  Run(1.7);
  EXPECT_EQ(m()->Gold(), paid);
}

}  // namespace
