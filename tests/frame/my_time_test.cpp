/*
 * Checks how the game clock decides on new days, new weeks and retention from stored dates, and
 * how it takes its time from the Date header of a web server. A test stores its dates first, then
 * Build pins the device clock and creates the game clock, then Start runs frames until the clock
 * reports that it is done; dates stored later would miss that decision. The web fixture adds a
 * local server with good, bad and changeable answers. Preferences, logs and the pinned device
 * clock link the steps, so table tests rebuild the fixture for each case.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/prefs/player_prefs.h"
#include "platform/web/http_date.h"
#include "tests/services/services_fixture.h"

using Engine::DateTime;
using Engine::PlayerPrefs;
using Zelvane::Bridge::BridgeController;

namespace {
// The day comes before the month, as in the stored preferences, so seeded and expected dates have
// to be written this way.
constexpr const char* kFormat = "dd/MM/yyyy HH:mm:ss";
std::string Text(DateTime t) { return t.ToString(kFormat); }
}  // namespace

class MyTimeTest : public TestSupport::ServicesTest {
 protected:
  // The facade with analytics ready, and the clock; the device clock at `now` (+07:00).
  void Build(DateTime now = DateTime::At(2026, 6, 15, 12, 0, 0)) {
    // The device clock is pinned before the game clock is created, so the game clock cannot pick
    // up the real time of the machine. The offset is in minutes: 7 * 60 is +07:00.
    Engine::DeviceClock::Get().Pin(now, 7 * 60);
    facade = MakeFacade();
    facade->isCheckFirebase = true;
    clock = MakeClock();
  }
  // A start that does not finish fails here with the log attached, but the ASSERT returns from
  // this helper only and the test goes on to its own checks.
  void Start() { ASSERT_TRUE(Pump([&] { return clock->isDoneStart; })) << LogDump(); }
  BridgeController* facade = nullptr;
  MyTime* clock = nullptr;
};

TEST_F(MyTimeTest, firstRunEverStoresTheZoneAndOpensADayAndAWeek) {
  Build();
  Start();
  EXPECT_EQ(PlayerPrefs::GetString("timeZone"), "+07:00");
  EXPECT_TRUE(clock->isFirstLoginNewDay);
  EXPECT_TRUE(clock->isFirstLoginNewWeek);
  EXPECT_EQ(PlayerPrefs::GetString("FirstLoginDay"), "15/06/2026 12:00:00");
  // On the first run the week is stored from midnight, while the day keeps its time of day. 15
  // June 2026 is a Monday, so the date itself does not move.
  EXPECT_EQ(PlayerPrefs::GetString("FirstLoginWeek"), "15/06/2026 00:00:00");
  EXPECT_EQ(PlayerPrefs::GetString("FirstLoginGameDay"), "15/06/2026 12:00:00");
  // The default of -1 tells a stored 0 apart from a key that was not written.
  EXPECT_EQ(PlayerPrefs::GetInt("retention", -1), 0);
  EXPECT_EQ(sdk().UserProperty("retent_type"), "0");
  EXPECT_FALSE(clock->isCheckedTimeOnline);
}

TEST_F(MyTimeTest, theClockWaitsForAnalyticsBeforeDecidingTheDay) {
  Build();
  facade->isCheckFirebase = false;
  RunFor(3);
  EXPECT_FALSE(clock->isDoneStart);
  EXPECT_FALSE(PlayerPrefs::HasKey("FirstLoginDay"));
  // The zone is stored without waiting for analytics; only the day decision is held back until the
  // flag is set.
  EXPECT_TRUE(PlayerPrefs::HasKey("timeZone"));
  facade->isCheckFirebase = true;
  Step();
  EXPECT_TRUE(clock->isDoneStart);
}

TEST_F(MyTimeTest, aNewDayBeginsWithTheNextCalendarDate) {
  struct Case {
    const char* stored;
    DateTime now;
    bool newDay;
  };
  // The calendar date decides, not the hours passed: two seconds across midnight open a new day,
  // while 15 hours within one date do not. A date earlier than the stored one opens nothing
  // either.
  const Case cases[] = {
      {"31/12/2025 23:59:59", DateTime::At(2026, 1, 1, 0, 0, 1), true},
      {"20/12/2026 08:00:00", DateTime::At(2026, 12, 20, 23, 0, 0), false},
      {"20/12/2026 08:00:00", DateTime::At(2026, 12, 19, 23, 0, 0), false},  // the clock went back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Running the fixture's own teardown and setup gives each case fresh preferences and a fresh
    // clock inside one test.
    TearDown();
    SetUp();
    PlayerPrefs::SetString("FirstLoginDay", c.stored);
    // The week is stored as now so that no new week opens alongside the day being tested.
    PlayerPrefs::SetString("FirstLoginWeek", Text(c.now));
    PlayerPrefs::SetInt("retention", 3);
    Build(c.now);
    Start();
    EXPECT_EQ(clock->isFirstLoginNewDay, c.newDay);
    EXPECT_EQ(PlayerPrefs::GetString("FirstLoginDay"), c.newDay ? Text(c.now) : std::string(c.stored));
    EXPECT_EQ(Logged("New Day!!"), c.newDay);
  }
}

TEST_F(MyTimeTest, aNewWeekBeginsOnTheFirstMondayAfterTheStoredTime) {
  struct Case {
    const char* stored;
    DateTime now;
    bool newWeek;
  };
  // The boundary is the next Monday after the stored date, at the stored time of day. From Monday
  // the 8th at 10:00 it is the 15th at 10:00, so 09:59 is still the old week. From Wednesday the
  // 10th at 00:00 it is the 15th at 00:00.
  const Case cases[] = {
      {"08/06/2026 10:00:00", DateTime::At(2026, 6, 15, 9, 59, 0), false},  // Monday to Monday
      {"08/06/2026 10:00:00", DateTime::At(2026, 6, 15, 10, 0, 0), true},
      {"10/06/2026 00:00:00", DateTime::At(2026, 6, 14, 23, 59, 59), false},  // Wednesday, then Sunday night
      {"10/06/2026 00:00:00", DateTime::At(2026, 6, 15, 0, 0, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " -> " + Text(c.now));
    TearDown();
    SetUp();
    PlayerPrefs::SetString("FirstLoginDay", Text(c.now));
    PlayerPrefs::SetString("FirstLoginWeek", c.stored);
    PlayerPrefs::SetInt("retention", 1);
    Build(c.now);
    Start();
    EXPECT_EQ(clock->isFirstLoginNewWeek, c.newWeek);
    // A week opened by a later start is stored with its time of day.
    EXPECT_EQ(PlayerPrefs::GetString("FirstLoginWeek"), c.newWeek ? Text(c.now) : std::string(c.stored));
  }
}

TEST_F(MyTimeTest, retentionCountsStartedDaysSinceTheFirstRun) {
  struct Case {
    const char* firstRun;
    DateTime now;
    int retention;
  };
  // Days are rounded up from the exact time passed: 12 hours give 1, 48 hours give 2, and a single
  // second more gives 3.
  const Case cases[] = {
      {"14/06/2026 20:00:00", DateTime::At(2026, 6, 15, 8, 0, 0), 1},  // half a day, rounded up
      {"13/06/2026 08:00:00", DateTime::At(2026, 6, 15, 8, 0, 0), 2},  // exactly 48 h
      {"13/06/2026 08:00:00", DateTime::At(2026, 6, 15, 8, 0, 1), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstRun);
    TearDown();
    SetUp();
    PlayerPrefs::SetString("FirstLoginGameDay", c.firstRun);
    // The last login day is set to the first run as well, so the start opens a new day; without
    // one, retention is not counted again.
    PlayerPrefs::SetString("FirstLoginDay", c.firstRun);
    PlayerPrefs::SetString("FirstLoginWeek", c.firstRun);
    PlayerPrefs::SetInt("retention", 0);
    Build(c.now);
    Start();
    EXPECT_EQ(PlayerPrefs::GetInt("retention"), c.retention);
    EXPECT_EQ(sdk().UserProperty("retent_type"), std::to_string(c.retention));
  }
}

TEST_F(MyTimeTest, aStoredDateThatDoesNotParseCountsAsNowAndIsRepaired) {
  PlayerPrefs::SetString("FirstLoginDay", "yesterday");
  // The week is given a valid date, so the unreadable day is the one cause of the warning.
  PlayerPrefs::SetString("FirstLoginWeek", "15/06/2026 08:00:00");
  Build();
  Start();
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "Không thể Parse string time(yesterday) nên sẽ return currentTime!"));
  // The replaced date equals today, so the repair itself does not count as a new day.
  EXPECT_FALSE(clock->isFirstLoginNewDay);
  EXPECT_EQ(PlayerPrefs::GetString("FirstLoginDay"), "15/06/2026 12:00:00");
  EXPECT_EQ(PlayerPrefs::GetInt("retention", -1), -1);  // counted only on a new day
}

// Dates that cannot be right: each is logged once, replaced by now, and the start goes on. A
// week stored in the last days of the calendar used to hang the start for good.
TEST_F(MyTimeTest, storedDatesThatCannotBeRightAreRepairedOnce) {
  const DateTime now = DateTime::At(2026, 6, 15, 12, 0, 0);
  struct Case {
    const char* key;
    const char* stored;
  };
  const Case cases[] = {
      {"FirstLoginWeek", "31/12/9999 10:00:00"},  // a Friday: no Monday follows
      {"FirstLoginWeek", "28/12/9999 10:00:00"},
      {"FirstLoginWeek", "01/01/0001 00:00:00"},
      {"FirstLoginDay", "01/03/2031 09:00:00"},  // years ahead: no new day until then
      {"FirstLoginGameDay", "01/01/0001 00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.stored);
    TearDown();
    SetUp();
    // All three dates start out plausible and just the key under test is overwritten, so a logged
    // repair can be traced to that one date.
    PlayerPrefs::SetString("FirstLoginDay", "14/06/2026 12:00:00");
    PlayerPrefs::SetString("FirstLoginWeek", "15/06/2026 00:00:00");
    PlayerPrefs::SetString("FirstLoginGameDay", "10/06/2026 12:00:00");
    PlayerPrefs::SetInt("retention", 4);
    PlayerPrefs::SetString(c.key, c.stored);
    Build(now);
    Start();
    // The stored text must appear exactly once in the log: none would mean a silent repair, two a
    // repeated one.
    EXPECT_EQ(LoggedCount(c.stored), 1u) << LogDump();
    EXPECT_EQ(PlayerPrefs::GetString(c.key), Text(now));
    EXPECT_FALSE(clock->isFirstLoginNewWeek);

    // The next clock (a later start) finds the repaired date and says nothing about it.
    Engine::Destroy(clock->gameObject());
    Step();
    // The cursor limits the searches below to messages logged from here on, so the warning of the
    // first start is not found again.
    size_t cursor = Engine::LogCapture::Get().Count();
    Engine::DeviceClock::Get().Pin(now.AddDays(1), 7 * 60);
    clock = MakeClock();
    Start();
    EXPECT_TRUE(clock->isFirstLoginNewDay);
    EXPECT_FALSE(Engine::LogCapture::Get().Contains("lies ahead", cursor));
    EXPECT_FALSE(Engine::LogCapture::Get().Contains("Không thể Parse", cursor));
  }
}

TEST_F(MyTimeTest, zoneCorrectionKeepsTheFirstRunsZone) {
  struct Case {
    std::optional<std::string> stored;
    int currentOffset;
    int correction;
  };
  // The correction is the stored offset minus the current one, in minutes. +07:00 is 420, and 420
  // - 540 gives -120; +09:00 is 540, and 540 - (-300) gives 840. A missing or unreadable zone
  // gives 0.
  const Case cases[] = {
      {"-03:30", 0, -210},
      {"+05:30", 330, 0},
      {"+07:00", 540, -120},
      {"+09:00", -300, 840},
      {std::nullopt, 60, 0},
      {"garbage", 60, 0},
  };
  Build();
  // One clock serves all the cases, as the correction is worked out from the preference and the
  // device offset at each call.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    if (c.stored) PlayerPrefs::SetString("timeZone", *c.stored);
    else PlayerPrefs::DeleteKey("timeZone");
    Engine::DeviceClock::Get().SetOffset(c.currentOffset);
    EXPECT_EQ(clock->BuTruChechLechMuiGio(), c.correction);
  }
  // With nothing stored, the current zone was stored.
  Engine::DeviceClock::Get().SetOffset(60);
  PlayerPrefs::DeleteKey("timeZone");
  clock->BuTruChechLechMuiGio();
  EXPECT_EQ(PlayerPrefs::GetString("timeZone"), "+01:00");
}

TEST_F(MyTimeTest, hostNamesComeFromTheFiveAddresses) {
  Build();
  EXPECT_EQ(clock->GetHostNameOrAddress(7), "www.wikipedia.org");
  clock->urls = {"https://a.example", "https://b.example/path", "https://c.example:8443", "http://d.example", "e.example"};
  // The index wraps around the five addresses: 7 means 2, 8 means 3, and -1 means 4. A plain C++
  // remainder would leave -1 negative. The scheme, path and port are cut off, and a bare host name
  // comes back as it is.
  EXPECT_EQ(clock->GetHostNameOrAddress(1), "b.example");
  EXPECT_EQ(clock->GetHostNameOrAddress(2), "c.example");
  EXPECT_EQ(clock->GetHostNameOrAddress(8), "d.example");
  EXPECT_EQ(clock->GetHostNameOrAddress(9), "e.example");
  EXPECT_EQ(clock->GetHostNameOrAddress(-1), "e.example");
}

TEST_F(MyTimeTest, theClockMovesWithRealTimeNotWithTheDeviceClock) {
  Build();
  Step();
  DateTime start = clock->GetCurrentTime(false);
  RunFor(90);
  EXPECT_EQ((clock->GetCurrentTime(false) - start).TotalSeconds(), 90);
  // The player moves the device clock; the game's clock does not follow.
  Engine::DeviceClock::Get().SetLocal(DateTime::At(2030, 1, 1));
  EXPECT_EQ(clock->GetCurrentTime(false).Year(), 2026);
  // Passing true cuts the time of day down to midnight. The date is still in 2026, although the
  // device now says 2030.
  EXPECT_EQ(clock->GetCurrentTimeStr(true), "15/06/2026 00:00:00");
}

TEST_F(MyTimeTest, aSecondClockRemovesItselfAndTheFirstOutlivesItsScene) {
  Build();
  Engine::GameObject* other = Engine::GameObject::Create("Clock 2");
  other->AddComponent<MyTime>();
  Step();
  // The duplicate removes just its component; the object that carried it stays.
  EXPECT_EQ(other->GetComponent<MyTime>(), nullptr);
  EXPECT_EQ(MyTime::instance.get(), clock);
  EXPECT_EQ(clock->gameObject()->scene(), ctx().dontDestroyOnLoadScene());
}

// ---- web time -------------------------------------------------------------------------------

class MyTimeWebTest : public MyTimeTest {
 protected:
  void SetUp() override {
    MyTimeTest::SetUp();
    server = std::make_unique<TestSupport::LocalHttpServer>();
    // The default answer is 01:02:03 UTC. The device zone is +07:00, so results taken from the web
    // show hour 08 while the pinned device clock shows 12, which tells the two sources apart.
    SetServerTime(DateTime::At(2026, 6, 15, 1, 2, 3));
    server->Get("/valid", [this](const httplib::Request&, httplib::Response& res) {
      // The header is filled in when the request arrives, so a test can move the server's time
      // between two requests.
      res.set_header("Date", ServerTime());
      res.set_content("ok", "text/plain");
    });
    server->Get("/invalid", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "not a date");
      res.set_content("ok", "text/plain");
    });
    server->Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server->Get("/far", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "Fri, 31 Dec 9999 23:00:00 GMT");
      res.set_content("ok", "text/plain");
    });
    server->Get("/ancient", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "Mon, 01 Jan 0001 00:00:00 GMT");
      res.set_content("ok", "text/plain");
    });
    server->Get("/error", [this](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_header("Date", ServerTime());
    });
    server->Get("/later", [this](const httplib::Request&, httplib::Response& res) {
      if (laterValid->load()) res.set_header("Date", ServerTime());
      res.set_content("ok", "text/plain");
    });
    // A port that nothing listens on makes the connection fail without leaving the machine,
    // standing for a host that does not answer at all.
    refused = "http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()) + "/";
  }
  void TearDown() override {
    // The server goes first, because its handlers use members of this fixture from another thread.
    server.reset();
    MyTimeTest::TearDown();
  }
  void BuildOnline(std::vector<std::string> urls) {
    Build();
    // The online settings are applied after Build but before the test runs Start, so the starting
    // clock reads them.
    clock->isAllowGetTimeOnline = true;
    clock->webTimeoutSeconds = 2;
    clock->urls = std::move(urls);
  }
  // The server's clock, in universal time.
  void SetServerTime(DateTime utc) {
    // Tests write the time on their own thread while handlers read it on the server's, hence the
    // lock here and in ServerTime.
    std::lock_guard lock(timeMutex);
    serverTime = Engine::Web::FormatHttpDate(utc.ToUnixSeconds());
  }
  std::string ServerTime() {
    std::lock_guard lock(timeMutex);
    return serverTime;
  }
  std::unique_ptr<TestSupport::LocalHttpServer> server;
  std::mutex timeMutex;
  std::string serverTime;
  std::string refused;
  // The flag is atomic because the test switches it while the server may be answering.
  std::shared_ptr<std::atomic<bool>> laterValid = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(MyTimeWebTest, aValidDateHeaderAnchorsTheClockInLocalTime) {
  BuildOnline(std::vector<std::string>(5, server->Url("/valid")));
  Start();
  EXPECT_TRUE(clock->isCheckedTimeOnline);
  // 01:02:03 UTC is 08:02:03 at +07:00.
  EXPECT_EQ(Text(clock->timeOnline), "15/06/2026 08:02:03");
  // The five addresses are the same, so a single hit shows that the clock stops asking after the
  // first good answer.
  EXPECT_EQ(server->Hits("/valid"), 1);
  // Sixteen characters reach as far as the minute, which leaves room for seconds that pass while
  // the request is under way.
  EXPECT_EQ(PlayerPrefs::GetString("FirstLoginDay").substr(0, 16), "15/06/2026 08:02");
}

TEST_F(MyTimeWebTest, theWebTimeIsMovedIntoTheFirstRunsZone) {
  PlayerPrefs::SetString("timeZone", "+09:00");
  BuildOnline(std::vector<std::string>(5, server->Url("/valid")));
  Start();
  // The device is at +07:00 and the stored zone is +09:00, so the correction is 120 minutes:
  // 01:02:03 UTC becomes 08:02:03 and then 10:02:03.
  EXPECT_EQ(Text(clock->timeOnline), "15/06/2026 10:02:03");
}

TEST_F(MyTimeWebTest, failingHostsAreSkippedInOrder) {
  // The error page also sends a proper Date header, so its single hit and the move to the next
  // host show that the status counts too.
  BuildOnline({server->Url("/invalid"), server->Url("/missing"), server->Url("/error"), refused, server->Url("/valid")});
  double startGame = Engine::Time::timeAsDouble();
  Start();
  EXPECT_TRUE(clock->isCheckedTimeOnline);
  EXPECT_EQ(Text(clock->timeOnline), "15/06/2026 08:02:03");
  EXPECT_EQ(server->Hits("/invalid"), 1);
  EXPECT_EQ(server->Hits("/missing"), 1);
  EXPECT_EQ(server->Hits("/error"), 1);
  EXPECT_EQ(server->Hits("/valid"), 1);
  // Four failures, each followed by 3.28 s of game time.
  EXPECT_GE(Engine::Time::timeAsDouble() - startGame, 4 * 3.28);
  EXPECT_FALSE(Logged("No time server answered"));
}

// One answer dated 9999 used to anchor the clock there, store such a date and hang every later
// start; dates outside the plausible years are not taken.
TEST_F(MyTimeWebTest, aServerDateOutsideThePlausibleYearsIsNotTaken) {
  // Both implausible dates are well formed, so they get past parsing and are turned down by the
  // range check, once each.
  BuildOnline({server->Url("/far"), server->Url("/ancient"), server->Url("/valid")});
  Start();
  EXPECT_EQ(Text(clock->timeOnline), "15/06/2026 08:02:03");
  EXPECT_EQ(LoggedCount("outside the years it can be; not taken"), 2u);
  EXPECT_EQ(server->Hits("/valid"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("FirstLoginDay").substr(0, 10), "15/06/2026");
}

TEST_F(MyTimeWebTest, withoutAnyTimeServerTheGameStartsOnTheDeviceClockAndReadsOnInTheBackground) {
  // None of these hosts gives a usable answer in the first round, and only the first can change
  // its mind later.
  BuildOnline({server->Url("/later"), server->Url("/missing"), refused, server->Url("/invalid"), server->Url("/error")});
  Start();
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "No time server answered"));
  EXPECT_FALSE(clock->isCheckedTimeOnline);
  // The device's time, a round of tries (4 x 3.28 s) after the start.
  EXPECT_EQ(PlayerPrefs::GetString("FirstLoginDay").substr(0, 16), "15/06/2026 12:00");
  EXPECT_EQ(server->Hits("/later"), 1);

  // The next round wraps around to host 0, which now answers.
  laterValid->store(true);
  ASSERT_TRUE(Pump([&] { return clock->isCheckedTimeOnline; })) << LogDump();
  EXPECT_EQ(server->Hits("/later"), 2);
  // Hour 08 shows that the running clock has moved from the device's time to the server's.
  EXPECT_EQ(Text(clock->GetCurrentTime(false)).substr(0, 13), "15/06/2026 08");
}

TEST_F(MyTimeWebTest, getTimeOnlineTriesUntilAHostAnswers) {
  BuildOnline({server->Url("/missing"), server->Url("/valid"), refused, refused, refused});
  // With online time switched off for the start, the answer can come only from the coroutine
  // started below.
  clock->isAllowGetTimeOnline = false;
  PlayerPrefs::SetString("timeZone", "+08:00");
  std::optional<DateTime> got;
  clock->StartCoroutine(clock->GetTimeOnline(0.5f, [&](DateTime t) { got = t; }));
  ASSERT_TRUE(Pump([&] { return got.has_value(); }));
  // 01:02:03 UTC is 08:02:03 on the device, and the stored +08:00 adds another hour.
  EXPECT_EQ(Text(*got), "15/06/2026 09:02:03");
}

// ---- pause and resume -----------------------------------------------------------------------

TEST_F(MyTimeTest, resumeWithADeviceClockChangedByMoreThanAMinuteIsLogged) {
  Build();
  Start();
  ctx().SendApplicationPause(false);  // the notification a run begins with
  ctx().SendApplicationPause(true);
  RunFor(20);
  // The device clock is compared with the game's own clock, which also moved during the pause. The
  // limit lies between the 59 s used below and these 61 s.
  Engine::DeviceClock::Get().SetLocal(clock->GetCurrentTime(false).AddSeconds(61));
  ctx().SendApplicationPause(false);
  EXPECT_TRUE(clock->isPauseApp);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Phát hiện hack time bằng cách chỉnh setting!"));
  // The pause flag outlasts the return by 1.5 s, so it is still set at 1.4 s and cleared at 1.6 s.
  // That delay is part of the measured pause: 20 + 1.5 s.
  RunFor(1.4);
  EXPECT_TRUE(clock->isPauseApp);
  RunFor(0.2);
  EXPECT_FALSE(clock->isPauseApp);
  EXPECT_NEAR(clock->timePauseApp, 20 + 1.5, 0.05);

  // Within a minute nothing is logged.
  size_t before = LoggedCount("Phát hiện hack time");
  ctx().SendApplicationPause(true);
  Engine::DeviceClock::Get().SetLocal(clock->GetCurrentTime(false).AddSeconds(59));
  ctx().SendApplicationPause(false);
  EXPECT_EQ(LoggedCount("Phát hiện hack time"), before);
}

TEST_F(MyTimeWebTest, resumeReadsTheWebTimeAgainAndGivesUpAfterOneRound) {
  BuildOnline(std::vector<std::string>(5, server->Url("/valid")));
  Start();
  ctx().SendApplicationPause(true);
  RunFor(3);
  // The server's time jumps ahead during the pause, so 09:00:00 can come only from a new request
  // made after the return.
  SetServerTime(DateTime::At(2026, 6, 15, 2, 0, 0));
  ctx().SendApplicationPause(false);
  EXPECT_TRUE(clock->isPauseApp);
  ASSERT_TRUE(Pump([&] { return !clock->isPauseApp; }));
  EXPECT_EQ(Text(clock->timeOnline), "15/06/2026 09:00:00");

  // No server at all: one round, then the countdowns may go on; the clock keeps its time.
  clock->urls.assign(5, refused);
  ctx().SendApplicationPause(true);
  ctx().SendApplicationPause(false);
  ASSERT_TRUE(Pump([&] { return !clock->isPauseApp; }));
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Warning, "No time server answered after the return"));
  EXPECT_EQ(Text(clock->timeOnline), "15/06/2026 09:00:00");
}
