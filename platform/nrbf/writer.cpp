#include "platform/nrbf/writer.h"

#include "platform/nrbf/stream.h"

#include <bit>
#include <deque>
#include <limits>
#include <map>
#include <string_view>

namespace Engine::Nrbf {

namespace {

// Value types nested deeper than this can only be a value type that contains itself.
constexpr int kMaxNesting = 64;

class Writer {
 public:
  explicit Writer(const Graph& graph) : graph_(graph), ids_(graph.Size(), 0) {}

  std::vector<uint8_t> Run() {
    if (!graph_.Contains(graph_.root)) Fail("the root is not an object of the graph");
    int32_t rootId = NewId();
    ids_[graph_.root.index] = rootId;
    out_.Record(RecordType::SerializedStreamHeader);
    out_.I32(rootId);
    out_.I32(-1);  // header id
    out_.I32(1);   // major version
    out_.I32(0);   // minor version
    queue_.push_back(graph_.root);
    while (!queue_.empty()) {
      Handle h = queue_.front();
      queue_.pop_front();
      WriteObject(h, ids_[h.index]);
    }
    out_.Record(RecordType::MessageEnd);
    return std::move(out_.bytes);
  }

 private:
  int32_t NewId() {
    if (nextId_ == std::numeric_limits<int32_t>::max()) Fail("too many objects");
    return nextId_++;
  }

  int32_t NewValueId() {
    if (nextValueId_ == std::numeric_limits<int32_t>::min()) Fail("too many objects");
    return nextValueId_--;
  }

  const Graph::Object& ObjectAt(Handle h) const {
    if (!graph_.Contains(h)) Fail("a value refers to a handle outside the graph");
    return graph_.Get(h);
  }

  // The library's id, writing its BinaryLibrary record the first time.
  int32_t Library(const std::string& name) {
    auto it = libraries_.find(name);
    if (it != libraries_.end()) return it->second;
    int32_t id = NewId();
    libraries_.emplace(name, id);
    out_.Record(RecordType::BinaryLibrary);
    out_.I32(id);
    out_.String(name);
    return id;
  }

  void NeedLibraryOf(const TypeInfo& type) {
    if (type.binaryType != BinaryType::Class) return;
    if (type.library.empty()) Fail("class type '" + type.className + "' names no library");
    Library(type.library);
  }

  void TypeEnum(const TypeInfo& type) {
    if (static_cast<uint8_t>(type.binaryType) > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
      Fail("unknown binary type");
    }
    out_.U8(static_cast<uint8_t>(type.binaryType));
  }

  void AdditionalInfo(const TypeInfo& type) {
    switch (type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        if (!IsValidPrimitive(type.primitive)) Fail("primitive type missing");
        out_.U8(static_cast<uint8_t>(type.primitive));
        break;
      case BinaryType::SystemClass:
        out_.String(type.className);
        break;
      case BinaryType::Class:
        out_.String(type.className);
        out_.I32(libraries_.at(type.library));
        break;
      default:
        break;
    }
  }

  void WriteObject(Handle h, int32_t id) {
    const Graph::Object& object = ObjectAt(h);
    if (const auto* c = std::get_if<ClassObject>(&object)) {
      WriteClass(*c, id, 0);
    } else if (const auto* a = std::get_if<ArrayObject>(&object)) {
      WriteArray(*a, id, 0);
    } else if (const auto* s = std::get_if<StringObject>(&object)) {
      out_.Record(RecordType::BinaryObjectString);
      out_.I32(id);
      out_.String(s->value);
    } else {
      Fail("a value refers to an empty object slot");
    }
  }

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
    std::string key = ClassKey(c);
    auto known = metadata_.find(key);
    if (known != metadata_.end()) {
      out_.Record(RecordType::ClassWithId);
      out_.I32(id);
      out_.I32(known->second);
    } else {
      int32_t libraryId = c.library.empty() ? 0 : Library(c.library);
      for (const Member& m : c.members) NeedLibraryOf(m.type);
      out_.Record(c.library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                    : RecordType::ClassWithMembersAndTypes);
      out_.I32(id);
      out_.String(c.name);
      out_.I32(static_cast<int32_t>(c.members.size()));
      for (const Member& m : c.members) out_.String(m.name);
      for (const Member& m : c.members) TypeEnum(m.type);
      for (const Member& m : c.members) AdditionalInfo(m.type);
      if (!c.library.empty()) out_.I32(libraryId);
      metadata_.emplace(std::move(key), id);
    }
    for (const Member& m : c.members) WriteValue(m.type, m.value, depth);
  }

  void WriteArray(const ArrayObject& a, int32_t id, int depth) {
    if (a.lengths.empty()) Fail("an array needs at least one dimension");
    uint64_t total = 1;
    for (int32_t length : a.lengths) {
      if (length < 0) Fail("negative array length");
      total *= static_cast<uint64_t>(length);
      if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) Fail("array too large");
    }
    if (total != a.items.size()) Fail("array items do not match its lengths");
    if (HasLowerBounds(a.shape) ? a.lowerBounds.size() != a.lengths.size() : !a.lowerBounds.empty()) {
      Fail("array lower bounds do not match its shape");
    }
    if (static_cast<uint8_t>(a.shape) > static_cast<uint8_t>(ArrayShape::RectangularOffset))
      Fail("unknown array shape");

    bool single = a.shape == ArrayShape::Single && a.lengths.size() == 1;
    if (single && a.itemType.binaryType == BinaryType::Primitive) {
      if (!IsValidPrimitive(a.itemType.primitive)) Fail("primitive type missing");
      out_.Record(RecordType::ArraySinglePrimitive);
      out_.I32(id);
      out_.I32(a.lengths[0]);
      out_.U8(static_cast<uint8_t>(a.itemType.primitive));
    } else if (single && a.itemType.binaryType == BinaryType::Object) {
      out_.Record(RecordType::ArraySingleObject);
      out_.I32(id);
      out_.I32(a.lengths[0]);
    } else if (single && a.itemType.binaryType == BinaryType::String) {
      out_.Record(RecordType::ArraySingleString);
      out_.I32(id);
      out_.I32(a.lengths[0]);
    } else {
      NeedLibraryOf(a.itemType);
      out_.Record(RecordType::BinaryArray);
      out_.I32(id);
      out_.U8(static_cast<uint8_t>(a.shape));
      out_.I32(static_cast<int32_t>(a.lengths.size()));
      for (int32_t length : a.lengths) out_.I32(length);
      for (int32_t bound : a.lowerBounds) out_.I32(bound);
      TypeEnum(a.itemType);
      AdditionalInfo(a.itemType);
    }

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
      size_t run = 1;
      while (i + run < a.items.size() && std::holds_alternative<Null>(a.items[i + run])) ++run;
      if (run == 1) {
        out_.Record(RecordType::ObjectNull);
      } else if (run < 256) {
        out_.Record(RecordType::ObjectNullMultiple256);
        out_.U8(static_cast<uint8_t>(run));
      } else {
        out_.Record(RecordType::ObjectNullMultiple);
        out_.I32(static_cast<int32_t>(run));
      }
      i += run;
    }
  }

  void WriteValue(const TypeInfo& type, const Value& value, int depth) {
    if (type.binaryType == BinaryType::Primitive) {
      WritePrimitive(type.primitive, value);
      return;
    }
    if (std::holds_alternative<Null>(value)) {
      out_.Record(RecordType::ObjectNull);
      return;
    }
    if (const Handle* h = std::get_if<Handle>(&value)) {
      WriteObjectValue(type, *h, depth);
      return;
    }
    if (type.binaryType != BinaryType::Object) Fail("a primitive value in a member of object type");
    out_.Record(RecordType::MemberPrimitiveTyped);
    PrimitiveType primitive = PrimitiveTypeOf(value);
    out_.U8(static_cast<uint8_t>(primitive));
    WritePrimitive(primitive, value);
  }

  void WriteObjectValue(const TypeInfo& type, Handle h, int depth) {
    const Graph::Object& object = ObjectAt(h);
    if (const auto* s = std::get_if<StringObject>(&object)) {
      if (type.binaryType != BinaryType::String && type.binaryType != BinaryType::Object) {
        Fail("a string in a member of another type");
      }
      if (int32_t id = ids_[h.index]) {
        Reference(id);
        return;
      }
      int32_t id = NewId();
      ids_[h.index] = id;
      out_.Record(RecordType::BinaryObjectString);
      out_.I32(id);
      out_.String(s->value);
      return;
    }
    if (type.binaryType == BinaryType::String) Fail("a member of string type refers to a non-string");
    if (std::holds_alternative<std::monostate>(object)) Fail("a value refers to an empty object slot");
    const auto* c = std::get_if<ClassObject>(&object);
    if (c && c->valueType) {
      if (depth + 1 > kMaxNesting) Fail("value types nested too deep");
      WriteClass(*c, NewValueId(), depth + 1);
      return;
    }
    int32_t id = ids_[h.index];
    if (!id) {
      id = NewId();
      ids_[h.index] = id;
      queue_.push_back(h);
    }
    Reference(id);
  }

  void Reference(int32_t id) {
    out_.Record(RecordType::MemberReference);
    out_.I32(id);
  }

  void WritePrimitive(PrimitiveType type, const Value& value) {
    if (PrimitiveTypeOf(value) != type) Fail("a value does not match its primitive type");
    switch (type) {
      case PrimitiveType::Boolean:
        out_.U8(std::get<bool>(value) ? 1 : 0);
        break;
      case PrimitiveType::Byte:
        out_.U8(std::get<uint8_t>(value));
        break;
      case PrimitiveType::SByte:
        out_.U8(static_cast<uint8_t>(std::get<int8_t>(value)));
        break;
      case PrimitiveType::Int16:
        out_.U16(static_cast<uint16_t>(std::get<int16_t>(value)));
        break;
      case PrimitiveType::UInt16:
        out_.U16(std::get<uint16_t>(value));
        break;
      case PrimitiveType::Int32:
        out_.U32(static_cast<uint32_t>(std::get<int32_t>(value)));
        break;
      case PrimitiveType::UInt32:
        out_.U32(std::get<uint32_t>(value));
        break;
      case PrimitiveType::Int64:
        out_.U64(static_cast<uint64_t>(std::get<int64_t>(value)));
        break;
      case PrimitiveType::UInt64:
        out_.U64(std::get<uint64_t>(value));
        break;
      case PrimitiveType::Single:
        out_.U32(std::bit_cast<uint32_t>(std::get<float>(value)));
        break;
      case PrimitiveType::Double:
        out_.U64(std::bit_cast<uint64_t>(std::get<double>(value)));
        break;
      case PrimitiveType::Char:
        out_.Utf8(std::get<Char>(value).value);
        break;
      case PrimitiveType::Decimal:
        out_.String(std::get<Decimal>(value).text);
        break;
      case PrimitiveType::TimeSpan:
        out_.U64(static_cast<uint64_t>(std::get<TimeSpan>(value).ticks));
        break;
      case PrimitiveType::DateTime:
        out_.U64(std::get<DateTime>(value).value);
        break;
      default:
        Fail("not a primitive type");
    }
  }

  const Graph& graph_;
  Output out_;
  std::vector<int32_t> ids_;  // stream id per handle, 0 while not yet given one
  std::deque<Handle> queue_;
  std::map<std::string, int32_t> libraries_;
  std::map<std::string, int32_t> metadata_;  // class layout -> id of the record that described it
  int32_t nextId_ = 1;
  int32_t nextValueId_ = -1;
};

}  // namespace

std::optional<std::vector<uint8_t>> Write(const Graph& graph, std::string* error) {
  try {
    return Writer(graph).Run();
  } catch (const StreamError& failure) {
    if (error) *error = failure.reason;
    return std::nullopt;
  }
}

}  // namespace Engine::Nrbf
