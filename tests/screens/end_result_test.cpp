// The room's result, the gauge's segments and multipliers, and the gift bar's sevenths.
#include <gtest/gtest.h>

#include <cmath>

#include "screens/ui_end.h"

namespace {

using Scripts::UI::ComputeEndResult;
using Scripts::UI::GaugeMultiplier;
using Scripts::UI::GaugeSegment;
using Scripts::UI::GiftBarTarget;

TEST(EndResult, investmentTotalProfitAndFirstRewardedAmount) {
  struct Case {
    const char* what;
    int price;
    bool ads;
    int reward, spent;
    int investment, total, profit, claimMore;
  } cases[] = {
      // 1250 + 500 + 38 + 62; the price counts as spent.
      {"bought room", 1250, false, 500, 300, 1550, 1850, 300, 2150},
      // An advertisement room cost no gold: only the options count.
      {"advertisement room", 1250, true, 500, 300, 300, 1850, 1550, 300 + 2 * 1550},
      // 500 + 260 + 15 + 25 = 800 against 1000 spent: the loss itself comes back once.
      {"loss", 500, false, 260, 500, 1000, 800, -200, 1200},
      {"break even", 100, true, 0, 108, 108, 108, 0, 108},
  };
  for (const auto& c : cases) {
    auto r = ComputeEndResult(c.price, c.ads, c.reward, c.spent);
    EXPECT_EQ(r.investment, c.investment) << c.what;
    EXPECT_EQ(r.goldReward, c.total) << c.what;
    EXPECT_EQ(r.profit, c.profit) << c.what;
    EXPECT_EQ(r.claimMore, c.claimMore) << c.what;
  }
}

TEST(EndResult, percentagesOfThePriceRoundHalvesToEven) {
  struct Case {
    int price, three, five;
  } cases[] = {{50, 2, 2}, {150, 4, 8}, {350, 10, 18}, {1250, 38, 62}, {10, 0, 0}, {30, 1, 2}};
  for (const auto& c : cases) {
    auto r = ComputeEndResult(c.price, true, 0, 0);
    EXPECT_EQ(r.goldReward, c.price + c.three + c.five) << c.price;
  }
  // Rounding halves away from zero would pay 3 and 8 for a price of 50 and 150.
  EXPECT_NE(ComputeEndResult(50, true, 0, 0).goldReward, 50 + static_cast<int>(std::round(1.5f)) +
                                                             static_cast<int>(std::round(2.5f)));
}

TEST(EndResult, gaugeSegmentsIncludingTheBounds) {
  const float bounds[6] = {-300, -180, -60, 60, 180, 300};
  struct Case {
    float x;
    int segment;
  } cases[] = {{-420, 0}, {-300, 0}, {-299.5f, 1}, {-180, 1}, {-179, 2}, {-60, 2}, {0, 3},
               {60, 3},   {61, 4},   {180, 4},     {181, 5},  {300, 5}, {300.5f, 6}, {420, 6}};
  for (const auto& c : cases) EXPECT_EQ(GaugeSegment(c.x, bounds), c.segment) << c.x;
}

TEST(EndResult, multipliersForAGainAndForALoss) {
  const int gain[7] = {2, 3, 4, 5, 4, 3, 2};
  const int loss[7] = {1, 2, 3, 4, 3, 2, 1};
  for (int s = 0; s < 7; ++s) {
    EXPECT_EQ(GaugeMultiplier(s, 300), gain[s]) << s;
    EXPECT_EQ(GaugeMultiplier(s, -200), loss[s]) << s;
    EXPECT_EQ(GaugeMultiplier(s, 0), loss[s]) << s;
  }
  // The loss example pays from 1200 at the edges to 1800 in the middle.
  EXPECT_EQ(1000 + GaugeMultiplier(0, -200) * 200, 1200);
  EXPECT_EQ(1000 + GaugeMultiplier(3, -200) * 200, 1800);
}

TEST(EndResult, giftBarSeventhsAfterEachRoom) {
  struct Case {
    int level, target;
  } cases[] = {{2, 1}, {3, 2}, {7, 6}, {8, 7}, {9, 1}, {14, 6}, {15, 7}, {16, 1}};
  for (const auto& c : cases) EXPECT_EQ(GiftBarTarget(c.level), c.target) << c.level;
}

}  // namespace
