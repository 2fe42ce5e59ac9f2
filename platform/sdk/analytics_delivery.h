#pragma once
// How the analytics and remote-configuration stand-ins answer: never inside the call that asked,
// always on the main thread, at a later frame and after their configured latency of real time.
// Worker threads hand their results over through the context's main-thread queue first.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/context.h"

namespace Engine::Sdk {

class DelayedDelivery {
 public:
  explicit DelayedDelivery(Context& ctx);
  ~DelayedDelivery();
  DelayedDelivery(const DelayedDelivery&) = delete;
  DelayedDelivery& operator=(const DelayedDelivery&) = delete;

  // Main thread: runs `fn` at the first frame after this one at which `latencySeconds` of real
  // time have passed.
  void Schedule(double latencySeconds, std::function<void()> fn);
  size_t pending() const { return items_.size(); }

 private:
  struct Item {
    double due;
    int64_t minFrame;
    uint64_t order;
    std::function<void()> fn;
  };
  void Tick();
  Context& ctx_;
  int hook_ = 0;
  uint64_t next_ = 0;
  std::vector<Item> items_;
};

// The stand-ins' settings: the "sdk_settings.json" file in the data folder (or the file named by
// RR_SDK_SETTINGS), section `section`; an empty object when there is none or it does not parse.
nlohmann::json ReadSettingsSection(const std::string& section);
// An environment variable, or empty.
std::string Env(const char* name);
// The longest wait any stand-in setting may ask for: a day.
constexpr double kMaxSettingSeconds = 86400;
// Reads a number of seconds (0 to a day) from an environment variable into `value` when it is set
// and valid.
void EnvSeconds(const char* name, double& value);

// Settings of a section of sdk_settings.json, each bounded: a number outside [lo, hi] is brought
// to the nearer end, a text longer than `maxBytes` is refused, each with a warning naming
// `where` ("analytics.latency"); a value of another kind leaves `value` as it is.
void ReadSetting(const nlohmann::json& section, const std::string& where, const char* key, double lo, double hi,
                 double& value);
void ReadSetting(const nlohmann::json& section, const std::string& where, const char* key, int lo, int hi,
                 int& value);
void ReadSetting(const nlohmann::json& section, const std::string& where, const char* key, size_t maxBytes,
                 std::string& value);
// A file the stand-ins keep in the data folder: a relative path whose parts are plain names (no
// "..", no empty part). A setting naming anything else is refused with a warning.
bool IsDataFolderFile(const std::string& name);

}  // namespace Engine::Sdk
