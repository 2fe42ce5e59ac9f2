/*
 * Drives a BridgeController and checks the analytics it sends, its start routine and the frame
 * rate overlay it switches on. The first fixture sets isCheckFirebase by hand, so events pass at
 * once and can be read back from the SDK object; the second lets the clock start by itself and
 * waits for isDoneStart. Marks for levels and launches live in PlayerPrefs and link one call to
 * the next: a first start leaves a mark, and a later start of that level finds it and is named a
 * retry. Touches are fed as pointer events and followed by Step, so that a frame can see them.
 */
#include <gtest/gtest.h>

#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/render/overlay.h"
#include "platform/render/software_painter.h"
#include "platform/prefs/player_prefs.h"
#include "services/fps_display.h"
#include "services/invariant_text.h"
#include "tests/services/services_fixture.h"

using Engine::PlayerPrefs;
using Engine::Sdk::Parameter;
using Zelvane::Bridge::AdsEvent;
using Zelvane::Bridge::BridgeController;

namespace {
// With from set to an earlier event count, only the events added since then are listed; a from at
// or past the end gives an empty list.
std::vector<std::string> Names(const std::vector<Engine::Sdk::SentEvent>& events, size_t from = 0) {
  std::vector<std::string> out;
  for (size_t i = from; i < events.size(); ++i) out.push_back(events[i].name);
  return out;
}
}  // namespace

class BridgeAnalyticsTest : public TestSupport::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    facade = MakeFacade();
    // Stands in for the analytics start-up; while this is false the log calls below send nothing.
    facade->isCheckFirebase = true;
  }
  // The list grows with each event, and growing may move its elements, so a reference to one event
  // is used only until the next one is sent.
  const std::vector<Engine::Sdk::SentEvent>& events() { return sdk().events(); }
  BridgeController* facade = nullptr;
};

TEST_F(BridgeAnalyticsTest, levelEventsNameTheLevelInFourDigitsAndMarkTheFirstTime) {
  struct Case {
    int level;
    std::string first;
    std::string again;
    std::string complete;
  };
  // Four digits are a minimum, not a limit: 12 becomes 0012 and 10000 keeps its five digits.
  const Case cases[] = {
      {0, "level_start_0000", "level_retry_0000", "level_complete_0000"},
      {12, "level_start_0012", "level_retry_0012", "level_complete_0012"},
      {10000, "level_start_10000", "level_retry_10000", "level_complete_10000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Events of earlier rows stay in the list, so the row remembers where its own begin.
    size_t from = events().size();
    facade->LogLevelStartWithParameter(c.level);
    facade->LogLevelStartWithParameter(c.level);
    facade->LogLevelCompleteWithParameter(c.level);
    facade->LogLevelCompleteWithParameter(c.level);
    // Four calls give seven events. Each call sends the general event; a start adds level_start
    // the first time and level_retry after that, while a second completion adds nothing.
    EXPECT_EQ(Names(events(), from),
              (std::vector<std::string>{"start_level", c.first, "start_level", c.again, "win_level", c.complete, "win_level"}));
    const auto& start = events()[from];
    ASSERT_EQ(start.parameters.size(), 1u);
    EXPECT_EQ(start.parameters[0].name, "level");
    // The level travels as a 64-bit integer; std::get throws if it was stored as another type.
    EXPECT_EQ(std::get<int64_t>(start.parameters[0].value), c.level);
    // These marks are what turn the second start into a retry and silence the second
    // level_complete.
    EXPECT_EQ(PlayerPrefs::GetInt("playlevel_" + std::to_string(c.level)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("winlevel_" + std::to_string(c.level)), 1);
  }
  EXPECT_EQ(BridgeController::LevelInFourDigits(7), "0007");
  EXPECT_EQ(BridgeController::LevelInFourDigits(42), "0042");
  EXPECT_EQ(BridgeController::LevelInFourDigits(1234), "1234");
}

TEST_F(BridgeAnalyticsTest, aLevelIsOnlyMarkedStartedWhenItsEventWentOut) {
  facade->isCheckFirebase = false;
  facade->LogLevelStartWithParameter(3);
  facade->LogLevelCompleteWithParameter(3);
  EXPECT_TRUE(events().empty());
  // A mark written while analytics is off would make the first start that is really sent count as
  // a retry. The second half of the test shows that it is still sent as a first start.
  EXPECT_FALSE(PlayerPrefs::HasKey("playlevel_3"));
  EXPECT_FALSE(PlayerPrefs::HasKey("winlevel_3"));

  facade->isCheckFirebase = true;
  facade->LogLevelStartWithParameter(3);
  facade->LogLevelCompleteWithParameter(3);
  EXPECT_EQ(Names(events()), (std::vector<std::string>{"start_level", "level_start_0003", "win_level", "level_complete_0003"}));
}

TEST_F(BridgeAnalyticsTest, gameNameVariantsPadToThreeDigits) {
  // With a game name the level is padded to three digits and the name becomes part of each event.
  // The first-time rule is the same, but a failure sends one event, without the level in its name.
  facade->LogLevelStartWithParameter("puzzle", 5);
  facade->LogLevelStartWithParameter("puzzle", 5);
  facade->LogLevelCompleteWithParameter("puzzle", 42);
  facade->LogLevelCompleteWithParameter("puzzle", 42);
  facade->LogLevelFailWithParameter("puzzle", 123);
  EXPECT_EQ(Names(events()), (std::vector<std::string>{"start_level_puzzle", "level_start_puzzle_005", "start_level_puzzle",
                                                       "level_retry_puzzle_005", "win_level_puzzle",
                                                       "level_complete_puzzle_042", "win_level_puzzle", "level_fail_puzzle"}));
  EXPECT_EQ(events()[0].parameters[0].name, "level_puzzle");
  // The two keys are built differently: the start key joins name and level directly, the win key
  // puts an underscore between them. Changing either would orphan marks already stored.
  EXPECT_EQ(PlayerPrefs::GetInt("playlevel_puzzle5"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("winlevel_puzzle_42"), 1);
}

TEST_F(BridgeAnalyticsTest, adsEventsCarryOnlyTheParametersThatAreSet) {
  // An empty placement counts as not set, so errormsg is the only parameter.
  facade->LogAdsEvent(AdsEvent::InterFail, "", "error_code_NoFill");
  facade->LogAdsEvent(AdsEvent::RewardLoad, std::nullopt, "");
  facade->LogAdsEvent(AdsEvent::RewardFail, std::nullopt, "error_code_3");
  facade->LogAdsEvent(AdsEvent::InterShow, "complete_room", std::nullopt);
  facade->LogAdsEvent(AdsEvent::RewardFail, "placement", "error_code_7");
  ASSERT_EQ(events().size(), 5u);
  EXPECT_EQ(events()[0].name, "ad_inter_fail");
  ASSERT_EQ(events()[0].parameters.size(), 1u);
  EXPECT_EQ(events()[0].parameters[0].name, "errormsg");
  EXPECT_EQ(events()[1].name, "ads_reward_load");
  EXPECT_TRUE(events()[1].parameters.empty());
  // This reward failure had an error code but no placement and carries nothing; the last one had
  // both and carries both.
  EXPECT_TRUE(events()[2].parameters.empty());
  ASSERT_EQ(events()[3].parameters.size(), 1u);
  EXPECT_EQ(std::get<std::string>(events()[3].parameters[0].value), "complete_room");
  ASSERT_EQ(events()[4].parameters.size(), 2u);
  EXPECT_EQ(events()[4].parameters[1].name, "errormsg");

  // An event type the table does not know.
  facade->LogAdsEvent(static_cast<AdsEvent>(42));
  // A value outside the table is logged with its number and sends nothing, so the count stays at
  // five.
  EXPECT_TRUE(Logged("gg No such event type 42"));
  EXPECT_EQ(events().size(), 5u);
}

TEST_F(BridgeAnalyticsTest, parametersKeepTheirTypesAndLogInTheInvariantForm) {
  facade->LogEarnCurrency("coin", 250, "daily");
  ASSERT_EQ(events().size(), 1u);
  const auto& e = events()[0];
  EXPECT_EQ(e.name, "earn_virtual_currency");
  ASSERT_EQ(e.parameters.size(), 3u);
  EXPECT_EQ(e.parameters[0].name, "virtual_currency_name");
  EXPECT_EQ(std::get<std::string>(e.parameters[0].value), "coin");
  EXPECT_EQ(std::get<int64_t>(e.parameters[1].value), 250);
  EXPECT_EQ(e.parameters[2].name, "source");
  // The log line shows the amount alone, although the event carries three parameters.
  EXPECT_TRUE(Logged("FirebaseAnalytics: earn_virtual_currency- Parameters: value--250"));

  facade->LogEvent("ad_impression", AnalyticsParameters{{"value", 0.02f}, {"count", int64_t{5}}, {"shown", true}});
  const auto& r = events()[1];
  // The float is widened to double, which gives about 0.0199999996. Comparing with the double 0.02
  // would fail, so the expected value takes the same path.
  EXPECT_DOUBLE_EQ(std::get<double>(r.parameters[0].value), static_cast<double>(0.02f));
  EXPECT_EQ(std::get<int64_t>(r.parameters[1].value), 5);
  // A bool is sent as text with a capital letter, not as a number.
  EXPECT_EQ(std::get<std::string>(r.parameters[2].value), "True");
  // The log uses the short float form, so the widened digits do not appear in it.
  EXPECT_TRUE(Logged("FirebaseAnalytics: ad_impression- Parameters: value--0.02"));

  facade->LogEvent("promo", "source", "home");
  // A single text parameter goes through another overload, whose log line has its own wording.
  EXPECT_TRUE(Logged("FirebaseAnalytics: promoParameter: source--home"));
}

TEST_F(BridgeAnalyticsTest, invariantTextsNeverUseADecimalComma) {
  EXPECT_EQ(InvariantCulture::ToString(0.02f), "0.02");
  EXPECT_EQ(InvariantCulture::ToString(20.0f), "20");
  // Very small and very large values switch to an exponent of at least two digits, while 123456.75
  // stays in plain form.
  EXPECT_EQ(InvariantCulture::ToString(1e-5f), "1E-05");
  EXPECT_EQ(InvariantCulture::ToString(-0.5), "-0.5");
  EXPECT_EQ(InvariantCulture::ToString(1e15), "1E+15");
  EXPECT_EQ(InvariantCulture::ToString(123456.75), "123456.75");
  EXPECT_EQ(InvariantCulture::Fixed(0.0125, 4), "0.0125");
  // Fixed rounds and keeps its zeros: 0.00004 to four places is 0.0000, and 16.66666 to one place
  // is 16.7.
  EXPECT_EQ(InvariantCulture::Fixed(0.00004, 4), "0.0000");
  EXPECT_EQ(InvariantCulture::Fixed(16.66666, 1), "16.7");
  // The name is made from the invariant text with the point turned into an underscore: 0.02 gives
  // 0_02, and 1.0 has no fraction, so just 1. A decimal comma would produce different event names
  // on some devices.
  EXPECT_EQ(BridgeController::RevenueThresholdEventName(0.02f), "ads_revenue_0_02");
  EXPECT_EQ(BridgeController::RevenueThresholdEventName(0.05f), "ads_revenue_0_05");
  EXPECT_EQ(BridgeController::RevenueThresholdEventName(1.0f), "ads_revenue_1");
}

TEST_F(BridgeAnalyticsTest, nothingIsSentBeforeAnalyticsIsReady) {
  facade->isCheckFirebase = false;
  facade->LogEvent("x");
  facade->SetPropertyLevel("4");
  facade->LogAdsEvent(AdsEvent::InterLoad);
  // Looks at calls and not only at events, so that the user property is covered as well.
  EXPECT_TRUE(sdk().calls().empty());
}

TEST_F(BridgeAnalyticsTest, userPropertiesGoUnderTheirNames) {
  facade->SetPropertyRetendDay("3");
  facade->SetPropertyDayPlayed("5");
  // Takes no argument; the value is the application's own version.
  facade->SetPropertyAppVersion();
  EXPECT_EQ(sdk().UserProperty("retent_type"), "3");
  EXPECT_EQ(sdk().UserProperty("days_playing"), "5");
  EXPECT_EQ(sdk().UserProperty("app_version"), Engine::Application::version());
  EXPECT_TRUE(Logged("retent_type: 3"));
}

TEST_F(BridgeAnalyticsTest, eventsAreAppendedToTheDataFolderAsJsonLines) {
  facade->LogLevelStartWithParameter(1);
  std::ifstream in(dataDir() / "analytics_events.jsonl");
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  // Each line is parsed alone, so one event must be one complete JSON object without line breaks.
  // The file is read while the SDK is still running, which means events have to reach it as they
  // are sent.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "start_level");
  // The level stays a number in the file and is not turned into text.
  EXPECT_EQ(lines[0]["params"]["level"], 1);
  EXPECT_EQ(lines[1]["name"], "level_start_0001");
}

TEST_F(BridgeAnalyticsTest, eventsArePostedToAConfiguredEndpoint) {
  // The handler runs on a thread of the server while the test reads the bodies, so both sides take
  // this lock.
  std::mutex m;
  std::vector<std::string> bodies;
  TestSupport::LocalHttpServer server;  // after what its handler uses: stopped before they go
  server.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m);
    bodies.push_back(req.body);
    res.status = 204;
  });
  // Set after the facade was made: the endpoint is looked up when an event is sent.
  sdk().settings().endpoint = server.Url("/collect");
  facade->LogEvent("win_level", AnalyticsParameters{{"level", 9}});
  // Posting does not finish inside LogEvent, so frames are run until the server has counted the
  // request.
  ASSERT_TRUE(Pump([&] { return server.Hits("/collect") == 1; }));
  std::lock_guard lock(m);
  auto j = nlohmann::json::parse(bodies.at(0));
  EXPECT_EQ(j["name"], "win_level");
  EXPECT_EQ(j["params"]["level"], 9);

  // Anywhere but this machine only https is used.
  sdk().settings().endpoint = "http://collector.example.org/collect";
  facade->LogEvent("x");
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "analytics endpoint refused (https only)"));
}

// ---- start routine and debug mode -----------------------------------------------------------

class StartRoutineTest : public TestSupport::ServicesTest {
 protected:
  // Kept out of SetUp so that a test can first store launch counts or set a latency; the objects
  // begin to start once they are made.
  void Build() {
    facade = MakeFacade();
    remote = MakeRemoteConfig();
    clock = MakeClock();
  }
  // A failed ASSERT in a helper leaves only the helper, so the test body goes on; the log dump
  // shows what the clock was waiting for.
  void WaitClockDone() { ASSERT_TRUE(Pump([&] { return clock->isDoneStart; })) << LogDump(); }
  // Feeds the points under finger numbers 0, 1, 2 before a single Step, so they are down together
  // in one frame.
  void Touch(std::initializer_list<Engine::Vector2> points) {
    int finger = 0;
    for (auto p : points) Engine::InputSystem::Get().FeedPointerDown(finger++, p);
    Step();
  }
  // Lifts fingers 0 to fingers - 1, so the count must match what was pressed; a finger left down
  // would still be held in later frames.
  void Release(int fingers) {
    for (int f = 0; f < fingers; ++f) Engine::InputSystem::Get().FeedPointerUp(f, {0, 0});
    Step();
  }
  BridgeController* facade = nullptr;
  RemoteConfig* remote = nullptr;
  MyTime* clock = nullptr;
};

TEST_F(StartRoutineTest, firstLaunchCountsItAndSendsTheFirstOpenProperties) {
  Build();
  WaitClockDone();
  // The facade is given one more frame after the clock is done before its results are read.
  Step();
  EXPECT_EQ(PlayerPrefs::GetInt("Amount_Open"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("IsFirstOpen"), 1);
  EXPECT_EQ(sdk().UserProperty("level_reach"), "1");
  EXPECT_EQ(sdk().UserProperty("app_version"), Engine::Application::version());
  EXPECT_TRUE(facade->_isDeviceTest);  // until the first touch
}

TEST_F(StartRoutineTest, secondLaunchSendsNoFirstOpenProperties) {
  // Stored before Build, so the start routine finds an earlier launch, raises the count from 1 to
  // 2 and leaves out level_reach.
  PlayerPrefs::SetInt("Amount_Open", 1);
  PlayerPrefs::SetInt("IsFirstOpen", 1);
  Build();
  WaitClockDone();
  Step();
  EXPECT_EQ(PlayerPrefs::GetInt("Amount_Open"), 2);
  EXPECT_FALSE(sdk().UserProperty("level_reach").has_value());
}

TEST_F(StartRoutineTest, threeTouchesOnTheUpperHalfSwitchTheDebugModeOn) {
  struct Case {
    std::vector<Engine::Vector2> touches;
    bool debug;
  };
  // The screen is 1920 high, so a touch has to lie above 960. Three are needed in the upper half:
  // with two, with one of three at 200, or with one at exactly 960 the mode stays off.
  const Case cases[] = {
      {{{100, 1500}, {300, 1600}, {500, 1700}}, true},
      {{{100, 1500}, {300, 1600}}, false},
      {{{100, 1500}, {300, 1600}, {500, 200}}, false},
      {{{100, 960}, {300, 1600}, {500, 1700}}, false},  // exactly half is not above it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.touches.size());
    // The check runs once per facade, so each row needs a new fixture. The screen size is set
    // after SetUp and before the facade is built.
    TearDown();
    SetUp();
    Engine::Screen::SetSize(1080, 1920);
    Build();
    WaitClockDone();
    int finger = 0;
    for (auto p : c.touches) Engine::InputSystem::Get().FeedPointerDown(finger++, p);
    Step();
    Step();
    // The flag starts out true, so the false rows prove that the check ran and switched it off.
    EXPECT_EQ(facade->_isDeviceTest, c.debug);
    FPSDisplay* fps = facade->GetComponent<FPSDisplay>();
    EXPECT_EQ(fps != nullptr, c.debug);
    if (fps) {
      EXPECT_TRUE(fps->enabled());
    }
    // The check happens once: later touches change nothing.
    Release(finger);
    Touch({{100, 1500}, {300, 1600}, {500, 1700}});
    EXPECT_EQ(facade->_isDeviceTest, c.debug);
  }
}

TEST_F(StartRoutineTest, aTouchBeforeTheClockHasStartedIsNotCounted) {
  // Analytics answers late, so the clock is still starting while the player touches.
  sdk().settings().dependencyLatency = 2.0;
  Build();
  Touch({{100, 1500}, {300, 1600}, {500, 1700}});
  Step(5);
  Release(3);
  EXPECT_FALSE(clock->isDoneStart);
  WaitClockDone();
  Step();
  // True here is the starting value and not a result; the two touches that follow are the first to
  // be judged, and being too few they switch it off.
  EXPECT_TRUE(facade->_isDeviceTest);  // no touch since the clock finished
  Touch({{100, 1500}, {300, 1600}});
  Step();
  EXPECT_FALSE(facade->_isDeviceTest);
  EXPECT_EQ(facade->GetComponent<FPSDisplay>(), nullptr);
}

TEST_F(StartRoutineTest, changeTestModeTogglesTheOverlay) {
  Build();
  // The flag starts out true, and the first toggle would then switch the mode off.
  facade->_isDeviceTest = false;
  facade->ChangeTestMode();
  FPSDisplay* fps = facade->GetComponent<FPSDisplay>();
  ASSERT_NE(fps, nullptr);
  EXPECT_TRUE(fps->enabled());
  facade->ChangeTestMode();
  EXPECT_FALSE(fps->enabled());
  // Later toggles enable or disable the same component. Adding one each time would stack overlays
  // on top of each other.
  EXPECT_EQ(facade->GetComponents<FPSDisplay>().size(), 1u);
  facade->ChangeTestMode();
  EXPECT_EQ(facade->GetComponents<FPSDisplay>().size(), 1u);
  EXPECT_TRUE(fps->enabled());
}

TEST_F(StartRoutineTest, frameRateOverlaySettlesOnTheFrameTime) {
  Build();
  facade->_isDeviceTest = false;
  facade->ChangeTestMode();
  // Gives the shown value time to settle. A frame at 60 per second lasts 1000 / 60 = 16.67 ms,
  // shown with one decimal as 16.7.
  RunFor(5);
  FPSDisplay* fps = facade->GetComponent<FPSDisplay>();
  EXPECT_EQ(fps->Text(), "16.7 ms (60 fps)");
  EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
}

TEST_F(StartRoutineTest, frameRateOverlayDrawsRedTextNearTheBottomLeft) {
  Build();
  facade->_isDeviceTest = false;
  facade->ChangeTestMode();
  RunFor(1);
  Engine::Texture2D target(540, 960, Engine::Color(0, 0, 0, 1));
  Engine::SoftwarePainter painter(target);
  // The overlay registered itself; the whole overlay pass draws it.
  Engine::OverlayRegistry::Get().DrawAll(painter);
  int red = 0, outside = 0;
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) {
      Engine::Color c = target.GetPixel(x, y);
      if (c.r > 0.5f && c.g < 0.2f && c.b < 0.2f) {
        ++red;
        // With integer division 960 * 4 / 100 is 38, so the lower edge is 100 - 38 - 12 = 50. Red
        // pixels may lie in rows 50 to 101.
        if (y > 101 || y < 100 - 960 * 4 / 100 - 12) ++outside;
      }
    }
  // Without a minimum, an overlay that draws nothing would pass the position check.
  EXPECT_GT(red, 50);
  EXPECT_EQ(outside, 0);
  // Switched off, it draws nothing.
  facade->ChangeTestMode();
  // A fresh black texture, since the first one still holds the text; the pixel checked lies in the
  // band where the text was.
  Engine::Texture2D again(540, 960, Engine::Color(0, 0, 0, 1));
  Engine::SoftwarePainter painter2(again);
  Engine::OverlayRegistry::Get().DrawAll(painter2);
  EXPECT_EQ(again.GetPixel(20, 80), Engine::Color(0, 0, 0, 1));
}
