// What the minigame plays when it is entered, chosen from the saved progress.
#include <fstream>

#include "tests/minigame/minigame_fixture.h"

namespace MinigameTesting {
namespace {

std::shared_ptr<Nolu::SiteData> SiteRecord(const std::string& id, bool completed) {
  auto s = std::make_shared<Nolu::SiteData>(id);
  s->completed = completed;
  return s;
}

struct ChoiceCase {
  const char* name;
  int roomId;
  std::vector<std::pair<std::string, bool>> sites;  // id, completed
  int currentSite;
  bool allSitesCompleted;
  bool roomCompleted;
  // Expected.
  const char* playedSite;  // nullptr: no site
  bool roomPhase;
  int roomIdAfter;
  int siteRecordsAfter;
  const char* log;  // nullptr: none expected
};

class ChoiceOfPlay : public MinigameTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceOfPlay, FromTheProgress) {
  const ChoiceCase& c = GetParam();
  Nolu::MinigameData progress;
  progress.currentPlayRoomId = c.roomId;
  for (auto& [id, done] : c.sites) progress.currentPlayRoomData->siteDatas.Add(SiteRecord(id, done));
  progress.currentPlayRoomData->currentPlaySiteId = c.currentSite;
  progress.currentPlayRoomData->allSitesCompleted = c.allSitesCompleted;
  progress.currentPlayRoomData->completed = c.roomCompleted;
  StoreProgress(progress);

  ASSERT_NE(Enter(), nullptr);
  if (c.playedSite) {
    ASSERT_NE(site(), nullptr) << LogDump();
    EXPECT_EQ(site()->itemId, c.playedSite);
    // The site shows its full time and waits for the first drop.
    EXPECT_TRUE(counter()->gameObject()->activeSelf());
    EXPECT_FALSE(counter()->playing);
    EXPECT_FLOAT_EQ(counter()->remain, site()->playTime);
    EXPECT_TRUE(game->canPlay);
    // The site being played is the room record's current one.
    auto current = game->minigameData->currentPlayRoomData->GetCurrentSiteData();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current, site()->siteData());
    EXPECT_FALSE(current->completed);
  } else {
    EXPECT_EQ(site(), nullptr);
  }
  EXPECT_EQ(static_cast<bool>(game->currentPlayRoom), c.roomPhase);
  if (c.roomPhase) {
    EXPECT_FALSE(counter()->gameObject()->activeSelf());
  }
  EXPECT_EQ(game->minigameData->currentPlayRoomId, c.roomIdAfter);
  EXPECT_EQ(game->minigameData->currentPlayRoomData->siteDatas.Count(), c.siteRecordsAfter);
  if (c.log) {
    EXPECT_TRUE(Logged(c.log)) << LogDump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceOfPlay,
    ::testing::Values(
        ChoiceCase{"firstSite", 0, {}, -1, false, false, "shelf", false, 0, 1, nullptr},
        // A site left unfinished is played again with a fresh record in the same place.
        ChoiceCase{"unfinishedSiteAgain", 0, {{"shelf", false}}, 0, false, false, "shelf", false, 0, 1, nullptr},
        ChoiceCase{"nextSite", 0, {{"shelf", true}}, 0, false, false, "desk", false, 0, 2, nullptr},
        ChoiceCase{"roomPhase", 0, {{"shelf", true}, {"desk", true}}, 1, true, false, nullptr, true, 0, 2, nullptr},
        ChoiceCase{"nextRoom", 0, {{"shelf", true}, {"desk", true}}, 1, true, true, "dresser", false, 1, 1,
                   nullptr},
        // The last of the five rooms.
        ChoiceCase{"afterTheLastRoom", 4, {{"toyshelf", true}, {"changer", true}}, 1, true, true, nullptr, false, 4, 2,
                   "Da hoan thanh het cac phong, h sao"},
        ChoiceCase{"noSiteLeft", 0, {{"shelf", true}, {"desk", true}}, 1, false, false, nullptr, false, 0, 2,
                   "hoan thanh het site roi ma"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(MinigameTest, FirstEntryWritesAFreshProgress) {
  EXPECT_EQ(StoredProgress(), nullptr);
  ASSERT_NE(Enter(), nullptr);
  auto stored = StoredProgress();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->currentPlayRoomId, 0);
  // Written before the first site starts; the started site is not saved until it is collected.
  EXPECT_EQ(stored->currentPlayRoomData->currentPlaySiteId, -1);
  EXPECT_EQ(stored->currentPlayRoomData->siteDatas.Count(), 0);
  ASSERT_NE(site(), nullptr);
  EXPECT_EQ(site()->itemId, "shelf");
}

TEST_F(MinigameTest, DamagedFileStartsAfreshAndIsRewritten) {
  Nolu::MinigameData progress;
  progress.currentPlayRoomId = 1;
  StoreProgress(progress);
  std::filesystem::path file = Application::persistentDataPath() + "/hollowby/MinigameData.wx";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a stream";
  ASSERT_NE(Enter(), nullptr);
  ASSERT_NE(site(), nullptr);
  EXPECT_EQ(site()->itemId, "shelf");
  auto stored = StoredProgress();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->currentPlayRoomId, 0);
}

TEST_F(MinigameTest, ReplayedSiteKeepsTheRecordCountAndGetsAFreshRecord) {
  ASSERT_NE(Enter(), nullptr);
  ASSERT_NE(site(), nullptr);
  std::shared_ptr<Nolu::SiteData> first = site()->siteData();
  game->ReplayCurrentSite();
  ASSERT_TRUE(RunUntil([&] { return site() != nullptr && site()->siteData() != first; }, 1)) << LogDump();
  EXPECT_EQ(site()->itemId, "shelf");
  auto& records = game->minigameData->currentPlayRoomData->siteDatas;
  EXPECT_EQ(records.Count(), 1);
  EXPECT_NE(records[0], first);
  EXPECT_EQ(records[0], site()->siteData());
  // The old instance is gone; only one site is played.
  Step(2);
  EXPECT_EQ(FindObjectsOfType<Nolu::Site>().size(), 1u);
}

}  // namespace
}  // namespace MinigameTesting
