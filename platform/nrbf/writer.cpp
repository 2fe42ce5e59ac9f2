/*
 * Lays out a whole object graph as one stream, breadth first from the root. Run gives the root its
 * id, writes the header and then empties a queue; writing an object's values appends the objects
 * they refer to for the first time. Strings and value types are the exception: they are written in
 * place, where the value stands. The ids_ table, indexed by handle, records what already has a
 * stream id, which keeps shared objects single and lets cycles end. Any inconsistency in the graph
 * throws StreamError, which Write turns into nullopt and a reason.
 */
#include "platform/nrbf/writer.h"

#include <bit>
#include <deque>
#include <limits>
#include <map>
#include <string_view>

#include "platform/nrbf/record_writer.h"

namespace Engine::Nrbf {

namespace {

// Value types nested deeper than this can only be a value type that contains itself.
constexpr int kMaxNesting = 64;

// The result holds views into the member's strings, so it is good only while the graph is alive
// and unchanged.
MemberInfo InfoOf(const Member& m) {
  return {m.name, m.type.binaryType, m.type.primitive, m.type.className, m.type.library};
}

class Writer {
 public:
  explicit Writer(const Graph& graph) : graph_(graph), ids_(graph.Size(), 0) {}

  std::vector<uint8_t> Run() {
    if (!graph_.Contains(graph_.root)) Fail("the root is not an object of the graph");
    // The header carries the root's id, so the id is drawn first; being the first drawn, it is 1.
    // Storing it in ids_ before the loop makes a reference back to the root a plain reference, not
    // a second copy.
    int32_t rootId = w_.NewId();
    ids_[graph_.root.index] = rootId;
    w_.Header(rootId);
    queue_.push_back(graph_.root);
    while (!queue_.empty()) {
      Handle h = queue_.front();
      queue_.pop_front();
      WriteObject(h, ids_[h.index]);
    }
    w_.End();
    return w_.Take();
  }

 private:
  const Graph::Object& ObjectAt(Handle h) const {
    if (!graph_.Contains(h)) Fail("a value refers to a handle outside the graph");
    return graph_.Get(h);
  }

  // Writes an object taken from the queue, at nesting depth 0. A string or an empty slot can
  // arrive here only as the root, since WriteObjectValue deals with both before it queues
  // anything.
  void WriteObject(Handle h, int32_t id) {
    const Graph::Object& object = ObjectAt(h);
    if (const auto* c = std::get_if<ClassObject>(&object)) {
      WriteClass(*c, id, 0);
    } else if (const auto* a = std::get_if<ArrayObject>(&object)) {
      WriteArray(*a, id, 0);
    } else if (const auto* s = std::get_if<StringObject>(&object)) {
      w_.StringRecord(id, s->value);
    } else {
      Fail("a value refers to an empty object slot");
    }
  }

  // Two objects share a class description only if their name, library and full member list, types
  // included, agree. So a class of one name whose members differ between objects is described in
  // full once per layout. The zero bytes keep neighbouring texts apart: without them name "ab"
  // with library "c" would give the same key as "a" with "bc".
  static std::string ClassKey(const ClassObject& c) {
    std::string key = c.name;
    key += '\0';
    key += c.library;
    for (const Member& m : c.members) {
      key += '\0';
      key += m.name;
      key += '\0';
      key += static_cast<char>(m.type.binaryType);
      key += static_cast<char>(m.type.primitive);
      key += m.type.className;
      key += '\0';
      key += m.type.library;
    }
    return key;
  }

  void WriteClass(const ClassObject& c, int32_t id, int depth) {
    infos_.clear();
    for (const Member& m : c.members) infos_.push_back(InfoOf(m));
    // A layout not seen before gets a fresh map entry of 0, which tells ClassHead to describe it
    // in full and store this id there. Later objects of that layout find the id and refer to it.
    w_.ClassHead(id, c.name, c.library, infos_, &metadata_[ClassKey(c)]);
    // Values of a value type come back into WriteClass and refill infos_, so the list must not be
    // used from here on.
    for (const Member& m : c.members) WriteValue(m.type, m.value, depth);
  }

  void WriteArray(const ArrayObject& a, int32_t id, int depth) {
    if (a.lengths.empty()) Fail("an array needs at least one dimension");
    // The product is checked after each dimension, so it is at most the int32 maximum before the
    // next multiplication and cannot overflow 64 bits. Lengths 2 and 3 call for exactly 6 items; a
    // length of 0 calls for none.
    uint64_t total = 1;
    for (int32_t length : a.lengths) {
      if (length < 0) Fail("negative array length");
      total *= static_cast<uint64_t>(length);
      if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) Fail("array too large");
    }
    if (total != a.items.size()) Fail("array items do not match its lengths");
    // Shapes with lower bounds need one per dimension, and the other shapes must have none. The
    // general record below relies on this when it writes lowerBounds without looking at the shape.
    if (HasLowerBounds(a.shape) ? a.lowerBounds.size() != a.lengths.size() : !a.lowerBounds.empty()) {
      Fail("array lower bounds do not match its shape");
    }
    if (static_cast<uint8_t>(a.shape) > static_cast<uint8_t>(ArrayShape::RectangularOffset))
      Fail("unknown array shape");

    Output& out = w_.out;
    // Only a plain one-dimensional array can use the short records, which have no room for a shape
    // or rank. Anything else, including a jagged array of one dimension, takes the general
    // BinaryArray form.
    bool single = a.shape == ArrayShape::Single && a.lengths.size() == 1;
    if (single && a.itemType.binaryType == BinaryType::Primitive) {
      if (!IsValidPrimitive(a.itemType.primitive)) Fail("primitive type missing");
      out.Record(RecordType::ArraySinglePrimitive);
      out.I32(id);
      out.I32(a.lengths[0]);
      out.U8(static_cast<uint8_t>(a.itemType.primitive));
    } else if (single && a.itemType.binaryType == BinaryType::Object) {
      out.Record(RecordType::ArraySingleObject);
      out.I32(id);
      out.I32(a.lengths[0]);
    } else if (single && a.itemType.binaryType == BinaryType::String) {
      out.Record(RecordType::ArraySingleString);
      out.I32(id);
      out.I32(a.lengths[0]);
    } else if (single && a.itemType.binaryType == BinaryType::Class) {
      if (a.itemType.library.empty()) Fail("class type '" + a.itemType.className + "' names no library");
      w_.ClassArrayHead(id, a.lengths[0], a.itemType.className, a.itemType.library);
    } else {
      if (a.itemType.binaryType == BinaryType::Class) {
        if (a.itemType.library.empty()) Fail("class type '" + a.itemType.className + "' names no library");
        // The library's record must precede the array's. The second Library call, inside the head,
        // then finds the name known and writes nothing but yields the id.
        w_.Library(a.itemType.library);
      }
      if (static_cast<uint8_t>(a.itemType.binaryType) > static_cast<uint8_t>(BinaryType::PrimitiveArray))
        Fail("unknown binary type");
      out.Record(RecordType::BinaryArray);
      out.I32(id);
      out.U8(static_cast<uint8_t>(a.shape));
      out.I32(static_cast<int32_t>(a.lengths.size()));
      for (int32_t length : a.lengths) out.I32(length);
      for (int32_t bound : a.lowerBounds) out.I32(bound);
      out.U8(static_cast<uint8_t>(a.itemType.binaryType));
      switch (a.itemType.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
          if (!IsValidPrimitive(a.itemType.primitive)) Fail("primitive type missing");
          out.U8(static_cast<uint8_t>(a.itemType.primitive));
          break;
        case BinaryType::SystemClass:
          out.String(a.itemType.className);
          break;
        case BinaryType::Class:
          out.String(a.itemType.className);
          out.I32(w_.Library(a.itemType.library));
          break;
        default:
          break;
      }
    }

    // Primitive items follow one another as bare values with no record type between them, so runs
    // of nulls have no place here.
    if (a.itemType.binaryType == BinaryType::Primitive) {
      for (const Value& v : a.items) WritePrimitive(a.itemType.primitive, v);
      return;
    }
    size_t i = 0;
    while (i < a.items.size()) {
      if (!std::holds_alternative<Null>(a.items[i])) {
        WriteValue(a.itemType, a.items[i], depth);
        ++i;
        continue;
      }
      // Neighbouring nulls are gathered into one run: for A, null, null, null, B the run starts at
      // index 1, grows to 3, and the loop resumes at index 4 with B.
      size_t run = 1;
      while (i + run < a.items.size() && std::holds_alternative<Null>(a.items[i + run])) ++run;
      w_.NullRun(run);
      i += run;
    }
  }

  void WriteValue(const TypeInfo& type, const Value& value, int depth) {
    if (type.binaryType == BinaryType::Primitive) {
      WritePrimitive(type.primitive, value);
      return;
    }
    if (std::holds_alternative<Null>(value)) {
      w_.Null();
      return;
    }
    if (const Handle* h = std::get_if<Handle>(&value)) {
      WriteObjectValue(type, *h, depth);
      return;
    }
    // Only a member of type Object can hold a loose primitive, because the stream has not
    // announced its type. The type byte therefore goes in front of the value.
    if (type.binaryType != BinaryType::Object) Fail("a primitive value in a member of object type");
    w_.out.Record(RecordType::MemberPrimitiveTyped);
    PrimitiveType primitive = PrimitiveTypeOf(value);
    w_.out.U8(static_cast<uint8_t>(primitive));
    WritePrimitive(primitive, value);
  }

  void WriteObjectValue(const TypeInfo& type, Handle h, int depth) {
    const Graph::Object& object = ObjectAt(h);
    if (const auto* s = std::get_if<StringObject>(&object)) {
      if (type.binaryType != BinaryType::String && type.binaryType != BinaryType::Object) {
        Fail("a string in a member of another type");
      }
      // The first use writes the string in place and fills in its ids_ entry; later uses of the
      // same handle become references. Equal texts under different handles are written separately.
      w_.String(s->value, &ids_[h.index]);
      return;
    }
    if (type.binaryType == BinaryType::String) Fail("a member of string type refers to a non-string");
    if (std::holds_alternative<std::monostate>(object)) Fail("a value refers to an empty object slot");
    const auto* c = std::get_if<ClassObject>(&object);
    // A value type is written inside its holder at each use, with a new negative id that is not
    // kept in ids_, so two uses give two copies. Only this path raises the depth, which stops a
    // value type that contains itself from recursing without end.
    if (c && c->valueType) {
      if (depth + 1 > kMaxNesting) Fail("value types nested too deep");
      WriteClass(*c, w_.NewValueId(), depth + 1);
      return;
    }
    int32_t id = ids_[h.index];
    // The id is stored as soon as the object is first referred to, before its record exists. That
    // makes the reference point forward in the stream, and it queues the object just once, even if
    // it refers to itself.
    if (!id) {
      id = w_.NewId();
      ids_[h.index] = id;
      queue_.push_back(h);
    }
    w_.Reference(id);
  }

  void WritePrimitive(PrimitiveType type, const Value& value) {
    // Checked before anything is written, so the std::get calls below find the alternative they
    // name. A mismatch would otherwise throw an exception that Write does not catch.
    if (PrimitiveTypeOf(value) != type) Fail("a value does not match its primitive type");
    Output& out = w_.out;
    switch (type) {
      case PrimitiveType::Boolean:
        out.U8(std::get<bool>(value) ? 1 : 0);
        break;
      case PrimitiveType::Byte:
        out.U8(std::get<uint8_t>(value));
        break;
      case PrimitiveType::SByte:
        out.U8(static_cast<uint8_t>(std::get<int8_t>(value)));
        break;
      case PrimitiveType::Int16:
        out.U16(static_cast<uint16_t>(std::get<int16_t>(value)));
        break;
      case PrimitiveType::UInt16:
        out.U16(std::get<uint16_t>(value));
        break;
      case PrimitiveType::Int32:
        // Signed numbers go out as their unsigned bit pattern: -1 becomes four bytes of 0xFF.
        out.U32(static_cast<uint32_t>(std::get<int32_t>(value)));
        break;
      case PrimitiveType::UInt32:
        out.U32(std::get<uint32_t>(value));
        break;
      case PrimitiveType::Int64:
        out.U64(static_cast<uint64_t>(std::get<int64_t>(value)));
        break;
      case PrimitiveType::UInt64:
        out.U64(std::get<uint64_t>(value));
        break;
      case PrimitiveType::Single:
        w_.Single(std::get<float>(value));
        break;
      case PrimitiveType::Double:
        out.U64(std::bit_cast<uint64_t>(std::get<double>(value)));
        break;
      case PrimitiveType::Char:
        out.Utf8(std::get<Char>(value).value);
        break;
      case PrimitiveType::Decimal:
        // Decimal is the one primitive written as length-prefixed text, not as a number.
        out.String(std::get<Decimal>(value).text);
        break;
      case PrimitiveType::TimeSpan:
        out.U64(static_cast<uint64_t>(std::get<TimeSpan>(value).ticks));
        break;
      case PrimitiveType::DateTime:
        out.U64(std::get<DateTime>(value).value);
        break;
      default:
        Fail("not a primitive type");
    }
  }

  const Graph& graph_;
  RecordWriter w_;
  std::vector<int32_t> ids_;  // stream id per handle, 0 while not yet given one
  std::deque<Handle> queue_;
  std::map<std::string, int32_t> metadata_;  // class layout -> id of the record that described it
  // Scratch list reused by WriteClass to save an allocation per object; its contents matter only
  // up to the ClassHead call.
  std::vector<MemberInfo> infos_;
};

}  // namespace

// Each call uses a new Writer, since ids and queue serve a single stream. On failure the partly
// written bytes are dropped with it, and error may be null if the reason is not wanted.
std::optional<std::vector<uint8_t>> Write(const Graph& graph, std::string* error) {
  try {
    return Writer(graph).Run();
  } catch (const StreamError& failure) {
    if (error) *error = failure.reason;
    return std::nullopt;
  }
}

}  // namespace Engine::Nrbf
