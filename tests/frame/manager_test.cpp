/*
 * Runs the game manager inside a loaded game scene and checks what it stores, offers and loads.
 * Most tests write preferences, load the scene and then call Step, because the manager takes up
 * its stored state on its first frame. Tests that walk through several stored states tear the
 * fixture down and set it up again between them, so that each state meets a new manager. Entering
 * a room takes more than one frame, so the room tests step or run on before they look at the live
 * copy.
 */
#include <gtest/gtest.h>

#include <set>

#include "frame/manager.h"
#include "platform/device/application.h"
#include "platform/json/json_utility.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/scene_manager.h"
#include "room/room.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using Scripts::Level;
using Scripts::Manager;

class ManagerTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The old path is read before it is replaced, and the new one must be in place before LoadGame
    // looks for the scene.
    previousContent_ = Application::contentPath();
    Application::SetContentPath(std::string(RR_TEST_DATA_DIR) + "/frame_content");
  }
  void TearDown() override {
    EngineTest::TearDown();
    Application::SetContentPath(previousContent_);
  }
  // Loads the game scene; its manager's first frame runs on the next Step.
  Manager* LoadGame() {
    EXPECT_NE(SceneManager::Get().LoadScene("Game"), nullptr) << LogDump();
    return Manager::instance();
  }
  // Turns offered pointers into positions by subtracting the start of the levels array. This holds
  // only for pointers into m->levels; the address of firstLevel would give a meaningless number.
  static std::vector<int> Indices(Manager* m, const std::vector<Level*>& offer) {
    std::vector<int> out;
    for (Level* l : offer) out.push_back(static_cast<int>(l - m->levels.data()));
    return out;
  }
  std::string previousContent_;
};

TEST_F(ManagerTest, storedValuesClampAtZeroAndUseTheirKeys) {
  Manager* m = LoadGame();
  m->SetGold(-5);
  // The fallback 99 would come back if the setter had used another key, so a 0 proves both the
  // clamp and the key.
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Gold", 99), 0);
  m->SetTicket(-1);
  m->SetCurrentLevel(-3);
  m->SetGoldBeforeBuyNewRoom(-7);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Ticket", 99), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Level", 99), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.GoldBeforeBuyNewRoom", 99), 0);
  m->SetIsMuteMusic(true);
  m->SetFirstTimeGoldClaimed(true);
  EXPECT_EQ(PlayerPrefs::GetInt("IsMuteMusic"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.FirstTimeGoldClaimed"), 1);
  PlayerPrefs::SetInt("IsOffVibration", 7);  // any non-zero reads as true
  EXPECT_TRUE(m->IsOffVibration());
  // SetSound takes no value but flips the switch, so two calls in a row return true and then
  // false.
  EXPECT_TRUE(m->SetSound());
  EXPECT_FALSE(m->SetSound());
}

TEST_F(ManagerTest, firstFrameEvensGoldWithItsRestorePoint) {
  struct Case {
    // Both values end at the larger of the two: 500 with 800 gives 800 and 800, while 900 with 800
    // gives 900 and 900.
    int gold, restore, expectGold, expectRestore;
  } cases[] = {{500, 800, 800, 800}, {900, 800, 900, 900}, {300, 300, 300, 300}};
  for (const auto& c : cases) {
    // The framework has already run SetUp once, so each round closes that fixture first; the last
    // SetUp is closed by the framework's own TearDown.
    TearDown();
    SetUp();
    PlayerPrefs::SetInt("PlayerData.Level", 3);
    PlayerPrefs::SetInt("PlayerData.Gold", c.gold);
    PlayerPrefs::SetInt("PlayerData.GoldBeforeBuyNewRoom", c.restore);
    Manager* m = LoadGame();
    Step();
    EXPECT_EQ(m->Gold(), c.expectGold) << c.gold << "/" << c.restore;
    EXPECT_EQ(m->GoldBeforeBuyNewRoom(), c.expectRestore) << c.gold << "/" << c.restore;
  }
}

TEST_F(ManagerTest, offersFollowTheLevelRules) {
  Manager* m = LoadGame();
  // Writing the level after the load still counts, because the manager's first frame comes only
  // with the Step below.
  PlayerPrefs::SetInt("PlayerData.Level", 3);
  Step();
  m->SetCurrentLevel(1);
  // Levels 1 and 2 have fixed offers, in a fixed order: positions 0, 1, 2 and then 3, 2, 4.
  EXPECT_EQ(Indices(m, m->RandomWithoutExit()), (std::vector<int>{0, 1, 2}));
  m->SetCurrentLevel(2);
  m->levels[3].done = true;  // done flags do not matter at levels 1 and 2
  EXPECT_EQ(Indices(m, m->RandomWithoutExit()), (std::vector<int>{3, 2, 4}));
  // Other levels offer rooms that are not done: none when all are done, both in list order when
  // two are left, and three different ones when more remain.
  for (int level : {0, 3, 7}) {
    m->SetCurrentLevel(level);
    for (auto& l : m->levels) l.done = true;
    EXPECT_TRUE(m->RandomWithoutExit().empty()) << level;
    m->levels[1].done = false;
    m->levels[4].done = false;
    EXPECT_EQ(Indices(m, m->RandomWithoutExit()), (std::vector<int>{1, 4})) << level;
    for (auto& l : m->levels) l.done = false;
    m->levels[0].done = true;
    // With five rooms open the three are drawn at random, so the draw is repeated; the done room 0
    // must not turn up in any round.
    for (int round = 0; round < 20; ++round) {
      auto offer = Indices(m, m->RandomWithoutExit());
      ASSERT_EQ(offer.size(), 3u);
      std::set<int> distinct(offer.begin(), offer.end());
      EXPECT_EQ(distinct.size(), 3u);
      EXPECT_EQ(distinct.count(0), 0u);
    }
  }
}

TEST_F(ManagerTest, storedDoneFlagsApplyByPositionAndDamagedTextKeepsTheDesign) {
  {
    Scripts::LevelList stored;
    // Three stored entries meet six rooms in the design. Flags are copied for the positions that
    // exist, and maxLevel still counts all six.
    stored.levels.resize(3);
    stored.levels[1].done = true;
    PlayerPrefs::SetString("PlayerData.Data", JsonUtility::ToJson(stored, true));
    PlayerPrefs::SetInt("PlayerData.Level", 3);
    Manager* m = LoadGame();
    Step();
    EXPECT_FALSE(m->levels[0].done);
    EXPECT_TRUE(m->levels[1].done);
    EXPECT_EQ(m->maxLevel, 6);
  }
  TearDown();
  SetUp();
  {
    Scripts::LevelList stored;
    stored.levels.resize(9);  // longer than the design list: the rest is ignored
    for (auto& l : stored.levels) l.done = true;
    PlayerPrefs::SetString("PlayerData.Data", JsonUtility::ToJson(stored, true));
    PlayerPrefs::SetInt("PlayerData.Level", 3);
    Manager* m = LoadGame();
    Step();
    for (auto& l : m->levels) EXPECT_TRUE(l.done);
  }
  TearDown();
  SetUp();
  {
    // The text breaks off inside a value, so it cannot be parsed and no flag is taken from it.
    PlayerPrefs::SetString("PlayerData.Data", "{\"levels\": [ {\"done\": tru");
    Manager* m = LoadGame();
    Step();
    EXPECT_TRUE(LoggedAt(LogLevel::Error, "The stored rooms-done list is damaged"));
    for (auto& l : m->levels) EXPECT_FALSE(l.done);
    // The first frame still went on: the price table came and the tutorial room is loading.
    EXPECT_NE(m->levelPriceList, nullptr);
    EXPECT_TRUE(m->loading() || m->currentLevelObject);
  }
}

// A level that does not read used to send the player back to the tutorial without a word; it is
// logged and taken from the rooms-done list (each done room a level, the tutorial one more).
TEST_F(ManagerTest, aStoredLevelThatDoesNotReadIsTakenFromTheRoomsDoneList) {
  struct Case {
    const char* what;
    std::function<void()> store;
    int doneRooms;
    int level;
  };
  // The last two numbers are the rooms done and the level expected from them: 3 done rooms give 3
  // + 1 = 4. With none done the result is 0 and not 1, so the tutorial is played again.
  const Case cases[] = {
      {"stored as text", [] { PlayerPrefs::SetString("PlayerData.Level", "4"); }, 3, 4},
      {"stored as a decimal", [] { PlayerPrefs::SetFloat("PlayerData.Level", 2.0f); }, 1, 2},
      {"below zero", [] { PlayerPrefs::SetInt("PlayerData.Level", -20); }, 2, 3},
      {"no room done", [] { PlayerPrefs::SetString("PlayerData.Level", "x"); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Scripts::LevelList stored;
    stored.levels.resize(6);
    for (int i = 0; i < c.doneRooms; ++i) stored.levels[static_cast<size_t>(i)].done = true;
    PlayerPrefs::SetString("PlayerData.Data", JsonUtility::ToJson(stored, true));
    c.store();
    Manager* m = LoadGame();
    Step();
    EXPECT_TRUE(LoggedAt(LogLevel::Error, "The stored level does not read; it is taken from the rooms-done list: " +
                                              std::to_string(c.level)));
    EXPECT_EQ(m->CurrentLevel(), c.level);
    // Only level 0 makes the tutorial the current room; a level rebuilt from done rooms must not
    // send the player there.
    EXPECT_EQ(m->currentRoom == &m->firstLevel, c.level == 0);
  }
}

TEST_F(ManagerTest, pauseFocusLossAndQuitStoreTheList) {
  PlayerPrefs::SetInt("PlayerData.Level", 3);
  Manager* m = LoadGame();
  Step();
  m->levels[2].done = true;
  ctx().SendApplicationPause(true);
  auto stored = JsonUtility::FromJson<Scripts::LevelList>(PlayerPrefs::GetString("PlayerData.Data"));
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->levels.size(), 6u);
  EXPECT_TRUE(stored->levels[2].done);
  // Each event gets a new flag of its own, so a list stored by the event before cannot satisfy the
  // next check.
  m->levels[4].done = true;
  ctx().SendApplicationFocus(false);
  EXPECT_TRUE(JsonUtility::FromJson<Scripts::LevelList>(PlayerPrefs::GetString("PlayerData.Data"))->levels[4].done);
  m->levels[5].done = true;
  ctx().SendApplicationQuit();
  EXPECT_TRUE(JsonUtility::FromJson<Scripts::LevelList>(PlayerPrefs::GetString("PlayerData.Data"))->levels[5].done);
  // The stored form names each room by its template's id.
  EXPECT_NE(PlayerPrefs::GetString("PlayerData.Data").find("\"instanceID\": "), std::string::npos);
}

// A room's template is built when the room is entered, not with the list, and is let go with
// its pictures once another room is entered. The stored list names every room by one id, built
// or not.
TEST_F(ManagerTest, roomTemplatesAreBuiltWhenEnteredAndLetGoWithTheirRoom) {
  // At level 3 the first frame enters no room by itself, so any template built later comes from
  // the LoadLevel calls here.
  PlayerPrefs::SetInt("PlayerData.Level", 3);
  Manager* m = LoadGame();
  Step();
  for (const Level& l : m->levels) EXPECT_FALSE(l.room.loaded()) << l.room.path();
  EXPECT_FALSE(m->firstLevel.room.loaded());
  m->SaveData(m->levels);
  auto stored = [] { return Json::parse(PlayerPrefs::GetString("PlayerData.Data")); };
  std::set<int> ids;
  Json before = stored();
  for (const Json& l : before["levels"]) ids.insert(l["room"]["instanceID"].get<int>());
  // The ids exist before any template does: none is 0 and no two rooms share one, or the set would
  // be smaller than the list.
  EXPECT_EQ(ids.size(), m->levels.size());
  EXPECT_EQ(ids.count(0), 0u);

  m->LoadLevel(&m->levels[2]);
  RunFor(1.5);
  ASSERT_TRUE(m->currentLevelObject);
  EXPECT_EQ(m->currentLevelObject->name(), "RoomC");
  ASSERT_TRUE(m->levels[2].room.loaded());
  for (size_t i = 0; i < m->levels.size(); ++i)
    if (i != 2) EXPECT_FALSE(m->levels[i].room.loaded()) << i;
  // A weak pointer watches the picture without keeping it alive; a shared one would make the check
  // for its release fail.
  std::weak_ptr<Sprite> picture = m->levels[2].room->oldSample;
  ASSERT_FALSE(picture.expired());
  m->SaveData(m->levels);
  EXPECT_EQ(stored()["levels"][2]["room"]["instanceID"].get<int>(), m->levels[2].room->GetInstanceID());
  EXPECT_EQ(ids.count(m->levels[2].room->GetInstanceID()), 1u) << "the id stored before it was built";

  // Taken while the template still exists. The Ref turns false once its object is destroyed, which
  // is what the check after the next load reads.
  Ref<GameObject> leftTemplate(m->levels[2].room->gameObject());
  m->LoadLevel(&m->levels[4]);
  RunFor(1.5);
  EXPECT_EQ(m->currentLevelObject->name(), "RoomE");
  EXPECT_TRUE(m->levels[4].room.loaded());
  EXPECT_FALSE(m->levels[2].room.loaded());
  EXPECT_FALSE(leftTemplate) << "the template left is destroyed";
  EXPECT_TRUE(picture.expired()) << "and the picture only it used is freed";
  // RoomE's template is loaded as well, yet the count is 1: the search finds the live copy and not
  // the template.
  EXPECT_EQ(FindObjectsOfType<Scripts::Room>().size(), 1u);
  // Entered again, it is built anew under the same id.
  int idBefore = stored()["levels"][2]["room"]["instanceID"].get<int>();
  m->LoadLevel(&m->levels[2]);
  RunFor(1.5);
  ASSERT_TRUE(m->levels[2].room.loaded());
  EXPECT_EQ(m->levels[2].room->GetInstanceID(), idBefore);
  EXPECT_EQ(m->levels[2].room->roomName, "Room C");
}

TEST_F(ManagerTest, levelZeroEntersTheTutorialRoomOnTheFirstFrame) {
  // Nothing is stored here, so the level reads 0 and the tutorial is chosen.
  Manager* m = LoadGame();
  EXPECT_FALSE(m->currentLevelObject);
  Step();  // first frame: the load starts
  EXPECT_EQ(m->currentRoom, &m->firstLevel);
  EXPECT_FALSE(m->currentLevelObject);
  Step();  // next frame: the copy exists
  ASSERT_TRUE(m->currentLevelObject);
  EXPECT_EQ(m->currentLevelObject->name(), "RoomTutorial");
  // What stands in the scene is a copy made from the template, with its children, and not the
  // template itself.
  EXPECT_FALSE(m->currentLevelObject->isAsset());
  EXPECT_NE(GameObject::Find("RoomTutorial/Sofa"), nullptr);
}

TEST_F(ManagerTest, loadWhileARoomIsLiveRemovesItBeforeTheNextIsCreated) {
  PlayerPrefs::SetInt("PlayerData.Level", 3);
  Manager* m = LoadGame();
  Step();
  m->LoadLevel(&m->levels[0]);
  RunFor(2);
  // A Ref and not a plain pointer, because the object is destroyed below and the test asks whether
  // it is gone.
  Ref<GameObject> first = m->currentLevelObject;
  ASSERT_TRUE(first);
  // Asked for inside a frame, as a button press would.
  ctx().mainThread().Post([m] { m->LoadLevel(&m->levels[1]); });
  Step();  // the old copy goes at the end of this frame
  EXPECT_FALSE(first);
  // For one frame there is no room at all. The old copy goes at the end of one frame and the new
  // one comes in the next, so two rooms are never live together.
  EXPECT_FALSE(m->currentLevelObject);
  Step();
  ASSERT_TRUE(m->currentLevelObject);
  EXPECT_EQ(m->currentLevelObject->name(), "RoomB");
  // Two loads asked for in a row leave one live room, the last one asked for.
  ctx().mainThread().Post([m] { m->LoadLevel(&m->levels[2]); });
  Step();
  // This request arrives one frame after the other, when the old room is gone and RoomC is not
  // there yet; the later request must win without leaving a second room behind.
  ctx().mainThread().Post([m] { m->LoadLevel(&m->levels[3]); });
  RunFor(2);
  EXPECT_EQ(FindObjectsOfType<Scripts::Room>().size(), 1u);
  EXPECT_EQ(m->currentLevelObject->name(), "RoomD");
}

TEST_F(ManagerTest, priceRowPastTheEndOfTheTableUsesTheLastRowWithAWarning) {
  Scripts::LevelPriceList table;
  for (int level = 1; level <= 3; ++level) {
    Scripts::LevelPrice row;
    row.level = level;
    table.levelPrices.push_back(row);
  }
  EXPECT_EQ(table.RowForLevel(1)->level, 1);
  EXPECT_EQ(table.RowForLevel(3)->level, 3);
  // Rows inside the table, the last one included, are found without a warning.
  EXPECT_FALSE(Logged("No price row"));
  EXPECT_EQ(table.RowForLevel(9)->level, 3);
  EXPECT_TRUE(LoggedAt(LogLevel::Warning, "No price row for level 9; using the last row"));
  // An empty table has no last row to fall back on, so the result is null and a caller has to
  // allow for that.
  EXPECT_EQ(Scripts::LevelPriceList().RowForLevel(1), nullptr);
}
