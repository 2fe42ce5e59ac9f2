#pragma once
// JSON read from anywhere the game does not control (remote values, settings files, stored
// records, downloaded lists, content files) is parsed through here: its size and nesting are
// bounded before the parser sees it, so a hostile text can neither exhaust memory nor overflow the
// stack of the recursive operations (dump, copy, compare) done on the result later.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine::JsonLimits {

// The game's own files nest under 20 levels.
constexpr int kMaxDepth = 64;
// Remote values, settings and stored records are a few kilobytes.
constexpr size_t kMaxOutsideBytes = size_t{1} << 20;
// The largest content file is well under a megabyte.
constexpr size_t kMaxContentBytes = size_t{16} << 20;

// How deeply arrays and objects nest in `text` (brackets inside strings do not count), counting
// no further than `limit` + 1. The text need not be valid JSON.
int NestingDepth(std::string_view text, int limit = kMaxDepth);

// Why `text` may not be parsed (it is longer than `maxBytes`, or nests deeper than `maxDepth`);
// empty when it may.
std::string Refusal(std::string_view text, size_t maxBytes, int maxDepth = kMaxDepth);

// `text` parsed, or a discarded value when it is refused (see Refusal) or is not JSON, with the
// reason in *error when given.
template <class J = nlohmann::json>
J Parse(std::string_view text, std::string* error = nullptr, size_t maxBytes = kMaxOutsideBytes,
        int maxDepth = kMaxDepth) {
  std::string why = Refusal(text, maxBytes, maxDepth);
  if (why.empty()) {
    J parsed = J::parse(text, nullptr, false);
    if (!parsed.is_discarded()) return parsed;
    why = "it is not valid JSON";
  }
  if (error) *error = std::move(why);
  return J(J::value_t::discarded);
}

// A whole file read and parsed the same way; a file larger than `maxBytes` is not read at all.
// A missing file sets *error to "it cannot be opened".
template <class J = nlohmann::json>
J ParseFile(const std::string& path, std::string* error = nullptr, size_t maxBytes = kMaxOutsideBytes,
            int maxDepth = kMaxDepth);

// Reads a file of at most `maxBytes`; false (with the reason) when it is missing or larger.
bool ReadFileBounded(const std::string& path, size_t maxBytes, std::string* text, std::string* error);

template <class J>
J ParseFile(const std::string& path, std::string* error, size_t maxBytes, int maxDepth) {
  std::string text;
  if (!ReadFileBounded(path, maxBytes, &text, error)) return J(J::value_t::discarded);
  return Parse<J>(text, error, maxBytes, maxDepth);
}

}  // namespace Engine::JsonLimits
