/*
 * Checks the random pickers and the weighted list mostly through properties that hold for whatever
 * the generator returns: sets of seen values, even counts and excluded repeats. A Randomizer
 * carries state from pick to pick (its history, the last selection and use counts), so a test
 * either draws repeatedly from one object to follow that state or builds a new one to be free of
 * it. Shuffle and WeightedList are checked on small lists whose outcome can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "frame/extension.h"
#include "frame/randomizer.h"
#include "frame/weighted_list.h"
#include "tests/support/engine_fixture.h"

using Orrin::Infrastructure::Utils::Randomizer;
using Orrin::Infrastructure::Utils::WeightedList;

class RandomUtilsTest : public TestSupport::EngineTest {};

TEST_F(RandomUtilsTest, noRepeatCoversTheRangeWithinACycleThenStartsAnother) {
  // The upper bound is exclusive: bounds 0 and 3 give 0, 1 and 2, which a cycle of three draws
  // uses up exactly.
  Randomizer r(0, 3, 3);
  for (int cycle = 0; cycle < 5; ++cycle) {
    std::set<int> seen;
    for (int i = 0; i < 3; ++i) seen.insert(r.SelectNoRepeat());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(r.history().empty());
  }
}

TEST_F(RandomUtilsTest, degenerateRangesAndCycles) {
  Randomizer one(1, 3, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(one.SelectNoRepeat(), 1);
  EXPECT_TRUE(one.history().empty());

  // Equal bounds still yield that bound, and a cycle of two needs two draws before the history
  // empties.
  Randomizer same(5, 5, 2);
  EXPECT_EQ(same.SelectNoRepeat(), 5);
  EXPECT_EQ(same.history(), (std::vector<int>{5}));
  EXPECT_EQ(same.SelectNoRepeat(), 5);  // repeats after its redraws; the cycle then empties
  EXPECT_TRUE(same.history().empty());
}

TEST_F(RandomUtilsTest, steppedPickSnapsToTheGridOfTheLastPick) {
  Randomizer r(90, 110, 100);
  r.SetLastSelected(100);
  // The step is the fraction times the last pick, 0.1 * 100 = 10, so the grid is 90, 100, and the
  // bound 110 stays out.
  int v = r.SelectNoRepeat(0.1f);
  EXPECT_TRUE(v == 90 || v == 100) << v;
  // Half steps round to the even neighbour: step 2.5 over [0, 10) gives 0, 2 (2.5), 5, 8 (7.5).
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    // A new object for each draw keeps earlier picks from narrowing the choice.
    Randomizer g(0, 10, 100);
    g.SetLastSelected(25);
    seen.insert(g.SelectNoRepeat(0.1f));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 2, 5, 8}));
}

// With a last pick of 0 there is no grid; the pick is still a number in range, never a cast of NaN.
TEST_F(RandomUtilsTest, steppedPickAfterAZeroPickStaysInRange) {
  Randomizer r(0, 4, 4);
  r.SetLastSelected(0);
  std::set<int> seen;
  for (int i = 0; i < 4; ++i) {
    int v = r.SelectNoRepeat(0.1f);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 4);
    seen.insert(v);
    // Puts the last pick back to 0, so the next draw also runs without a grid.
    r.SetLastSelected(0);
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(RandomUtilsTest, flatDistributedPicksTheLeastUsedOtherThanTheLast) {
  Randomizer r(0, 0, 4);
  std::vector<int> counts(4, 0);
  // No index is -1, so the first pick passes the check.
  int last = -1;
  for (int i = 0; i < 40; ++i) {
    int v = r.SelectFlatDistributed();
    EXPECT_NE(v, last);
    last = v;
    counts[static_cast<size_t>(v)]++;
  }
  // Forty picks over four slots, least used first, must come out at ten each.
  EXPECT_EQ(counts, (std::vector<int>{10, 10, 10, 10}));
  EXPECT_EQ(r.GetMinimalOccurance(), 10);
  EXPECT_EQ(Randomizer(0, 0, 0).GetMinimalOccurance(), INT_MAX);
}

TEST_F(RandomUtilsTest, shuffleSwapsOnlyTheFirstSlot) {
  std::vector<std::string> two{"a", "b"};
  // With two elements the first can only swap with the second, so two swaps restore the order.
  Scripts::Utils::Extension::Shuffle(two, 2);
  EXPECT_EQ(two, (std::vector<std::string>{"a", "b"}));
  std::vector<int> list{1, 2, 3, 4};
  Scripts::Utils::Extension::Shuffle(list, 0);
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4}));
  Scripts::Utils::Extension::Shuffle(list, 1);
  // One swap is enough to move the first element, so its partner is never itself.
  EXPECT_NE(list[0], 1);
  std::vector<int> single{7};
  Scripts::Utils::Extension::Shuffle(single, 5);
  EXPECT_EQ(single, (std::vector<int>{7}));
}

TEST_F(RandomUtilsTest, weightedPickFollowsTheRunningSum) {
  WeightedList<std::string> list;
  list.Add("a", 1);
  list.Add("b", 0);
  list.Add("c", 3);
  std::set<std::string> seen;
  // "a" holds 1 of the total weight 4, so 500 draws make missing it practically impossible.
  for (int i = 0; i < 500; ++i) seen.insert(list.GetRandomByWeight());
  EXPECT_EQ(seen.count("b"), 0u);
  EXPECT_EQ(seen.count("a") + seen.count("c"), 2u);
  list.Set(1, "bb");
  EXPECT_EQ(list.GetWeightAtIndex(1), 0);
  list.Add("d");  // no weight: never picked
  EXPECT_EQ(list.GetWeightAtIndex(3), 0);
  EXPECT_FALSE(list.Remove("zz"));
  EXPECT_TRUE(list.Remove("bb"));
  EXPECT_EQ(list.Count(), 3);
  // The lookup is by weight: "a" 1, "c" 3 and "d" 0 remain, so weight 3 is at index 1.
  EXPECT_EQ(list.IndexOf(3.0f), 1);
}

TEST_F(RandomUtilsTest, normalizeAndEmptyPicks) {
  WeightedList<int> w({10, 20}, {1, 3});
  // Each weight is divided by the sum 4, giving 1/4 and 3/4.
  w.Normalize();
  EXPECT_FLOAT_EQ(w.GetWeightAtIndex(0), 0.25f);
  EXPECT_FLOAT_EQ(w.GetWeightAtIndex(1), 0.75f);
  WeightedList<int> empty;
  empty.Normalize();
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.GetRandomByWeight(), 0);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Can not find proper item, return null or default"));
}
