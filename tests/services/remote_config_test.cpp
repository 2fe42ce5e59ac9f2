/*
 * Follows remote values from the SDK's fetch to the settings the facade returns, and checks the
 * limits placed on values, server answers and settings files. A typical test writes the answer
 * first, then calls StartAndFetch, which creates the facade and the remote component, waits for
 * the outcome to be logged and gives activation time to finish. Values are applied in a fixed
 * order: unreadable text ends the reading there, while a readable number out of range is skipped
 * and the reading goes on. Tests therefore look at the settings on both sides of a bad value and
 * at whether the cross promotion hook ran, which happens only after a complete reading. Settings
 * persist in PlayerPrefs, so tests that try several values renew the world between them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fstream>
#include <sstream>

#include "platform/content/content_loader.h"
#include "platform/prefs/player_prefs.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/remote_config_sdk.h"
#include "platform/web/link_opener.h"
#include "tests/services/services_fixture.h"

using Engine::PlayerPrefs;
using Engine::Sdk::ConfigValue;
using Zelvane::Bridge::BridgeController;

namespace {

// Every remote key the facade reads, with values that differ from the defaults.
nlohmann::json FullConfig() {
  // Every element is a pair that starts with a string, which is what makes the JSON library build
  // an object from this list rather than an array. All values are text, as ConfigValue does the
  // conversion, and the switches use several spellings of true and false on purpose.
  return {
      {"android_internetRequire", "false"}, {"android_levelCheckInternet", "5"},
      {"android_firstTime", "0"},           {"android_levelAllowADS", "4"},
      {"android_timeIntersitialDefault", "30"}, {"android_levelCountShowAds", "7"},
      {"android_showAdsIngame", "true"},    {"android_timeShowAdsIngame", "55"},
      {"android_showadsAOA", "off"},        {"android_countShowAOA", "3"},
      {"android_taichithreshold", "0.05"},  {"android_timeRefreshBanner", "25"},
      {"android_timeRefreshNative", "35"},  {"android_levelAllowAdsBanner", "6"},
      {"android_showadsNative", "no"},      {"android_showBannerCollapAds", "n"},
      {"android_showMrecAdS", "f"},
  };
}

}  // namespace

TEST(ConfigValueRules, booleansWholeNumbersAndDecimalsReadAsTheSdkDoes) {
  // An empty optional means that the text must be refused for that type, which is different from
  // reading as false or 0.
  struct Case {
    const char* text;
    std::optional<bool> boolean;
    std::optional<int64_t> whole;
    std::optional<double> decimal;
  };
  // The three readings are independent. Blanks around a whole number are ignored, but a blank
  // before a boolean makes it unreadable. Empty text is false as a boolean and nothing as a
  // number. Commas may group digits in a decimal but not lead it, and one past the largest 64-bit
  // integer is refused as a whole number yet still reads as a decimal.
  const Case cases[] = {
      {"1", true, 1, 1.0},
      {"0", false, 0, 0.0},
      {"TRUE", true, {}, {}},
      {"t", true, {}, {}},
      {"Yes", true, {}, {}},
      {"YES", true, {}, {}},
      {"y", true, {}, {}},
      {"On", true, {}, {}},
      {"False", false, {}, {}},
      {"F", false, {}, {}},
      {"no", false, {}, {}},
      {"N", false, {}, {}},
      {"off", false, {}, {}},
      {"", false, {}, {}},
      {"2", {}, 2, 2.0},
      {" true", {}, {}, {}},
      {"30", {}, 30, 30.0},
      {" -7 ", {}, -7, -7.0},
      {"+5", {}, 5, 5.0},
      {"30.5", {}, {}, 30.5},
      {"3.9", {}, {}, 3.9},
      {"-3.9", {}, {}, -3.9},
      {"1,000.5", {}, {}, 1000.5},
      {"-2.5e1", {}, {}, -25.0},
      {".5", {}, {}, 0.5},
      {"5.", {}, {}, 5.0},
      {"1e3", {}, {}, 1000.0},
      {",5", {}, {}, {}},
      {"1e", {}, {}, {}},
      {"abc", {}, {}, {}},
      {"9223372036854775807", {}, INT64_MAX, 9223372036854775807.0},
      {"9223372036854775808", {}, {}, 9223372036854775808.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    ConfigValue v(c.text);
    EXPECT_EQ(v.BooleanValue(), c.boolean);
    EXPECT_EQ(v.LongValue(), c.whole);
    auto d = v.DoubleValue();
    // Stops the test on a mismatch, since the comparison below dereferences both optionals and
    // takes plain doubles.
    ASSERT_EQ(d.has_value(), c.decimal.has_value());
    if (d) {
      EXPECT_DOUBLE_EQ(*d, *c.decimal);
    }
  }
}

// Both pointers stay null until StartAndFetch or the test itself fills them, and they have to be
// filled again after each TearDown and SetUp.
class RemoteConfigTest : public TestSupport::ServicesTest {
 protected:
  // The first scene's pair, answered from the remote values already written; true once the
  // fetch has been handled (its outcome logged).
  void StartAndFetch() {
    facade = MakeFacade();
    remote = MakeRemoteConfig();
    // Any of the three outcomes ends the wait, so tests that expect a failed fetch can use this
    // helper too. A failed assertion here leaves only the helper; the calling test carries on.
    ASSERT_TRUE(Pump([&] {
      return Logged("Fetch canceled.") || Logged("Fetch encountered an error.") || Logged("Fetch completed successfully!");
    })) << LogDump();
    // Activation and GetData come a little later.
    RunFor(1.0);
  }
  // A fresh world whose remote configuration is the full one with `key` set to `value`.
  void FreshRunWithOneValue(const char* key, const char* value) {
    // The world is renewed before the configuration is written, so that the new values belong to
    // the world that will read them and no stored setting survives from the previous row.
    TearDown();
    SetUp();
    nlohmann::json config = FullConfig();
    // The other entries keep their non-default values. A setting that still shows its default
    // afterwards was therefore never reached.
    config[key] = value;
    WriteRemoteConfig(config);
  }
  BridgeController* facade = nullptr;
  RemoteConfig* remote = nullptr;
};

TEST_F(RemoteConfigTest, fullConfigurationChangesEverySettingAndSetsUpCrossPromotion) {
  WriteRemoteConfig(FullConfig());
  std::vector<std::string> setUps;
  // Installed before the fetch, because the hook runs as soon as the values have been applied.
  RemoteConfig::crossPromotionSetUp = [&](const std::string& p) { setUps.push_back(p); };
  StartAndFetch();

  EXPECT_TRUE(facade->isCheckFirebase);
  EXPECT_EQ(remote->dependencyStatus, Engine::Sdk::DependencyStatus::Available);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "Init Remote Config"));
  EXPECT_TRUE(Logged("Fetching data..."));
  EXPECT_TRUE(Logged("Init Listener Remote Config"));
  EXPECT_TRUE(Logged("Fetch completed successfully!"));
  EXPECT_FALSE(facade->InternetRequire());
  EXPECT_EQ(facade->LevelCheckInternet(), 5);
  // The text is "0", which reads as false just as the word would.
  EXPECT_FALSE(facade->OpenAdsOnAwake());
  EXPECT_EQ(facade->LevelShowAds(), 4);
  EXPECT_FLOAT_EQ(facade->TimeShowAds(), 30);
  EXPECT_EQ(facade->LevelCountShowAds(), 7);
  EXPECT_TRUE(facade->CanShowAdsIngame());
  EXPECT_FLOAT_EQ(facade->TimeShowAdsIngame(), 55);
  EXPECT_FALSE(facade->CanShowAOA());
  EXPECT_EQ(facade->CountShowAOA(), 3);
  EXPECT_FLOAT_EQ(facade->TaichiThreshold(), 0.05f);
  EXPECT_FLOAT_EQ(facade->TimeRefreshBannerCollap(), 25);
  EXPECT_FLOAT_EQ(facade->TimeRefreshNative(), 35);
  EXPECT_EQ(facade->LevelShowAdsBanner(), 6);
  EXPECT_FALSE(facade->CanShowNative());
  EXPECT_FALSE(facade->CanShowBannerCollap());
  EXPECT_FALSE(facade->CanShowMRECAds());
  // This summary is logged at Error level although nothing failed. It appears only when the
  // reading reached the end, and other tests use it as a sign of that.
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "CanShowAdsIngame : True       android_showAdsIngame"));
  // Exactly one call, with the same prefix that the remote keys carry.
  EXPECT_EQ(setUps, std::vector<std::string>{"android_"});
  // Stored, so a later run without a fetch keeps them.
  EXPECT_EQ(PlayerPrefs::GetInt("LevelShowAds"), 4);
  // The two blanks at the end belong to the key.
  EXPECT_EQ(PlayerPrefs::GetInt("CanShowMRECAds  "), 0);
  // The standard app-open event went straight to the SDK, and the user id is the device's.
  EXPECT_EQ(sdk().EventNames().front(), Engine::Sdk::Analytics::EventAppOpen);
  EXPECT_EQ(sdk().userId(), RemoteConfig::DeviceUniqueIdentifier());
  EXPECT_EQ(sdk().userId().size(), 32u);
}

TEST_F(RemoteConfigTest, emptyConfigurationTurnsTheFirstFlagOffAndStopsAtTheFirstNumber) {
  // An explicit empty object; a default-constructed JSON value would be null instead.
  WriteRemoteConfig(nlohmann::json::object());
  // Neither the default of 2 nor a remote value, so the 9 found below can only be the stored
  // setting left alone.
  PlayerPrefs::SetInt("LevelCheckInternet", 9);
  bool setUp = false;
  RemoteConfig::crossPromotionSetUp = [&](const std::string&) { setUp = true; };
  StartAndFetch();

  // Missing values give the same results as empty text in the table above: false for a switch,
  // nothing for a number. So this first switch goes off and the number after it ends the reading.
  EXPECT_FALSE(facade->InternetRequire());
  EXPECT_EQ(facade->LevelCheckInternet(), 9);
  // Also a switch, which a missing value would have turned off. That it is still on shows the
  // reading never got this far.
  EXPECT_TRUE(facade->OpenAdsOnAwake());
  EXPECT_EQ(facade->LevelShowAds(), 2);
  EXPECT_FALSE(Logged("CanShowAdsIngame : "));
  EXPECT_FALSE(setUp);
}

TEST_F(RemoteConfigTest, aValueThatDoesNotReadStopsTheReadingThere) {
  struct Case {
    const char* key;
    const char* value;
    // Whether the reading is expected to reach the last value in spite of the odd one.
    bool complete;
    std::function<void(BridgeController&)> check;
  };
  // Refusal depends on how each setting is read. The interstitial time is read as a whole number,
  // so "30.5" stops there although the setting is a float, while " 30 " is accepted. The level is
  // read as a decimal and cut down, so "3.9" gives 3. A switch takes "YES" but not "2".
  const Case cases[] = {
      {"android_timeIntersitialDefault", "30.5", false,
       [](BridgeController& f) {
         EXPECT_EQ(f.LevelShowAds(), 4);          // step 4 applied
         EXPECT_FLOAT_EQ(f.TimeShowAds(), 20);    // step 5 kept
         EXPECT_EQ(f.LevelCountShowAds(), 2);     // later ones kept
       }},
      {"android_levelAllowADS", "3.9", true, [](BridgeController& f) { EXPECT_EQ(f.LevelShowAds(), 3); }},
      {"android_timeIntersitialDefault", " 30 ", true, [](BridgeController& f) { EXPECT_FLOAT_EQ(f.TimeShowAds(), 30); }},
      {"android_showadsAOA", "YES", true, [](BridgeController& f) { EXPECT_TRUE(f.CanShowAOA()); }},
      {"android_showadsAOA", "2", false,
       [](BridgeController& f) {
         EXPECT_FLOAT_EQ(f.TimeShowAdsIngame(), 55);  // step 8 applied
         EXPECT_TRUE(f.CanShowAOA());                 // step 9 kept its default
         EXPECT_EQ(f.CountShowAOA(), 2);
       }},
      {"android_levelCheckInternet", "", false, [](BridgeController& f) { EXPECT_EQ(f.LevelCheckInternet(), 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = \"" + c.value + "\"");
    // Settings are stored, so without a fresh world the values applied by one row would pass for
    // the kept defaults of the next.
    FreshRunWithOneValue(c.key, c.value);
    bool setUp = false;
    RemoteConfig::crossPromotionSetUp = [&](const std::string&) { setUp = true; };
    StartAndFetch();
    c.check(*facade);
    // The hook and the summary line both come after the last value, so both must agree with the
    // row's flag.
    EXPECT_EQ(setUp, c.complete);
    EXPECT_EQ(Logged("CanShowAdsIngame : "), c.complete);
    if (!c.complete) {
      EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, std::string("Remote value ") + c.key));
    }
  }
}

TEST_F(RemoteConfigTest, fetchOverHttpMapsEveryOutcome) {
  TestSupport::LocalHttpServer server;
  server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
    // Over HTTP the values sit under "entries", while a local remote_config.json may hold them at
    // the top level.
    res.set_content(nlohmann::json{{"entries", FullConfig()}}.dump(), "application/json");
  });
  server.Get("/throttled", [](const httplib::Request&, httplib::Response& res) {
    res.status = 429;
    res.set_header("Retry-After", "120");
  });
  server.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  server.Get("/garbled", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>not json</html>", "text/html");
  });
  server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    // Far longer than the timeout of 0.3 set below, so the client gives up before this answer
    // arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("{}", "application/json");
  });

  struct Case {
    std::string url;
    std::vector<std::string> logs;
    bool applied;
  };
  // Only the 429 and the timeout have messages of their own. A server error, a successful answer
  // that is not JSON and a refused connection all end in the unknown reason. The timeout is also
  // the one failure reported as Pending.
  const Case cases[] = {
      {server.Url("/ok"), {"Fetch completed successfully!", "Success"}, true},
      {server.Url("/throttled"), {"Fetch encountered an error.", "Failure", "Fetch throttled until "}, false},
      {server.Url("/broken"), {"Fetch encountered an error.", "Failure", "Fetch failed for unknown reason"}, false},
      {server.Url("/garbled"), {"Fetch encountered an error.", "Failure", "Fetch failed for unknown reason"}, false},
      {server.Url("/slow"), {"Fetch encountered an error.", "Pending", "Latest Fetch call still pending."}, false},
      {"http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()) + "/",
       {"Fetch encountered an error.", "Failure", "Fetch failed for unknown reason"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    TearDown();
    SetUp();
    auto& rc = Engine::Sdk::RemoteConfigSdk::Get();
    // Set after SetUp, so that it applies to the new world, and before the fetch that uses it.
    rc.settings().url = c.url;
    rc.settings().timeout = 0.3;
    bool setUp = false;
    RemoteConfig::crossPromotionSetUp = [&](const std::string&) { setUp = true; };
    StartAndFetch();
    for (auto& line : c.logs) EXPECT_TRUE(Logged(line)) << line << "\n" << LogDump();
    EXPECT_EQ(setUp, c.applied);
    // 4 is the served value and 2 the default, so a failed fetch must leave the setting untouched.
    EXPECT_EQ(facade->LevelShowAds(), c.applied ? 4 : 2);
    EXPECT_EQ(rc.calls().front(), "FetchAsync 0");
  }
}

TEST_F(RemoteConfigTest, throttledFetchNamesTheEndOfTheThrottlingInLocalTime) {
  TestSupport::LocalHttpServer server;
  server.Get("/throttled", [](const httplib::Request&, httplib::Response& res) {
    res.status = 429;
    res.set_header("Retry-After", "3600");
  });
  Engine::Sdk::RemoteConfigSdk::Get().settings().url = server.Url("/throttled");
  auto before = std::chrono::system_clock::now();
  StartAndFetch();
  std::string line;
  // Looks for the line by its beginning and keeps the last match, since the rest of it is the time
  // under test.
  for (auto& e : Engine::LogCapture::Get().Since(logCursor_))
    if (e.text.rfind("Fetch throttled until ", 0) == 0) line = e.text;
  ASSERT_FALSE(line.empty()) << LogDump();
  // The fixed text before the date is 22 characters long, counting its trailing blank.
  auto until = Engine::DateTime::ParseExact(line.substr(22), "MM/dd/yyyy HH:mm:ss");
  ASSERT_TRUE(until.has_value()) << line;
  // The pinned device zone is +07:00.
  int64_t expected = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count() + 3600 + 7 * 3600;
  // The parsed text carries no zone and is counted as if it were UTC, so the expected value is the
  // start plus 3600 for the throttling and 25200 for the zone. Five seconds allow for the request
  // itself and the dropped fraction.
  EXPECT_NEAR(static_cast<double>(until->ToUnixSeconds()), static_cast<double>(expected), 5.0);
}

TEST_F(RemoteConfigTest, missingDependenciesAskTheAppToQuitAndAnalyticsStaysOff) {
  // Has to be in place before the remote component is made, as that is what asks for the
  // dependencies.
  sdk().settings().dependency = Engine::Sdk::DependencyStatus::UnavailableMissing;
  facade = MakeFacade();
  remote = MakeRemoteConfig();
  Step();
  // The answer never comes inside the frame that asked.
  EXPECT_EQ(quits(), 0);
  ASSERT_TRUE(Pump([&] { return quits() > 0; })) << LogDump();
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableMissing"));
  EXPECT_FALSE(facade->isCheckFirebase);
  EXPECT_EQ(remote->dependencyStatus, Engine::Sdk::DependencyStatus::UnavailableMissing);
  // Not even the app-open event may go out when the check fails.
  EXPECT_TRUE(sdk().EventNames().empty());
  // An event sent by hand is dropped as well, without an error.
  facade->LogEvent("anything");
  EXPECT_TRUE(sdk().EventNames().empty());
}

TEST_F(RemoteConfigTest, dependencyAnswerWaitsForItsLatency) {
  sdk().settings().dependencyLatency = 2.0;
  facade = MakeFacade();
  remote = MakeRemoteConfig();
  ASSERT_TRUE(Pump([&] { return facade->isCheckFirebase; }));
  // A lower bound only, since the answer is noticed at the first frame after the latency has run
  // out.
  EXPECT_GE(ctx().clock().realtimeSinceStartup, 2.0);
}

TEST_F(RemoteConfigTest, laterInstancesDestroyThemselvesAndTheFirstStays) {
  facade = MakeFacade();
  remote = MakeRemoteConfig();
  // A Ref turns false once its object is destroyed, which a plain pointer could not show.
  Engine::Ref<Engine::GameObject> secondFacade(Engine::GameObject::Create("Bridge 2"));
  secondFacade->AddComponent<BridgeController>();
  Engine::Ref<Engine::GameObject> secondRemote(Engine::GameObject::Create("Remote 2"));
  secondRemote->AddComponent<RemoteConfig>();
  // The duplicates are gone by the end of this frame.
  Step();
  EXPECT_FALSE(secondFacade);
  EXPECT_FALSE(secondRemote);
  EXPECT_EQ(BridgeController::instance.get(), facade);
  EXPECT_EQ(RemoteConfig::instance.get(), remote);
  // The first facade sits in the scene that outlives scene changes, so later scenes that bring
  // their own copy meet it there.
  EXPECT_EQ(facade->gameObject()->scene(), ctx().dontDestroyOnLoadScene());
}

TEST_F(RemoteConfigTest, mrecSwitchLivesUnderTheKeyWithTwoTrailingBlanks) {
  facade = MakeFacade();
  // Stored under the name without the blanks, which the facade must ignore; the switch stays on.
  PlayerPrefs::SetInt("CanShowMRECAds", 0);
  EXPECT_TRUE(facade->CanShowMRECAds());
  facade->SetCanShowMRECAds(false);
  // The fallback of 7 tells a stored 0 from a key that is missing.
  EXPECT_EQ(PlayerPrefs::GetInt("CanShowMRECAds  ", 7), 0);
  EXPECT_FALSE(facade->CanShowMRECAds());
}

TEST_F(RemoteConfigTest, messagingLogsTheSenderButNeverTheToken) {
  sdk().settings().token = "secret-token-123";
  sdk().settings().messageSenders = {"promo-server"};
  WriteRemoteConfig(FullConfig());
  StartAndFetch();
  ASSERT_TRUE(Pump([&] { return Logged("Received a new message from: promo-server"); }));
  // The arrival of the token is logged, but its text must not appear anywhere in the log.
  EXPECT_TRUE(Logged("Received Registration Token"));
  EXPECT_FALSE(Logged("secret-token-123"));
}

TEST_F(RemoteConfigTest, theFirstSceneWiresTheServicesFromContent) {
  std::ifstream in(std::string(RR_TEST_DATA_DIR) + "/services/first_scene_services.json");
  std::stringstream text;
  text << in.rdbuf();
  auto roots = Engine::ContentLoader::LoadSceneText(text.str(), "first_scene_services.json");
  ASSERT_EQ(roots.size(), 2u) << LogDump();
  // Checked with an assertion because the instance is dereferenced from here on.
  ASSERT_TRUE(BridgeController::instance);
  BridgeController* f = BridgeController::instance.get();
  EXPECT_TRUE(f->testGame);
  // These references come from the scene data alone; no code in this test assigns them.
  EXPECT_TRUE(f->analytics);
  EXPECT_TRUE(f->AdsManager);
  EXPECT_TRUE(f->Admob);
  EXPECT_EQ(f->GetHostNameOrAddress(3), "four.example");
  ASSERT_TRUE(MyTime::instance);
  EXPECT_EQ(MyTime::instance->GetHostNameOrAddress(6), "b.example");
  EXPECT_DOUBLE_EQ(MyTime::instance->webTimeoutSeconds, 4);
  ASSERT_TRUE(RemoteConfig::instance);
  // The services built from content must also run, not just exist: the dependency check has to
  // come to a good end.
  ASSERT_TRUE(Pump([&] { return f->isCheckFirebase; }));
}

TEST_F(RemoteConfigTest, theStandInReadsItsSettingsFile) {
  // Written before any SDK object is asked for in this test, so that the file is what fills their
  // settings.
  std::ofstream(dataDir() / "sdk_settings.json")
      << R"({"analytics": {"dependency": "UnavailableUpdating", "latency": 0.05},
            "remote_config": {"force": "throttled", "throttle_seconds": 30}})";
  auto& rc = Engine::Sdk::RemoteConfigSdk::Get();
  // The dependency answer fails in this test, so the forced throttling is checked only as a
  // setting that was read.
  EXPECT_EQ(rc.settings().force, "throttled");
  EXPECT_DOUBLE_EQ(rc.settings().throttleSeconds, 30);
  facade = MakeFacade();
  remote = MakeRemoteConfig();
  ASSERT_TRUE(Pump([&] { return quits() > 0; }));
  EXPECT_TRUE(Logged("Could not resolve all Firebase dependencies: UnavailableUpdating"));
}

// Numbers that read but make no sense (no gap between interstitials, a native refresh every
// frame) are not taken: the setting keeps its last good value, the reading goes on, and an edited
// store cannot bring them in either.
TEST_F(RemoteConfigTest, remoteNumbersOutsideTheirRangeKeepTheLastGoodValue) {
  struct Case {
    const char* key;
    const char* value;
    std::function<void(BridgeController&)> check;
  };
  // Every one of these texts reads as a number, so conversion is not what stops it. In a fresh
  // world the last good value is the default, which is what each check expects: a time of 0 leaves
  // 20, for instance.
  const Case cases[] = {
      {"android_timeIntersitialDefault", "0", [](BridgeController& f) { EXPECT_FLOAT_EQ(f.TimeShowAds(), 20); }},
      {"android_timeRefreshNative", "-15", [](BridgeController& f) { EXPECT_FLOAT_EQ(f.TimeRefreshNative(), 15); }},
      {"android_timeRefreshBanner", "1", [](BridgeController& f) { EXPECT_FLOAT_EQ(f.TimeRefreshBannerCollap(), 15); }},
      {"android_levelCountShowAds", "0", [](BridgeController& f) { EXPECT_EQ(f.LevelCountShowAds(), 2); }},
      {"android_levelAllowADS", "-3", [](BridgeController& f) { EXPECT_EQ(f.LevelShowAds(), 2); }},
      {"android_timeShowAdsIngame", "9223372036854775807",
       [](BridgeController& f) { EXPECT_FLOAT_EQ(f.TimeShowAdsIngame(), 40); }},
      {"android_taichithreshold", "-1e300", [](BridgeController& f) { EXPECT_FLOAT_EQ(f.TaichiThreshold(), 0.02f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = \"" + c.value + "\"");
    FreshRunWithOneValue(c.key, c.value);
    StartAndFetch();
    c.check(*facade);
    // The warning quotes the text as it was received, so the log shows what was sent.
    EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, std::string("Remote value ") + c.key + " \"" + c.value +
                                                        "\" is outside"));
    // The values after it were read all the same.
    EXPECT_FALSE(facade->CanShowMRECAds());
    // The summary is proof that the reading went on to the end, unlike after a value that cannot
    // be read.
    EXPECT_TRUE(Logged("CanShowAdsIngame : "));
  }

  // Values put into the store by hand are brought into range where they are read.
  PlayerPrefs::SetFloat("TimeShowAds", -1);
  // Not-a-number compares false with every limit, so it needs handling apart from an ordinary
  // clamp. It reads as the default of 15, whereas -1 and -7 are raised to the lowest allowed
  // values, 5 and 1.
  PlayerPrefs::SetFloat("TimeRefreshNative", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetInt("LevelCountShowAds", -7);
  EXPECT_FLOAT_EQ(facade->TimeShowAds(), 5);
  EXPECT_FLOAT_EQ(facade->TimeRefreshNative(), 15);
  EXPECT_EQ(facade->LevelCountShowAds(), 1);
}

// A 429 answer's Retry-After, in seconds or as a date, holds the fetches back for a day at most,
// however large it is; it used to overflow the end time.
TEST_F(RemoteConfigTest, aThrottleEndsADayAheadAtMostWhateverTheServerAsks) {
  struct Case {
    const char* retryAfter;
    int64_t expected;  // seconds from now
  };
  // A plain count is taken as it is and cut to 86400, one day. Text with too many digits and a
  // negative count both fall back to 60. A date far ahead is cut to a day as well, and a date in
  // the past gives no wait at all.
  const Case cases[] = {
      {"120", 120},
      {"9223372036854775807", 86400},
      {"99999999999999999999999", 60},  // not a number: the default
      {"Fri, 31 Dec 9999 23:59:59 GMT", 86400},
      {"Mon, 01 Jan 0001 00:00:00 GMT", 0},
      {"-5", 60},
  };
  std::string retry;
  // The handler runs on the server's thread while the test changes the header between rows, so
  // both sides lock.
  std::mutex mutex;
  TestSupport::LocalHttpServer server;  // after what its handler uses: stopped before they go
  server.Get("/throttled", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 429;
    std::lock_guard lock(mutex);
    res.set_header("Retry-After", retry);
  });
  auto& sdk = Engine::Sdk::RemoteConfigSdk::Get();
  sdk.settings().url = server.Url("/throttled");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retryAfter);
    {
      // The lock ends with this block, before the fetch. Held any longer, it would block the
      // handler while the test waits for its answer.
      std::lock_guard lock(mutex);
      retry = c.retryAfter;
    }
    bool done = false;
    int64_t before = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    // All rows share one world, and each asks again although the row before may have left a
    // throttle end a day ahead. The SDK is called directly, without the remote component.
    sdk.FetchAsync(0, [&](const Engine::Sdk::FetchTask&) { done = true; });
    ASSERT_TRUE(Pump([&] { return done; })) << LogDump();
    EXPECT_EQ(sdk.Info().lastFetchFailureReason, Engine::Sdk::FetchFailureReason::Throttled);
    // Measured from the time taken before the request, with five seconds to spare for the round
    // trip.
    EXPECT_NEAR(static_cast<double>(sdk.Info().throttledEndTimeUnix - before), static_cast<double>(c.expected), 5.0);
    // The end reads as a date the clock can show.
    Engine::DateTime until = Engine::DateTime::FromUnixSeconds(sdk.Info().throttledEndTimeUnix);
    EXPECT_TRUE(Engine::IsPlausibleDate(until));
  }
  // The extremes stop at the ends of the range that dates can hold instead of overflowing when
  // seconds are turned into ticks.
  EXPECT_EQ(Engine::DateTime::FromUnixSeconds(INT64_MAX).Ticks(), Engine::DateTime::MaxTicks);
  EXPECT_EQ(Engine::DateTime::FromUnixSeconds(INT64_MIN).Ticks(), 0);
}

// A body nested 100000 deep used to overflow the stack at every start; it is refused whole, and
// the settings keep their stored values.
TEST_F(RemoteConfigTest, aRemoteConfigurationNestedTooDeepIsRefused) {
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Written as raw text, because WriteRemoteConfig takes a value that has already been parsed. The
  // deep part sits under a key that no setting uses.
  std::ofstream(dataDir() / "remote_config.json")
      << R"({"android_levelAllowADS": "4", "android_unused": )" << deep << "}";
  StartAndFetch();
  EXPECT_TRUE(Logged("Fetch encountered an error."));
  // The valid 4 stands before the deep part, yet the default stays: nothing from a refused body is
  // applied.
  EXPECT_EQ(facade->LevelShowAds(), 2);
  // Sixty-four levels still read.
  TearDown();
  SetUp();
  nlohmann::json config = FullConfig();
  // 63 arrays inside the enclosing object make 64 levels, the deepest nesting this test expects to
  // be read.
  config["android_unused"] = nlohmann::json::parse(std::string(63, '[') + std::string(63, ']'));
  WriteRemoteConfig(config);
  StartAndFetch();
  EXPECT_EQ(facade->LevelShowAds(), 4);
}

// Settings of the stand-ins are bounded: counts and seconds are brought into range, and no file
// setting reaches out of the data folder.
TEST_F(RemoteConfigTest, sdkSettingsAreBoundedAndFilesStayInTheDataFolder) {
  nlohmann::json loads = nlohmann::json::array();
  // Five times the number of outcomes a scripted queue accepts.
  for (int i = 0; i < 5000; ++i) loads.push_back("no_fill");
  // Each entry breaks a limit in its own way: far too large, negative, a path leading out of the
  // folder, an overlong name or an unknown format.
  std::ofstream(dataDir() / "sdk_settings.json") << R"({
      "remote_config": {"throttle_seconds": 1e300, "latency": -4, "file": "../remote.json"},
      "analytics": {"events_file": "../x", "latency": 1e9},
      "links": {"launcher": ")" << std::string(5000, 'x') << R"("},
      "mediation": {"latency": 1e300, "show_seconds": -3, "revenue": 1e12,
                    "formats": {"banner": {"fill": 7}},
                    "load_outcomes": {"interstitial": )" << loads.dump() << R"(, "nosuch": ["fill"]}},
      "second_network": {"native_images": 2000000000}})";
  auto& rc = Engine::Sdk::RemoteConfigSdk::Get();
  EXPECT_DOUBLE_EQ(rc.settings().throttleSeconds, Engine::Sdk::kMaxSettingSeconds);
  EXPECT_DOUBLE_EQ(rc.settings().latency, 0);
  // A refused file name is replaced by the default one, not trimmed into something usable, and the
  // warning quotes what was refused.
  EXPECT_EQ(rc.settings().file, "remote_config.json");
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "remote_config.throttle_seconds"));
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "remote_config.file \"../remote.json\""));

  auto& analytics = Engine::Sdk::Analytics::Get();
  EXPECT_EQ(analytics.settings().eventsFile, "analytics_events.jsonl");
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "analytics.events_file \"../x\""));
  // The file calls this latency; it ends up as the wait before the dependency answer.
  EXPECT_DOUBLE_EQ(analytics.settings().dependencyLatency, Engine::Sdk::kMaxSettingSeconds);

  EXPECT_EQ(Engine::Sdk::SecondNetwork::Get().settings().nativeImages, Engine::Sdk::kMaxNativeImages);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "second_network.native_images 2000000000"));

  // Ad stand-ins: waits of a day at most, chances of one, and a scripted queue that stops growing.
  auto& outcomes = Engine::Sdk::Mediation::Get().outcomes();
  // Values given directly under mediation reach the interstitial format, which has no entry of its
  // own under formats.
  EXPECT_DOUBLE_EQ(outcomes.behaviour("interstitial").latency, Engine::Sdk::kMaxSettingSeconds);
  EXPECT_DOUBLE_EQ(outcomes.behaviour("interstitial").showSeconds, 0);
  EXPECT_DOUBLE_EQ(outcomes.behaviour("interstitial").revenue, Engine::Sdk::kMaxImpressionRevenue);
  EXPECT_DOUBLE_EQ(outcomes.behaviour("banner").fill, 1);
  // The fill of 7 was given for banners alone, so the interstitial chance is simply its usual 1.
  EXPECT_DOUBLE_EQ(outcomes.behaviour("interstitial").fill, 1);
  EXPECT_EQ(outcomes.queuedLoads("interstitial"), Engine::Sdk::kMaxScriptedOutcomes);
  // An unknown format gets a warning and no queue.
  EXPECT_EQ(outcomes.queuedLoads("nosuch"), 0u);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "mediation.latency 1e+300 is outside"));
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "mediation.formats.banner.fill 7 is outside"));
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "mediation.load_outcomes.interstitial scripts more than 1000"));
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "mediation.load_outcomes names no format nosuch"));
  // The overlong launcher name is dropped whole and the usual opener stays; cutting it to length
  // would name a different program.
  EXPECT_EQ(Engine::Web::LinkOpener::Get().launcher, "xdg-open");
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "links.launcher is longer than 255 bytes"));

  for (const char* name : {"a.json", "logs/a.jsonl"}) EXPECT_TRUE(Engine::Sdk::IsDataFolderFile(name)) << name;
  // Refused are an empty name, an absolute path, a step up wherever it stands, an empty or
  // single-dot part, and a trailing slash that names no file.
  for (const char* name : {"", "/etc/passwd", "../a", "a/../../b", "a//b", "./a", "a/"})
    EXPECT_FALSE(Engine::Sdk::IsDataFolderFile(name)) << name;
}
