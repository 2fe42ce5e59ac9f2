#pragma once
// Helpers for record types that read themselves from an indexed MS-NRBF stream (index.h) and
// write themselves with a RecordWriter: typed member reads, the maths value types, enumerations,
// and the runtime's generic list (a system class whose "_items" array is as long as the list's
// capacity).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/nrbf/index.h"
#include "platform/nrbf/list.h"
#include "platform/nrbf/record_writer.h"

namespace Engine::Nrbf {

// The maths library and its two vector value types, named the same in every file.
inline constexpr std::string_view kMathLibrary =
    "RoomRenovation.Math, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kVector2IntClass = "Engine.Vector2Int";
inline constexpr std::string_view kVector3Class = "Engine.Vector3";

// Member types.
constexpr MemberInfo PrimitiveMember(std::string_view name, PrimitiveType type) {
  return {name, BinaryType::Primitive, type, {}, {}};
}
constexpr MemberInfo StringMember(std::string_view name) { return {name, BinaryType::String, {}, {}, {}}; }
constexpr MemberInfo ClassMember(std::string_view name, std::string_view className, std::string_view library) {
  return {name, BinaryType::Class, PrimitiveType::None, className, library};
}
constexpr MemberInfo SystemClassMember(std::string_view name, std::string_view className) {
  return {name, BinaryType::SystemClass, PrimitiveType::None, className, {}};
}

// The value types, written inline where they are used. `described` keeps the id of the record
// that described the class, one per stream.
void WriteVector2Int(RecordWriter& w, const Vector2Int& v, int32_t* described);
void WriteVector3(RecordWriter& w, const Vector3& v, int32_t* described);
// An enumeration is a value type with the single Int32 member "value__".
void WriteEnum(RecordWriter& w, std::string_view className, std::string_view library, int32_t value,
               int32_t* described);

// nullopt unless the value is an object with Int32 "x", "y" (and Single "x", "y", "z").
std::optional<Vector2Int> ReadVector2Int(const StreamIndex& index, const IndexValue& value);
std::optional<Vector3> ReadVector3(const StreamIndex& index, const IndexValue& value);
std::optional<int32_t> ReadEnum(const StreamIndex& index, const IndexValue& value);

// A primitive member of type bool, int32_t or float; nullopt when it is missing or holds another
// type.
template <typename T>
std::optional<T> ReadPrimitive(const StreamIndex& index, const IndexObject& object, std::string_view name);
// The same of a member already found.
template <typename T>
std::optional<T> ReadPrimitive(const IndexValue& value);
// A value's string, "" for a null; nullopt when it is something else.
std::optional<std::string_view> ReadString(const StreamIndex& index, const IndexValue& value);

// "System.Collections.Generic.List`1[[<item class>, <item library>]]".
std::string ListClassName(std::string_view itemClass, std::string_view itemLibrary);
bool IsListOf(std::string_view listClass, std::string_view itemClass);

// A generic list's contents as stored: the first "_size" items of "_items", the array's length as
// the capacity, and "_version". nullopt unless the value is a list of the item class whose
// "_items" is a one-dimensional array at least "_size" long.
struct ListStorage {
  std::span<const IndexValue> items;
  int capacity = 0;
  int32_t version = 0;
};
std::optional<ListStorage> ReadListStorage(const StreamIndex& index, const IndexValue& value,
                                           std::string_view itemClass);

// decode(value) gives each item as a T, or nullopt to refuse the list.
template <typename T, typename Decode>
std::optional<List<T>> ReadClassList(const StreamIndex& index, const IndexValue& value, std::string_view itemClass,
                                     Decode&& decode) {
  std::optional<ListStorage> storage = ReadListStorage(index, value, itemClass);
  if (!storage) return std::nullopt;
  std::vector<T> items;
  items.reserve(storage->items.size());
  for (const IndexValue& v : storage->items) {
    std::optional<T> item = decode(v);
    if (!item) return std::nullopt;
    items.push_back(std::move(*item));
  }
  return List<T>::FromStorage(std::move(items), storage->capacity, storage->version);
}

}  // namespace Engine::Nrbf
