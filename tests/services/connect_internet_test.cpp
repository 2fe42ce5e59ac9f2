/*
 * Drives the connectivity manager through simulated time and reads its results from its online
 * flag, its two events and the log. Most tests build a clock holding five identical host addresses
 * plus a manager, pick how name look-ups end by replacing the process-wide resolver, and then pump
 * frames until a given number of checks has been logged. A resolver has to be in place before the
 * check it is meant to decide, and the first timed check comes 1 s after the manager is created.
 * Look-ups run on other threads, so values shared with a resolver are atomic and held by shared
 * pointers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/scene/scene_manager.h"
#include "tests/services/services_fixture.h"

using Status = ConnectInternetManager::WifiStatus;

class ConnectInternetTest : public TestSupport::ServicesTest {
 protected:
  // A clock whose five hosts are `host`, and the manager (its first check 1 s later).
  void Build(const std::string& host = "localhost") {
    clock = MakeClock();
    // Five equal entries keep the look-up count predictable: the offline test below expects 10
    // error lines from two passes over them.
    clock->urls.assign(5, "https://" + host);
    manager = Engine::GameObject::Create("Connect Internet Manager")->AddComponent<ConnectInternetManager>();
    manager->onConnectInternet.AddListener([this] { ++connects; });
    manager->onDisconnectInternet.AddListener([this] { ++disconnects; });
  }
  // Counts the status line that a finished check logs. The number is a total since the log was
  // last cleared, so callers wait for the 2nd or 3rd check, not for one more.
  int Checks() { return static_cast<int>(LoggedCount("wifiStatus: ")); }
  bool WaitChecks(int n, double wall = 10) { return Pump([&] { return Checks() >= n; }, wall); }
  void UseSystemResolver() { Engine::Web::HostResolver::Get().resolver = Engine::Web::SystemResolve; }

  MyTime* clock = nullptr;
  ConnectInternetManager* manager = nullptr;
  // Both counters live in the fixture object and keep their values when a test calls TearDown and
  // SetUp itself.
  int connects = 0;
  int disconnects = 0;
};

TEST_F(ConnectInternetTest, firstCheckRunsOneSecondAfterCreation) {
  Build();
  // 0.9 s stops just short of the 1 s delay, so neither flag can have been set by a check yet.
  RunFor(0.9);
  EXPECT_FALSE(manager->isFirst);
  EXPECT_FALSE(manager->isOnline);
  ASSERT_TRUE(WaitChecks(1));
  EXPECT_TRUE(manager->isOnline);
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(Logged("wifiStatus: WIFI_STATE_ENABLED   isConnecting: True"));
  EXPECT_TRUE(Logged("API Level: 0"));
}

TEST_F(ConnectInternetTest, localhostResolvesAndAnInvalidNameDoesNot) {
  UseSystemResolver();
  Build("localhost");
  ASSERT_TRUE(WaitChecks(1));
  EXPECT_TRUE(manager->isOnline);

  // Restarting the engine clears the log, without which the first half's status line would already
  // satisfy the next WaitChecks(1). The disconnect counter was still 0, so one offline check
  // brings it to 1.
  TearDown();
  SetUp();
  UseSystemResolver();
  Build("no-such-host.invalid");
  // The name ends in .invalid, a domain reserved never to resolve. Real resolution may take its
  // time to give up, hence the longer limit.
  ASSERT_TRUE(WaitChecks(1, 15));
  EXPECT_FALSE(manager->isOnline);
  EXPECT_EQ(disconnects, 1);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "HAhahahahah: "));
  EXPECT_TRUE(Logged("isConnecting: False"));
}

// RR_HOST_LOOKUP decides every look-up for QA runs, whatever the machine's network.
TEST_F(ConnectInternetTest, theEnvironmentCanSayHowEveryLookupEnds) {
  struct Case {
    const char* value;
    bool online;
  } cases[] = {{"found", true}, {"fail", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setenv("RR_HOST_LOOKUP", c.value, 1);
    // The variable is read while the resolver is being made, not at each look-up: it is unset
    // again on the next line, yet "found" still has to make an unresolvable name count as online.
    Engine::Web::HostResolver::Get().resolver = Engine::Web::DefaultResolver();
    unsetenv("RR_HOST_LOOKUP");
    Build("no-such-host.invalid");
    ASSERT_TRUE(WaitChecks(1));
    EXPECT_EQ(manager->isOnline, c.online);
    TearDown();
    SetUp();
  }
}

TEST_F(ConnectInternetTest, offlineChecksRepeatEveryFifteenSecondsUntilOnline) {
  // The resolver holds its own share of the flag, so a look-up thread that outlives the test body
  // still reads a live object.
  auto online = std::make_shared<std::atomic<bool>>(false);
  Engine::Web::HostResolver::Get().resolver = [online](const std::string&) {
    Engine::Web::LookupResult r;
    r.resolved = online->load();
    if (!r.resolved) r.error = "Name or service not known";
    return r;
  };
  Build();
  ASSERT_TRUE(WaitChecks(1));
  EXPECT_EQ(disconnects, 1);
  EXPECT_EQ(LoggedCount("HAhahahahah: Name or service not known"), 10u);  // the five hosts twice
  // 14.5 s ends half a second before the 15 s re-check is due, so the count must not have moved.
  RunFor(14.5);
  EXPECT_EQ(Checks(), 1);
  ASSERT_TRUE(WaitChecks(2));
  // The event fires for each offline check, not only when the state changes.
  EXPECT_EQ(disconnects, 2);
  online->store(true);
  ASSERT_TRUE(WaitChecks(3, 20));
  EXPECT_TRUE(manager->isOnline);
  EXPECT_EQ(connects, 1);
  // Online: no further timed check.
  RunFor(40);
  EXPECT_EQ(Checks(), 3);
}

TEST_F(ConnectInternetTest, aHungLookupIsCutOffByTheBudgetAndDoesNotBlockTheNextCheck) {
  auto hang = std::make_shared<std::atomic<bool>>(true);
  Engine::Web::HostResolver::Get().resolver = [hang](const std::string&) {
    if (hang->load()) std::this_thread::sleep_for(std::chrono::seconds(3));
    Engine::Web::LookupResult r;
    r.resolved = true;
    return r;
  };
  Build();
  // Set before the first check starts. With a 0.3 s budget the check must end long before the 3 s
  // sleep does, which the 2.5 s bound on real time below confirms.
  manager->lookupBudgetSeconds = 0.3;
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitChecks(1));
  auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  EXPECT_FALSE(manager->isOnline);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Time Out!"));

  // The look-up still hangs on its own thread; the next check goes ahead regardless.
  hang->store(false);
  manager->Check();
  ASSERT_TRUE(WaitChecks(2, 1.5));
  EXPECT_TRUE(manager->isOnline);
}

TEST_F(ConnectInternetTest, anyLookupErrorCountsAsOfflineAndStaysOnItsThread) {
  // An exception that left a thread's function would end the process, so it has to be caught
  // there; its text is then logged like an ordinary look-up error.
  Engine::Web::HostResolver::Get().resolver = [](const std::string& host) -> Engine::Web::LookupResult {
    throw std::invalid_argument("bad host name " + host);
  };
  Build();
  ASSERT_TRUE(WaitChecks(1));
  EXPECT_FALSE(manager->isOnline);
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "HAhahahahah: bad host name localhost"));
}

TEST_F(ConnectInternetTest, wifiStateDecidesOnlyWhenItIsSwitchingOff) {
  struct Case {
    std::function<Status()> wifi;
    bool online;
    const char* log;
  };
  // The look-ups succeed in all these cases, so only the Wi-Fi state varies. Disabled still counts
  // as online, disabling does not, and a state query that throws is taken as disabled.
  const Case cases[] = {
      {[] { return Status::WIFI_STATE_DISABLED; }, true, "wifiStatus: WIFI_STATE_DISABLED   isConnecting: True"},
      {[] { return Status::WIFI_STATE_DISABLING; }, false, "wifiStatus: WIFI_STATE_DISABLING   isConnecting: True"},
      {[]() -> Status { throw std::runtime_error("no activity"); }, true,
       "wifiStatus: WIFI_STATE_DISABLED   isConnecting: True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // The restart comes at the top of the loop so that the last case's log survives it and the
    // exception text can be looked for afterwards.
    TearDown();
    SetUp();
    Build();
    manager->android.wifiState = c.wifi;
    ASSERT_TRUE(WaitChecks(1));
    EXPECT_EQ(manager->isOnline, c.online);
    EXPECT_TRUE(Logged(c.log)) << LogDump();
  }
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Android request exception: no activity"));
}

TEST_F(ConnectInternetTest, focusChecksOutsideTheFirstSceneAndKeepsOneRecheckPending) {
  Engine::Web::HostResolver::Get().resolver = [](const std::string&) {
    Engine::Web::LookupResult r;
    r.error = "unreachable";
    return r;
  };
  Engine::Scene* loading = ctx().CreateScene("Loading", "", 0);
  ctx().MarkSceneLoaded(loading);
  Engine::Scene* game = ctx().CreateScene("GamePlayScreen", "", 1);
  ctx().MarkSceneLoaded(game);
  ctx().SetActiveScene(loading);
  Build();
  ASSERT_TRUE(WaitChecks(1));

  ctx().SendApplicationFocus(true);
  Step(5);
  EXPECT_EQ(Checks(), 1);  // the first scene asks nothing

  ctx().SetActiveScene(game);
  // Checks 1, 2 and 3 lie about 5 s apart. Had the older re-checks stayed pending, they would fire
  // roughly 5 s and 10 s after check 3, inside the 14 s in which none may come.
  RunFor(5);
  ctx().SendApplicationFocus(true);
  ASSERT_TRUE(WaitChecks(2));
  RunFor(5);
  ctx().SendApplicationFocus(true);
  ASSERT_TRUE(WaitChecks(3));
  // Each check replaced the pending re-check: the next one comes 15 s after the last check.
  RunFor(14);
  EXPECT_EQ(Checks(), 3);
  ASSERT_TRUE(WaitChecks(4));
  RunFor(5);
  EXPECT_EQ(Checks(), 4);
}

TEST_F(ConnectInternetTest, aCheckAskedForWhileOneRunsIsDropped) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  Engine::Web::HostResolver::Get().resolver = [release](const std::string&) {
    while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Engine::Web::LookupResult r;
    r.resolved = true;
    return r;
  };
  Build();
  // Started by hand ahead of the timed first check, and held open by the resolver until the flag
  // is released, so the requests that follow arrive while it is running.
  manager->Check();
  EXPECT_TRUE(manager->checking());
  manager->Check();
  manager->CheckInternet([] { FAIL() << "dropped check ran"; }, nullptr);
  release->store(true);
  ASSERT_TRUE(WaitChecks(1));
  RunFor(2);
  EXPECT_EQ(Checks(), 1);  // neither the dropped ones nor the 1 s first check ran again
}

TEST_F(ConnectInternetTest, checkInternetFiresItsOwnActionsBeforeTheEvents) {
  Build();
  std::vector<std::string> order;
  manager->onConnectInternet.AddListener([&] { order.push_back("event"); });
  manager->CheckInternet([&] { order.push_back("action"); }, [&] { order.push_back("offline"); });
  ASSERT_TRUE(WaitChecks(1));
  // Comparing the whole list also shows that the offline action did not run.
  EXPECT_EQ(order, (std::vector<std::string>{"action", "event"}));
}

TEST_F(ConnectInternetTest, aSecondManagerRemovesOnlyItsComponent) {
  Build();
  Engine::GameObject* other = Engine::GameObject::Create("Another");
  // The reference turns false once its object is destroyed, so it can show that the game object
  // outlived the removal of its component.
  Engine::Ref<Engine::GameObject> otherRef(other);
  other->AddComponent<ConnectInternetManager>();
  Step();
  ASSERT_TRUE(otherRef);
  EXPECT_EQ(other->GetComponent<ConnectInternetManager>(), nullptr);
  EXPECT_EQ(ConnectInternetManager::instance.get(), manager);
}

TEST_F(ConnectInternetTest, theClockCreatesTheManagerAtTheEndOfItsStart) {
  MakeFacade();
  MakeRemoteConfig();
  clock = MakeClock();
  ASSERT_TRUE(Pump([&] { return clock->isDoneStart; }));
  Step();
  ASSERT_TRUE(ConnectInternetManager::instance);
  EXPECT_EQ(ConnectInternetManager::instance->gameObject()->name(), "Connect Internet Manager");
  ASSERT_TRUE(WaitChecks(1));
  EXPECT_TRUE(ConnectInternetManager::instance->isOnline);
}
