// The "date" header of a web answer, as the clock reads it: a date that reads writes back as a
// text that reads to the same second.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/web/http_date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<int64_t> seconds = Engine::Web::ParseHttpDate(text);
  if (!seconds) return 0;
  std::optional<int64_t> again = Engine::Web::ParseHttpDate(Engine::Web::FormatHttpDate(*seconds));
  if (again != seconds) std::abort();
  return 0;
}
