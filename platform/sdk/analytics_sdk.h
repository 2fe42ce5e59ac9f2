#pragma once
// Stand-in for the analytics and messaging SDK: the dependency check, events with typed
// parameters, user properties, the user id and the collection switch, and the messaging token and
// message events.
//
// Events are appended as JSON lines to "analytics_events.jsonl" in the data folder and, when an
// endpoint is configured, posted there (https, or http to this machine only). Answers come on the
// main thread at a later frame (see analytics_delivery.h). Settings: the "analytics" section of
// sdk_settings.json, then the environment:
//   RR_ANALYTICS_DEPENDENCY  status name ("Available", "UnavailableMissing", ...)
//   RR_ANALYTICS_LATENCY     seconds before the dependency check answers
//   RR_ANALYTICS_ENDPOINT    address events are posted to
//   RR_MESSAGING_TOKEN       registration token handed out after a subscription
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/context.h"
#include "platform/sdk/analytics_delivery.h"

namespace Engine::Sdk {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus s);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

// One typed event parameter: text, 64-bit whole number or double.
struct Parameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;

  static Parameter Text(std::string n, std::string v) { return {std::move(n), std::move(v)}; }
  static Parameter Long(std::string n, int64_t v) { return {std::move(n), v}; }
  static Parameter Double(std::string n, double v) { return {std::move(n), v}; }
};

struct SentEvent {
  std::string name;
  std::vector<Parameter> parameters;
  bool collected = true;  // false when collection was switched off at the time
};

struct MessagingMessage {
  std::string from;
  std::string messageId;
};

struct AnalyticsSettings {
  DependencyStatus dependency = DependencyStatus::Available;
  double dependencyLatency = 0.1;  // seconds of real time
  std::string endpoint;
  std::string eventsFile = "analytics_events.jsonl";  // inside the data folder; empty: no file
  std::string token;                                  // handed out after the token subscription
  std::vector<std::string> messageSenders;            // one message each after the message subscription
  double messagingLatency = 0.5;
};

class Analytics : public Service {
 public:
  explicit Analytics(Context& ctx);
  ~Analytics() override;
  static Analytics& Get() { return Context::Current().Get<Analytics>(); }

  AnalyticsSettings& settings() { return settings_; }

  // The answer runs on the main thread at a later frame; the status is worked out off it.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onAnswer);
  // The standard event the SDK offers for an app start.
  static constexpr const char* EventAppOpen = "app_open";

  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
  void LogEvent(const std::string& name, std::vector<Parameter> parameters);
  void SetUserProperty(const std::string& name, const std::string& value);
  void SetUserId(const std::string& id);
  void SetAnalyticsCollectionEnabled(bool enabled);

  // Messaging: listeners run on the main thread.
  int AddTokenReceived(std::function<void(const std::string& token)> fn);
  void RemoveTokenReceived(int id);
  int AddMessageReceived(std::function<void(const MessagingMessage&)> fn);
  void RemoveMessageReceived(int id);
  // Hands a token or a message to the listeners at a later frame (stand-in knob).
  void DeliverToken(const std::string& token);
  void DeliverMessage(const MessagingMessage& message);

  // Records for tests: every call in order ("LogEvent level_start_0001", "SetUserId ..."),
  // the events, the user properties as set.
  const std::vector<std::string>& calls() const { return calls_; }
  const std::vector<SentEvent>& events() const { return events_; }
  std::vector<std::string> EventNames() const;
  std::optional<std::string> UserProperty(const std::string& name) const;
  const std::string& userId() const { return userId_; }
  bool collectionEnabled() const { return collection_; }

 private:
  void Write(const nlohmann::json& line);
  void Record(std::string call) { calls_.push_back(std::move(call)); }

  Context& ctx_;
  AnalyticsSettings settings_;
  DelayedDelivery delivery_;
  std::vector<std::string> calls_;
  std::vector<SentEvent> events_;
  std::vector<std::pair<std::string, std::string>> properties_;
  std::string userId_;
  bool collection_ = true;
  bool endpointRefused_ = false;
  std::vector<std::pair<int, std::function<void(const std::string&)>>> tokenListeners_;
  std::vector<std::pair<int, std::function<void(const MessagingMessage&)>>> messageListeners_;
  int nextListener_ = 1;
  bool tokenHandedOut_ = false;
  bool messagesHandedOut_ = false;
};

}  // namespace Engine::Sdk
