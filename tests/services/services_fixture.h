#pragma once
// A fresh engine with the first scene's services built by hand: the facade with its analytics
// layer and ad wrappers, remote configuration and the clock. Host look-ups answer at once unless
// a test puts another resolver in; the device clock is pinned; a quit is counted, not done.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/clock_date_time.h"
#include "frame/my_time.h"
#include "platform/device/screen.h"
#include "platform/web/host_lookup.h"
#include "services/admob_controller.h"
#include "services/analytics_manager.h"
#include "services/bridge_controller.h"
#include "services/connect_internet_manager.h"
#include "services/max_manager.h"
#include "services/remote_config.h"
#include "tests/services/local_http_server.h"
#include "tests/support/engine_fixture.h"

namespace TestSupport {

class ServicesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    quits() = 0;
    Engine::Application::SetQuitHook(&CountQuit);
    Engine::Web::HostResolver::Get().UseStandIn([](const std::string&) {
      Engine::Web::LookupResult r;
      r.resolved = true;
      return r;
    });
    Engine::DeviceClock::Get().Pin(Engine::DateTime::At(2026, 6, 15, 12, 0, 0), 7 * 60);
  }
  void TearDown() override {
    Engine::Application::SetQuitHook(nullptr);
    RemoteConfig::crossPromotionSetUp = nullptr;
    EngineTest::TearDown();
  }

  Zelvane::Bridge::BridgeController* MakeFacade(bool withAnalytics = true) {
    Engine::GameObject* g = Engine::GameObject::Create("Bridge");
    auto* facade = g->AddComponent<Zelvane::Bridge::BridgeController>();
    if (withAnalytics) facade->analytics = g->AddComponent<AnalyticsManager>();
    facade->AdsManager = g->AddComponent<MaxManager>();
    facade->Admob = g->AddComponent<OstraMobileAds::AdmobController>();
    return facade;
  }
  RemoteConfig* MakeRemoteConfig() { return Engine::GameObject::Create("Remote Config")->AddComponent<RemoteConfig>(); }
  MyTime* MakeClock() { return Engine::GameObject::Create("MyTime")->AddComponent<MyTime>(); }

  void WriteRemoteConfig(const nlohmann::json& values) {
    std::ofstream(dataDir() / "remote_config.json") << values.dump();
  }

  bool Pump(const std::function<bool()>& pred, double wallSeconds = 10) { return PumpUntil(ctx(), pred, wallSeconds); }

  Engine::Sdk::Analytics& sdk() { return Engine::Sdk::Analytics::Get(); }

  static std::atomic<int>& quits() {
    static std::atomic<int> n{0};
    return n;
  }
  static void CountQuit() { ++quits(); }
};

}  // namespace TestSupport
