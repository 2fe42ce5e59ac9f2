// The progress records' defaults and operations.
#include <gtest/gtest.h>

#include "minigame/minigame_data.h"

namespace {

using namespace Nolu;

// Capacity is pinned beside the count because a save carries both: the store's tests expect a
// loaded list to come back with the capacity it was saved with.
TEST(MinigameRecords, startWithTheirDefaults) {
  MinigameData data;
  EXPECT_EQ(data.currentPlayRoomId, 0);
  ASSERT_TRUE(data.currentPlayRoomData) << "a progress always has a room record";
  const RoomData& room = *data.currentPlayRoomData;
  EXPECT_EQ(room.currentPlaySiteId, -1);
  EXPECT_EQ(room.siteDatas.Count(), 0);
  EXPECT_EQ(room.siteDatas.Capacity(), 0);
  EXPECT_EQ(room.bonusItemDatas.Capacity(), 0);
  EXPECT_FALSE(room.allSitesCompleted);
  EXPECT_FALSE(room.completed);

  SiteData site("site_a");
  EXPECT_EQ(site.itemId, "site_a");
  EXPECT_FALSE(site.completed);
  EXPECT_FALSE(site.placed);
  EXPECT_EQ(site.drawersDatas.Count(), 0);
  EXPECT_EQ(site.itemDatas.Count(), 0);

  ItemData item("cup");
  EXPECT_EQ(item.itemId, "cup");
  EXPECT_EQ(item.currentSize, Engine::Vector2Int(0, 0));
  EXPECT_EQ(item.worldPos, Engine::Vector3(0, 0, 0));
  EXPECT_EQ(item.angles, Engine::Vector3(0, 0, 0));
  EXPECT_FALSE(item.selfRotated);
  EXPECT_EQ(item.placeStatus, EPlace::Lie);
  EXPECT_FALSE(DrawersData().IsOpened);
  // The number behind the enumerator is pinned, so a reordering of EPlace that moves Stack fails
  // here.
  EXPECT_EQ(static_cast<int>(EPlace::Stack), 5);
}

TEST(MinigameRecords, currentSiteIsTheRecordAtTheIndexOrNone) {
  RoomData room;
  auto a = std::make_shared<SiteData>("a");
  auto b = std::make_shared<SiteData>("b");
  room.siteDatas.Add(a);
  room.siteDatas.Add(b);
  // With two records the valid indexes are 0 and 1. Index 2 is one past the end, and -7 shows that
  // a negative other than the default -1 also gives null instead of reaching into the list.
  const std::pair<int, std::shared_ptr<SiteData>> cases[] = {
      {-1, nullptr}, {0, a}, {1, b}, {2, nullptr}, {-7, nullptr}};
  for (const auto& [index, expected] : cases) {
    room.currentPlaySiteId = index;
    EXPECT_EQ(room.GetCurrentSiteData(), expected) << "index " << index;
  }
}

TEST(MinigameRecords, playingANewSiteAppendsAndMakesItCurrent) {
  RoomData room;
  auto a = std::make_shared<SiteData>("a");
  auto b = std::make_shared<SiteData>("b");
  room.PlayNewSite(a);
  EXPECT_EQ(room.currentPlaySiteId, 0);
  room.PlayNewSite(b);
  EXPECT_EQ(room.currentPlaySiteId, 1);
  EXPECT_EQ(room.GetCurrentSiteData(), b);
}

TEST(MinigameRecords, replayingASiteReplacesItWithoutGrowingTheList) {
  RoomData room;
  room.PlayNewSite(std::make_shared<SiteData>("a"));
  auto replay = std::make_shared<SiteData>("a");
  // The replay takes the slot at currentPlaySiteId, here 0. Both records have the id "a", so only
  // the pointer compare below can tell that the slot changed.
  room.SiteReplay(replay);
  EXPECT_EQ(room.siteDatas.Count(), 1);
  EXPECT_EQ(room.GetCurrentSiteData(), replay);

  // Taken after the valid replay, so that it measures the invalid calls alone; the count could not
  // show a slot that was overwritten.
  int32_t version = room.siteDatas.Version();
  room.currentPlaySiteId = 5;
  room.SiteReplay(std::make_shared<SiteData>("z"));
  EXPECT_EQ(room.siteDatas.Count(), 1);
  EXPECT_EQ(room.siteDatas.Version(), version) << "an invalid index changes nothing";
  room.currentPlaySiteId = -1;
  room.SiteReplay(std::make_shared<SiteData>("z"));
  EXPECT_EQ(room.siteDatas[0], replay);
}

// FinishSite looks for the record itself, not for its id: finishing `a` again leaves one entry,
// while a second SiteData with the same id is appended and makes two.
TEST(MinigameRecords, finishingASiteAddsItOnlyWhenThatRecordIsMissing) {
  RoomData room;
  auto a = std::make_shared<SiteData>("a");
  room.PlayNewSite(a);
  room.FinishSite(a);
  EXPECT_EQ(room.siteDatas.Count(), 1);
  room.FinishSite(std::make_shared<SiteData>("a"));  // another record with the same id
  EXPECT_EQ(room.siteDatas.Count(), 2);
}

// The list shares its records with the caller, so a position written through `first` afterwards is
// seen through the list without adding the item again.
TEST(MinigameRecords, addingItemsKeepsTheirOrderAndTheLiveRecords) {
  SiteData site("s");
  auto first = std::make_shared<ItemData>("one");
  site.AddItemData(first);
  site.AddItemData(std::make_shared<ItemData>("two"));
  ASSERT_EQ(site.itemDatas.Count(), 2);
  EXPECT_EQ(site.itemDatas[0], first);
  EXPECT_EQ(site.itemDatas[1]->itemId, "two");
  first->worldPos = {1, 2, 3};  // a placement refresh on the live item
  EXPECT_EQ(site.itemDatas[0]->worldPos, Engine::Vector3(1, 2, 3));
}

}  // namespace
