#include "platform/sdk/analytics_delivery.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/device/application.h"
#include "platform/engine/log.h"

namespace Engine::Sdk {

DelayedDelivery::DelayedDelivery(Context& ctx) : ctx_(ctx) {
  hook_ = ctx_.AddFrameHook(FramePhase::FrameStart, -100, [this] { Tick(); });
}

DelayedDelivery::~DelayedDelivery() { ctx_.RemoveFrameHook(hook_); }

void DelayedDelivery::Schedule(double latencySeconds, std::function<void()> fn) {
  double due = ctx_.clock().realtimeSinceStartup + std::max(0.0, latencySeconds);
  items_.push_back({due, ctx_.frameCount() + 1, next_++, std::move(fn)});
}

void DelayedDelivery::Tick() {
  double now = ctx_.clock().realtimeSinceStartup;
  int64_t frame = ctx_.frameCount();
  std::vector<Item> ready;
  for (auto it = items_.begin(); it != items_.end();) {
    if (frame >= it->minFrame && now + 1e-9 >= it->due) {
      ready.push_back(std::move(*it));
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(ready.begin(), ready.end(), [](const Item& a, const Item& b) {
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
  if (end && *end == '\0' && d >= 0) value = d;
  else Debug::LogWarning(std::string(name) + " is not a number of seconds: " + v);
}

nlohmann::json ReadSettingsSection(const std::string& section) {
  std::string path = Env("RR_SDK_SETTINGS");
  if (path.empty()) path = Application::persistentDataPath() + "/sdk_settings.json";
  std::ifstream in(path);
  if (!in) return nlohmann::json::object();
  nlohmann::json all = nlohmann::json::parse(in, nullptr, false);
  if (all.is_discarded() || !all.is_object()) {
    Debug::LogWarning("SDK settings " + path + " are not a JSON object; using the defaults");
    return nlohmann::json::object();
  }
  auto it = all.find(section);
  if (it == all.end() || !it->is_object()) return nlohmann::json::object();
  return *it;
}

}  // namespace Engine::Sdk
