// The daily-challenge board: its tiles drawn from the minigame's save, the day's turn, the taps by
// tile state, the rewarded skip, the countdown to midnight, and the play itself: the scene
// "Minigame" loaded on top of the game with the game's cameras, lights and input switched off.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
// GCC 12 takes the strings in the records of the case tables below for uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "frame/audio_manager.h"
#include "minigame/save_load_system.h"
#include "platform/audio/audio_source.h"
#include "platform/device/application.h"
#include "platform/json/json_utility.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "screens/child_daily_challenge.h"
#include "screens/daily_dates.h"
#include "screens/daily_room.h"
#include "screens/screen_util.h"
#include "screens/spotlight_hints.h"
#include "screens/ui_daily_challenge.h"
#include "tests/screens/daily_fixture.h"

namespace {

using namespace ScreensTesting;
using namespace Scripts::UI;
using Engine::DateTime;
using Engine::PlayerPrefs;
using Record = UIDailyChallenge::PlayerDataDailyChallenge;

const std::string kPnl = "Canvas/DailyChallenge/PnlDailyChallenge";
const std::string kPopup = kPnl + "/Popup";
const std::string kCountDown = kPnl + "/CountDown";
const std::string kToast = "Canvas/TextNotice/Txt";
const std::string kBadge = "Canvas/Home/Pnl/BtnDailyChallenge/Noti";
const std::string kChallengeButton = "Canvas/Home/Pnl/BtnDailyChallenge";
const std::string kSettingHome = "Canvas/Setting/PnlSetting/Popup/BottomButton/BtnHome";

// The minigame's progress as it would save it: room `room`, site `site` the current one.
struct Progress {
  int room = 0;
  int site = -1;
  bool siteCompleted = false;
  bool allSites = false;
  bool completed = false;
};

void SaveProgress(const Progress& p) {
  Nolu::MinigameData data;
  data.currentPlayRoomId = p.room;
  for (int i = 0; i <= p.site; ++i) {
    auto s = std::make_shared<Nolu::SiteData>("site" + std::to_string(i));
    s->completed = i < p.site || p.siteCompleted;
    data.currentPlayRoomData->PlayNewSite(s);
  }
  data.currentPlayRoomData->allSitesCompleted = p.allSites;
  data.currentPlayRoomData->completed = p.completed;
  data.Save();
}

char Letter(SiteStat s) { return "LUAD R"[static_cast<int>(s)]; }

class DailyChallengeTest : public DailyGame {
 protected:
  void SetUp() override {
    DailyGame::SetUp();
    // The game's own content, with a small "Minigame" scene of this test's in its build list.
    contentDir_ = std::string(RR_TEST_DATA_DIR) + "/daily_content";
  }
  UIDailyChallenge* board() { return hub()->UIDailyChallenge(); }
  void Store(const Record& r) { board()->SaveDailyChallengeData(r); }

  // Every block: its site tiles' states, "|", its room tile's state; blocks by spaces.
  std::string Tiles() {
    std::string out;
    for (auto& block : board()->dailyRooms) {
      if (!out.empty()) out += ' ';
      size_t sites = block->roomData.siteSprites.size();
      for (size_t i = 0; i < sites && i < block->childDailyChallenges.size(); ++i)
        out += Letter(block->childDailyChallenges[i]->siteStat);
      out += '|';
      out += block->roomTile() ? Letter(block->roomTile()->siteStat) : '-';
    }
    return out;
  }
  ChildDailyChallenge* Tile(int room, int site) { return board()->dailyRooms[room]->childDailyChallenges[site].get(); }
  std::string Requirement() { return board()->dailyRooms[0]->roomTile()->requirement->text(); }
  static std::filesystem::path SaveFile() {
    return std::filesystem::path(Engine::Application::persistentDataPath()) / "hollowby" / "MinigameData.wx";
  }
};

TEST_F(DailyChallengeTest, theTilesShowTheMinigamesProgress) {
  const DateTime now = DateTime::At(2026, 6, 1, 14, 0);
  const std::string today = DailyDate::ToText(now.AddSeconds(-3600));
  struct Case {
    const char* what;
    bool save;
    Progress progress;
    Record record;
    std::string tiles;
    bool countdown;
  } cases[] = {
      {"a first visit", false, {}, {}, "AL|L LL|L LL|L LL|L LL|L", false},
      {"site 1 done today", true, {0, 0, true}, {0, 0, today, true, false, true}, "DU|L LL|L LL|L LL|L LL|L", true},
      {"site 1 done on an earlier day", true, {0, 0, true}, {}, "DA|L LL|L LL|L LL|L LL|L", false},
      {"site 1 started, not finished", true, {0, 0, false}, {}, "AA|L LL|L LL|L LL|L LL|L", false},
      {"every site done, the room phase open", true, {0, 1, true, true}, {}, "DD|A LL|L LL|L LL|L LL|L", false},
      {"every site done today", true, {0, 1, true, true}, {0, 0, today, true, false, true}, "DD|U LL|L LL|L LL|L LL|L",
       true},
      {"the room finished today", true, {0, 1, true, true, true}, {0, 0, today, true, false, true},
       "DD|D UL|L LL|L LL|L LL|L", false},
      {"the second room begun", true, {1, -1}, {}, "DD|D AL|L LL|L LL|L LL|L", false},
  };
  StartAt({3, 0, 0}, now);
  for (const Case& c : cases) {
    std::filesystem::remove(SaveFile());
    if (c.save) SaveProgress(c.progress);
    Store(c.record);
    board()->Init();
    EXPECT_EQ(Tiles(), c.tiles) << c.what;
    EXPECT_EQ(board()->countDownNextDay != nullptr, c.countdown) << c.what;
    EXPECT_EQ(board()->FirstTimePlayChallenge(), !c.save) << c.what;
  }
  // The room tile counts the current site against the room's sites.
  std::filesystem::remove(SaveFile());
  board()->Init();
  EXPECT_EQ(Requirement(), "0/2");
  SaveProgress({0, 0, true});
  board()->Init();
  EXPECT_EQ(Requirement(), "1/2");
  // Shown each time the board is built, never more than once per room.
  EXPECT_EQ(board()->dailyRooms.size(), 5u);
}

TEST_F(DailyChallengeTest, aDamagedSaveIsKeptAsideOnceAndTheBoardStartsAfresh) {
  StartAt({3, 0, 0}, DateTime::At(2026, 6, 1, 14, 0));
  SaveProgress({0, 0, true});
  { std::ofstream(SaveFile(), std::ios::binary | std::ios::trunc) << "not a stream"; }
  Store({});
  const size_t cursor = Engine::LogCapture::Get().Count();
  board()->Init();
  EXPECT_EQ(Tiles(), "AL|L LL|L LL|L LL|L LL|L");
  EXPECT_TRUE(board()->FirstTimePlayChallenge());

  std::vector<std::filesystem::path> aside;
  for (const auto& e : std::filesystem::directory_iterator(SaveFile().parent_path()))
    if (e.path().filename().string().rfind("MinigameData.wx.corrupt-", 0) == 0) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u) << "the damaged file is kept, once";
  std::ifstream kept(aside[0], std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "not a stream");
  size_t warnings = 0;
  for (const auto& e : Engine::LogCapture::Get().Since(cursor))
    if (e.text.find("\"MinigameData\" does not hold a readable save") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1u);
}

TEST_F(DailyChallengeTest, theDayTurnsTheNextCalendarDayWhateverTheRoom) {
  const std::string playedAt = DailyDate::ToText(DateTime::At(2026, 6, 1, 23, 50));
  struct Case {
    const char* what;
    bool save;
    Progress progress;
    Record stored;
    DateTime now;
    bool done;
    bool canSkip;
  } cases[] = {
      {"later the same day", true, {0, 0, true}, {0, 0, playedAt, true, false, false}, DateTime::At(2026, 6, 1, 23, 59),
       true, false},
      {"ten minutes later, the next day", true, {0, 0, true}, {0, 0, playedAt, true, false, false},
       DateTime::At(2026, 6, 2, 0, 0), false, true},
      {"three days later", true, {0, 0, true}, {0, 0, playedAt, true, false, false}, DateTime::At(2026, 6, 4, 9, 0),
       false, true},
      // A finished room would otherwise lock the next one until a skip.
      {"the next day after finishing a room", true, {0, 1, true, true, true}, {0, 0, playedAt, true, false, false},
       DateTime::At(2026, 6, 2, 8, 0), false, true},
      {"no save yet", false, {}, {0, 0, playedAt, true, false, false}, DateTime::At(2026, 6, 5, 8, 0), true, false},
      {"an unreadable date, done", true, {0, 0, true}, {0, 0, "yesterday", true, false, false},
       DateTime::At(2026, 6, 2, 8, 0), false, true},
  };
  StartAt({3, 0, 0}, DateTime::At(2026, 6, 1, 23, 55));
  for (const Case& c : cases) {
    std::filesystem::remove(SaveFile());
    if (c.save) SaveProgress(c.progress);
    Store(c.stored);
    SetNow(c.now);
    board()->CheckPlayerData();
    Record r = board()->LoadDailyChallengeData();
    EXPECT_EQ(r.isDone, c.done) << c.what;
    EXPECT_EQ(r.canSkip, c.canSkip) << c.what;
    EXPECT_EQ(r.datePlay.empty(), !c.done) << c.what;
  }
}

// A play dated years ahead kept the board locked until then, without a word; ids below their first
// value came back as they were. Each is repaired when the record is read, once.
TEST_F(DailyChallengeTest, aStoredPlayAheadOrIdsBelowTheirFirstValueAreRepairedOnce) {
  const DateTime now = DateTime::At(2026, 6, 1, 12, 0);
  StartAt({3, 0, 0}, now);
  SaveProgress({0, 0, true});
  Store({-4, -9, DailyDate::ToText(DateTime::At(2030, 1, 1, 9, 0)), true, false, false});
  size_t cursor = Engine::LogCapture::Get().Count();
  Record r = board()->LoadDailyChallengeData();
  EXPECT_EQ(r.currentRoomId, 0);
  EXPECT_EQ(r.currentSiteId, -1);
  EXPECT_EQ(DailyDate::Parse(r.datePlay)->Date(), now.Date());
  EXPECT_EQ(Engine::LogCapture::Get().CountOf("the stored daily challenge is damaged", cursor), 1u);
  board()->LoadDailyChallengeData();
  EXPECT_EQ(Engine::LogCapture::Get().CountOf("the stored daily challenge is damaged", cursor), 1u);
  // Done today: the next day turns it as usual.
  SetNow(now.Date().AddDays(1).AddSeconds(30));
  board()->CheckPlayerData();
  EXPECT_FALSE(board()->IsDone());
}

TEST_F(DailyChallengeTest, tilesAnswerByStateAndTheSkipPlaysTheNextSiteAtOnce) {
  const DateTime now = DateTime::At(2026, 6, 1, 18, 56, 53);
  beforeGame_ = [now] {
    SaveProgress({0, 0, true});
    Record r;
    r.datePlay = DailyDate::ToText(now);
    r.isDone = true;
    PlayerPrefs::SetString("PlayerData.DailyChallenge", Engine::JsonUtility::ToJson(r, true));
  };
  StartAt({4, 0, 0}, now.AddSeconds(-60));
  EXPECT_FALSE(Active(kBadge));
  // Played at 18:56:53: 5 h 3 min 7 s to midnight.
  SetNow(now);
  board()->DisplayPanelDailyChallenge(true, nullptr);
  EXPECT_EQ(board()->txtCountDown->text(), "Available in 5:3:7");
  ASSERT_TRUE(RunUntil([this] { return Active(kPnl) && board()->dailyRooms.size() == 5; }, 2));
  EXPECT_TRUE(Active(kCountDown));
  Run(1);

  struct Tap {
    int site;
    const char* toast;
  } taps[] = {{1, "Not Available Yet!"}, {0, "You Have Complete This Level!"}};
  for (const Tap& t : taps) {
    Tile(t.site, 0)->OnButtonSelectClick();
    EXPECT_EQ(TextAt(kToast), t.toast) << t.site;
  }
  Tile(0, 1)->OnButtonSelectClick();
  ASSERT_TRUE(Active(kPopup));
  ASSERT_TRUE(TapWhenReady(kPopup + "/Card/BtnWatch"));
  Record r = board()->LoadDailyChallengeData();
  EXPECT_FALSE(r.isDone);
  EXPECT_FALSE(r.canSkip);
  EXPECT_EQ(r.datePlay, "");
  // The popup closes, then the play starts: the board away and the minigame on top.
  ASSERT_TRUE(RunUntil([] { return Engine::SceneManager::Get().GetSceneByName("Minigame") != nullptr; }, 4));
  ASSERT_TRUE(RunUntil([this] { return board()->isPlaying; }, 3));
  EXPECT_FALSE(Active(kPnl));

  // The minigame finishes the room's last site and reports back; later the board is shown again.
  SaveProgress({0, 1, true, true});
  board()->CompleteLevel();
  std::string played = board()->DatePlay();
  EXPECT_TRUE(board()->IsDone());
  EXPECT_FALSE(Active(kBadge));
  Run(1);
  board()->CompleteLevel();
  EXPECT_EQ(board()->DatePlay(), played) << "a second report changes nothing";
  board()->isPlaying = false;
  board()->DisplayPanelDailyChallenge(true, nullptr);
  Run(1.2);
  EXPECT_EQ(Tiles(), "DD|U LL|L LL|L LL|L LL|L");
  board()->dailyRooms[0]->roomTile()->OnButtonSelectClick();
  EXPECT_EQ(TextAt(kToast), "Wait Until The Next Day!");
  EXPECT_FALSE(Active(kPopup));
}

TEST_F(DailyChallengeTest, aPlayLoadsTheMinigameOnTopAndSwitchesTheGameSceneOff) {
  StartAt({3, 0, 0}, DateTime::At(2026, 6, 1, 10, 0));
  Engine::Scene* game = Engine::SceneManager::Get().GetSceneByName("GamePlayScreen");
  ASSERT_NE(game, nullptr);
  auto gameCameras = [game] {
    int on = 0;
    for (auto* c : Engine::FindObjectsOfType<Engine::Camera>())
      if (c->gameObject()->scene() == game && c->isActiveAndEnabled()) ++on;
    return on;
  };
  auto gameLights = [game] {
    int on = 0;
    for (auto* l : Engine::FindObjectsOfType<Engine::Light>())
      if (l->gameObject()->scene() == game && l->isActiveAndEnabled()) ++on;
    return on;
  };
  const int cameras = gameCameras(), lights = gameLights();
  ASSERT_GT(cameras, 0);
  ASSERT_GT(lights, 0);
  ASSERT_TRUE(TapWhenReady(kChallengeButton));
  ASSERT_TRUE(RunUntil([this] { return Active(kPnl) && !board()->dailyRooms.empty(); }, 2));
  Run(1);
  EXPECT_EQ(Tiles(), "AL|L LL|L LL|L LL|L LL|L");
  // Two taps on the playable tile start one play.
  Tile(0, 0)->OnButtonSelectClick();
  Tile(0, 0)->OnButtonSelectClick();
  ASSERT_TRUE(RunUntil([this] { return board()->isPlaying; }, 4));
  // Loaded (not yet active): the game's view and input are off, home is away.
  EXPECT_EQ(gameCameras(), 0);
  EXPECT_EQ(gameLights(), 0);
  EXPECT_FALSE(InputOn());
  EXPECT_FALSE(Active("Canvas/Home/Pnl"));
  EXPECT_FALSE(Active(kPnl));
  // 1 s later the scene is let activate and the daily music plays.
  ASSERT_TRUE(RunUntil([] { return Engine::GameObject::Find("Minigame") != nullptr; }, 3));
  Run(0.2);
  auto* audio = Scripts::AudioManager::instance();
  ASSERT_TRUE(audio->musicSource && audio->musicSource->clip);
  EXPECT_NE(std::find(audio->daily.begin(), audio->daily.end(), audio->musicSource->clip), audio->daily.end());
  Engine::GameObject* own = Engine::GameObject::Find("Minigame Camera");
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->GetComponent<Engine::Camera>()->enabled()) << "the minigame's own camera stays on";
  EXPECT_EQ(Engine::SceneManager::Get().sceneCount(), 2) << "the second tap loaded nothing";
  // The board reads the save but never writes it.
  EXPECT_FALSE(std::filesystem::exists(SaveFile()));
  // Leaving by the settings' home switches back on what was on: the room camera is the main one
  // again.
  // Over the minigame its own event system takes the finger, the game's is off.
  ASSERT_TRUE(RunUntil([] { return Hittable(Path::kSettingButton); }, 3)) << "the loading screen stays";
  ASSERT_TRUE(Tap(Path::kSettingButton));
  ASSERT_TRUE(Until(kSettingHome, 2));
  Run(0.5);
  ASSERT_TRUE(Tap(kSettingHome));
  ASSERT_TRUE(RunUntil([] { return Engine::SceneManager::Get().GetSceneByName("Minigame") == nullptr; }, 3));
  ASSERT_TRUE(RunUntil([this] { return InputOn() && !board()->isPlaying; }, 3));
  EXPECT_EQ(gameCameras(), cameras);
  EXPECT_EQ(gameLights(), lights);
  ASSERT_NE(Engine::Camera::main(), nullptr);
  EXPECT_EQ(Engine::Camera::main()->gameObject()->scene(), game);
}

TEST_F(DailyChallengeTest, theBoardOpenOverMidnightRefreshesOnce) {
  const DateTime late = DateTime::At(2026, 6, 1, 23, 59, 58);
  beforeGame_ = [late] {
    SaveProgress({0, 0, true});
    Record r;
    r.datePlay = DailyDate::ToText(late.AddSeconds(-7200));
    r.isDone = true;
    PlayerPrefs::SetString("PlayerData.DailyChallenge", Engine::JsonUtility::ToJson(r, true));
  };
  StartAt({4, 0, 0}, late.AddSeconds(-60));
  SetNow(late);
  board()->DisplayPanelDailyChallenge(true, nullptr);
  EXPECT_EQ(Tiles(), "DU|L LL|L LL|L LL|L LL|L");
  Run(3);
  EXPECT_EQ(Tiles(), "DA|L LL|L LL|L LL|L LL|L");
  EXPECT_EQ(board()->dailyRooms.size(), 5u);
  size_t blocks = 0;
  for (auto* r : Engine::FindObjectsOfType<DailyRoom>()) blocks += r->gameObject()->activeInHierarchy() ? 1 : 0;
  EXPECT_EQ(blocks, 5u) << "the blocks of the first build are gone";
  EXPECT_FALSE(Active(kCountDown));
  EXPECT_TRUE(Active(kBadge));
}

TEST_F(DailyChallengeTest, theFirstVisitLeadsFromTheHomeButtonToTheFirstSite) {
  StartAt({3, 0, 0}, DateTime::At(2026, 6, 1, 10, 0));
  // Today's bonus is claimed and nothing was played yet: hand 1 on the home screen's button.
  ASSERT_TRUE(RunUntil([] { return ScreenUtil::Existing<DailyChallengeTutorial>() != nullptr; }, 1));
  auto* tutorial = ScreenUtil::Existing<DailyChallengeTutorial>();
  ASSERT_TRUE(RunUntil([tutorial] { return tutorial->HintShowing(); }, 1));
  EXPECT_EQ(tutorial->selectBtn.get(), Find(kChallengeButton));
  EXPECT_FALSE(Hittable("Canvas/Home/Pnl/BtnPlay")) << "the dim covers the rest";
  ASSERT_TRUE(TapWhenReady(kChallengeButton));
  // Hand 2 on the first site tile once the board is open.
  ASSERT_TRUE(RunUntil(
      [this] {
        auto* t = ScreenUtil::Existing<DailyChallengeTutorial>();
        return t && t->HintShowing() && !board()->dailyRooms.empty() &&
               t->selectBtn.get() == Tile(0, 0)->gameObject();
      },
      3));
  EXPECT_TRUE(ScreenUtil::Existing<DailyChallengeTutorial>()->hand2->activeSelf());
}

}  // namespace
