// The first scene's loader: its displays, the opening and loading phases, the waits for the
// start-up services, the app-open wait at launch and the activation of the game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "frame/loading_manager.h"
#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/second_network_sdk.h"
#include "platform/ui/ui.h"
#include "tests/services/services_fixture.h"

using namespace Engine;
using Zelvane::Bridge::BridgeController;

class LoadingManagerTest : public TestSupport::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    previousContent_ = Application::contentPath();
    Application::SetContentPath(std::string(RR_TEST_DATA_DIR) + "/startup_content");
    ASSERT_NE(SceneManager::Get().LoadScene("First"), nullptr) << LogDump();
    // The analytics check is answered by hand here (isCheckFirebase), so that each test says when.
    sdk().settings().dependencyLatency = 1e6;
    // The stand-in look-ups answer at once, from the switch the test flips.
    auto online = online_;
    Web::HostResolver::Get().UseStandIn([online](const std::string&) {
      Web::LookupResult r;
      r.resolved = *online;
      if (!r.resolved) r.error = "Name or service not known";
      return r;
    });
  }
  void TearDown() override {
    ServicesTest::TearDown();
    Application::SetContentPath(previousContent_);
  }

  // The loader with its four displays on a canvas of the first scene.
  LoadingManager* MakeLoader(bool withLabel = true) {
    GameObject* canvas = GameObject::Create("Canvas", true);
    canvas->AddComponent<Canvas>();
    auto element = [canvas](const char* name) {
      GameObject* g = GameObject::Create(name, true);
      g->transform()->SetParent(canvas->transform(), false);
      return g;
    };
    LoadingManager* m = GameObject::Create("Loader")->AddComponent<LoadingManager>();
    if (withLabel) m->txtLoading = element("Loading")->AddComponent<Text>();
    m->txtProgress = element("Percent")->AddComponent<Text>();
    m->progress = element("Bar")->AddComponent<Slider>();
    Image* fill = element("Fill")->AddComponent<Image>();
    fill->SetType(Image::Type::Filled);
    m->progessValue = fill;
    return m;
  }

  // The services the loader waits for; the connectivity manager's first check runs 1 s later.
  void MakeServices(bool withConnectivity = true) {
    facade = MakeFacade();
    clock = MakeClock();
    MakeRemoteConfig();
    if (withConnectivity) MakeConnectivity();
  }
  void MakeConnectivity() {
    connectivity = GameObject::Create("Connect Internet Manager")->AddComponent<ConnectInternetManager>();
  }
  // Runs until the first check of the registered connectivity manager has answered (the second
  // network's start may have made it before MakeConnectivity).
  void SettleConnectivity() {
    auto answered = [] {
      ConnectInternetManager* net = ConnectInternetManager::instance.get();
      return net && net->isFirst && !net->checking();
    };
    ASSERT_TRUE(Pump(answered)) << LogDump();
    ASSERT_EQ(ConnectInternetManager::instance->isOnline, online_->load());
  }

  struct Frame {
    float bar, fill;
    std::string text;
  };
  Frame Read(LoadingManager* m) { return {m->progress->value(), m->progessValue->fillAmount(), m->txtProgress->text()}; }

  Sdk::SecondNetwork& second() { return Sdk::SecondNetwork::Get(); }

  bool GameActive() { return SceneManager::Get().GetActiveScene()->name() == "GamePlayScreen"; }
  // Frames from now until "Active!" is logged (bounded).
  int FramesUntilActive(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (Logged("Active!")) return i;
      Step();
    }
    return -1;
  }

  std::shared_ptr<std::atomic<bool>> online_ = std::make_shared<std::atomic<bool>>(false);
  BridgeController* facade = nullptr;
  MyTime* clock = nullptr;
  ConnectInternetManager* connectivity = nullptr;
  std::string previousContent_;
};

TEST_F(LoadingManagerTest, firstFrameKeepsTheScreenAwakeAsksForSixtyFramesAndEmptiesTheDisplays) {
  Screen::SetSleepTimeout(30);
  Application::SetTargetFrameRate(30);
  LoadingManager* m = MakeLoader();
  m->txtProgress->SetText("?");
  m->progress->SetValue(0.7f);
  Step();
  EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(m->txtProgress->text(), "0%");
  EXPECT_FLOAT_EQ(m->progress->value(), 0.01f);
  EXPECT_FLOAT_EQ(m->progessValue->fillAmount(), 0);
  EXPECT_EQ(LoadingManager::instance.get(), m);
  // Nothing loads and no ad SDK starts until the consent step calls LoadScene.
  MakeServices();
  RunFor(2);
  EXPECT_FALSE(GameActive());
  EXPECT_EQ(m->txtProgress->text(), "0%");
  EXPECT_TRUE(second().calls().empty());
  EXPECT_FALSE(facade->AdsManager->initialized);
  m->LoadScene();
  RunFor(1);
  EXPECT_TRUE(facade->Admob->initialized);
  EXPECT_TRUE(facade->AdsManager->initialized);
}

TEST_F(LoadingManagerTest, percentTextRoundsWholePercentsWithHalvesAwayFromZero) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0%"},   {0.004f, "0%"},   {0.005f, "1%"},   {0.125f, "13%"}, {0.135f, "14%"},
      {0.58f, "58%"}, {0.9f, "90%"},    {0.994f, "99%"},  {0.995f, "100%"}, {1.0f, "100%"},
      // Single-precision products as the opening phase makes them: 0.5 × 0.03 reads 1.5.
      {0.5f * 0.03f, "2%"}, {0.5f * 0.07f, "4%"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(LoadingManager::PercentText(value), text) << value;
  // An opening phase ending at 0.5 rises in half-percent steps, shown as whole percents.
  for (int i = 0; i <= 100; ++i) {
    float value = 0.5f * std::min(static_cast<float>(i) * 0.01f, 1.0f);
    EXPECT_EQ(LoadingManager::PercentText(value), std::to_string((i + 1) / 2) + "%") << i;
  }
}

TEST_F(LoadingManagerTest, openingPhaseRisesToItsDrawnEndThenFollowsTheLoadToNinetyAndShowsAHundred) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    TearDown();
    SetUp();
    Random::InitState(seed);
    MakeServices();
    LoadingManager* m = MakeLoader();
    Step();
    m->LoadScene();
    EXPECT_GE(m->process0, 0.08f);
    EXPECT_LE(m->process0, 0.58f);
    std::vector<Frame> frames{Read(m)};
    while (frames.back().text != "100%" && frames.size() < 400) {
      Step();
      frames.push_back(Read(m));
    }
    // 101 ticks of the opening phase, one frame each, then the load is already at 0.9.
    ASSERT_EQ(frames.size(), 102u);
    EXPECT_EQ(frames.front().text, "0%");
    EXPECT_FLOAT_EQ(frames.front().fill, 0);
    int lastPercent = 0;
    for (size_t i = 0; i < 101; ++i) {
      EXPECT_GE(frames[i].bar, 0.01f) << i;
      EXPECT_LE(frames[i].fill, m->process0 + 1e-6f) << i;
      int percent = std::stoi(frames[i].text);
      EXPECT_GE(percent, lastPercent) << i;
      lastPercent = percent;
    }
    EXPECT_FLOAT_EQ(frames[100].fill, m->process0);
    EXPECT_EQ(frames[100].text, LoadingManager::PercentText(m->process0));
    EXPECT_FLOAT_EQ(frames[101].bar, 0.99f);
    EXPECT_FLOAT_EQ(frames[101].fill, 0.99f);
    // Without analytics ready it stays there.
    RunFor(3);
    EXPECT_EQ(m->txtProgress->text(), "100%");
    EXPECT_FALSE(Logged("isOnline"));
  }
}

TEST_F(LoadingManagerTest, loadingPhaseShowsTheRealProgressWhileTheSceneIsStillBeingRead) {
  MakeServices();
  SceneManager::Get().loadFrames = 300;  // still reading after the opening phase
  LoadingManager* m = MakeLoader();
  Step();
  m->LoadScene();
  Step(101);
  Frame f = Read(m);
  EXPECT_LT(f.bar, 0.9f);
  EXPECT_GT(f.bar, 0.2f);
  EXPECT_FLOAT_EQ(f.bar, f.fill);
  EXPECT_EQ(f.text, LoadingManager::PercentText(f.bar));
  Step(100);
  EXPECT_GT(m->progress->value(), f.bar);
  ASSERT_TRUE(RunUntil([&] { return m->txtProgress->text() == "100%"; }, 5));
  EXPECT_FLOAT_EQ(m->progress->value(), 0.99f);
}

TEST_F(LoadingManagerTest, labelCyclesItsDotsEveryPointSixSecondsAndIsLeftOutWithoutALabel) {
  MakeServices();
  LoadingManager* m = MakeLoader();
  Step();
  m->LoadScene();
  ASSERT_TRUE(m->CoroutineTextLoading);
  const char* expected[] = {"Loading   ", "Loading.  ", "Loading.. ", "Loading...", "Loading   "};
  for (const char* text : expected) {
    EXPECT_EQ(m->txtLoading->text(), text);
    EXPECT_EQ(m->txtLoading->text().size(), 10u);
    RunFor(0.6);
  }

  TearDown();
  SetUp();
  MakeServices();
  LoadingManager* bare = MakeLoader(false);
  Step();
  bare->LoadScene();
  EXPECT_FALSE(bare->CoroutineTextLoading);
}

TEST_F(LoadingManagerTest, servicesAreAwaitedInOrderWithoutATimeLimit) {
  facade = MakeFacade();
  LoadingManager* m = MakeLoader();
  Step();
  m->LoadScene();
  facade->isCheckFirebase = true;
  RunFor(4);
  // No connectivity manager yet, then no remote configuration: the screen holds.
  EXPECT_FALSE(Logged("isOnline"));
  MakeConnectivity();
  RunFor(4);
  EXPECT_FALSE(Logged("isOnline"));
  // The connectivity check answers from its thread; the loader reads it once it has answered.
  SettleConnectivity();
  MakeRemoteConfig();
  Step(2);
  EXPECT_TRUE(Logged("isOnline: False"));
  EXPECT_GE(FramesUntilActive(20), 0);
}

TEST_F(LoadingManagerTest, offlineAtTheServicesWaitClosesAtOnceAndActivatesTheGame) {
  *online_ = false;
  MakeServices();
  facade->SetCanShowAOA(true);
  LoadingManager* m = MakeLoader();
  Step();
  m->LoadScene();
  ASSERT_TRUE(RunUntil([&] { return m->txtProgress->text() == "100%"; }, 5));
  SettleConnectivity();
  facade->isCheckFirebase = true;
  // One frame for the wait to see the flag, then ten ticks of closing.
  int frames = FramesUntilActive(30);
  EXPECT_GE(frames, 10);
  EXPECT_LE(frames, 12);
  EXPECT_TRUE(Logged("isOnline: False"));
  EXPECT_FALSE(Logged("ShowADSAOA"));
  EXPECT_FALSE(Logged("TIME OUT!"));
  EXPECT_FLOAT_EQ(m->progress->value(), 1);
  ASSERT_TRUE(RunUntil([&] { return GameActive(); }, 1));
  EXPECT_FALSE(LoadingManager::instance);  // it belonged to the first scene
  EXPECT_TRUE(BridgeController::instance);
}

TEST_F(LoadingManagerTest, onlineTheLoaderWaitsForTheAppOpenRequestAndGivesUpAfterSixHundredWaits) {
  *online_ = true;
  MakeServices();
  facade->SetCanShowAOA(true);
  // The network answers the app-open request with neither an ad nor an error: it never finishes.
  for (int i = 0; i < 4; ++i) second().outcomes().QueueLoad("app_open", Sdk::LoadOutcome::Nothing);
  OstraMobileAds::AdmobController* admob = facade->Admob.get();
  LoadingManager* m = MakeLoader();
  Step();
  m->LoadScene();
  facade->Admob.Reset();  // the reference comes back later
  SettleConnectivity();
  ASSERT_TRUE(Pump([&] { return !second().LoadsOf("app_open").empty(); })) << LogDump();
  facade->isCheckFirebase = true;
  ASSERT_TRUE(RunUntil([&] { return Logged("isOnline: True"); }, 5));
  EXPECT_TRUE(Logged("ShowADSAOA: True"));  // the debug flag is on until the first touch
  RunFor(15);
  EXPECT_FALSE(Logged("TIME OUT!"));  // no wrapper to ask yet
  facade->Admob = admob;
  int frames = 0;
  while (!Logged("TIME OUT!") && frames < 1000) {
    Step();
    ++frames;
  }
  EXPECT_FALSE(admob->isDoneRequest());
  EXPECT_GE(frames, 600);
  EXPECT_LE(frames, 602);
  EXPECT_FALSE(Logged("Active!"));
  int closing = FramesUntilActive(20);
  EXPECT_GE(closing, 9);
  EXPECT_LE(closing, 11);
  EXPECT_TRUE(admob->placementAOA.empty());
}

TEST_F(LoadingManagerTest, aFinishedRequestShowsTheLaunchAdvertisementOnceTheLaunchCountReachesTheSetting) {
  struct Case {
    int amountOpen, countShowAOA;
    bool shown;
  };
  for (Case c : {Case{1, 2, false}, Case{2, 2, true}, Case{5, 3, true}, Case{2, 3, false}}) {
    SCOPED_TRACE(std::to_string(c.amountOpen) + " launches, from " + std::to_string(c.countShowAOA));
    TearDown();
    SetUp();
    *online_ = true;
    MakeServices();
    facade->SetCanShowAOA(true);
    facade->SetCountShowAOA(c.countShowAOA);
    LoadingManager* m = MakeLoader();
    Step();  // the facade counts this launch on its first frame
    PlayerPrefs::SetInt("Amount_Open", c.amountOpen);
    m->LoadScene();
    SettleConnectivity();
    OstraMobileAds::AdmobController* admob = facade->Admob.get();
    ASSERT_TRUE(Pump([&] { return admob->isDoneRequest() && admob->IsAppOpenAdAvailable(); })) << LogDump();
    ASSERT_TRUE(RunUntil([&] { return m->txtProgress->text() == "100%"; }, 5));
    facade->isCheckFirebase = true;
    // The wait sees the flag, finds the request done, then ten closing ticks.
    int frames = FramesUntilActive(40);
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 13);
    EXPECT_FALSE(Logged("TIME OUT!"));
    auto calls = second().calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
                return call.rfind("Show app_open", 0) == 0;
              }),
              c.shown ? 1 : 0);
    EXPECT_EQ(admob->placementAOA, c.shown ? "opengame_aoa" : "");
  }
}

TEST_F(LoadingManagerTest, appOpenSwitchedOffOrTheDebugFlagOffSkipsThoseSteps) {
  *online_ = true;
  MakeServices();
  facade->SetCanShowAOA(false);
  facade->_isDeviceTest = false;
  LoadingManager* m = MakeLoader();
  Step();
  m->LoadScene();
  ASSERT_TRUE(RunUntil([&] { return m->txtProgress->text() == "100%"; }, 5));
  SettleConnectivity();
  facade->isCheckFirebase = true;
  int frames = FramesUntilActive(40);
  EXPECT_GE(frames, 10);
  EXPECT_LE(frames, 12);
  EXPECT_TRUE(Logged("isOnline: True"));
  EXPECT_FALSE(Logged("ShowADSAOA"));
  EXPECT_FALSE(Logged("TIME OUT!"));
}

TEST_F(LoadingManagerTest, aSecondLoaderRemovesItselfAndASecondCallLoadsOnce) {
  LoadingManager* first = MakeLoader();
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<LoadingManager>();
  Step();
  EXPECT_EQ(LoadingManager::instance.get(), first);
  EXPECT_EQ(other->GetComponent<LoadingManager>(), nullptr);
  EXPECT_NE(GameObject::Find("Other"), nullptr);

  MakeServices();
  first->LoadScene();
  first->LoadScene();
  EXPECT_TRUE(LoggedAt(LogLevel::Warning, "already loading"));
  *online_ = false;
  SettleConnectivity();
  facade->isCheckFirebase = true;
  ASSERT_TRUE(RunUntil([&] { return GameActive(); }, 5));
  EXPECT_EQ(LoggedCount("Active!"), 1u);
}
