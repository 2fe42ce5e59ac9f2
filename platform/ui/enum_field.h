#pragma once
// Enum fields that content may write by name ("imageType": "Filled") or by number (3).
#include <string>
#include <vector>

#include "platform/engine/type_registry.h"

namespace Engine::detail {
// Reads a name from `names` (its index is the value) or a whole number; fails naming the choices.
int ReadNamedEnum(const Json& j, const std::vector<std::string>& names, ReadContext& ctx);
}  // namespace Engine::detail

// Declares the names of an enum's values, in value order, for content files.
#define ENGINE_ENUM_FIELD_NAMES(E, ...)                                                   \
  namespace Engine {                                                                      \
  template <>                                                                             \
  struct FieldCodec<E, void> {                                                            \
    static const std::vector<std::string>& Names() {                                      \
      static const std::vector<std::string> names{__VA_ARGS__};                           \
      return names;                                                                       \
    }                                                                                     \
    static void Read(const Json& j, E& v, ReadContext& ctx) {                             \
      v = static_cast<E>(detail::ReadNamedEnum(j, Names(), ctx));                         \
    }                                                                                     \
    static OrderedJson Write(const E& v, WriteContext&) { return static_cast<int>(v); }   \
    static void Clone(const E& s, E& d, CloneContext&) { d = s; }                         \
  };                                                                                      \
  }
