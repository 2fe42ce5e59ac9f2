#pragma once
// Stand-in for the remote-configuration SDK: fetch, activate, typed values and the fetch record.
//
// Values come from a JSON object ({"android_levelAllowADS": "3", ...}, or {"entries": {...}}) in
// a file of the data folder or at an address. An address answers by its HTTP status: 200 is a
// success, 429 a throttled failure (until Retry-After), anything else a failure, and no answer
// within the timeout leaves the fetch pending. Answers come on the main thread at a later frame.
// Settings: the "remote_config" section of sdk_settings.json, then the environment:
//   RR_REMOTE_CONFIG_URL      address of the values (wins over the file)
//   RR_REMOTE_CONFIG_FILE     file of the values, relative to the data folder or absolute
//   RR_REMOTE_CONFIG_LATENCY  seconds before a fetch or activation answers
//   RR_REMOTE_CONFIG_TIMEOUT  seconds a fetch from the address may take
//   RR_REMOTE_CONFIG_FORCE    "failure", "throttled", "pending" or "cancelled": that outcome always
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/context.h"
#include "platform/sdk/analytics_delivery.h"

namespace Engine::Sdk {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
const char* LastFetchStatusName(LastFetchStatus s);
// When a throttled fetch may be tried again: `retryAfter` in seconds or as an HTTP date, else
// `defaultSeconds` on from `now`; never more than a day on.
int64_t ThrottleEnd(int64_t now, std::string_view retryAfter, double defaultSeconds);

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  int64_t fetchTimeUnix = 0;          // last successful fetch, seconds since 1970 (UTC)
  int64_t throttledEndTimeUnix = 0;   // end of the throttling, seconds since 1970 (UTC)
};

struct FetchTask {
  bool cancelled = false;
  bool faulted = false;
  std::string error;
};

// A value as the SDK hands it out: text first, typed on request. A missing key is the empty text.
class ConfigValue {
 public:
  ConfigValue() = default;
  explicit ConfigValue(std::string text, bool present = true) : text_(std::move(text)), present_(present) {}

  const std::string& StringValue() const { return text_; }
  bool present() const { return present_; }
  // "1", "true", "t", "yes", "y", "on" (any case) are true; "0", "false", "f", "no", "n", "off"
  // and the empty text false; anything else is no boolean.
  std::optional<bool> BooleanValue() const;
  // A whole number: surrounding blanks and a sign allowed, no decimal point.
  std::optional<int64_t> LongValue() const;
  // A decimal number: surrounding blanks, sign, decimal point, exponent and ',' thousands
  // separators in the whole part allowed; the empty text is no number.
  std::optional<double> DoubleValue() const;

 private:
  std::string text_;
  bool present_ = false;
};

struct RemoteConfigSettings {
  std::string url;
  std::string file = "remote_config.json";
  double latency = 0.2;
  double timeout = 10;
  std::string force;          // "", "failure", "throttled", "pending", "cancelled"
  double throttleSeconds = 60;  // for a forced throttle, or a 429 without Retry-After
};

class RemoteConfigSdk : public Service {
 public:
  explicit RemoteConfigSdk(Context& ctx);
  static RemoteConfigSdk& Get() { return Context::Current().Get<RemoteConfigSdk>(); }

  RemoteConfigSettings& settings() { return settings_; }

  // Fetches unless a successful fetch is younger than `cacheExpirationSeconds` (0: always).
  void FetchAsync(double cacheExpirationSeconds, std::function<void(const FetchTask&)> onDone);
  // Makes the last fetched values the active ones; `onDone` gets whether anything changed.
  void ActivateAsync(std::function<void(bool changed)> onDone);
  ConfigValue GetValue(const std::string& key) const;
  const ConfigInfo& Info() const { return info_; }

  // Records for tests.
  const std::vector<std::string>& calls() const { return calls_; }
  const std::map<std::string, std::string>& active() const { return active_; }

 private:
  struct Outcome {
    FetchTask task;
    LastFetchStatus status = LastFetchStatus::Failure;
    FetchFailureReason reason = FetchFailureReason::Error;
    int64_t throttleUntil = 0;
    std::optional<std::map<std::string, std::string>> values;
  };
  void Deliver(Outcome o, std::function<void(const FetchTask&)> onDone);
  static std::optional<std::map<std::string, std::string>> ParseValues(const std::string& text, std::string& error);
  Outcome FromFile();

  Context& ctx_;
  RemoteConfigSettings settings_;
  DelayedDelivery delivery_;
  ConfigInfo info_;
  std::optional<std::map<std::string, std::string>> fetched_;
  std::map<std::string, std::string> active_;
  double lastSuccessReal_ = -1;
  std::vector<std::string> calls_;
};

}  // namespace Engine::Sdk
