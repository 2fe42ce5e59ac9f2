// A body of remote configuration, as a fetch hands it to the stand-in SDK: parsed within the bounds
// of outside JSON, and each value read through the SDK's typed rules.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sdk/remote_config_sdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto values = Engine::Sdk::RemoteConfigSdk::ParseValues(text, error);
  if (!values) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (const auto& [key, value] : *values) {
    Engine::Sdk::ConfigValue v(value);
    (void)v.BooleanValue();
    (void)v.LongValue();
    (void)v.DoubleValue();
  }
  return 0;
}
