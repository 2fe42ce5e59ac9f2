#pragma once
// The layer over the analytics SDK. Everything it is asked while the facade's analytics-ready
// flag is down is dropped, not queued.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/analytics_sdk.h"
#include "services/ads_event.h"

// A parameter value as the game hands it over; std::monostate stands for none.
using AnalyticsValue = std::variant<std::monostate, std::string, const char*, int, int64_t, float, double, bool>;
// Parameters in the order given.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsManager : public Engine::Component {
 public:
  AnalyticsManager();

  std::map<Zelvane::Bridge::AdsEvent, std::string> AdsKey;

  // `placement` none adds no parameter at all; an empty one is left out, and so is an empty or
  // missing error message.
  void LogAdsEvent(Zelvane::Bridge::AdsEvent eventType, const std::optional<std::string>& placement = std::nullopt,
                   const std::optional<std::string>& errorMsg = std::nullopt);
  void SetUserProperty(const std::string& name, const std::string& value);
  void LogGameEvent(const std::string& eventName);
  void LogGameEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue);
  void LogGameEvent(const std::string& eventName, const AnalyticsParameters& parameters);
  static Engine::Sdk::Parameter ParseParameter(const std::string& paramName, const AnalyticsValue& value);
  // The value's text as the parameter logs show it.
  static std::string ValueText(const AnalyticsValue& value);
  // The remote configuration's text under `cfgName`.
  std::string GetConfigData(const std::string& cfgName);

  template <class D>
  static void Describe(D&) {}

 private:
  static bool Ready();
};
