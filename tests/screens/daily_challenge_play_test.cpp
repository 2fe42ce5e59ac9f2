// The daily challenge from the board of the real game: a site played with a finger over the game
// scene, collected (the day is done at once), the coins claimed, and the way back home.
#include "frame/close_panel.h"
#include "frame/my_button.h"
#include "minigame/ads_in.h"
#include "minigame/level_complete_ui.h"
#include "minigame/save_load_system.h"
#include "platform/scene/scene_manager.h"
#include "minigame/minigame.h"
#include "minigame/site.h"
#include "minigame/time_counter.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "screens/child_daily_challenge.h"
#include "screens/daily_room.h"
#include "screens/ui_daily_challenge.h"
#include "screens/ui_setting.h"
#include "tests/screens/daily_fixture.h"
#include "tests/screens/picture_check.h"

namespace ScreensTesting {
namespace {

using Scripts::UI::UIDailyChallenge;

class BoardPlay : public DailyGame {
 protected:
  UIDailyChallenge* board() { return hub()->UIDailyChallenge(); }

  void Finger(Engine::Vector2 at, int phase) {
    auto& input = Engine::InputSystem::Get();
    if (phase == 0) input.FeedPointerDown(0, at);
    else if (phase == 1) input.FeedPointerMove(0, at);
    else input.FeedPointerUp(0, at);
    ctx().Step(1.0 / 60.0);
  }
  static Engine::Vector2 ScreenOf(Engine::Vector3 world) {
    Engine::Vector3 p = Engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  void DragAndDrop(Engine::Vector3 from, Engine::Vector3 to) {
    Finger(ScreenOf(from), 0);
    for (int i = 1; i <= 10; ++i) Finger(ScreenOf(from + (to - from) * (static_cast<float>(i) / 10)), 1);
    for (int i = 0; i < 6; ++i) ctx().Step(1.0 / 60.0);
    Finger(ScreenOf(to), 2);
    for (int i = 0; i < 6; ++i) ctx().Step(1.0 / 60.0);
  }
  // From the home screen through the board into the first site of the minigame.
  void EnterFirstSite() {
    ASSERT_TRUE(TapWhenReady("Canvas/Home/Pnl/BtnDailyChallenge"));
    ASSERT_TRUE(RunUntil([this] { return !board()->dailyRooms.empty(); }, 3));
    Run(1);
    auto* tile = board()->dailyRooms[0]->childDailyChallenges[0].get();
    tile->OnButtonSelectClick();
    tile->OnButtonSelectClick();
    ASSERT_TRUE(
        RunUntil([] { return Nolu::Minigame::instance() && Nolu::Minigame::instance()->currentPlaySite; }, 5))
        << LogDump();
    Run(0.5);
  }
  void TapButton(Engine::GameObject* button) {
    Engine::Vector2 at = Engine::RectTransformUtility::ScreenCenter(button->rectTransform());
    Finger(at, 0);
    Finger(at, 2);
  }
  // Every belt item onto the shelf, left to right.
  void FillTheShelf() {
    Nolu::Site* site = Nolu::Minigame::instance()->currentPlaySite.get();
    Engine::Transform* shelf = site->transform()->Find("Graphics/Shelf");
    auto* area = shelf->gameObject()->GetComponent<Nolu::Area>();
    int x = 0;
    std::vector<Engine::Ref<Nolu::Draggable>> items(site->availableItems.begin(), site->availableItems.end());
    for (auto& item : items) {
      if (!item) continue;
      int w = item->stats.sizeId.x;
      Engine::Vector3 local;
      area->GetLocalPosById(Engine::Vector2(static_cast<float>(x + (w - 1) / 2), 0), local);
      DragAndDrop(item->transform()->position(), shelf->TransformPoint(local));
      x += w;
    }
  }
  // Taps the object once it is shown and takes a finger.
  ::testing::AssertionResult TapObjectWhenReady(const std::function<Engine::GameObject*()>& find, double seconds = 5) {
    Engine::GameObject* target = nullptr;
    bool ok = RunUntil(
        [&] {
          target = find();
          // Over the minigame its own event system takes the finger, the game's is off.
          if (!target || !target->activeInHierarchy()) return false;
          auto* button = target->GetComponent<Scripts::Utils::MyButton>();
          return !button || (button->IsInteractable() && button->canClick);
        },
        seconds);
    if (!ok) return ::testing::AssertionFailure() << "not ready within " << seconds << " s";
    Run(0.6);
    TapButton(target);
    return ::testing::AssertionSuccess();
  }
};

TEST_F(BoardPlay, SettingsRestartReplaysTheSiteAndHomeLeavesTheMinigame) {
  StartAt({4, 300, 0}, DateTime::At(2026, 6, 1, 10, 0));
  EnterFirstSite();
  Nolu::Minigame* game = Nolu::Minigame::instance();
  ASSERT_NE(game, nullptr);
  std::shared_ptr<Nolu::SiteData> first = game->currentPlaySite->siteData();
  // The game's settings button is still a finger away over the minigame.
  TapButton(Engine::GameObject::Find(Path::kSettingButton));
  Run(0.5);
  EXPECT_TRUE(hub()->UISetting()->pnlSetting->activeInHierarchy());
  hub()->UISetting()->OnButtonCloseClick();
  Run(0.5);
  // Restart while the minigame is in use: the same site again, nothing of the room or the gold.
  hub()->UISetting()->Restart();
  ASSERT_TRUE(RunUntil([game, first] { return game->currentPlaySite && game->currentPlaySite->siteData() != first; },
                       2))
      << LogDump();
  EXPECT_EQ(game->minigameData->currentPlayRoomData->siteDatas.Count(), 1);
  EXPECT_EQ(m()->Gold(), 300);
  EXPECT_TRUE(board()->isPlaying);
  // Home: the minigame's scene goes, the home screen and the game's input come back.
  hub()->UISetting()->GoHome();
  ASSERT_TRUE(RunUntil([] { return Engine::SceneManager::Get().GetSceneByName("Minigame") == nullptr; }, 3));
  ASSERT_TRUE(RunUntil([this] { return InputOn() && !board()->isPlaying; }, 3));
  EXPECT_TRUE(Active("Canvas/Home/Pnl"));
  EXPECT_EQ(m()->Gold(), 300);
}

TEST_F(BoardPlay, ASiteWonFromTheBoardMarksTheDayAndPaysOnTheWayHome) {
  StartAt({3, 200, 0}, DateTime::At(2026, 6, 1, 10, 0));
  EnterFirstSite();
  Nolu::Minigame* game = Nolu::Minigame::instance();
  Nolu::Site* site = game->currentPlaySite.get();
  EXPECT_EQ(site->itemId, "shelf");
  Pictures::Shot(dir_, "minigame_site");

  FillTheShelf();
  ASSERT_TRUE(game->levelCompleteUI->gameObject()->activeSelf()) << LogDump();
  EXPECT_TRUE(game->timeCounter->started);
  const int bonus = game->levelCompleteUI->bonusReward;
  Run(0.5);
  {
    auto shot = Pictures::Shot(dir_, "minigame_result");
    Engine::GameObject* collect = game->levelCompleteUI->phase1->transform()->Find("Popup/BtnCollect")->gameObject();
    auto p = Engine::UIScript::ScreenPointOf(collect);
    ASSERT_TRUE(p);
    EXPECT_TRUE(Pictures::Greenish(shot->GetPixel(static_cast<int>(p->x) - 60, static_cast<int>(p->y))));
  }

  EXPECT_FALSE(board()->IsDone());
  TapButton(game->levelCompleteUI->phase1->transform()->Find("Popup/BtnCollect")->gameObject());
  // Done at collect time, before any coin.
  EXPECT_TRUE(board()->IsDone());
  ASSERT_TRUE(RunUntil([game] { return game->levelCompleteUI->phase2->gameObject()->activeInHierarchy(); }, 3));
  Run(0.5);
  TapButton(game->levelCompleteUI->phase2->transform()->Find("Popup/BtnContinue")->gameObject());
  Run(1.7);
  EXPECT_EQ(m()->Gold(), 200 + bonus);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), 200 + bonus);
  // Out of the minigame and home, with the game's input and view back.
  ASSERT_TRUE(RunUntil([] { return Engine::SceneManager::Get().GetSceneByName("Minigame") == nullptr; }, 5))
      << LogDump();
  ASSERT_TRUE(RunUntil([this] { return InputOn(); }, 3));
  EXPECT_FALSE(board()->isPlaying);
  EXPECT_TRUE(Active("Canvas/Home/Pnl"));
  EXPECT_EQ(m()->Gold(), 200 + bonus);
  EXPECT_TRUE(board()->IsDone());
  // The site is saved as finished.
  auto stored = Nolu::SaveLoadSystem::Load<Nolu::MinigameData>("MinigameData");
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->currentPlayRoomData->siteDatas.Count(), 1);
  EXPECT_TRUE(stored->currentPlayRoomData->siteDatas[0]->completed);
}

// A quit while the won coins fly: the next start has them, once.
TEST_F(BoardPlay, aQuitWhileTheCoinsFlyKeepsThemOnce) {
  StartAt({3, 200, 0}, DateTime::At(2026, 6, 1, 10, 0));
  EnterFirstSite();
  FillTheShelf();
  Engine::Ref<Nolu::LevelCompleteUI> ui(Nolu::Minigame::instance()->levelCompleteUI.get());
  ASSERT_TRUE(ui->gameObject()->activeSelf()) << LogDump();
  ASSERT_TRUE(TapObjectWhenReady([ui] { return ui ? ui->phase1->transform()->Find("Popup/BtnCollect")->gameObject() : nullptr; }));
  ASSERT_TRUE(TapObjectWhenReady([ui] {
    return ui && ui->phase2->gameObject()->activeInHierarchy() ? ui->phase2->transform()->Find("Popup/BtnContinue")->gameObject()
                                                               : nullptr;
  }));
  const int bonus = ui->bonusReward;
  ASSERT_GT(bonus, 0);
  Run(0.5);
  Relaunch();
  EXPECT_EQ(m()->Gold(), 200 + bonus);
  Run(3);
  EXPECT_EQ(m()->Gold(), 200 + bonus) << "nothing comes a second time";
}

// The settings' restart while "Ads in 3..." counts: the replayed site waits for its own first
// drop, with no step of the old play's loop left to resume its countdown.
TEST_F(BoardPlay, aRestartDuringTheAdsInCountLeavesTheReplayWaitingForItsFirstDrop) {
  StartAt({4, 300, 0}, DateTime::At(2026, 6, 1, 10, 0));
  EnterFirstSite();
  Nolu::Minigame* game = Nolu::Minigame::instance();
  game->timeShowInter = 3;
  Nolu::Site* site = game->currentPlaySite.get();
  Engine::Transform* shelf = site->transform()->Find("Graphics/Shelf");
  Engine::Vector3 local;
  shelf->gameObject()->GetComponent<Nolu::Area>()->GetLocalPosById(Engine::Vector2(0, 0), local);
  DragAndDrop(site->availableItems[0]->transform()->position(), shelf->TransformPoint(local));
  ASSERT_TRUE(game->timeCounter->started);
  ASSERT_TRUE(RunUntil([game] { return game->adsIn->gameObject()->activeSelf(); }, 4));
  std::shared_ptr<Nolu::SiteData> first = site->siteData();
  ASSERT_TRUE(TapObjectWhenReady([] { return Engine::GameObject::Find(Path::kSettingButton); }, 1));
  ASSERT_TRUE(TapObjectWhenReady(
      [] { return Engine::GameObject::Find("Canvas/Setting/PnlSetting/Popup/BottomButton/BtnRestart"); }, 1));
  ASSERT_TRUE(RunUntil([game, first] { return game->currentPlaySite && game->currentPlaySite->siteData() != first; },
                       3))
      << LogDump();
  const float full = game->currentPlaySite->playTime;
  Run(6);
  EXPECT_FALSE(game->adsIn->gameObject()->activeSelf());
  EXPECT_FALSE(game->timeCounter->playing) << "no drop yet in the replay";
  EXPECT_FLOAT_EQ(game->timeCounter->remain, full);
  EXPECT_FALSE(Engine::Tween::IsTweening(Nolu::Minigame::kLoopTweenId));
}

// Both ways out of the minigame give the game's rooms their camera back: the next room is seen
// through the game's own main camera, which the room's taps are cast from.
TEST_F(BoardPlay, eitherWayOutOfTheMinigameGivesTheNextRoomItsCamera) {
  const char* ways[] = {"the settings' home", "the result's continue"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    TearDown();
    SetUp();
    StartAt({4, 100000, 0}, DateTime::At(2026, 6, 1, 10, 0));
    Engine::Scene* game = Engine::SceneManager::Get().GetSceneByName("GamePlayScreen");
    ASSERT_NE(game, nullptr);
    ASSERT_NE(Engine::Camera::main(), nullptr);
    Engine::GameObject* roomCamera = Engine::Camera::main()->gameObject();
    EnterFirstSite();
    EXPECT_FALSE(roomCamera->activeInHierarchy()) << "the room camera is off over the minigame";
    if (std::string(way) == ways[0]) {
      ASSERT_TRUE(TapObjectWhenReady([] { return Engine::GameObject::Find(Path::kSettingButton); }));
      ASSERT_TRUE(TapObjectWhenReady([] { return Engine::GameObject::Find("Canvas/Setting/PnlSetting/Popup/BottomButton/BtnHome"); }));
    } else {
      FillTheShelf();
      auto* result = Nolu::Minigame::instance()->levelCompleteUI.get();
      ASSERT_TRUE(result->gameObject()->activeSelf()) << LogDump();
      Engine::Ref<Nolu::LevelCompleteUI> ui(result);
      ASSERT_TRUE(TapObjectWhenReady([ui] { return ui ? ui->phase1->transform()->Find("Popup/BtnCollect")->gameObject() : nullptr; }));
      ASSERT_TRUE(TapObjectWhenReady([ui] { return ui && ui->phase2->gameObject()->activeInHierarchy() ? ui->phase2->transform()->Find("Popup/BtnContinue")->gameObject() : nullptr; }));
    }
    ASSERT_TRUE(RunUntil([] { return Engine::SceneManager::Get().GetSceneByName("Minigame") == nullptr; }, 5))
        << LogDump();
    ASSERT_TRUE(RunUntil([this] { return InputOn() && !board()->isPlaying && Active(Path::kPlay); }, 5));
    Run(1.5);
    // On to a room, the way a player goes.
    ASSERT_TRUE(OpenRoomSelection());
    ASSERT_TRUE(TapWhenReady(Path::Buy(1)));
    ASSERT_TRUE(EnterRoom());
    Engine::Camera* main = Engine::Camera::main();
    ASSERT_NE(main, nullptr) << "no camera sees the room";
    EXPECT_EQ(main->gameObject(), roomCamera);
    EXPECT_EQ(main->gameObject()->scene(), game);
    EXPECT_TRUE(main->isActiveAndEnabled());
  }
}

}  // namespace
}  // namespace ScreensTesting
