/*
 * Turns game and ad happenings into analytics events and reads remote configuration text, with
 * each of these calls first asking Ready. Ad events take their name from the AdsKey table and
 * carry up to two text parameters. Game events keep the caller's own name; their typed values pass
 * through ParseParameter for sending and ValueText for the log, and ParseParameter itself falls
 * back on ValueText for flags and missing values.
 */
#include "services/analytics_manager.h"

#include "platform/sdk/remote_config_sdk.h"
#include "services/bridge_controller.h"
#include "services/invariant_text.h"

using Zelvane::Bridge::AdsEvent;
using Zelvane::Bridge::BridgeController;

namespace Zelvane::Bridge {

// Gives the enumerator's spelling for the log, not the event name that is sent.
std::string AdsEventMemberName(AdsEvent e) {
  switch (e) {
    case AdsEvent::RewardLoad: return "RewardLoad";
    case AdsEvent::RewardClick: return "RewardClick";
    case AdsEvent::RewardShow: return "RewardShow";
    case AdsEvent::RewardFail: return "RewardFail";
    case AdsEvent::RewardComplete: return "RewardComplete";
    case AdsEvent::InterFail: return "InterFail";
    case AdsEvent::InterImpression: return "InterImpression";
    case AdsEvent::InterLoad: return "InterLoad";
    case AdsEvent::InterShow: return "InterShow";
    case AdsEvent::InterClick: return "InterClick";
    case AdsEvent::InterAdmobFail: return "InterAdmobFail";
    case AdsEvent::InterAdmobLoad: return "InterAdmobLoad";
    case AdsEvent::InterAdmobShow: return "InterAdmobShow";
    case AdsEvent::InterAdmobClick: return "InterAdmobClick";
    case AdsEvent::AoaLoad: return "AoaLoad";
    case AdsEvent::AoaFail: return "AoaFail";
    case AdsEvent::AoaShow: return "AoaShow";
    case AdsEvent::BannerLoaded: return "BannerLoaded";
    case AdsEvent::MrecLoaded: return "MrecLoaded";
  }
  // Reached by a value outside the listed enumerators, such as one cast from an integer: 99 would
  // come out as "99".
  return std::to_string(static_cast<int>(e));
}

}  // namespace Zelvane::Bridge

// The keys cannot be built from the enumerator names: reward, banner and mrec events begin with
// ads_, while inter and aoa events begin with ad_. An enumerator added without an entry here is
// logged and not sent.
AnalyticsManager::AnalyticsManager() {
  AdsKey = {
      {AdsEvent::RewardLoad, "ads_reward_load"},
      {AdsEvent::RewardClick, "ads_reward_click"},
      {AdsEvent::RewardShow, "ads_reward_show"},
      {AdsEvent::RewardFail, "ads_reward_fail"},
      {AdsEvent::RewardComplete, "ads_reward_complete"},
      {AdsEvent::InterFail, "ad_inter_fail"},
      {AdsEvent::InterImpression, "ad_inter_impression"},
      {AdsEvent::InterLoad, "ad_inter_load"},
      {AdsEvent::InterShow, "ad_inter_show"},
      {AdsEvent::InterClick, "ad_inter_click"},
      {AdsEvent::InterAdmobFail, "ad_inter_admob_fail"},
      {AdsEvent::InterAdmobLoad, "ad_inter_admob_load"},
      {AdsEvent::InterAdmobShow, "ad_inter_admob_show"},
      {AdsEvent::InterAdmobClick, "ad_inter_admob_click"},
      {AdsEvent::AoaLoad, "ad_aoa_load"},
      {AdsEvent::AoaFail, "ad_aoa_fail"},
      {AdsEvent::AoaShow, "ad_aoa_show"},
      {AdsEvent::BannerLoaded, "ads_banner_loaded"},
      {AdsEvent::MrecLoaded, "ads_mrec_loaded"},
  };
}

// The instance test comes first so that the flag is not read through a null facade. The flag is
// read anew on each call, so logging starts as soon as it goes up.
bool AnalyticsManager::Ready() { return BridgeController::instance && BridgeController::instance->isCheckFirebase; }

void AnalyticsManager::LogAdsEvent(AdsEvent eventType, const std::optional<std::string>& placement,
                                   const std::optional<std::string>& errorMsg) {
  if (!Ready()) return;
  auto it = AdsKey.find(eventType);
  if (it == AdsKey.end()) {
    Engine::Debug::Log("gg No such event type " + Zelvane::Bridge::AdsEventMemberName(eventType));
    return;
  }
  std::vector<Engine::Sdk::Parameter> params;
  // The error message is looked at only inside this branch, so a message without a placement is
  // not sent. To send just the message, pass an empty placement: "" with "timeout" yields the
  // single parameter errormsg.
  if (placement) {
    if (!placement->empty()) params.push_back(Engine::Sdk::Parameter::Text("placement", *placement));
    if (errorMsg && !errorMsg->empty()) params.push_back(Engine::Sdk::Parameter::Text("errormsg", *errorMsg));
  }
  Engine::Sdk::Analytics::Get().LogEvent(it->second, std::move(params));
}

void AnalyticsManager::SetUserProperty(const std::string& name, const std::string& value) {
  if (!Ready()) return;
  Engine::Debug::Log(name + ": " + value);
  Engine::Sdk::Analytics::Get().SetUserProperty(name, value);
}

void AnalyticsManager::LogGameEvent(const std::string& eventName) {
  if (!Ready()) return;
  Engine::Sdk::Analytics::Get().LogEvent(eventName);
  Engine::Debug::Log(eventName);
}

void AnalyticsManager::LogGameEvent(const std::string& eventName, const std::string& paramName,
                                    const std::string& paramValue) {
  if (!Ready()) return;
  Engine::Sdk::Analytics::Get().LogEvent(eventName, paramName, paramValue);
  Engine::Debug::Log("FirebaseAnalytics: " + eventName + "Parameter: " + paramName + "--" + paramValue);
}

void AnalyticsManager::LogGameEvent(const std::string& eventName, const AnalyticsParameters& parameters) {
  if (!Ready()) return;
  std::vector<Engine::Sdk::Parameter> params;
  params.reserve(parameters.size());
  for (auto& [key, value] : parameters) {
    // Keys are neither merged nor checked here, so a repeated key yields two parameters, in the
    // given order.
    params.push_back(ParseParameter(key, value));
    Engine::Debug::Log("FirebaseAnalytics: " + eventName + "- Parameters: " + key + "--" + ValueText(value));
  }
  Engine::Sdk::Analytics::Get().LogEvent(eventName, std::move(params));
}

std::string AnalyticsManager::ValueText(const AnalyticsValue& value) {
  // The explicit return type is needed because the branches yield both literals and strings, which
  // would not deduce to one type.
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) return "";
        else if constexpr (std::is_same_v<V, std::string>) return v;
        else if constexpr (std::is_same_v<V, const char*>) return v ? std::string(v) : std::string();
        else if constexpr (std::is_same_v<V, bool>) return InvariantCulture::ToString(v);
        else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) return InvariantCulture::ToString(v);
        else return std::to_string(v);
      },
      value);
}

Engine::Sdk::Parameter AnalyticsManager::ParseParameter(const std::string& paramName, const AnalyticsValue& value) {
  return std::visit(
      [&](const auto& v) -> Engine::Sdk::Parameter {
        using V = std::decay_t<decltype(v)>;
        // The type held by the variant picks the parameter kind: 7 goes as a long, 0.5f as a
        // double, and true as text. A float is widened, not rounded, so 0.1f arrives as about
        // 0.100000001.
        if constexpr (std::is_same_v<V, std::string>) return Engine::Sdk::Parameter::Text(paramName, v);
        else if constexpr (std::is_same_v<V, const char*>) return Engine::Sdk::Parameter::Text(paramName, v ? v : "");
        else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>)
          return Engine::Sdk::Parameter::Double(paramName, static_cast<double>(v));
        else if constexpr (std::is_same_v<V, int> || std::is_same_v<V, int64_t>)
          return Engine::Sdk::Parameter::Long(paramName, static_cast<int64_t>(v));
        // Anything else (a flag, none) goes as its text; none is the empty text.
        else return Engine::Sdk::Parameter::Text(paramName, ValueText(v));
      },
      value);
}

std::string AnalyticsManager::GetConfigData(const std::string& cfgName) {
  // Not ready gives the same empty text as a setting whose value is empty, so a caller cannot tell
  // the two apart.
  if (!Ready()) return {};
  return Engine::Sdk::RemoteConfigSdk::Get().GetValue(cfgName).StringValue();
}

ENGINE_REGISTER_COMPONENT(AnalyticsManager, "AnalyticsManager")
