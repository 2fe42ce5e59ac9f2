#pragma once
// The facade with both ad wrappers over the stand-in SDKs, analytics ready, and quick stand-ins:
// loads answer after 0.1 s, full-screen ads run 2 s and wait for their close button.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/prefs/player_prefs.h"
#include "platform/sdk/ad_placeholder.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/second_network_sdk.h"
#include "tests/services/services_fixture.h"

namespace TestSupport {

class AdsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Engine::Screen::SetSize(1080, 1920);
    facade = MakeFacade();
    facade->isCheckFirebase = true;
    max = facade->AdsManager.get();
    admob = facade->Admob.get();
    auto quick = [](Engine::Sdk::AdFormatBehaviour& b) {
      b.latency = 0.1;
      b.showSeconds = 2;
    };
    mediation().settings().initLatency = 0.1;
    mediation().outcomes().ForEach(quick);
    second().settings().initLatency = 0.1;
    second().outcomes().ForEach(quick);
    placeholder().settings().close = Engine::Sdk::AdPlaceholder::CloseMode::Button;
    Step();
  }

  Engine::Sdk::Mediation& mediation() { return Engine::Sdk::Mediation::Get(); }
  Engine::Sdk::SecondNetwork& second() { return Engine::Sdk::SecondNetwork::Get(); }
  Engine::Sdk::AdPlaceholder& placeholder() { return Engine::Sdk::AdPlaceholder::Get(); }

  void StartMediation() {
    max->InitializedMax();
    ASSERT_TRUE(RunUntil([&] { return max->initialized; }, 2));
  }
  void StartSecondNetwork() {
    admob->InitializeAds();
    ASSERT_TRUE(RunUntil([&] { return admob->initialized; }, 2));
  }
  // The clock (for the connectivity check's hosts), remote configuration and the second network,
  // online; the app-open ad that the first online check asks for has loaded.
  void StartAppOpen() {
    MakeClock();
    MakeRemoteConfig();
    StartSecondNetwork();
    ASSERT_TRUE(Pump([&] { return ConnectInternetManager::instance && ConnectInternetManager::instance->isOnline; }));
    ASSERT_TRUE(RunUntil([&] { return admob->IsAppOpenAdAvailable() && admob->isDoneRequest(); }, 10));
    facade->isCheckFirebase = true;
  }

  std::vector<std::string> Events() { return sdk().EventNames(); }
  int Count(const std::string& name) {
    auto names = Events();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  // The parameters of the last event of that name as "name=value" texts, in order.
  std::vector<std::string> Params(const std::string& name) {
    const Engine::Sdk::SentEvent* last = nullptr;
    for (auto& e : sdk().events())
      if (e.name == name) last = &e;
    std::vector<std::string> out;
    if (!last) return out;
    for (auto& p : last->parameters) {
      std::string v;
      if (auto* s = std::get_if<std::string>(&p.value)) v = *s;
      else if (auto* l = std::get_if<int64_t>(&p.value)) v = std::to_string(*l);
      else v = "double:" + std::to_string(std::get<double>(p.value));
      out.push_back(p.name + "=" + v);
    }
    return out;
  }
  size_t Loads(const std::string& format) { return mediation().LoadsOf(format).size(); }

  Zelvane::Bridge::BridgeController* facade = nullptr;
  MaxManager* max = nullptr;
  OstraMobileAds::AdmobController* admob = nullptr;
};

}  // namespace TestSupport
