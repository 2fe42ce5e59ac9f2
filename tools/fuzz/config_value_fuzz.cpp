// One remote-configuration value read as a boolean, a whole number and a decimal, and as the
// Retry-After of a throttled fetch: the throttle always ends within a day.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sdk/remote_config_sdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Engine::Sdk::ConfigValue v(text);
  std::optional<bool> b = v.BooleanValue();
  std::optional<int64_t> whole = v.LongValue();
  std::optional<double> decimal = v.DoubleValue();
  // A whole number is a decimal number too.
  if (whole && !decimal) std::abort();
  (void)b;
  const int64_t now = 1781000000;
  const int64_t end = Engine::Sdk::ThrottleEnd(now, text, 60);
  if (end < now || end > now + 86400) std::abort();
  return 0;
}
