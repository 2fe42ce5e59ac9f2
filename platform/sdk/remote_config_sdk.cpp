/*
 * Fetches named settings from a web address or a JSON file, holds them until they are activated,
 * and hands them out as text, boolean, whole number or decimal. Each path through FetchAsync
 * builds an Outcome and gives it to Deliver, which after the set latency updates the fetch record
 * and, on success, keeps the values in fetched_. ActivateAsync later moves fetched_ into active_.
 * GetValue reads active_ alone, so new values stay out of its sight until an activation has
 * answered. Cache age is measured on the engine's real-time clock, throttling on the wall clock.
 */
#include "platform/sdk/remote_config_sdk.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/device/application.h"
#include "platform/engine/log.h"
#include "platform/web/http_date.h"
#include "platform/web/web_request.h"
#include "platform/json/json_limits.h"

namespace Engine::Sdk {

namespace {

// Space plus the range 9 to 13: tab, line feed, vertical tab, form feed and carriage return.
// Unlike isspace it does not depend on the locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the argument's characters, so it must not outlive them. Text made only
// of blanks comes back empty.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Changes ASCII letters only; the bytes of UTF-8 characters pass through as they are.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Strings lose their quotes, null becomes the empty text, and numbers, arrays and objects become
// their JSON text: 3 gives "3", [1,2] gives "[1,2]".
std::string ValueText(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_null()) return "";
  return v.dump();
}

}  // namespace

int64_t ThrottleEnd(int64_t now, std::string_view retryAfter, double defaultSeconds) {
  // A server cannot hold the fetches back for longer than this, whatever it answers.
  constexpr int64_t kLongest = 24 * 3600;
  // The default stands unless one of the two forms below can be read. With now = 1000, "120" gives
  // 1120, while "100000" is cut to 86400 and gives 87400.
  int64_t wait = static_cast<int64_t>(std::clamp(defaultSeconds, 0.0, static_cast<double>(kLongest)));
  if (auto s = ConfigValue(std::string(retryAfter)).LongValue(); s && *s >= 0) {
    wait = std::min(*s, kLongest);
  } else if (auto d = Web::ParseHttpDate(retryAfter)) {
    // A date already past means no wait; testing for it first keeps the result from falling before
    // now.
    wait = *d <= now ? 0 : std::min(*d - now, kLongest);
  }
  return now + wait;
}

const char* LastFetchStatusName(LastFetchStatus s) {
  switch (s) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  // Reached only by a number cast to the enum that matches none of its names.
  return "Failure";
}

// ---- typed values ---------------------------------------------------------------------------

std::optional<bool> ConfigValue::BooleanValue() const {
  // Case is folded but blanks are not trimmed, unlike in the number readers, so " true" is no
  // boolean.
  std::string t = Lower(text_);
  for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
    if (t == yes) return true;
  for (const char* no : {"0", "false", "f", "no", "n", "off", ""})
    if (t == no) return false;
  return std::nullopt;
}

// Gathers the digits unsigned and applies the sign last, so that the whole int64_t range can be
// read, including its lowest value. One character that is not a digit, or a value out of range,
// gives no number.
std::optional<int64_t> ConfigValue::LongValue() const {
  std::string_view s = TrimBlanks(text_);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    uint64_t d = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, since unsigned overflow would wrap unnoticed. With magnitude
    // 1844674407370955161, a next digit 5 just reaches UINT64_MAX and passes; with 6 the limit
    // drops to 1844674407370955160 and the text is refused.
    if (magnitude > (UINT64_MAX - d) / 10) return std::nullopt;
    magnitude = magnitude * 10 + d;
  }
  if (negative) {
    if (magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return std::nullopt;
    // The lowest value has no positive counterpart in int64_t, so it is returned directly instead
    // of by negation.
    return magnitude == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
  }
  if (magnitude > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

// Checks the grammar by hand and copies the accepted characters, without the commas, into `clean`
// for from_chars. "1,234.5e2" becomes "1234.5e2" and gives 123450. The check also keeps out words
// such as "inf" and "nan", which from_chars would take.
std::optional<double> ConfigValue::DoubleValue() const {
  std::string_view s = TrimBlanks(text_);
  std::string clean;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
  size_t intDigits = 0, fracDigits = 0;
  // Whole part; thousands separators only after a digit.
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || (s[i] == ',' && intDigits > 0))) {
    if (s[i] != ',') {
      clean += s[i];
      ++intDigits;
    }
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    clean += s[i++];
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      clean += s[i++];
      ++fracDigits;
    }
  }
  // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-" do
  // not.
  if (intDigits + fracDigits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    clean += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
    size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      clean += s[i++];
      ++expDigits;
    }
    if (expDigits == 0) return std::nullopt;
  }
  // Anything left over, such as a unit after the number, makes the whole text no number.
  if (i != s.size()) return std::nullopt;
  const char* begin = clean.data();
  // from_chars does not accept a leading plus sign.
  if (*begin == '+') ++begin;
  double value = 0;
  auto [ptr, ec] = std::from_chars(begin, clean.data() + clean.size(), value);
  if (ptr != clean.data() + clean.size()) return std::nullopt;
  // from_chars leaves `value` untouched here, so it must be filled in: "1e400" gives infinity and
  // "-1e-400" gives negative zero.
  if (ec == std::errc::result_out_of_range) {
    // Too large becomes infinite, too small becomes zero.
    bool neg = clean[0] == '-';
    size_t e = clean.find('e');
    bool tiny = e != std::string::npos && clean.find('-', e) != std::string::npos;
    value = tiny ? (neg ? -0.0 : 0.0) : (neg ? -HUGE_VAL : HUGE_VAL);
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return value;
}

// ---- the service ----------------------------------------------------------------------------

RemoteConfigSdk::RemoteConfigSdk(Context& ctx) : ctx_(ctx), delivery_(ctx) {
  nlohmann::json s = ReadSettingsSection("remote_config");
  ReadSetting(s, "remote_config", "url", 2048, settings_.url);
  // Read into a copy, so that a refused name leaves the default file in place.
  std::string file = settings_.file;
  ReadSetting(s, "remote_config", "file", 255, file);
  if (IsDataFolderFile(file)) settings_.file = file;
  else Debug::LogWarning("SDK settings: remote_config.file \"" + file + "\" is not a file name inside the data folder; ignored");
  ReadSetting(s, "remote_config", "latency", 0.0, kMaxSettingSeconds, settings_.latency);
  ReadSetting(s, "remote_config", "timeout", 0.1, 600.0, settings_.timeout);
  ReadSetting(s, "remote_config", "force", 16, settings_.force);
  ReadSetting(s, "remote_config", "throttle_seconds", 0.0, kMaxSettingSeconds, settings_.throttleSeconds);
  // The environment is read last and so wins over the settings section. An empty variable counts
  // as not set.
  if (std::string v = Env("RR_REMOTE_CONFIG_URL"); !v.empty()) settings_.url = v;
  if (std::string v = Env("RR_REMOTE_CONFIG_FILE"); !v.empty()) settings_.file = v;
  EnvSeconds("RR_REMOTE_CONFIG_LATENCY", settings_.latency);
  EnvSeconds("RR_REMOTE_CONFIG_TIMEOUT", settings_.timeout);
  if (std::string v = Env("RR_REMOTE_CONFIG_FORCE"); !v.empty()) settings_.force = v;
}

std::optional<std::map<std::string, std::string>> RemoteConfigSdk::ParseValues(const std::string& text,
                                                                              std::string& error) {
  std::string why;
  nlohmann::json j = JsonLimits::Parse(text, &why);
  if (j.is_discarded() || !j.is_object()) {
    error = "the remote configuration is not a JSON object";
    if (!why.empty() && why != "it is not valid JSON") error += " (" + why + ")";
    return std::nullopt;
  }
  // An "entries" member that is not an object is treated as an ordinary key. The assignment takes
  // its argument by value, so the child is copied before the parent's content goes.
  if (auto it = j.find("entries"); it != j.end() && it->is_object()) j = *it;
  std::map<std::string, std::string> out;
  for (auto& [k, v] : j.items()) out[k] = ValueText(v);
  return out;
}

RemoteConfigSdk::Outcome RemoteConfigSdk::FromFile() {
  Outcome o;
  std::string path = settings_.file;
  // Only a path starting with '/' is used as it is; others are taken from the data folder.
  if (path.empty() || path[0] != '/') path = Application::persistentDataPath() + "/" + path;
  std::string text, error;
  if (!JsonLimits::ReadFileBounded(path, JsonLimits::kMaxOutsideBytes, &text, &error)) {
    o.task.faulted = true;
    // The reader's message is compared word for word to tell an absent file from a refused one, so
    // the two texts must stay in step.
    o.task.error = error == "it cannot be opened" ? "no remote configuration at " + path
                                                  : "the remote configuration at " + path + " is refused: " + error;
    return o;
  }
  o.values = ParseValues(text, error);
  if (!o.values) {
    o.task.faulted = true;
    o.task.error = error + " (" + path + ")";
    Debug::LogWarning("Remote configuration: " + o.task.error);
    return o;
  }
  o.status = LastFetchStatus::Success;
  return o;
}

void RemoteConfigSdk::FetchAsync(double cacheExpirationSeconds, std::function<void(const FetchTask&)> onDone) {
  {
    std::ostringstream call;
    call << "FetchAsync " << cacheExpirationSeconds;
    calls_.push_back(call.str());
  }
  double real = ctx_.clock().realtimeSinceStartup;
  // lastSuccessReal_ is -1 until a fetch has succeeded, so the first call is never answered from
  // the cache.
  if (cacheExpirationSeconds > 0 && lastSuccessReal_ >= 0 && real - lastSuccessReal_ < cacheExpirationSeconds) {
    Outcome o;
    o.status = LastFetchStatus::Success;
    // Deliver overwrites fetched_ on success, so the values have to travel along. Values still
    // waiting are kept; otherwise the active ones go round again, and activating them reports no
    // change.
    o.values = fetched_ ? fetched_ : std::optional<std::map<std::string, std::string>>(active_);
    Deliver(std::move(o), std::move(onDone));
    return;
  }
  const std::string& force = settings_.force;
  // A forced outcome goes before both address and file, but after the cache. "success" falls
  // through to the real source.
  if (!force.empty() && force != "success") {
    Outcome o;
    o.task.faulted = true;
    if (force == "throttled") {
      o.reason = FetchFailureReason::Throttled;
      o.throttleUntil = ThrottleEnd(UnixNow(), "", settings_.throttleSeconds);
      o.task.error = "throttled";
    } else if (force == "pending") {
      // Pending still faults the task, but Deliver then leaves the failure reason and throttle end
      // as they were.
      o.status = LastFetchStatus::Pending;
      o.task.error = "timed out";
    } else if (force == "cancelled") {
      o.task.faulted = false;
      o.task.cancelled = true;
      o.status = info_.lastFetchStatus;
      o.reason = info_.lastFetchFailureReason;
      o.throttleUntil = info_.throttledEndTimeUnix;
    } else {
      o.task.error = "forced failure";
    }
    Deliver(std::move(o), std::move(onDone));
    return;
  }
  if (settings_.url.empty()) {
    // The file is read during this call; only the answer waits for the latency.
    Deliver(FromFile(), std::move(onDone));
    return;
  }
  Web::RequestOptions options;
  options.timeoutSeconds = settings_.timeout;
  auto req = Web::WebRequest::Get(settings_.url, options);
  double throttleDefault = settings_.throttleSeconds;
  // Deliver adds the set latency on top of the time the request took. The lambda is mutable
  // because it moves onDone onward.
  req->completed = [this, throttleDefault, onDone = std::move(onDone)](Web::WebRequest& r) mutable {
    Outcome o;
    if (r.result() == Web::Result::Success && r.responseCode() >= 200 && r.responseCode() < 300) {
      std::string error;
      o.values = ParseValues(r.text(), error);
      if (o.values) {
        o.status = LastFetchStatus::Success;
      } else {
        o.task.faulted = true;
        o.task.error = error;
        Debug::LogWarning("Remote configuration: " + error + " (" + settings_.url + ")");
      }
    } else if (r.responseCode() == 429) {
      o.task.faulted = true;
      o.task.error = "throttled";
      o.reason = FetchFailureReason::Throttled;
      o.throttleUntil = ThrottleEnd(UnixNow(), r.GetResponseHeader("retry-after"), throttleDefault);
    } else if (r.result() == Web::Result::ConnectionError && r.timedOut()) {
      o.task.faulted = true;
      o.task.error = "timed out";
      o.status = LastFetchStatus::Pending;
    } else {
      o.task.faulted = true;
      o.task.error = r.error().empty() ? "HTTP " + std::to_string(r.responseCode()) : r.error();
    }
    Deliver(std::move(o), std::move(onDone));
  };
}

void RemoteConfigSdk::Deliver(Outcome o, std::function<void(const FetchTask&)> onDone) {
  delivery_.Schedule(settings_.latency, [this, o = std::move(o), onDone = std::move(onDone)]() mutable {
    // A cancelled task leaves the record and the fetched values alone. Otherwise the record is
    // updated before onDone runs, so the callback already sees the new state in Info(). A failure
    // keeps the values of an earlier fetch.
    if (!o.task.cancelled) {
      info_.lastFetchStatus = o.status;
      if (o.status == LastFetchStatus::Success) {
        fetched_ = std::move(o.values);
        info_.fetchTimeUnix = UnixNow();
        lastSuccessReal_ = ctx_.clock().realtimeSinceStartup;
      } else if (o.status == LastFetchStatus::Failure) {
        info_.lastFetchFailureReason = o.reason;
        if (o.reason == FetchFailureReason::Throttled) info_.throttledEndTimeUnix = o.throttleUntil;
      }
    }
    if (onDone) onDone(o.task);
  });
}

void RemoteConfigSdk::ActivateAsync(std::function<void(bool)> onDone) {
  calls_.push_back("ActivateAsync");
  delivery_.Schedule(settings_.latency, [this, onDone = std::move(onDone)] {
    bool changed = false;
    // Looked up when the delay ends, so a fetch that answers in the meantime is included. The
    // comparison must come before the move. After the reset, another activation without a new
    // fetch reports false.
    if (fetched_) {
      changed = *fetched_ != active_;
      active_ = std::move(*fetched_);
      fetched_.reset();
    }
    if (onDone) onDone(changed);
  });
}

ConfigValue RemoteConfigSdk::GetValue(const std::string& key) const {
  auto it = active_.find(key);
  // A missing key reads as false through BooleanValue and as no number through the other two;
  // present() tells it from a key whose text is empty.
  if (it == active_.end()) return ConfigValue("", false);
  return ConfigValue(it->second, true);
}

}  // namespace Engine::Sdk
