#pragma once
// The real game for the daily features: a device clock pinned before the game scene starts, a
// facade that grants rewarded requests and records analytics, and the earn events it sent.
#include <string>
#include <tuple>
#include <vector>

#include "frame/clock_date_time.h"
#include "platform/sdk/analytics_sdk.h"
#include "services/analytics_manager.h"
#include "tests/screens/screens_fixture.h"

namespace ScreensTesting {

using Engine::DateTime;

class DailyGame : public ScreensGame {
 protected:
  // Starts the game with the device clock at `now` and, when `facade`, a granting facade with
  // analytics that is there before any screen's first frame.
  void StartAt(const Stored& s, DateTime now, bool facade = true) {
    beforeGame_ = [this, now, facade, prior = beforeGame_] {
      Engine::DeviceClock::Get().Pin(now, 0);
      if (facade) MakeFacade();
      if (prior) prior();
    };
    Start(s);
  }

  Zelvane::Bridge::BridgeController* MakeFacade() {
    // The first scene's facade is the one of the run; a second one would remove itself.
    auto* facade = Zelvane::Bridge::BridgeController::instance.get();
    if (!facade) facade = Engine::GameObject::Create("Bridge")->AddComponent<Zelvane::Bridge::BridgeController>();
    facade->testGame = true;
    facade->isCheckFirebase = true;
    if (!facade->analytics) facade->analytics = facade->gameObject()->AddComponent<AnalyticsManager>();
    facade_ = facade;
    return facade;
  }

  static void SetNow(DateTime now) { Engine::DeviceClock::Get().SetLocal(now); }
  static DateTime Now() { return Engine::DeviceClock::Get().Now(); }

  // (currency, value, source) of every earn event sent so far.
  static std::vector<std::tuple<std::string, int64_t, std::string>> Earned() {
    std::vector<std::tuple<std::string, int64_t, std::string>> out;
    for (const auto& e : Engine::Sdk::Analytics::Get().events()) {
      if (e.name != "earn_virtual_currency" || e.parameters.size() < 3) continue;
      out.emplace_back(std::get<std::string>(e.parameters[0].value), std::get<int64_t>(e.parameters[1].value),
                       std::get<std::string>(e.parameters[2].value));
    }
    return out;
  }
  static std::string UserProperty(const std::string& name) {
    return Engine::Sdk::Analytics::Get().UserProperty(name).value_or("<unset>");
  }

  size_t Logs(const std::string& text) const {
    size_t n = 0;
    for (auto& e : Engine::LogCapture::Get().Since(logCursor_))
      if (e.text == text) ++n;
    return n;
  }

  Zelvane::Bridge::BridgeController* facade_ = nullptr;
};

}  // namespace ScreensTesting
