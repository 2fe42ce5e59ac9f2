#pragma once
// An MS-NRBF object graph in memory: classes with typed members, arrays, strings and primitive
// values, linked by handles. The writer turns a graph into a stream and the reader builds one
// from a stream; record types above this layer map themselves onto it.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine::Nrbf {

// [MS-NRBF] 2.1.2.1 RecordTypeEnumeration.
enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// [MS-NRBF] 2.1.2.2 BinaryTypeEnumeration.
enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// [MS-NRBF] 2.1.2.3 PrimitiveTypeEnumeration (4 is unused). None marks "not a primitive".
enum class PrimitiveType : uint8_t {
  None = 0,
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// [MS-NRBF] 2.4.1.1 BinaryArrayTypeEnumeration.
enum class ArrayShape : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

bool HasLowerBounds(ArrayShape shape);

// The remoting type of a member or of an array's items: the binary type plus its additional info.
struct TypeInfo {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
  std::string className;                          // SystemClass and Class
  std::string library;                            // Class: the library's name

  static TypeInfo MakePrimitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
  static TypeInfo MakeString() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
  static TypeInfo MakeObject() { return {BinaryType::Object, PrimitiveType::None, {}, {}}; }
  static TypeInfo MakeSystemClass(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), {}};
  }
  static TypeInfo MakeClass(std::string name, std::string library) {
    return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(library)};
  }
  static TypeInfo MakePrimitiveArray(PrimitiveType type) { return {BinaryType::PrimitiveArray, type, {}, {}}; }

  friend bool operator==(const TypeInfo&, const TypeInfo&) = default;
};

// An object of the graph, by position.
struct Handle {
  uint32_t index = 0;
  friend bool operator==(const Handle&, const Handle&) = default;
};

struct Null {
  friend bool operator==(const Null&, const Null&) = default;
};
struct Char {
  char32_t value = 0;
  friend bool operator==(const Char&, const Char&) = default;
};
// Decimals travel as their invariant-culture text.
struct Decimal {
  std::string text;
  friend bool operator==(const Decimal&, const Decimal&) = default;
};
struct TimeSpan {
  int64_t ticks = 0;
  friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};
// Ticks in the low 62 bits, the kind in the top two, as the stream carries them.
struct DateTime {
  uint64_t value = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// A member's or an array item's value: nothing, a primitive, or an object of the graph.
using Value = std::variant<Null, bool, uint8_t, int8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, float,
                           double, Char, Decimal, TimeSpan, DateTime, Handle>;

// The primitive type a value holds; None for Null and for an object handle.
PrimitiveType PrimitiveTypeOf(const Value& value);
bool IsValidPrimitive(PrimitiveType type);  // a primitive that can carry a value (not None, Null or String)

struct Member {
  std::string name;
  TypeInfo type;
  Value value;
};

struct ClassObject {
  std::string name;     // full type name
  std::string library;  // empty for a class of the system library
  // A value type is written inline where it is used instead of being referenced.
  bool valueType = false;
  std::vector<Member> members;

  const Member* Find(std::string_view memberName) const;
  Member* Find(std::string_view memberName);
  // Adds a member and returns *this, so a record reads as a list of members.
  ClassObject& Add(std::string memberName, TypeInfo type, Value value);
};

struct ArrayObject {
  ArrayShape shape = ArrayShape::Single;
  std::vector<int32_t> lengths;      // one per dimension
  std::vector<int32_t> lowerBounds;  // one per dimension for the offset shapes, else empty
  TypeInfo itemType;
  std::vector<Value> items;  // the product of the lengths, in row-major order
};

struct StringObject {
  std::string value;  // UTF-8
};

class Graph {
 public:
  using Object = std::variant<std::monostate, ClassObject, ArrayObject, StringObject>;

  Handle Add(Object object);
  Handle AddClass(ClassObject object) { return Add(std::move(object)); }
  Handle AddArray(ArrayObject object) { return Add(std::move(object)); }
  Handle AddString(std::string value) { return Add(StringObject{std::move(value)}); }

  bool Contains(Handle handle) const { return handle.index < objects_.size(); }
  const Object& Get(Handle handle) const { return objects_.at(handle.index); }
  Object& Get(Handle handle) { return objects_.at(handle.index); }
  size_t Size() const { return objects_.size(); }

  // nullptr when the handle is not valid or holds another kind of object.
  const ClassObject* ClassAt(Handle handle) const;
  ClassObject* ClassAt(Handle handle);
  const ArrayObject* ArrayAt(Handle handle) const;
  const StringObject* StringAt(Handle handle) const;
  // The object a value refers to, as one of the kinds; nullptr for any other value.
  const ClassObject* ClassAt(const Value& value) const;
  ClassObject* ClassAt(const Value& value);
  const ArrayObject* ArrayAt(const Value& value) const;
  const StringObject* StringAt(const Value& value) const;

  Handle root;

 private:
  std::vector<Object> objects_;
};

}  // namespace Engine::Nrbf
