/*
 * Starts a headless game in a temporary data folder and steps it until a chosen screen is up and
 * still, ready to be drawn. Open picks a chain of steps for the screen: Start writes the settings
 * and stored values and waits for the hub and the manager, then the helpers wait for objects by
 * path and tap them. The steps are joined with &&, so the first failure ends the chain and leaves
 * its message in error(). Start has to come first, because it makes the game and sets the pointers
 * that the later steps use.
 */
#pragma once
// The real game started headless from its first scene, driven to one of its screens the way a
// player gets there: stored values set before the game scene starts, then taps on the screens'
// buttons once they are shown and take input. For benchmarks that need a screen as it is drawn.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "frame/manager.h"
#include "frame/my_button.h"
#include "minigame/minigame.h"
#include "minigame/minigame_data.h"
#include "minigame/save_load_system.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/runner/game_app.h"
#include "platform/runner/script_runner.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_script.h"
#include "room/room.h"
#include "screens/child_daily_challenge.h"
#include "screens/daily_dates.h"
#include "screens/daily_room.h"
#include "screens/ui_controller.h"
#include "screens/ui_daily_challenge.h"
#include "screens/ui_end.h"
#include "tests/support/no_network.h"

namespace BenchScreens {

enum class Screen { Home, RoomSelection, TargetWithStory, Room, End, DailyBonus, DailyChallenge, MinigameSite, Settings };

inline const char* Name(Screen s) {
  switch (s) {
    case Screen::Home: return "Home";
    case Screen::RoomSelection: return "RoomSelection";
    case Screen::TargetWithStory: return "TargetPictureWithStory";
    case Screen::Room: return "RoomBeingPlayed";
    case Screen::End: return "EndScreen";
    case Screen::DailyBonus: return "DailyBonus";
    case Screen::DailyChallenge: return "DailyChallengeBoard";
    case Screen::MinigameSite: return "MinigameSite";
    case Screen::Settings: return "Settings";
  }
  return "?";
}

class Driver {
 public:
  // The game shuts down before its data folder is removed. The error_code form of remove_all
  // reports a failed removal without throwing, which matters in a destructor.
  ~Driver() {
    if (app_) app_->Shutdown();
    app_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  // Starts the game at this size and drives it to `screen`; false (with `error`) when a step fails.
  bool Open(Screen screen, int width, int height) {
    // The first four arguments of Start are level, gold, tickets and whether the daily bonus is
    // left open. Times are limits or waits in game seconds.
    switch (screen) {
      case Screen::Home:
        return Start(6, 900, 2, false, width, height) && Run(1.5);
      case Screen::RoomSelection:
        return Start(6, 900, 2, false, width, height) && OpenRoomSelection();
      case Screen::TargetWithStory:
        // A first start: the tutorial room's target picture with the story bar over it.
        return Start(0, 0, 0, false, width, height) && Until(kSkipAll, 10) && Settled(kSkipAll, 5) && Run(1);
      case Screen::Room:
        return Start(6, 900, 2, false, width, height) && BuyAndEnter() && Run(1.5);
      case Screen::End:
        // FinishRoom only opens the end panel, so its two buttons are waited for here, one after
        // the other, for up to 16 and 4 seconds.
        return Start(6, 3000, 0, false, width, height) && BuyAndEnter() && Run(0.8) && FinishRoom() &&
               Settled(kPnlEnd + "/Popup/BtnMore", 16) && Settled(kPnlEnd + "/Popup/BtnEnough", 4) && Run(0.3);
      case Screen::DailyBonus:
        // No tap is needed: with the bonus left unclaimed, its panel is expected to come up by
        // itself.
        return Start(6, 900, 2, true, width, height) && Settled(kBonus + "/ButtonTap", 4) && Run(0.3);
      case Screen::DailyChallenge:
        return Start(6, 900, 2, false, width, height) && TapWhenReady(kChallengeButton) &&
               Settled(kBoard + "/Title", 3) && Run(1.2);
      case Screen::MinigameSite:
        return Start(6, 900, 2, false, width, height) && EnterFirstSite() && Run(1);
      case Screen::Settings:
        // This settings panel is reached from inside a room, so a room is bought and entered
        // first.
        return Start(6, 900, 2, false, width, height) && BuyAndEnter() && TapWhenReady(kSettingButton) &&
               Settled("Canvas/Setting/PnlSetting/Popup/BtnClose", 2) && Run(0.5);
    }
    return Fail("unknown screen");
  }

  // Dereferences app_, so it may be called only after Start has made the game.
  Engine::Context& ctx() { return app_->context(); }
  const std::string& error() const { return error_; }

 private:
  // Paths are looked up again at each use, so no pointer is kept to an object the game may destroy
  // meanwhile.
  inline static const std::string kPlay = "Canvas/Home/Pnl/BtnPlay";
  inline static const std::string kSkipAll = "Canvas/SelectRoom/ChatBox/BtnSkipAll";
  inline static const std::string kTapToPlay = "Canvas/InGame/PnlInGame/Sample/BtnTapToPlay";
  inline static const std::string kPnlSelectRoom = "Canvas/SelectRoom/PnlSelectRoom";
  inline static const std::string kPnlEnd = "Canvas/End/PnlEnd";
  inline static const std::string kBonus = "Canvas/DailyBonus/PnlDailyBonus";
  inline static const std::string kBoard = "Canvas/DailyChallenge/PnlDailyChallenge";
  inline static const std::string kChallengeButton = "Canvas/Home/Pnl/BtnDailyChallenge";
  inline static const std::string kSettingButton = "Canvas/TopBar/SettingButton";
  // Offers count from 1: Offer(2) ends in "/ButtonGroup/Btn2".
  static std::string Offer(int n) { return kPnlSelectRoom + "/ButtonGroup/Btn" + std::to_string(n); }

  // The result is false in every case, so a step can end with "condition || Fail(text)" and the
  // text is built only when the condition fails.
  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }

  // The order matters: the settings file is written before the game is made, and the stored values
  // go in after app_->Start() but before the first RunUntil steps the game towards its scene.
  bool Start(int level, int gold, int tickets, bool bonusOpen, int width, int height) {
    std::random_device rd;
    // The random suffix keeps runs from sharing stored data.
    dir_ = std::filesystem::temp_directory_path() / ("rr-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    // No advertisement covers the screens: neither network fills.
    std::ofstream(dir_ / "sdk_settings.json") << R"({"mediation": {"fill": 0}, "second_network": {"fill": 0}})";
    Engine::AppOptions o;
    o.headless = true;
    o.seed = 11;
    o.dataDir = dir_.string();
    o.width = width, o.height = height;
    app_ = std::make_unique<Engine::GameApp>(o);
    if (!app_->Start()) return Fail("the game did not start");
    // Read by the game scene when it starts.
    Engine::PlayerPrefs::SetInt("PlayerData.Level", level);
    Engine::PlayerPrefs::SetInt("PlayerData.Gold", gold);
    Engine::PlayerPrefs::SetInt("PlayerData.GoldBeforeBuyNewRoom", gold);
    Engine::PlayerPrefs::SetInt("PlayerData.Ticket", tickets);
    // The same screens on every machine: no no-internet panel over them.
    TestSupport::WithoutNetwork();
    // Stores a claim stamped with the current time, so the bonus counts as taken. With bonusOpen
    // nothing is written and the new folder holds no claim.
    if (!bonusOpen)
      Engine::PlayerPrefs::SetString("PlayerData.DailyBonus", "{\"currentId\": 0, \"dateClaim\": \"" +
                                                                  Scripts::UI::DailyDate::NowText() +
                                                                  "\", \"isClaimed\": true, \"canSkip\": true}");
    // The daily challenge counts as played once, so its first-time hint stays away.
    Nolu::SaveLoadSystem::Save(Nolu::MinigameData{}, "MinigameData");
    // The hub can be registered before it has started, so the two states are waited for
    // separately.
    if (!ctx().RunUntil([] { return Scripts::UI::UIController::registered() != nullptr; }, 10))
      return Fail("the game scene did not load");
    hub_ = Scripts::UI::UIController::registered();
    if (!ctx().RunUntil([this] { return hub_->started(); }, 5)) return Fail("the screens did not start");
    m_ = Scripts::Manager::registered();
    return m_ != nullptr || Fail("no manager");
  }

  // Returns true so that a plain wait can stand in an && chain.
  bool Run(double seconds) {
    ctx().RunFor(seconds);
    return true;
  }
  static Engine::GameObject* Find(const std::string& path) { return Engine::GameObject::Find(path); }
  static bool Active(const std::string& path) {
    Engine::GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }
  // Something above the object is still scaling in.
  static bool Moving(const std::string& path) {
    Engine::GameObject* g = Find(path);
    if (!g) return false;
    // Multiplies the x and y scales from the object up to its canvas, leaving the canvas itself
    // out. A popup at 0.9 on both axes gives 0.81 and is moving; at 0.995 it gives about 0.99 and
    // is settled. An object whose resting scale is below the limit would never settle. A missing
    // object counts as still, so callers check Active first.
    float scale = 1;
    for (Engine::Transform* t = g->transform(); t && !t->gameObject()->GetComponent<Engine::Canvas>(); t = t->parent())
      scale *= std::fabs(t->localScale().x) * std::fabs(t->localScale().y);
    return scale < 0.98f;
  }
  // A finger at the object's centre lands on it, and its button takes presses.
  static bool Pressable(const std::string& path) {
    Engine::GameObject* g = Find(path);
    if (!Engine::UIScript::FingerReaches(g)) return false;
    auto* button = g->GetComponent<Engine::Selectable>();
    // An object without a Selectable needs only to be reachable. MyButton has a flag of its own,
    // canClick, which is checked besides IsInteractable.
    if (!button) return true;
    auto* mine = dynamic_cast<Scripts::Utils::MyButton*>(button);
    return button->IsInteractable() && (!mine || mine->canClick);
  }
  bool InputOn() const {
    auto* es = m_ ? m_->EventSystem() : nullptr;
    return es && es->enabled();
  }

  bool Until(const std::string& path, double seconds) {
    // Being shown is enough here; Settled also waits for the scaling to finish.
    return ctx().RunUntil([&] { return Active(path); }, seconds) || Fail(path + " did not show");
  }
  bool Settled(const std::string& path, double seconds) {
    return ctx().RunUntil([&] { return Active(path) && !Moving(path); }, seconds) || Fail(path + " did not settle");
  }
  // Goes through the script runner's tap command, and a failure carries the runner's own message.
  bool Tap(const std::string& path) {
    Engine::ScriptRunner runner(ctx());
    auto r = runner.RunText("tap " + path, "bench");
    return r.ok || Fail(r.error);
  }
  bool TapWhenReady(const std::string& path, double seconds = 8) {
    // All four must hold at the same moment. Active comes first because the later checks rely on
    // the object being there.
    bool ready = ctx().RunUntil([&] { return Active(path) && InputOn() && !Moving(path) && Pressable(path); }, seconds);
    return (ready || Fail(path + " was not ready")) && Tap(path);
  }

  bool OpenRoomSelection() {
    if (!TapWhenReady(kPlay)) return false;
    int level = m_->CurrentLevel();
    // At levels 1 to 4 the story has to be skipped before the offers can be reached; other levels
    // go straight on.
    if (level >= 1 && level <= 4 && !TapWhenReady(kSkipAll, 10)) return false;
    bool shown = ctx().RunUntil(
        [this] {
          // The second offer must be showing too, so a panel that is still filling is not taken as
          // ready. Then each offer that exists must be within 0.5 of x = 0: one at -300 is still
          // sliding, and a missing one is passed over.
          if (!Active(kPnlSelectRoom) || !Active(Offer(2)) || !InputOn()) return false;
          for (int n = 1; n <= 3; ++n)
            if (Engine::GameObject* o = Find(Offer(n)); o && std::fabs(o->transform()->localPosition().x) > 0.5f)
              return false;
          return true;
        },
        8);
    return shown || Fail("the room offers did not slide in");
  }
  bool BuyAndEnter() {
    if (!OpenRoomSelection() || !TapWhenReady(Offer(1) + "/ButtonSelect") || !TapWhenReady(kTapToPlay, 10)) return false;
    // The tap only starts play; the room takes input once readyToPlay is set.
    return ctx().RunUntil([this] { return m_->readyToPlay; }, 5) || Fail("room input did not come on");
  }
  // What room play does at its last complete press: its result in the counters, then the end screen.
  bool FinishRoom() {
    // Both the current room and its loaded object can be null.
    Scripts::Room* room = m_->currentRoom ? m_->currentRoom->room.get() : nullptr;
    if (!room) return Fail("no room");
    room->price = 1250;
    m_->goldReward = 500;
    m_->investment = 300;
    m_->completePercent = 92;
    hub_->UIEnd()->DisplayPanelEnd(true);
    return true;
  }
  bool EnterFirstSite() {
    if (!TapWhenReady(kChallengeButton)) return false;
    auto* board = hub_->UIDailyChallenge();
    // The tile below is read from dailyRooms[0], so the list must be filled first.
    if (!ctx().RunUntil([board] { return !board->dailyRooms.empty(); }, 3)) return Fail("the board has no rooms");
    ctx().RunFor(1);
    auto* tile = board->dailyRooms[0]->childDailyChallenges[0].get();
    if (!tile->btnSelect) return Fail("the first tile has no button");
    // The path comes from the live button, so the tile goes through the same readiness checks as
    // the fixed paths.
    std::string path = tile->btnSelect->transform()->GetPath();
    if (!TapWhenReady(path)) return false;
    // An instance alone is not enough: a site must also have been chosen in it.
    bool in = ctx().RunUntil([] { return Nolu::Minigame::instance() && Nolu::Minigame::instance()->currentPlaySite; }, 5);
    return in || Fail("no site was entered");
  }

  std::filesystem::path dir_;
  std::unique_ptr<Engine::GameApp> app_;
  // Not owned: both are set by Start and belong to the running game, so they are of no use once
  // app_ is gone. InputOn allows for a null m_.
  Scripts::Manager* m_ = nullptr;
  Scripts::UI::UIController* hub_ = nullptr;
  std::string error_;
};

}  // namespace BenchScreens
