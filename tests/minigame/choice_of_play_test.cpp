// What the minigame plays when it is entered, chosen from the saved progress.
#include <filesystem>
#include <fstream>
#include <functional>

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

// A damaged progress, or one whose ids name no room or site of this build, used to be overwritten
// by a fresh one (or to leave the scene empty on every entry), with its warning five times a start.
// It is kept aside as it was, warned about once, and play starts afresh.
TEST_F(MinigameTest, ADamagedProgressIsKeptAsideWarnedOnceAndPlayStartsAfresh) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(Nolu::MinigameData&)> change;  // nullptr: bytes that are no stream
    const char* reason;
  };
  const Case cases[] = {
      {"not a stream", nullptr, "not a serialisation stream"},
      {"a room past the rooms", [](Nolu::MinigameData& d) { d.currentPlayRoomId = 7; },
       "the current room 7 is not one of the 5"},
      {"more sites than the room",
       [](Nolu::MinigameData& d) {
         for (int i = 0; i < 9; ++i) d.currentPlayRoomData->PlayNewSite(SiteRecord("site" + std::to_string(i), true));
       },
       "room 0 holds 9 sites, more than its"},
      {"a current site past the sites",
       [](Nolu::MinigameData& d) {
         d.currentPlayRoomData->PlayNewSite(SiteRecord("shelf", true));
         d.currentPlayRoomData->currentPlaySiteId = 5;
       },
       "the current site 5 is not one of the room's 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Nolu::MinigameData progress;
    if (c.change) c.change(progress);
    StoreProgress(progress);
    fs::path folder = Application::persistentDataPath() + "/hollowby";
    fs::path file = folder / "MinigameData.wx";
    ASSERT_TRUE(fs::exists(file));
    if (!c.change) std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a stream";
    std::ifstream before(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(before)), {});

    ASSERT_NE(Enter(), nullptr);
    ASSERT_NE(site(), nullptr) << LogDump();
    EXPECT_EQ(site()->itemId, "shelf");
    Step(30);
    EXPECT_EQ(LoggedCount("does not hold a readable save"), 1u) << LogDump();
    EXPECT_TRUE(Logged(c.reason)) << LogDump();
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().rfind("MinigameData.wx.corrupt-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(aside[0], std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), bytes);
    auto stored = StoredProgress();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->currentPlayRoomId, 0);
  }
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
