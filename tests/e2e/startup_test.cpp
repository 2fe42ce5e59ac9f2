// The real start-up from the first scene: the consent form on a fresh install, the loader, the
// services it waits for, the app-open advertisement at launch, and the tutorial room at level 0.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "frame/loading_manager.h"
#include "frame/manager.h"
#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/runner/game_app.h"
#include "platform/runner/script_runner.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/consent_form.h"
#include "platform/sdk/second_network_sdk.h"
#include "services/admob_controller.h"
#include "platform/ui/text.h"
#include "platform/web/host_lookup.h"
#include "services/bridge_controller.h"
#include "services/connect_internet_manager.h"
#include "services/ui_connection_error.h"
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
    Web::HostResolver::Get().UseStandIn([online](const std::string&) {
      Web::LookupResult r;
      r.resolved = online;
      if (!online) r.error = "Temporary failure in name resolution";
      return r;
    });
    cursor_ = LogCapture::Get().Count();
    EXPECT_TRUE(app_->Start());
    return *app_;
  }

  // Frames with a little real time between them (a slow look-up answers from a worker thread).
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
  // App-open advertisements put on screen in this launch, and the placement of the last.
  static int AppOpenShows() {
    auto calls = Sdk::SecondNetwork::Get().calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [](const std::string& c) { return c.rfind("Show app_open", 0) == 0; }));
  }
  static std::string AppOpenPlacement() {
    auto* facade = Zelvane::Bridge::BridgeController::instance.get();
    return facade && facade->Admob ? facade->Admob->placementAOA : "";
  }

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
  // The device was found online while the form was up, before the second network listened for
  // it: its app-open request is still made, so the loader does not wait out its time-out.
  EXPECT_GT(LoggedCount("Requesting App Open ad"), LoggedCount("Requesting App Open ad MAX"));
  EXPECT_FALSE(Logged("TIME OUT!"));
  // The first launch is below the launch count of the app-open advertisement (2).
  EXPECT_EQ(AppOpenShows(), 0);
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
  EXPECT_EQ(AppOpenShows(), 1);
  EXPECT_EQ(AppOpenPlacement(), "opengame_aoa");
  app_->Shutdown();
}

// A phone whose name look-ups answer late: the loader is at its services wait long before the
// connectivity check answers, and must not take the unanswered check for offline.
TEST_F(StartupTest, aLateConnectivityAnswerStillShowsTheLaunchAdvertisement) {
  Launch(true);
  PlayToTheRoom();
  app_->Shutdown();

  Launch(true);
  // Look-up threads may outlive the test: they share the gate, not the test.
  struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
  };
  auto gate = std::make_shared<Gate>();
  // A real look-up, on its worker thread, that takes its time.
  Web::HostResolver::Get().resolver = [gate](const std::string&) {
    std::unique_lock lock(gate->mutex);
    gate->cv.wait_for(lock, std::chrono::seconds(30), [&] { return gate->open; });
    Web::LookupResult r;
    r.resolved = true;
    return r;
  };
  auto openGate = [gate] {
    std::lock_guard lock(gate->mutex);
    gate->open = true;
    gate->cv.notify_all();
  };
  // Held until the loader has shown "100%" and analytics is ready: nothing else keeps it waiting.
  bool atTheWait = Pump([] {
    auto* net = ConnectInternetManager::instance.get();
    auto* facade = Zelvane::Bridge::BridgeController::instance.get();
    return net && net->checking() && facade && facade->isCheckFirebase && LoadingManager::instance &&
           LoadingManager::instance->txtProgress->text() == "100%";
  });
  for (int i = 0; i < 30 && atTheWait; ++i) app_->context().Step(1.0 / 60.0);
  EXPECT_FALSE(Logged("isOnline")) << LogDump();
  openGate();
  ASSERT_TRUE(atTheWait) << LogDump();
  PlayToTheRoom();
  EXPECT_TRUE(Logged("isOnline: True"));
  EXPECT_EQ(AppOpenShows(), 1) << LogDump();
  EXPECT_EQ(AppOpenPlacement(), "opengame_aoa");
  app_->Shutdown();
}

TEST_F(StartupTest, theLaunchAdvertisementWaitsForTheLaunchCountFromRemoteConfiguration) {
  // Every value the facade reads, with the app-open advertisement from the third launch on.
  nlohmann::json values = {
      {"internetRequire", "true"},      {"levelCheckInternet", "2"},  {"firstTime", "true"},
      {"levelAllowADS", "2"},           {"timeIntersitialDefault", "20"}, {"levelCountShowAds", "2"},
      {"showAdsIngame", "false"},       {"timeShowAdsIngame", "40"},  {"showadsAOA", "true"},
      {"countShowAOA", "3"},            {"taichithreshold", "0.02"},  {"timeRefreshBanner", "15"},
      {"timeRefreshNative", "15"},      {"levelAllowAdsBanner", "2"}, {"showadsNative", "true"},
      {"showBannerCollapAds", "true"},  {"showMrecAdS", "true"}};
  nlohmann::json file;
  for (auto& [key, value] : values.items()) file["android_" + key] = value;
  std::ofstream(dir_ / "remote_config.json") << file.dump();
  for (int launch = 1; launch <= 3; ++launch) {
    SCOPED_TRACE(launch);
    Launch(true);
    PlayToTheRoom();
    EXPECT_EQ(PlayerPrefs::GetInt("Amount_Open"), launch);
    EXPECT_EQ(PlayerPrefs::GetInt("aoa_show"), 3);
    EXPECT_EQ(AppOpenShows(), launch >= 3 ? 1 : 0);
    app_->Shutdown();
  }
}

TEST_F(StartupTest, anOfflineStartFailsConsentQuietlyAndStillReachesTheGame) {
  Launch(false);
  PlayToTheRoom();
  EXPECT_TRUE(Logged("Consent information update failed"));
  EXPECT_FALSE(PlayerPrefs::HasKey("googleconsent"));
  EXPECT_TRUE(Logged("isOnline: False"));
  EXPECT_FALSE(Logged("TIME OUT!"));
  EXPECT_EQ(AppOpenShows(), 0);
  EXPECT_EQ(ConsentCalls(), std::vector<std::string>{"Update tagForUnderAgeOfConsent=false"});
  app_->Shutdown();

  // Back online, the next start asks again.
  Launch(true);
  PlayToTheRoom();
  EXPECT_EQ(PlayerPrefs::GetInt("googleconsent"), 1);
  app_->Shutdown();
}

// Offline from the configured level on (2 by default), the no-internet panel covers the game; its
// retry finds the network once it is back and the panel goes. Below that level nothing shows.
TEST_F(StartupTest, anOfflineStartFromTheLevelShowsTheNoInternetPanelUntilARetryFindsTheNetwork) {
  const std::string panel = "Mirel/Canvas/ConnectionError/PnlConnectionError";
  struct Case {
    int level;
    bool shown;
  } cases[] = {{1, false}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    TearDown();
    SetUp();
    Launch(false);
    // Stored before the game scene starts, as an earlier run would have left it.
    PlayerPrefs::SetInt("googleconsent", 1);
    PlayerPrefs::SetInt("PlayerData.Level", c.level);
    ASSERT_TRUE(Pump([] { return Scripts::Manager::registered() != nullptr; })) << LogDump();
    ASSERT_TRUE(Pump([this] { return LoggedCount("wifiStatus: ") >= 1; })) << LogDump();
    ASSERT_TRUE(Pump([] { return FindObjectOfType<Mirel::UIConnectionError>() != nullptr; })) << "no panel in the game";
    auto* connection = FindObjectOfType<Mirel::UIConnectionError>();
    GameObject* shown = connection->pnlConnectionError.get();
    ASSERT_EQ(shown, GameObject::Find("Mirel/Canvas/ConnectionError")->transform()->Find("PnlConnectionError")->gameObject());
    // Well before the next check, 15 s on.
    EXPECT_EQ(Pump([shown] { return shown->activeInHierarchy(); }, 4 * 60), c.shown);
    if (!c.shown) continue;
    // The network comes back; the retry button finds it.
    Web::HostResolver::Get().UseStandIn([](const std::string&) {
      Web::LookupResult r;
      r.resolved = true;
      return r;
    });
    ScriptRunner runner(app_->context());
    auto tapped = runner.RunText("tap " + panel + "/Dialog/BtnTryAgain", "test");
    ASSERT_TRUE(tapped.ok) << tapped.error;
    EXPECT_TRUE(Pump([shown] { return !shown->activeInHierarchy(); })) << LogDump();
  }
}

