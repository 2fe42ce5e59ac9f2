/*
 * Converts between typed values and the records of an NRBF stream. The Write functions emit a
 * class head followed by the member values, and the Read functions look members up by name in a
 * StreamIndex, check their types and return nullopt on a mismatch. List reading builds on the same
 * lookups and hands out a view into the index instead of a copy.
 */
#include "platform/nrbf/binding.h"

#include <bit>

namespace Engine::Nrbf {

namespace {
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

// These tables fix the order of the members in the stream, so the Write functions must emit the
// values in the same order.
constexpr MemberInfo kVector2IntMembers[] = {PrimitiveMember("x", PrimitiveType::Int32),
                                             PrimitiveMember("y", PrimitiveType::Int32)};
constexpr MemberInfo kVector3Members[] = {PrimitiveMember("x", PrimitiveType::Single),
                                          PrimitiveMember("y", PrimitiveType::Single),
                                          PrimitiveMember("z", PrimitiveType::Single)};
constexpr MemberInfo kEnumMembers[] = {PrimitiveMember("value__", PrimitiveType::Int32)};

// Only declared here: the specialisations below are the full set of supported types.
template <typename T>
constexpr PrimitiveType TypeOf();
template <>
constexpr PrimitiveType TypeOf<bool>() { return PrimitiveType::Boolean; }
template <>
constexpr PrimitiveType TypeOf<int32_t>() { return PrimitiveType::Int32; }
template <>
constexpr PrimitiveType TypeOf<float>() { return PrimitiveType::Single; }

// Values are held as 64 raw bits, of which the 32-bit types use the low half: 0xFFFFFFFF reads as
// the int32_t -1, and 0x3F800000 as the float 1.0. The caller must have checked the type first,
// since any bits convert.
template <typename T>
T FromBits(uint64_t bits) {
  if constexpr (std::is_same_v<T, bool>) return bits != 0;
  else if constexpr (std::is_same_v<T, int32_t>) return static_cast<int32_t>(static_cast<uint32_t>(bits));
  else return std::bit_cast<float>(static_cast<uint32_t>(bits));
}
}  // namespace

// The head takes a fresh value id and must come before the values. Pass the same `described` for
// every Vector2Int of one stream, and a separate one for each other class.
void WriteVector2Int(RecordWriter& w, const Vector2Int& v, int32_t* described) {
  w.ClassHead(w.NewValueId(), kVector2IntClass, kMathLibrary, kVector2IntMembers, described);
  w.Int32(static_cast<int32_t>(v.x));
  w.Int32(static_cast<int32_t>(v.y));
}

void WriteVector3(RecordWriter& w, const Vector3& v, int32_t* described) {
  w.ClassHead(w.NewValueId(), kVector3Class, kMathLibrary, kVector3Members, described);
  w.Single(v.x);
  w.Single(v.y);
  w.Single(v.z);
}

void WriteEnum(RecordWriter& w, std::string_view className, std::string_view library, int32_t value,
               int32_t* described) {
  w.ClassHead(w.NewValueId(), className, library, kEnumMembers, described);
  w.Int32(value);
}

template <typename T>
std::optional<T> ReadPrimitive(const IndexValue& v) {
  if (!v.Is(TypeOf<T>())) return std::nullopt;
  return FromBits<T>(v.bits);
}

template <typename T>
std::optional<T> ReadPrimitive(const StreamIndex& index, const IndexObject& object, std::string_view name) {
  const IndexValue* v = index.Member(object, name);
  if (!v) return std::nullopt;
  return ReadPrimitive<T>(*v);
}
// The template bodies live in this file, so other files can link only against the types
// instantiated here.
template std::optional<bool> ReadPrimitive<bool>(const IndexValue&);
template std::optional<int32_t> ReadPrimitive<int32_t>(const IndexValue&);
template std::optional<float> ReadPrimitive<float>(const IndexValue&);
template std::optional<bool> ReadPrimitive<bool>(const StreamIndex&, const IndexObject&, std::string_view);
template std::optional<int32_t> ReadPrimitive<int32_t>(const StreamIndex&, const IndexObject&, std::string_view);
template std::optional<float> ReadPrimitive<float>(const StreamIndex&, const IndexObject&, std::string_view);

namespace {

// Whether the member is there and of the type T: the vectors' members are read in line, a save
// holds hundreds of them.
template <typename T>
bool Has(const IndexValue* v) {
  return v && v->Is(TypeOf<T>());
}

}  // namespace

std::optional<Vector2Int> ReadVector2Int(const StreamIndex& index, const IndexValue& value) {
  const IndexObject* object = index.ClassAt(value);
  if (!object) return std::nullopt;
  const IndexValue* x = index.Member(*object, "x");
  const IndexValue* y = index.Member(*object, "y");
  // Both checks cover a missing member as well as a wrong type, and must pass before the pointers
  // are followed.
  if (!Has<int32_t>(x) || !Has<int32_t>(y)) return std::nullopt;
  return Vector2Int(FromBits<int32_t>(x->bits), FromBits<int32_t>(y->bits));
}

std::optional<Vector3> ReadVector3(const StreamIndex& index, const IndexValue& value) {
  const IndexObject* object = index.ClassAt(value);
  if (!object) return std::nullopt;
  const IndexValue* x = index.Member(*object, "x");
  const IndexValue* y = index.Member(*object, "y");
  const IndexValue* z = index.Member(*object, "z");
  if (!Has<float>(x) || !Has<float>(y) || !Has<float>(z)) return std::nullopt;
  return Vector3(FromBits<float>(x->bits), FromBits<float>(y->bits), FromBits<float>(z->bits));
}

std::optional<int32_t> ReadEnum(const StreamIndex& index, const IndexValue& value) {
  const IndexObject* object = index.ClassAt(value);
  if (!object) return std::nullopt;
  return ReadPrimitive<int32_t>(index, *object, "value__");
}

std::optional<std::string_view> ReadString(const StreamIndex& index, const IndexValue& value) {
  // A null counts as a successful read of an empty string, so callers can't tell the two apart;
  // nullopt means that the value is neither null nor a string.
  if (value.IsNull()) return std::string_view();
  const IndexObject* s = index.StringAt(value);
  if (!s) return std::nullopt;
  return s->text;
}

// Item class "A.B" in library "Lib" gives a name ending in "List`1[[A.B, Lib]]".
std::string ListClassName(std::string_view itemClass, std::string_view itemLibrary) {
  std::string name(kListPrefix);
  name += itemClass;
  name += ", ";
  name += itemLibrary;
  name += "]]";
  return name;
}

// Compares the item class but not its library. The character after the class must be a comma or
// bracket, otherwise "Engine.Vector2" would also match a list of "Engine.Vector2Int".
bool IsListOf(std::string_view name, std::string_view itemClass) {
  if (!name.starts_with(kListPrefix)) return false;
  name.remove_prefix(kListPrefix.size());
  if (!name.starts_with(itemClass)) return false;
  name.remove_prefix(itemClass.size());
  return name.starts_with(",") || name.starts_with("]");
}

std::optional<ListStorage> ReadListStorage(const StreamIndex& index, const IndexValue& value,
                                           std::string_view itemClass) {
  const IndexObject* list = index.ClassAt(value);
  if (!list || !IsListOf(index.ClassName(*list), itemClass)) return std::nullopt;
  const IndexValue* itemsMember = index.Member(*list, "_items");
  auto size = ReadPrimitive<int32_t>(index, *list, "_size");
  auto version = ReadPrimitive<int32_t>(index, *list, "_version");
  if (!itemsMember || !size || !version) return std::nullopt;
  const IndexObject* array = index.ArrayAt(*itemsMember);
  if (!array) return std::nullopt;
  const IndexArray& a = index.arrays[array->array];
  // Only a plain one-dimensional array without explicit lower bounds can back a list, so that item
  // 0 is the first stored value.
  if (a.rank != 1 || index.HasLowerBounds(a)) return std::nullopt;
  int capacity = index.Length(a, 0);
  // Keeps the span below inside the array and rules out a negative size before the cast to size_t.
  if (*size < 0 || *size > capacity) return std::nullopt;
  ListStorage storage;
  // An array of 4 with a "_size" of 3 gives three items and a capacity of 4; the unused slot is
  // left out. The span points into index.values, so the index must outlive the storage and stay
  // unchanged while it is used.
  storage.items = std::span<const IndexValue>(index.values).subspan(array->first, static_cast<size_t>(*size));
  storage.capacity = capacity;
  storage.version = *version;
  return storage;
}

}  // namespace Engine::Nrbf
