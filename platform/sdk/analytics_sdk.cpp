/*
 * Records analytics calls in memory, writes them as JSON lines to a file and an optional endpoint,
 * and answers dependency and messaging requests through delayed callbacks. The constructor fills
 * the settings from the file section and then from the environment. Logging calls go through
 * Record first and reach Write only while collection is on, so the in-memory records stay complete
 * either way. Answers, tokens and messages go through delivery_, whose Tick runs them at a later
 * frame.
 */
#include "platform/sdk/analytics_sdk.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/device/application.h"
#include "platform/engine/log.h"
#include "platform/web/web_request.h"

namespace Engine::Sdk {

namespace {

// Serves both directions of the name lookup. Parsing compares exact text, so "available" in lower
// case is not recognised.
constexpr std::pair<DependencyStatus, const char*> kStatusNames[] = {
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
};

nlohmann::json ParameterJson(const Parameter& p) {
  return std::visit([](const auto& v) { return nlohmann::json(v); }, p.value);
}

std::string ParameterText(const Parameter& p) {
  if (auto* s = std::get_if<std::string>(&p.value)) return *s;
  if (auto* l = std::get_if<int64_t>(&p.value)) return std::to_string(*l);
  // JSON formatting keeps a double short: 1.5 reads "1.5", where std::to_string would give
  // "1.500000".
  return nlohmann::json(std::get<double>(p.value)).dump();
}

int64_t UnixMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
  for (auto& [v, n] : kStatusNames)
    if (v == s) return n;
  return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
  for (auto& [v, n] : kStatusNames)
    if (name == n) return v;
  return std::nullopt;
}

Analytics::Analytics(Context& ctx) : ctx_(ctx), delivery_(ctx) {
  nlohmann::json s = ReadSettingsSection("analytics");
  if (auto it = s.find("dependency"); it != s.end() && it->is_string()) {
    if (auto st = ParseDependencyStatus(it->get<std::string>())) settings_.dependency = *st;
    else Debug::LogWarning("analytics settings: unknown dependency status " + it->get<std::string>());
  }
  ReadSetting(s, "analytics", "latency", 0.0, kMaxSettingSeconds, settings_.dependencyLatency);
  ReadSetting(s, "analytics", "endpoint", 2048, settings_.endpoint);
  // Read into a copy, so a refused name leaves the default file in place. An empty text is
  // accepted and turns the file off.
  std::string eventsFile = settings_.eventsFile;
  ReadSetting(s, "analytics", "events_file", 255, eventsFile);
  // The events go nowhere but into the data folder.
  if (eventsFile.empty() || IsDataFolderFile(eventsFile)) settings_.eventsFile = eventsFile;
  else Debug::LogWarning("SDK settings: analytics.events_file \"" + eventsFile +
                         "\" is not a file name inside the data folder; ignored");
  ReadSetting(s, "analytics", "token", 4096, settings_.token);
  if (auto it = s.find("messages"); it != s.end() && it->is_array()) {
    for (auto& m : *it) {
      if (settings_.messageSenders.size() >= 64) {
        Debug::LogWarning("SDK settings: analytics.messages lists more than 64 senders; the rest are ignored");
        break;
      }
      // Entries that are not text or are longer than 256 bytes are skipped without a warning and
      // do not count toward the 64.
      if (m.is_string() && m.get_ref<const std::string&>().size() <= 256) settings_.messageSenders.push_back(m.get<std::string>());
    }
  }
  ReadSetting(s, "analytics", "messaging_latency", 0.0, kMaxSettingSeconds, settings_.messagingLatency);

  // The environment is read last, so it wins over the file. An empty variable counts as unset and
  // therefore cannot clear an endpoint or token set there.
  if (std::string v = Env("RR_ANALYTICS_DEPENDENCY"); !v.empty()) {
    if (auto st = ParseDependencyStatus(v)) settings_.dependency = *st;
    else Debug::LogWarning("RR_ANALYTICS_DEPENDENCY: unknown dependency status " + v);
  }
  EnvSeconds("RR_ANALYTICS_LATENCY", settings_.dependencyLatency);
  if (std::string v = Env("RR_ANALYTICS_ENDPOINT"); !v.empty()) settings_.endpoint = v;
  if (std::string v = Env("RR_MESSAGING_TOKEN"); !v.empty()) settings_.token = v;
}

Analytics::~Analytics() = default;

void Analytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onAnswer) {
  Record("CheckAndFixDependenciesAsync");
  // Status and latency are copied on the calling thread, so the worker does not read settings_,
  // and a later change to the settings does not affect a check already under way.
  DependencyStatus status = settings_.dependency;
  double latency = settings_.dependencyLatency;
  std::shared_ptr<MainThreadQueue> main = ctx_.mainThreadShared();
  // The check itself runs off the main thread, as the real one does; its answer is queued back.
  std::thread([this, main, status, latency, onAnswer = std::move(onAnswer)]() mutable {
    // The worker does nothing but post. Schedule changes a list that has no lock, so it has to run
    // from the main-thread queue; the latency starts counting there, not at the original call.
    main->Post([this, status, latency, onAnswer = std::move(onAnswer)]() mutable {
      delivery_.Schedule(latency, [status, onAnswer = std::move(onAnswer)] {
        if (onAnswer) onAnswer(status);
      });
    });
  }).detach();
}

void Analytics::LogEvent(const std::string& name) { LogEvent(name, std::vector<Parameter>{}); }

void Analytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
  LogEvent(name, std::vector<Parameter>{Parameter::Text(parameter, value)});
}

// The other overloads end up here. With a whole-number parameter score of 12, the recorded call
// reads "LogEvent level_end score=12".
void Analytics::LogEvent(const std::string& name, std::vector<Parameter> parameters) {
  std::string call = "LogEvent " + name;
  for (auto& p : parameters) call += " " + p.name + "=" + ParameterText(p);
  Record(call);
  // The parameters are moved into the event here, so the code below has to read them from e. The
  // current collection switch is stored with it.
  SentEvent e{name, std::move(parameters), collection_};
  if (collection_) {
    nlohmann::json line = {{"time", UnixMillis()}, {"kind", "event"}, {"name", name}};
    nlohmann::json params = nlohmann::json::object();
    // Parameters become keys of one JSON object, so a repeated name keeps its last value in the
    // written line, while the stored event keeps both.
    for (auto& p : e.parameters) params[p.name] = ParameterJson(p);
    line["params"] = params;
    if (!userId_.empty()) line["user_id"] = userId_;
    Write(line);
  }
  events_.push_back(std::move(e));
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
  Record("SetUserProperty " + name + "=" + value);
  bool found = false;
  // A known name is overwritten in place, so properties_ holds one entry per name in the order
  // first set.
  for (auto& [k, v] : properties_)
    if (k == name) {
      v = value;
      found = true;
    }
  if (!found) properties_.emplace_back(name, value);
  if (collection_) Write({{"time", UnixMillis()}, {"kind", "user_property"}, {"name", name}, {"value", value}});
}

void Analytics::SetUserId(const std::string& id) {
  Record("SetUserId " + id);
  userId_ = id;
  if (collection_) Write({{"time", UnixMillis()}, {"kind", "user_id"}, {"value", id}});
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
  Record(std::string("SetAnalyticsCollectionEnabled ") + (enabled ? "true" : "false"));
  collection_ = enabled;
}

int Analytics::AddTokenReceived(std::function<void(const std::string&)> fn) {
  Record("AddTokenReceived");
  // Token and message listeners draw from the same counter, so an id is not shared between the two
  // lists.
  int id = nextListener_++;
  tokenListeners_.emplace_back(id, std::move(fn));
  // The configured token goes out once, after the first subscription that finds one. While the
  // token is empty the flag stays false, so one set later through settings() still reaches the
  // next subscriber.
  if (!tokenHandedOut_ && !settings_.token.empty()) {
    tokenHandedOut_ = true;
    DeliverToken(settings_.token);
  }
  return id;
}

void Analytics::RemoveTokenReceived(int id) {
  std::erase_if(tokenListeners_, [id](auto& l) { return l.first == id; });
}

int Analytics::AddMessageReceived(std::function<void(const MessagingMessage&)> fn) {
  Record("AddMessageReceived");
  int id = nextListener_++;
  messageListeners_.emplace_back(id, std::move(fn));
  if (!messagesHandedOut_) {
    messagesHandedOut_ = true;
    int n = 0;
    for (auto& from : settings_.messageSenders) DeliverMessage({from, "stand-in-" + std::to_string(++n)});
  }
  return id;
}

void Analytics::RemoveMessageReceived(int id) {
  std::erase_if(messageListeners_, [id](auto& l) { return l.first == id; });
}

void Analytics::DeliverToken(const std::string& token) {
  delivery_.Schedule(settings_.messagingLatency, [this, token] {
    // Listeners are looked up at delivery, so those added during the wait are called too. Looping
    // over a copy lets a callback add or remove listeners; one removed during the round still gets
    // this token.
    auto copy = tokenListeners_;
    for (auto& [id, fn] : copy)
      if (fn) fn(token);
  });
}

void Analytics::DeliverMessage(const MessagingMessage& message) {
  delivery_.Schedule(settings_.messagingLatency, [this, message] {
    // Copied for the same reason as in DeliverToken: a callback may change messageListeners_ while
    // the loop runs.
    auto copy = messageListeners_;
    for (auto& [id, fn] : copy)
      if (fn) fn(message);
  });
}

std::vector<std::string> Analytics::EventNames() const {
  std::vector<std::string> out;
  for (auto& e : events_) out.push_back(e.name);
  return out;
}

std::optional<std::string> Analytics::UserProperty(const std::string& name) const {
  for (auto& [k, v] : properties_)
    if (k == name) return v;
  return std::nullopt;
}

void Analytics::Write(const nlohmann::json& line) {
  std::string text = line.dump();
  // The file and the endpoint are independent: a file that cannot be opened is skipped silently
  // and the line is still posted.
  if (!settings_.eventsFile.empty()) {
    std::ofstream out(Application::persistentDataPath() + "/" + settings_.eventsFile, std::ios::app);
    if (out) out << text << '\n';
  }
  if (settings_.endpoint.empty()) return;
  // Analytics leave the device only over a verified TLS connection; plain http is for a
  // collector on this machine.
  if (settings_.endpoint.rfind("https://", 0) != 0 && !Web::IsLoopbackUrl(settings_.endpoint)) {
    // Warns once per instance, since this path runs for each line written. The refused line has
    // already gone to the file.
    if (!endpointRefused_) {
      endpointRefused_ = true;
      Debug::LogWarning("analytics endpoint refused (https only): " + settings_.endpoint);
    }
    return;
  }
  Web::RequestOptions options;
  options.timeoutSeconds = 10;
  Web::WebRequest::Post(settings_.endpoint, text, "application/json", options);
}

}  // namespace Engine::Sdk
