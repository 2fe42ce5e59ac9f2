#pragma once
// Helpers for mapping record types onto an MS-NRBF graph and back: typed member reads, the maths
// value types, enumerations, and the runtime's generic list (a system class whose "_items" array is
// as long as the list's capacity).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/nrbf/graph.h"
#include "platform/nrbf/list.h"

namespace Engine::Nrbf {

// The maths library and its two vector value types, named the same in every file.
inline constexpr std::string_view kMathLibrary =
    "RoomRenovation.Math, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kVector2IntClass = "Engine.Vector2Int";
inline constexpr std::string_view kVector3Class = "Engine.Vector3";

TypeInfo Vector2IntType();
TypeInfo Vector3Type();
Handle AddVector2Int(Graph& graph, const Vector2Int& v);
Handle AddVector3(Graph& graph, const Vector3& v);
// nullopt unless the value is an object with Int32 "x", "y" (and Single "x", "y", "z").
std::optional<Vector2Int> ReadVector2Int(const Graph& graph, const Value& value);
std::optional<Vector3> ReadVector3(const Graph& graph, const Value& value);

// An enumeration is a value type with the single Int32 member "value__".
Handle AddEnum(Graph& graph, std::string className, std::string library, int32_t value);
std::optional<int32_t> ReadEnum(const Graph& graph, const Value& value);

// A primitive member; nullopt when it is missing or holds another type.
template <typename T>
std::optional<T> ReadPrimitive(const ClassObject& object, std::string_view name) {
  const Member* m = object.Find(name);
  if (!m) return std::nullopt;
  const T* v = std::get_if<T>(&m->value);
  if (!v) return std::nullopt;
  return *v;
}

// A string member, "" for a null string; nullopt when it is missing or holds something else.
std::optional<std::string> ReadString(const Graph& graph, const ClassObject& object, std::string_view name);

// The value of a string: the graph's string object for it, made once per distinct text.
class StringTable {
 public:
  Value Get(Graph& graph, const std::string& text);

 private:
  std::map<std::string, Handle> handles_;
};

// "System.Collections.Generic.List`1[[<item class>, <item library>]]".
std::string ListClassName(std::string_view itemClass, std::string_view itemLibrary);
bool IsListOf(const ClassObject& list, std::string_view itemClass);

// All lists of one item class that were never filled share one empty array, as in the runtime.
class EmptyArrays {
 public:
  Handle Get(Graph& graph, const std::string& itemClass, const std::string& itemLibrary);

 private:
  std::map<std::string, Handle> handles_;
};

// Adds a list of class items. encode(item) gives each item's value (an object handle or Null).
template <typename T, typename Encode>
Handle AddClassList(Graph& graph, const List<T>& list, const std::string& itemClass, const std::string& itemLibrary,
                    EmptyArrays& empty, Encode&& encode) {
  Handle items;
  if (list.Capacity() == 0) {
    items = empty.Get(graph, itemClass, itemLibrary);
  } else {
    ArrayObject array;
    array.lengths = {list.Capacity()};
    array.itemType = TypeInfo::MakeClass(itemClass, itemLibrary);
    array.items.reserve(list.Capacity());
    for (const T& item : list) array.items.push_back(encode(item));
    array.items.resize(list.Capacity(), Null{});
    items = graph.AddArray(std::move(array));
  }
  ClassObject object;
  object.name = ListClassName(itemClass, itemLibrary);
  object.Add("_items", TypeInfo::MakeClass(itemClass + "[]", itemLibrary), items)
      .Add("_size", TypeInfo::MakePrimitive(PrimitiveType::Int32), static_cast<int32_t>(list.Count()))
      .Add("_version", TypeInfo::MakePrimitive(PrimitiveType::Int32), list.Version());
  return graph.AddClass(std::move(object));
}

// A generic list's contents as stored: the first "_size" items of "_items", the array's length as
// the capacity, and "_version". nullopt unless the value is a list of the item class whose "_items"
// is a one-dimensional array at least "_size" long.
struct ListStorage {
  std::vector<Value> items;
  int capacity = 0;
  int32_t version = 0;
};
std::optional<ListStorage> ReadListStorage(const Graph& graph, const Value& value, std::string_view itemClass);

// decode(value) gives each item as a T, or nullopt to refuse the list.
template <typename T, typename Decode>
std::optional<List<T>> ReadClassList(const Graph& graph, const Value& value, std::string_view itemClass,
                                     Decode&& decode) {
  std::optional<ListStorage> storage = ReadListStorage(graph, value, itemClass);
  if (!storage) return std::nullopt;
  std::vector<T> items;
  items.reserve(storage->items.size());
  for (const Value& v : storage->items) {
    std::optional<T> item = decode(v);
    if (!item) return std::nullopt;
    items.push_back(std::move(*item));
  }
  return List<T>::FromStorage(std::move(items), storage->capacity, storage->version);
}

}  // namespace Engine::Nrbf
