// The list model's storage rules, which the save file carries: capacity 0, then 4, doubling, and a
// change counter bumped by every change of the contents.
#include <gtest/gtest.h>

#include <memory>

#include "platform/nrbf/list.h"

namespace {

using Engine::Nrbf::List;

TEST(NrbfList, growsFromNothingToFourThenDoubles) {
  // One list takes all the adds, so capacity is checked as it grows on from the array already
  // there.
  List<int> list;
  EXPECT_EQ(list.Capacity(), 0);
  // The counts must rise, since items are only added between rows. The fifth item finds 4 slots
  // full and makes 8; the ninth finds 8 full and makes 16.
  const std::pair<int, int> countToCapacity[] = {{1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {17, 32}, {33, 64}};
  int added = 0;
  for (auto [count, capacity] : countToCapacity) {
    while (added < count) list.Add(added++);
    EXPECT_EQ(list.Capacity(), capacity) << "at count " << count;
  }
  // One bump for each of the 33 adds; growing the array adds none.
  EXPECT_EQ(list.Version(), 33);
}

TEST(NrbfList, countsEveryChangeOfTheContentsOnly) {
  List<int> list;
  list.Add(1);
  list.Add(2);
  list.Insert(0, 0);
  list.Set(1, 5);
  list.RemoveAt(2);
  // Two adds, one insert, one set and one removal make 5.
  EXPECT_EQ(list.Version(), 5);
  list.SetCapacity(16);
  EXPECT_EQ(list.Version(), 5) << "resizing the backing array is no change of the contents";
  // A value that is not in the list leaves the counter alone.
  EXPECT_FALSE(list.Remove(42));
  EXPECT_EQ(list.Version(), 5);
  list.Clear();
  EXPECT_EQ(list.Version(), 6);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 16) << "clearing keeps the array";
}

TEST(NrbfList, containsComparesRecordIdentity) {
  List<std::shared_ptr<int>> list;
  auto a = std::make_shared<int>(1);
  list.Add(a);
  EXPECT_TRUE(list.Contains(a));
  // Shared pointers compare by address, so a second object holding an equal 1 is not found.
  EXPECT_FALSE(list.Contains(std::make_shared<int>(1)));
}

TEST(NrbfList, restoresStorageOnlyWhenTheItemsFit) {
  // The arguments are the items, the capacity and the change counter, and all three come back as
  // given.
  auto list = List<int>::FromStorage({1, 2, 3}, 8, 41);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Capacity(), 8);
  EXPECT_EQ(list->Version(), 41);
  list->Add(4);
  EXPECT_EQ(list->Capacity(), 8);
  EXPECT_EQ(list->Version(), 42);
  EXPECT_FALSE(List<int>::FromStorage({1, 2, 3}, 2, 0));
  EXPECT_FALSE(List<int>::FromStorage({}, -1, 0));
}

TEST(NrbfList, counterWrapsLikeTheRuntimes) {
  auto list = List<int>::FromStorage({}, 0, 0x7FFFFFFF);
  ASSERT_TRUE(list);
  list->Add(1);
  EXPECT_EQ(list->Version(), static_cast<int32_t>(0x80000000u));
}

TEST(NrbfList, refusesIndexesOutsideTheCount) {
  auto list = List<int>::FromStorage({1}, 4, 0);
  ASSERT_TRUE(list);
  // Index 1 lies within the capacity of 4 but past the count of 1.
  EXPECT_THROW((void)(*list)[1], std::out_of_range);
  EXPECT_THROW(list->Set(-1, 0), std::out_of_range);
  EXPECT_THROW(list->Insert(2, 0), std::out_of_range);
}

}  // namespace
