#pragma once
// The real game started headless from its first scene, with stored values set before the game
// scene starts, and a finger that taps the screens' buttons by their paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "frame/manager.h"
#include "minigame/minigame_data.h"
#include "minigame/save_load_system.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/runner/game_app.h"
#include "platform/runner/script_runner.h"
#include "platform/ui/text.h"
#include "screens/ui_controller.h"
#include "services/bridge_controller.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/no_network.h"

namespace ScreensTesting {

// Paths of the screens' objects in the game scene.
namespace Path {
inline const std::string kHome = "Canvas/Home";
inline const std::string kPlay = "Canvas/Home/Pnl/BtnPlay";
inline const std::string kPnlInGame = "Canvas/InGame/PnlInGame";
inline const std::string kTapToPlay = "Canvas/InGame/PnlInGame/Sample/BtnTapToPlay";
inline const std::string kBtnHint = "Canvas/InGame/PnlInGame/BtnHint";
inline const std::string kBtnClean = "Canvas/InGame/PnlInGame/BtnClean";
inline const std::string kHintOverlay = "Canvas/InGame/PnlInGame/Hint";
inline const std::string kPnlSelectRoom = "Canvas/SelectRoom/PnlSelectRoom";
inline const std::string kSkipAll = "Canvas/SelectRoom/ChatBox/BtnSkipAll";
inline const std::string kChatBox = "Canvas/SelectRoom/ChatBox";
inline std::string Offer(int n) { return "Canvas/SelectRoom/PnlSelectRoom/ButtonGroup/Btn" + std::to_string(n); }
inline std::string Buy(int n) { return Offer(n) + "/ButtonSelect"; }
inline const std::string kPopup = "Canvas/TicketPopup/PnlTicketPopup";
inline const std::string kClaim = "Canvas/TicketPopup/PnlTicketPopup/Popup/BtnClaim";
inline const std::string kClose = "Canvas/TicketPopup/PnlTicketPopup/Popup/BtnClose";
inline const std::string kRatePopup = "Canvas/RateUs/Popup";
inline const std::string kRateOk = "Canvas/RateUs/Popup/BtnOk";
inline const std::string kRateNotNow = "Canvas/RateUs/Popup/BtnNotNow";
inline const std::string kCurrency = "Canvas/TopBar/CurrencyGroup";
inline const std::string kSettingButton = "Canvas/TopBar/SettingButton";
inline const std::string kGoldCount = "Canvas/TopBar/CurrencyGroup/Gold/GoldCount";
inline const std::string kTicketCount = "Canvas/TopBar/CurrencyGroup/Ticket/TicketCount";
inline const std::string kToast = "Canvas/TextNotice/Txt";
inline const std::string kGuide = "Canvas/Guide/Guide";
}  // namespace Path

struct Stored {
  int level = 0;
  int gold = 0;
  int tickets = 0;
  // Today's daily bonus is still to be claimed (it then opens by itself from level 3).
  bool bonusOpen = false;
  // The daily challenge has never been played (its first-time hint then covers the hub from level
  // 3). With the game's own content it counts as played once unless this is set.
  bool challengeFirstTime = false;
};

class ScreensGame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestSupport::MakeTempDir("rr-screens");
    logCursor_ = Engine::LogCapture::Get().Count();
  }
  void TearDown() override {
    if (app_) app_->Shutdown();
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Starts the game with these stored values and runs until the hub has had its first frame.
  void Start(const Stored& s, int width = 540, int height = 960) {
    Engine::AppOptions o;
    o.headless = true;
    o.dataDir = dir_.string();
    o.seed = 11;
    o.width = width;
    o.height = height;
    // The screens are tested without ads over them: neither ad network fills.
    std::ofstream(dir_ / "sdk_settings.json") << R"({"mediation": {"fill": 0}, "second_network": {"fill": 0}})";
    o.contentDir = contentDir_;
    app_ = std::make_unique<Engine::GameApp>(o);
    ASSERT_TRUE(app_->Start());
    TestSupport::WithoutNetwork();
    // The game scene is not loaded yet: what it reads at its start is stored here.
    Engine::PlayerPrefs::SetInt("PlayerData.Level", s.level);
    Engine::PlayerPrefs::SetInt("PlayerData.Gold", s.gold);
    Engine::PlayerPrefs::SetInt("PlayerData.GoldBeforeBuyNewRoom", s.gold);
    Engine::PlayerPrefs::SetInt("PlayerData.Ticket", s.tickets);
    if (!s.bonusOpen) ClaimTodaysBonus();
    if (contentDir_.empty() && !s.challengeFirstTime) Nolu::SaveLoadSystem::Save(Nolu::MinigameData{}, "MinigameData");
    if (beforeGame_) beforeGame_();
    ASSERT_TRUE(ctx().RunUntil([] { return Scripts::UI::UIController::registered() != nullptr; }, 10)) << LogDump();
    hub_ = Scripts::UI::UIController::registered();
    ASSERT_TRUE(ctx().RunUntil([this] { return hub_->started(); }, 5));
    m_ = Scripts::Manager::registered();
    ASSERT_NE(m_, nullptr);
  }

  // Quits the game and starts it again on the same stored data.
  // `beforeGame` runs before the game scene starts, as the stored values' step of Start does.
  void Relaunch(const std::function<void()>& beforeGame = nullptr) {
    app_->Shutdown();
    app_.reset();
    Engine::AppOptions o;
    o.headless = true;
    o.dataDir = dir_.string();
    o.seed = 12;
    o.contentDir = contentDir_;
    o.width = 540;
    o.height = 960;
    app_ = std::make_unique<Engine::GameApp>(o);
    ASSERT_TRUE(app_->Start());
    TestSupport::WithoutNetwork();
    if (beforeGame) beforeGame();
    ASSERT_TRUE(ctx().RunUntil([] { return Scripts::UI::UIController::registered() != nullptr; }, 10));
    hub_ = Scripts::UI::UIController::registered();
    ASSERT_TRUE(ctx().RunUntil([this] { return hub_->started(); }, 5));
    m_ = Scripts::Manager::registered();
    ASSERT_NE(m_, nullptr);
  }

  // A services facade under its test switch: interstitials close at once and every rewarded
  // request is granted at once.
  Zelvane::Bridge::BridgeController* GrantingFacade() {
    // The first scene's facade is the one of the run; a second one would remove itself.
    if (auto* existing = Zelvane::Bridge::BridgeController::instance.get()) {
      existing->testGame = true;
      return existing;
    }
    Engine::GameObject* g = Engine::GameObject::Create("Bridge");
    auto* facade = g->AddComponent<Zelvane::Bridge::BridgeController>();
    facade->testGame = true;
    return facade;
  }

  // Today's daily bonus stored as claimed now, on the device clock.
  static void ClaimTodaysBonus();

  Engine::Context& ctx() { return app_->context(); }
  Scripts::Manager* m() { return m_; }
  Scripts::UI::UIController* hub() { return hub_; }

  void Run(double seconds) { ctx().RunFor(seconds); }
  bool RunUntil(const std::function<bool()>& pred, double seconds) { return ctx().RunUntil(pred, seconds); }

  // A finger press and release at the centre of the active object at `path`.
  ::testing::AssertionResult Tap(const std::string& path) {
    Engine::ScriptRunner runner(ctx());
    auto r = runner.RunText("tap " + path, "test");
    if (!r.ok) return ::testing::AssertionFailure() << r.error;
    return ::testing::AssertionSuccess();
  }
  // Runs until the object at `path` is active.
  ::testing::AssertionResult Until(const std::string& path, double seconds) {
    if (RunUntil([&] { return Active(path); }, seconds)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " did not show within " << seconds << " s";
  }
  // Taps once the object at `path` is shown and the screens take input again.
  ::testing::AssertionResult TapWhenReady(const std::string& path, double seconds = 8) {
    if (!RunUntil([&] { return Active(path) && InputOn() && !Moving(path) && Hittable(path) && Interactable(path); },
                  seconds))
      return ::testing::AssertionFailure() << path << " was not ready within " << seconds << " s";
    return Tap(path);
  }

  static Engine::GameObject* Find(const std::string& path) { return Engine::GameObject::Find(path); }
  static bool Active(const std::string& path) {
    Engine::GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }
  // The object (or one above it) is still scaling in.
  static bool Moving(const std::string& path);
  // A finger at the object's centre would land on it (nothing covers it).
  static bool Hittable(const std::string& path);
  // Its button, if it has one, takes presses (and is not locked after a press).
  static bool Interactable(const std::string& path);
  bool InputOn() const {
    auto* es = m_ ? m_->EventSystem() : nullptr;
    return es && es->enabled();
  }
  static std::string TextAt(const std::string& path) {
    Engine::GameObject* g = Engine::GameObject::Find(path);
    auto* t = g ? g->GetComponent<Engine::Text>() : nullptr;
    return t ? t->text() : std::string("<no text at " + path + ">");
  }

  // Home, play, through the clouds to room selection; at levels 1 to 4 the story is skipped.
  ::testing::AssertionResult OpenRoomSelection();
  // Runs until the offers have slid in and input is back.
  ::testing::AssertionResult OffersShown(double seconds = 8);
  // Waits for the target picture's tap-to-play button and taps it; true once room input is on.
  ::testing::AssertionResult EnterRoom(double seconds = 10);

  bool Logged(const std::string& text) const { return Engine::LogCapture::Get().Contains(text, logCursor_); }
  std::string LogDump() const {
    std::string out;
    for (auto& e : Engine::LogCapture::Get().Since(logCursor_)) out += e.text + "\n";
    return out;
  }

  std::filesystem::path dir_;
  // A content folder of the test's own (empty: the game's), and a step run once the stored values
  // are in, before the game scene starts (a pinned clock, a save file).
  std::string contentDir_;
  std::function<void()> beforeGame_;
  std::unique_ptr<Engine::GameApp> app_;
  Scripts::Manager* m_ = nullptr;
  Scripts::UI::UIController* hub_ = nullptr;
  size_t logCursor_ = 0;
};

}  // namespace ScreensTesting
