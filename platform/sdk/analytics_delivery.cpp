/*
 * Holds callbacks until a later frame and reads bounded settings from JSON and the environment.
 * Schedule stamps a callback with a due time and an earliest frame, and a frame-start hook runs
 * Tick, which takes out what is ready and calls it in due order. The setting readers share one
 * pattern: the caller's variable already holds the default, and a missing key or a value of the
 * wrong kind leaves it untouched.
 */
#include "platform/sdk/analytics_delivery.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/device/application.h"
#include "platform/engine/log.h"
#include "platform/json/json_limits.h"

namespace Engine::Sdk {

DelayedDelivery::DelayedDelivery(Context& ctx) : ctx_(ctx) {
  hook_ = ctx_.AddFrameHook(FramePhase::FrameStart, -100, [this] { Tick(); });
}

// The hook captures this, so it must go before the object does.
DelayedDelivery::~DelayedDelivery() { ctx_.RemoveFrameHook(hook_); }

void DelayedDelivery::Schedule(double latencySeconds, std::function<void()> fn) {
  double due = ctx_.clock().realtimeSinceStartup + std::max(0.0, latencySeconds);
  // The earliest frame is the next one, so a latency of 0 still never answers within the current
  // frame.
  items_.push_back({due, ctx_.frameCount() + 1, next_++, std::move(fn)});
}

void DelayedDelivery::Tick() {
  double now = ctx_.clock().realtimeSinceStartup;
  int64_t frame = ctx_.frameCount();
  // Ready items leave items_ before any callback runs, because a callback may call Schedule and
  // grow items_, which would break the loop's iterators.
  std::vector<Item> ready;
  for (auto it = items_.begin(); it != items_.end();) {
    // The small tolerance keeps rounding in the clock sum from costing one more frame.
    if (frame >= it->minFrame && now + 1e-9 >= it->due) {
      ready.push_back(std::move(*it));
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(ready.begin(), ready.end(), [](const Item& a, const Item& b) {
    // Equal due times fall back to the scheduling order, which std::sort alone would not keep.
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& item : ready) item.fn();
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

void EnvSeconds(const char* name, double& value) {
  std::string v = Env(name);
  if (v.empty()) return;
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  // The end check refuses trailing text such as "5s", and the range test also refuses nan, since
  // its comparisons are false.
  if (end && *end == '\0' && d >= 0 && d <= kMaxSettingSeconds) value = d;
  else Debug::LogWarning(std::string(name) + " is not a number of seconds from 0 to a day: " + v);
}

void ReadSetting(const nlohmann::json& section, const std::string& where, const char* key, double lo, double hi,
                 double& value) {
  auto it = section.find(key);
  if (it == section.end()) return;
  const std::string name = where + "." + key;
  if (!it->is_number()) {
    Debug::LogWarning("SDK settings: " + name + " is not a number; kept at " + std::to_string(value));
    return;
  }
  const double v = it->get<double>();
  value = std::clamp(v, lo, hi);
  if (value != v)
    Debug::LogWarning("SDK settings: " + name + " " + it->dump() + " is outside " + std::to_string(lo) + " to " +
                      std::to_string(hi) + "; taken as " + std::to_string(value));
}

void ReadSetting(const nlohmann::json& section, const std::string& where, const char* key, int lo, int hi,
                 int& value) {
  auto it = section.find(key);
  if (it == section.end()) return;
  // A number written as 3.0 is stored as floating point and is refused here too.
  if (!it->is_number_integer()) {
    Debug::LogWarning("SDK settings: " + where + "." + key + " is not a whole number; kept at " +
                      std::to_string(value));
    return;
  }
  // Read wide, so a huge number is clamped instead of cut.
  const double v = it->get<double>();
  // With a range of 0 to 100, 5000000000 becomes 100; clamping comes before the cast because that
  // value does not fit an int.
  value = static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
  if (static_cast<double>(value) != v)
    Debug::LogWarning("SDK settings: " + where + "." + key + " " + it->dump() + " is outside " + std::to_string(lo) +
                      " to " + std::to_string(hi) + "; taken as " + std::to_string(value));
}

void ReadSetting(const nlohmann::json& section, const std::string& where, const char* key, size_t maxBytes,
                 std::string& value) {
  auto it = section.find(key);
  if (it == section.end()) return;
  if (!it->is_string()) {
    Debug::LogWarning("SDK settings: " + where + "." + key + " is not a text; ignored");
    return;
  }
  const std::string& v = it->get_ref<const std::string&>();
  if (v.size() > maxBytes) {
    Debug::LogWarning("SDK settings: " + where + "." + key + " is longer than " + std::to_string(maxBytes) +
                      " bytes; ignored");
    return;
  }
  value = v;
}

bool IsDataFolderFile(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  // The loop also runs when start equals the size, so "logs/" yields an empty last part and is
  // refused, while "logs/a.txt" passes with two plain parts.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string_view part(name.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

nlohmann::json ReadSettingsSection(const std::string& section) {
  std::string path = Env("RR_SDK_SETTINGS");
  if (path.empty()) path = Application::persistentDataPath() + "/sdk_settings.json";
  std::string why;
  nlohmann::json all = JsonLimits::ParseFile(path, &why);
  // This reason gives the defaults without a warning. The match is on the full text, so a reworded
  // reason would no longer be caught here.
  if (why == "it cannot be opened") return nlohmann::json::object();
  if (all.is_discarded() || !all.is_object()) {
    Debug::LogWarning("SDK settings " + path + " are not a JSON object" + (why.empty() ? "" : " (" + why + ")") +
                      "; using the defaults");
    return nlohmann::json::object();
  }
  auto it = all.find(section);
  if (it == all.end() || !it->is_object()) return nlohmann::json::object();
  return *it;
}

}  // namespace Engine::Sdk
