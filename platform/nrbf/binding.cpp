#include "platform/nrbf/binding.h"

namespace Engine::Nrbf {

namespace {
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

TypeInfo Int32Type() { return TypeInfo::MakePrimitive(PrimitiveType::Int32); }
TypeInfo SingleType() { return TypeInfo::MakePrimitive(PrimitiveType::Single); }
}  // namespace

TypeInfo Vector2IntType() { return TypeInfo::MakeClass(std::string(kVector2IntClass), std::string(kMathLibrary)); }
TypeInfo Vector3Type() { return TypeInfo::MakeClass(std::string(kVector3Class), std::string(kMathLibrary)); }

Handle AddVector2Int(Graph& graph, const Vector2Int& v) {
  ClassObject object{std::string(kVector2IntClass), std::string(kMathLibrary), true, {}};
  object.Add("x", Int32Type(), static_cast<int32_t>(v.x)).Add("y", Int32Type(), static_cast<int32_t>(v.y));
  return graph.AddClass(std::move(object));
}

Handle AddVector3(Graph& graph, const Vector3& v) {
  ClassObject object{std::string(kVector3Class), std::string(kMathLibrary), true, {}};
  object.Add("x", SingleType(), v.x).Add("y", SingleType(), v.y).Add("z", SingleType(), v.z);
  return graph.AddClass(std::move(object));
}

std::optional<Vector2Int> ReadVector2Int(const Graph& graph, const Value& value) {
  const ClassObject* object = graph.ClassAt(value);
  if (!object) return std::nullopt;
  auto x = ReadPrimitive<int32_t>(*object, "x");
  auto y = ReadPrimitive<int32_t>(*object, "y");
  if (!x || !y) return std::nullopt;
  return Vector2Int(*x, *y);
}

std::optional<Vector3> ReadVector3(const Graph& graph, const Value& value) {
  const ClassObject* object = graph.ClassAt(value);
  if (!object) return std::nullopt;
  auto x = ReadPrimitive<float>(*object, "x");
  auto y = ReadPrimitive<float>(*object, "y");
  auto z = ReadPrimitive<float>(*object, "z");
  if (!x || !y || !z) return std::nullopt;
  return Vector3(*x, *y, *z);
}

Handle AddEnum(Graph& graph, std::string className, std::string library, int32_t value) {
  ClassObject object{std::move(className), std::move(library), true, {}};
  object.Add("value__", Int32Type(), value);
  return graph.AddClass(std::move(object));
}

std::optional<int32_t> ReadEnum(const Graph& graph, const Value& value) {
  const ClassObject* object = graph.ClassAt(value);
  if (!object) return std::nullopt;
  return ReadPrimitive<int32_t>(*object, "value__");
}

std::optional<std::string> ReadString(const Graph& graph, const ClassObject& object, std::string_view name) {
  const Member* m = object.Find(name);
  if (!m) return std::nullopt;
  if (std::holds_alternative<Null>(m->value)) return std::string();
  const StringObject* s = graph.StringAt(m->value);
  if (!s) return std::nullopt;
  return s->value;
}

Value StringTable::Get(Graph& graph, const std::string& text) {
  auto it = handles_.find(text);
  if (it == handles_.end()) it = handles_.emplace(text, graph.AddString(text)).first;
  return it->second;
}

std::string ListClassName(std::string_view itemClass, std::string_view itemLibrary) {
  std::string name(kListPrefix);
  name += itemClass;
  name += ", ";
  name += itemLibrary;
  name += "]]";
  return name;
}

bool IsListOf(const ClassObject& list, std::string_view itemClass) {
  std::string_view name = list.name;
  if (!name.starts_with(kListPrefix)) return false;
  name.remove_prefix(kListPrefix.size());
  if (!name.starts_with(itemClass)) return false;
  name.remove_prefix(itemClass.size());
  return name.starts_with(",") || name.starts_with("]");
}

Handle EmptyArrays::Get(Graph& graph, const std::string& itemClass, const std::string& itemLibrary) {
  auto it = handles_.find(itemClass);
  if (it != handles_.end()) return it->second;
  ArrayObject array;
  array.lengths = {0};
  array.itemType = TypeInfo::MakeClass(itemClass, itemLibrary);
  Handle h = graph.AddArray(std::move(array));
  handles_.emplace(itemClass, h);
  return h;
}

std::optional<ListStorage> ReadListStorage(const Graph& graph, const Value& value, std::string_view itemClass) {
  const ClassObject* list = graph.ClassAt(value);
  if (!list || !IsListOf(*list, itemClass)) return std::nullopt;
  const Member* itemsMember = list->Find("_items");
  auto size = ReadPrimitive<int32_t>(*list, "_size");
  auto version = ReadPrimitive<int32_t>(*list, "_version");
  if (!itemsMember || !size || !version) return std::nullopt;
  const ArrayObject* array = graph.ArrayAt(itemsMember->value);
  if (!array || array->lengths.size() != 1 || !array->lowerBounds.empty()) return std::nullopt;
  int capacity = array->lengths[0];
  if (*size < 0 || *size > capacity) return std::nullopt;
  ListStorage storage;
  storage.items.assign(array->items.begin(), array->items.begin() + *size);
  storage.capacity = capacity;
  storage.version = *version;
  return storage;
}

}  // namespace Engine::Nrbf
