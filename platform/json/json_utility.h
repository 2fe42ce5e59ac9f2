#pragma once
// Records to JSON text and back, in the engine serialiser's form: fields in declaration order,
// four-space indentation when pretty, object references written as {"instanceID": n}.
#include <optional>
#include <string>

#include "platform/engine/type_registry.h"

namespace Engine {

class JsonUtility {
 public:
  template <class T>
  static std::string ToJson(const T& record, bool prettyPrint = false) {
    WriteContext w;
    return Dump(WriteFields(DescribeType<T>(), &record, w), prettyPrint);
  }

  // Fills `out` from the text; on a damaged or mistyped text logs an error, leaves `out`
  // untouched and returns false. Never throws.
  template <class T>
  static bool FromJsonOverwrite(const std::string& text, T& out) {
    T tmp = out;
    if (!Read(text, DescribeType<T>(), &tmp)) return false;
    out = std::move(tmp);
    return true;
  }
  template <class T>
  static std::optional<T> FromJson(const std::string& text) {
    T value{};
    if (!Read(text, DescribeType<T>(), &value)) return std::nullopt;
    return value;
  }

  static std::string Dump(const OrderedJson& j, bool pretty);
  static bool Read(const std::string& text, const TypeInfo& info, void* obj);
};

}  // namespace Engine
