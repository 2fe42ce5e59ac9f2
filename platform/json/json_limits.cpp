/*
 * Measures text before it is parsed and reads files up to a size limit. Refusal applies the length
 * limit first and then NestingDepth, while ReadFileBounded checks the file's size before
 * allocating a buffer for it.
 */
#include "platform/json/json_limits.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace Engine::JsonLimits {

// A single pass without recursion, so deep input costs no stack. The text [{"a":"]"}] gives 2, as
// the quoted bracket is skipped.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // An escaped character is passed over, so \" does not end the string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          if (deepest > limit) return deepest;
        }
        break;
      case ']':
      case '}':
        // Stray closing brackets must not take the depth below zero, or they would hide later
        // nesting.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

std::string Refusal(std::string_view text, size_t maxBytes, int maxDepth) {
  if (text.size() > maxBytes)
    return "it is " + std::to_string(text.size()) + " bytes long, more than the " + std::to_string(maxBytes) +
           " allowed";
  if (NestingDepth(text, maxDepth) > maxDepth)
    return "it nests deeper than " + std::to_string(maxDepth) + " levels";
  return {};
}

bool ReadFileBounded(const std::string& path, size_t maxBytes, std::string* text, std::string* error) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) {
    if (error) *error = "it cannot be opened";
    return false;
  }
  if (size > maxBytes) {
    if (error)
      *error = "it is " + std::to_string(size) + " bytes long, more than the " + std::to_string(maxBytes) + " allowed";
    return false;
  }
  text->assign(static_cast<size_t>(size), '\0');
  in.read(text->data(), static_cast<std::streamsize>(size));
  // Keeps only the bytes really read, in case the file shrank after it was measured.
  text->resize(static_cast<size_t>(in.gcount()));
  return true;
}

}  // namespace Engine::JsonLimits
