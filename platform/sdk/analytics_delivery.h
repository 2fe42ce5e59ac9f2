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
// Reads a number of seconds from an environment variable into `value` when it is set and valid.
void EnvSeconds(const char* name, double& value);

}  // namespace Engine::Sdk
