#pragma once
// Dates of HTTP headers ("date", "retry-after"): the preferred form
// "Sun, 06 Nov 1994 08:49:37 GMT" and the two obsolete ones HTTP/1.1 still asks readers to take,
// "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Web {

// Seconds since 01/01/1970 00:00:00 UTC; nullopt for a text in none of the three forms or with
// fields out of range.
std::optional<int64_t> ParseHttpDate(std::string_view text);
// The preferred form of a moment.
std::string FormatHttpDate(int64_t unixSeconds);

}  // namespace Engine::Web
