/*
 * Builds and queries the in-memory object graph. Objects sit in one vector and are addressed by
 * position, so a handle is an index and links between objects, cycles included, need no pointers.
 * Lookups go from a value to its handle, from there to the stored object, and give a null pointer
 * as soon as a step does not match. Two helpers classify primitive types and array shapes for code
 * that handles the stream's type bytes.
 */
#include "platform/nrbf/graph.h"

namespace Engine::Nrbf {

bool HasLowerBounds(ArrayShape shape) {
  return shape == ArrayShape::SingleOffset || shape == ArrayShape::JaggedOffset ||
         shape == ArrayShape::RectangularOffset;
}

// Every alternative of Value has an overload of its exact type, so no integer is promoted into
// another's kind: an int8_t gives SByte, not Int32.
PrimitiveType PrimitiveTypeOf(const Value& value) {
  struct Visitor {
    PrimitiveType operator()(const Null&) const { return PrimitiveType::None; }
    PrimitiveType operator()(bool) const { return PrimitiveType::Boolean; }
    PrimitiveType operator()(uint8_t) const { return PrimitiveType::Byte; }
    PrimitiveType operator()(int8_t) const { return PrimitiveType::SByte; }
    PrimitiveType operator()(int16_t) const { return PrimitiveType::Int16; }
    PrimitiveType operator()(uint16_t) const { return PrimitiveType::UInt16; }
    PrimitiveType operator()(int32_t) const { return PrimitiveType::Int32; }
    PrimitiveType operator()(uint32_t) const { return PrimitiveType::UInt32; }
    PrimitiveType operator()(int64_t) const { return PrimitiveType::Int64; }
    PrimitiveType operator()(uint64_t) const { return PrimitiveType::UInt64; }
    PrimitiveType operator()(float) const { return PrimitiveType::Single; }
    PrimitiveType operator()(double) const { return PrimitiveType::Double; }
    PrimitiveType operator()(const Char&) const { return PrimitiveType::Char; }
    PrimitiveType operator()(const Decimal&) const { return PrimitiveType::Decimal; }
    PrimitiveType operator()(const TimeSpan&) const { return PrimitiveType::TimeSpan; }
    PrimitiveType operator()(const DateTime&) const { return PrimitiveType::DateTime; }
    // Same answer as for Null, so a None result alone does not tell an object from nothing.
    PrimitiveType operator()(const Handle&) const { return PrimitiveType::None; }
  };
  return std::visit(Visitor{}, value);
}

bool IsValidPrimitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
    case PrimitiveType::Double:
    case PrimitiveType::Int16:
    case PrimitiveType::Int32:
    case PrimitiveType::Int64:
    case PrimitiveType::SByte:
    case PrimitiveType::Single:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64:
      return true;
    // Takes None, Null and String, and also numbers without an enumerator, such as 4, which a cast
    // from a raw byte can produce.
    default:
      return false;
  }
}

// A linear scan that returns the first match. The pointer leads into the members vector, so adding
// a member can invalidate it.
const Member* ClassObject::Find(std::string_view memberName) const {
  for (const Member& m : members) {
    if (m.name == memberName) return &m;
  }
  return nullptr;
}

Member* ClassObject::Find(std::string_view memberName) {
  for (Member& m : members) {
    if (m.name == memberName) return &m;
  }
  return nullptr;
}

ClassObject& ClassObject::Add(std::string memberName, TypeInfo type, Value value) {
  // Names are not compared here: a second member with the same name is stored, but Find keeps
  // returning the first.
  members.push_back(Member{std::move(memberName), std::move(type), std::move(value)});
  return *this;
}

Handle Graph::Add(Object object) {
  objects_.push_back(std::move(object));
  // The new object is the last one, so the third object added gets index 2. Growing the vector can
  // move the objects: handles stay good, pointers from ClassAt and its siblings may not.
  return Handle{static_cast<uint32_t>(objects_.size() - 1)};
}

const ClassObject* Graph::ClassAt(Handle handle) const {
  // The bounds check must come first, because operator[] does not check the index.
  return Contains(handle) ? std::get_if<ClassObject>(&objects_[handle.index]) : nullptr;
}

ClassObject* Graph::ClassAt(Handle handle) {
  return Contains(handle) ? std::get_if<ClassObject>(&objects_[handle.index]) : nullptr;
}

const ArrayObject* Graph::ArrayAt(Handle handle) const {
  return Contains(handle) ? std::get_if<ArrayObject>(&objects_[handle.index]) : nullptr;
}

const StringObject* Graph::StringAt(Handle handle) const {
  return Contains(handle) ? std::get_if<StringObject>(&objects_[handle.index]) : nullptr;
}

const ClassObject* Graph::ClassAt(const Value& value) const {
  // A null or a primitive holds no Handle, so the lookup ends here.
  const Handle* h = std::get_if<Handle>(&value);
  return h ? ClassAt(*h) : nullptr;
}

ClassObject* Graph::ClassAt(const Value& value) {
  const Handle* h = std::get_if<Handle>(&value);
  return h ? ClassAt(*h) : nullptr;
}

const ArrayObject* Graph::ArrayAt(const Value& value) const {
  const Handle* h = std::get_if<Handle>(&value);
  return h ? ArrayAt(*h) : nullptr;
}

const StringObject* Graph::StringAt(const Value& value) const {
  const Handle* h = std::get_if<Handle>(&value);
  return h ? StringAt(*h) : nullptr;
}

}  // namespace Engine::Nrbf
