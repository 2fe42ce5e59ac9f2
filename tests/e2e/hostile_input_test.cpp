// The whole game started on damaged, tampered and hostile inputs, one at a time, each put in its
// data folder (stored records, settings, save files) or served to it (remote values, web answers,
// pictures): it starts, reaches "Active!", plays on, and logs what it did about the input. Each
// case is its own test, so that one can be run alone under /usr/bin/time for its peak memory
// (bench/hostile_inputs_memory.sh). Each can also be prepared alone (RR_HOSTILE_PREPARE_ONLY=<folder>)
// for the game's own process to start on, with this process serving what it serves meanwhile.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "frame/loading_screen.h"
#include "frame/manager.h"
#include "minigame/minigame_data.h"
#include "platform/device/application.h"
#include "platform/engine/engine.h"
#include "platform/nrbf/writer.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/texture.h"
#include "platform/runner/game_app.h"
#include "platform/scene/scene_manager.h"
#include "platform/web/host_lookup.h"
#include "tests/services/local_http_server.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace Engine;

// Every remote value the facade reads, valid.
nlohmann::json RemoteValues() {
  nlohmann::json values = {
      {"internetRequire", "false"},   {"levelCheckInternet", "2"},      {"firstTime", "true"},
      {"levelAllowADS", "2"},         {"timeIntersitialDefault", "20"}, {"levelCountShowAds", "2"},
      {"showAdsIngame", "false"},     {"timeShowAdsIngame", "40"},      {"showadsAOA", "true"},
      {"countShowAOA", "3"},          {"taichithreshold", "0.02"},      {"timeRefreshBanner", "15"},
      {"timeRefreshNative", "15"},    {"levelAllowAdsBanner", "2"},     {"showadsNative", "true"},
      {"showBannerCollapAds", "true"}, {"showMrecAdS", "true"}};
  nlohmann::json out;
  for (auto& [key, value] : values.items()) out["android_" + key] = value;
  return out;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Save(const Nolu::MinigameData& data) {
  auto bytes = Nolu::ToNrbf(data);
  return std::string(bytes->begin(), bytes->end());
}

// What a case puts in the data folder (and the server it may use), and what the run must log.
struct Case {
  const char* name;
  std::function<void(const fs::path& dir, TestSupport::LocalHttpServer& server)> prepare;
  std::vector<std::string> logged;
  bool once = false;  // each of `logged` exactly once in the run
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"weekAtTheEndOfTheCalendar",
       [](const fs::path& dir, auto&) {
         PrefsStore::OpenFile((dir / kPrefsFileName).string())->SetString("FirstLoginWeek", "31/12/9999 10:00:00");
       },
       {"the stored FirstLoginWeek 31/12/9999 10:00:00 lies ahead of the clock"}},
      {"remoteValueNestedTooDeep",
       [](const fs::path& dir, auto&) {
         WriteFile(dir / "remote_config.json",
                   R"({"android_x": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
       },
       {"it nests deeper than 64 levels"}},
      {"dailyBonusDayBelowZero",
       [](const fs::path& dir, auto&) {
         auto store = PrefsStore::OpenFile((dir / kPrefsFileName).string());
         store->SetInt("PlayerData.Level", 3);
         store->SetString("PlayerData.DailyBonus",
                          R"({"currentId": -1, "dateClaim": "", "isClaimed": false, "canSkip": true})");
       },
       {"day -1 is not one of the seven"}},
      {"saveOfSitesInsideSites",
       [](const fs::path& dir, auto&) {
         Nolu::MinigameData data;
         auto outer = std::make_shared<Nolu::SiteData>("s0");
         data.currentPlayRoomData->PlayNewSite(outer);
         for (int i = 1; i < 1000; ++i) {
           auto inner = std::make_shared<Nolu::SiteData>("s" + std::to_string(i));
           outer->AddItemData(inner);
           outer = inner;
         }
         WriteFile(dir / "hollowby/MinigameData.wx", Save(data));
       },
       {"records nested too deep"}},
      {"saveOfFourMegabytes",
       [](const fs::path& dir, auto&) {
         WriteFile(dir / "hollowby/MinigameData.wx", std::string(4u << 20, '\x01'));
       },
       {"larger than any save"}},
      {"saveWithASiteThatIsNotThere",
       [](const fs::path& dir, auto&) {
         Nolu::MinigameData data;
         data.currentPlayRoomData->currentPlaySiteId = 2147483647;
         WriteFile(dir / "hollowby/MinigameData.wx", Save(data));
       },
       {"the current site 2147483647 is not one of the room's 0"}},
      {"throttledForEver",
       [](const fs::path& dir, TestSupport::LocalHttpServer& server) {
         server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
           res.status = 429;
           res.set_header("Retry-After", "9223372036854775807");
         });
         WriteFile(dir / "sdk_settings.json",
                   nlohmann::json{{"remote_config", {{"url", server.Url("/config")}}}}.dump());
       },
       {"Fetch throttled until "}},
      {"settingsOutOfBounds",
       [](const fs::path& dir, auto&) {
         WriteFile(dir / "sdk_settings.json", R"({"second_network": {"native_images": 2000000000},
                                                 "mediation": {"latency": 1e300, "show_seconds": 1e300},
                                                 "analytics": {"events_file": "../escaped.jsonl"}})");
       },
       {"second_network.native_images 2000000000", "analytics.events_file \"../escaped.jsonl\"",
        "mediation.latency 1e+300 is outside"}},
      {"remoteGapsOfZero",
       [](const fs::path& dir, auto&) {
         nlohmann::json values = RemoteValues();
         values["android_timeIntersitialDefault"] = "0";
         values["android_timeRefreshNative"] = "-15";
         WriteFile(dir / "remote_config.json", values.dump());
       },
       {"Remote value android_timeIntersitialDefault \"0\" is outside", "CanShowAdsIngame : "}},
      {"storedDatesAhead",
       [](const fs::path& dir, auto&) {
         auto store = PrefsStore::OpenFile((dir / kPrefsFileName).string());
         store->SetString("FirstLoginDay", "01/01/2099 09:00:00");
         store->SetString("FirstLoginWeek", "not a date");
         store->SetInt("DailyBonusTracking", 2);
         store->SetString("LastDateTracking", "1/1/2099 9:00:00 AM");
       },
       {"the stored FirstLoginDay 01/01/2099 09:00:00 lies ahead", "Không thể Parse string time(not a date)",
        "the stored LastDateTracking \"1/1/2099 9:00:00 AM\" lies ahead of the clock"}},
      {"levelStoredAsText",
       [](const fs::path& dir, auto&) {
         auto store = PrefsStore::OpenFile((dir / kPrefsFileName).string());
         store->SetString("PlayerData.Level", "4");
         store->SetString("PlayerData.Data", R"({"levels": [{"done": true}, {"done": true}, {"done": false}]})");
       },
       {"The stored level does not read; it is taken from the rooms-done list: 3"}},
      {"damagedSave",
       [](const fs::path& dir, auto&) { WriteFile(dir / "hollowby/MinigameData.wx", "not a stream"); },
       {"\"MinigameData\" does not hold a readable save: not a serialisation stream"}, true},
      {"pictureOfTenGigapixels",
       [](const fs::path& dir, TestSupport::LocalHttpServer& server) {
         Texture2D pixel(1, 1);
         std::string png = (dir / "pixel.png").string();
         pixel.SavePng(png);
         std::ifstream in(png, std::ios::binary);
         std::string bytes((std::istreambuf_iterator<char>(in)), {});
         for (int i = 0; i < 4; ++i) bytes[16 + i] = bytes[20 + i] = static_cast<char>(i == 1 ? 0x01 : 0);
         bytes[18] = bytes[22] = static_cast<char>(0x86);  // 100000 = 0x000186A0
         bytes[19] = bytes[23] = static_cast<char>(0xA0);
         server.Get("/huge.png", [bytes](const httplib::Request&, httplib::Response& res) {
           res.set_content(bytes, "image/png");
         });
         nlohmann::json values = RemoteValues();
         const std::string map = nlohmann::ordered_json{{"com.maker.a", {server.Url("/huge.png")}}}.dump();
         for (const char* key : {"android_iconUrls", "android_videoUrls", "android_bannerUrls"}) values[key] = map;
         for (const char* key : {"enableCrossPromotion", "menuShowIcon", "endgameShowIcon", "startShowVideo",
                                 "endgameShowVideo", "settingShowBanner", "endgameShowBanner"})
           values[std::string("android_") + key] = "true";
         WriteFile(dir / "remote_config.json", values.dump());
       },
       {"the picture is 100000x100000 pixels"}},
  };
  return cases;
}

class HostileInput : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { dir_ = TestSupport::MakeTempDir("rr-hostile"); }
  void TearDown() override {
    app_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  GameApp& Launch() {
    app_.reset();
    AppOptions o;
    o.headless = true;
    o.dataDir = dir_.string();
    o.seed = 5;
    app_ = std::make_unique<GameApp>(o);
    Web::HostResolver::Get().UseStandIn([](const std::string&) {
      Web::LookupResult r;
      r.resolved = true;
      return r;
    });
    cursor_ = LogCapture::Get().Count();
    EXPECT_TRUE(app_->Start());
    return *app_;
  }
  bool Pump(const std::function<bool()>& pred, int maxFrames = 60 * 60) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      app_->context().Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return pred();
  }
  bool Logged(const std::string& text) const { return LogCapture::Get().Contains(text, cursor_); }
  std::string LogDump() const {
    std::string out;
    for (auto& e : LogCapture::Get().Since(cursor_)) out += e.text + "\n";
    return out;
  }
  // The game scene is up with its manager, whatever the level.
  static bool InTheGame() {
    Scene* active = SceneManager::Get().GetActiveScene();
    return active && active->name() == "GamePlayScreen" && Scripts::Manager::registered();
  }

  fs::path dir_;
  std::unique_ptr<GameApp> app_;
  size_t cursor_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Inputs, HostileInput, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(HostileInput, theGameStartsReachesActiveAndPlaysOn) {
  TestSupport::LocalHttpServer server;
  // For the memory script: the data folder alone, for the game itself to start on.
  if (const char* only = std::getenv("RR_HOSTILE_PREPARE_ONLY")) {
    GetParam().prepare(only, server);
    // For a run of the game's own process on the folder (tools/hostile_start_check.py): this
    // server answers it until "<folder>.done" appears, a minute at most; "<folder>.ready" says
    // the folder is ready.
    if (std::getenv("RR_HOSTILE_SERVE")) {
      const std::string folder(only);
      std::ofstream(folder + ".ready").put('\n');
      for (int i = 0; i < 600 && !fs::exists(folder + ".done"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A server let go before it listens never stops: one request makes sure it does.
    httplib::Client("127.0.0.1", server.port()).Get("/");
    GTEST_SKIP() << "prepared in " << only;
  }
  GetParam().prepare(dir_, server);
  // The consent form of a first start is answered as the headless run does.
  Launch();
  ASSERT_TRUE(Pump([&] { return Logged("Active!"); })) << LogDump();
  ASSERT_TRUE(Pump([] { return InTheGame(); })) << LogDump();
  // Plays on: ten seconds of game time after the scene came up, with whatever that level shows.
  for (int i = 0; i < 600; ++i) {
    app_->context().Step(1.0 / 60.0);
    if (i % 60 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(InTheGame());
  for (const std::string& text : GetParam().logged) {
    EXPECT_TRUE(Logged(text)) << text << "\n" << LogDump();
    if (GetParam().once) EXPECT_EQ(LogCapture::Get().CountOf(text, cursor_), 1u) << text;
  }
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escaped.jsonl"));
  app_->Shutdown();
}

// A preferences file another program holds locked for writing: the run neither waits for it nor
// loses what it sets, and the next start has it.
TEST(HostileStore, aLockedPreferencesFileHoldsUpNothingAndLosesNothing) {
  fs::path dir = TestSupport::MakeTempDir("rr-locked");
  { PrefsStore::OpenFile((dir / kPrefsFileName).string())->SetInt("Amount_Open", 4); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / kPrefsFileName).string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  size_t cursor = LogCapture::Get().Count();
  {
    AppOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    GameApp app(o);
    Web::HostResolver::Get().UseStandIn([](const std::string&) {
      Web::LookupResult r;
      r.resolved = true;
      return r;
    });
    ASSERT_TRUE(app.Start());
    for (int i = 0; i < 60 * 60 && !LogCapture::Get().Contains("Active!", cursor); ++i) {
      app.context().Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(LogCapture::Get().Contains("Active!", cursor));
    EXPECT_EQ(PlayerPrefs::GetInt("Amount_Open"), 5);
    EXPECT_EQ(LogCapture::Get().CountOf("locked by another program", cursor), 1u);
    app.Shutdown();
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  auto store = PrefsStore::OpenFile((dir / kPrefsFileName).string());
  EXPECT_EQ(store->GetInt("Amount_Open"), 5);
  EXPECT_TRUE(store->HasKey("FirstLoginDay"));
  store.reset();
  fs::remove_all(dir);
}

}  // namespace

namespace {

// A room template that does not build used to keep the loading screen up for good: the room is
// skipped with an error (the tutorial counts as passed) and the home screen comes.
TEST(HostileContent, aRoomThatCannotBuildIsSkippedAndTheGamePlaysOn) {
  fs::path dir = TestSupport::MakeTempDir("rr-broken-room");
  const std::string previous = Application::contentPath();
  fs::copy(std::string(RR_SOURCE_DIR) + "/content", dir / "content", fs::copy_options::recursive);
  WriteFile(dir / "content/Resources/Rooms/Tutorial.json", R"({"name": "RoomTutorial", "components": [)");
  Application::SetContentPath((dir / "content").string());
  size_t cursor = LogCapture::Get().Count();
  {
    AppOptions o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    GameApp app(o);
    ASSERT_TRUE(app.Start());
    auto manager = [] { return Scripts::Manager::registered(); };
    for (int i = 0; i < 60 * 60 && !LogCapture::Get().Contains("the room is skipped", cursor); ++i) {
      app.context().Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(LogCapture::Get().ContainsAt(
        LogLevel::Error, "LoadLevel: the room template Rooms/Tutorial cannot be built; the room is skipped", cursor));
    for (int i = 0; i < 300; ++i) app.context().Step(1.0 / 60.0);
    ASSERT_TRUE(manager());
    EXPECT_EQ(manager()->CurrentLevel(), 1);
    EXPECT_FALSE(manager()->GetLoadingScreen()->GetStatus()) << "the loading screen is down";
    GameObject* home = GameObject::Find("Canvas/Home");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->activeInHierarchy());
    app.Shutdown();
  }
  Application::SetContentPath(previous);
  fs::remove_all(dir);
}

}  // namespace
