// The real start-up from the first scene: the consent form on a fresh install, the loader, the
// services it waits for, the app-open advertisement at launch, and the tutorial room at level 0.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frame/loading_manager.h"
#include "frame/manager.h"
#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/runner/game_app.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/consent_form.h"
#include "platform/ui/text.h"
#include "platform/web/host_lookup.h"
#include "services/bridge_controller.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TestSupport::MakeTempDir("rr-startup"); }
  void TearDown() override {
    app_.reset();
    Application::SetInternetReachability(Application::NetworkReachability::ReachableViaLocalAreaNetwork);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // One launch on the test's data folder. Host look-ups answer at once: found when online.
  GameApp& Launch(bool online) {
    app_.reset();
    AppOptions o;
    o.headless = true;
    o.dataDir = dir_.string();
    o.seed = 11;
    app_ = std::make_unique<GameApp>(o);
    Application::SetInternetReachability(online ? Application::NetworkReachability::ReachableViaLocalAreaNetwork
                                                : Application::NetworkReachability::NotReachable);
    Web::HostResolver::Get().resolver = [online](const std::string&) {
      Web::LookupResult r;
      r.resolved = online;
      if (!online) r.error = "Temporary failure in name resolution";
      return r;
    };
    cursor_ = LogCapture::Get().Count();
    EXPECT_TRUE(app_->Start());
    return *app_;
  }

  // Frames with a little real time between them (the look-ups answer from a worker thread).
  bool Pump(const std::function<bool()>& pred, int maxFrames = 60 * 40) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      app_->context().Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return pred();
  }

  static Scripts::Manager* GameManager() {
    Scripts::Manager* m = Scripts::Manager::registered();
    return m && m->currentLevelObject ? m : nullptr;
  }
  bool Logged(const std::string& text) const { return LogCapture::Get().Contains(text, cursor_); }
  size_t LoggedCount(const std::string& text) const { return LogCapture::Get().CountOf(text, cursor_); }
  std::string LogDump() const {
    std::string out;
    for (auto& e : LogCapture::Get().Since(cursor_)) out += e.text + "\n";
    return out;
  }
  const std::vector<std::string>& ConsentCalls() { return Sdk::Consent::ConsentInformation::Get().calls(); }

  // Runs a launch to the tutorial room; false (with the log) when it does not get there.
  void PlayToTheRoom() {
    ASSERT_TRUE(Pump([] { return GameManager() != nullptr; })) << LogDump();
    Scripts::Manager* m = GameManager();
    EXPECT_EQ(SceneManager::Get().GetActiveScene()->name(), "GamePlayScreen");
    EXPECT_EQ(m->CurrentLevel(), 0);
    EXPECT_EQ(m->currentRoom, &m->firstLevel);
    EXPECT_TRUE(Logged("Active!"));
  }

  std::filesystem::path dir_;
  std::unique_ptr<GameApp> app_;
  size_t cursor_ = 0;
};

TEST_F(StartupTest, aFreshInstallAsksForConsentThenLoadsThroughTheLoaderIntoTheTutorialRoom) {
  Launch(true);
  // The form comes first; the loader shows "0%" and waits for the consent step to end.
  ASSERT_TRUE(Pump([] { return GameObject::Find("Consent Form") != nullptr; })) << LogDump();
  ASSERT_TRUE(LoadingManager::instance);
  EXPECT_EQ(LoadingManager::instance->txtProgress->text(), "0%");
  EXPECT_FALSE(PlayerPrefs::HasKey("googleconsent"));
  // Answered by the headless run; consent is stored before the loader starts.
  ASSERT_TRUE(Pump([] { return PlayerPrefs::HasKey("googleconsent"); })) << LogDump();
  EXPECT_EQ(PlayerPrefs::GetInt("googleconsent"), 1);
  EXPECT_FALSE(Logged("isOnline"));
  ASSERT_TRUE(Pump([] { return LoadingManager::instance && LoadingManager::instance->txtProgress->text() != "0%"; }));
  PlayToTheRoom();
  EXPECT_EQ(ConsentCalls(), (std::vector<std::string>{"Update tagForUnderAgeOfConsent=false", "LoadForm", "Show",
                                                      "Consent"}));
  EXPECT_TRUE(Logged("isOnline: True"));
  EXPECT_EQ(PlayerPrefs::GetInt("Amount_Open"), 1);
  EXPECT_EQ(LoggedCount("Active!"), 1u);
  // The run-long services came through the scene change; the loader did not.
  EXPECT_TRUE(Zelvane::Bridge::BridgeController::instance);
  EXPECT_FALSE(LoadingManager::instance);
  app_->Shutdown();
}

TEST_F(StartupTest, aLaterStartSkipsConsentAndCountsItsLaunch) {
  Launch(true);
  PlayToTheRoom();
  app_->Shutdown();

  Launch(true);
  PlayToTheRoom();
  EXPECT_TRUE(ConsentCalls().empty());
  EXPECT_EQ(GameObject::Find("Consent Form"), nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("Amount_Open"), 2);
  app_->Shutdown();
}

TEST_F(StartupTest, anOfflineStartFailsConsentQuietlyAndStillReachesTheGame) {
  Launch(false);
  PlayToTheRoom();
  EXPECT_TRUE(Logged("Consent information update failed"));
  EXPECT_FALSE(PlayerPrefs::HasKey("googleconsent"));
  EXPECT_TRUE(Logged("isOnline: False"));
  EXPECT_FALSE(Logged("TIME OUT!"));
  EXPECT_EQ(ConsentCalls(), std::vector<std::string>{"Update tagForUnderAgeOfConsent=false"});
  app_->Shutdown();

  // Back online, the next start asks again.
  Launch(true);
  PlayToTheRoom();
  EXPECT_EQ(PlayerPrefs::GetInt("googleconsent"), 1);
  app_->Shutdown();
}
