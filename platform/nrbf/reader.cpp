#include "platform/nrbf/reader.h"

#include "platform/nrbf/stream.h"

#include <bit>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Engine::Nrbf {

namespace {

// The member layout a class record gives, kept for the ClassWithId records that point to it.
struct ClassLayout {
  std::string name;
  std::string library;
  std::vector<std::string> names;
  std::vector<TypeInfo> types;
};

// The smallest number of bytes one raw value of the type takes.
uint64_t MinimumSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 1;
  }
}

// What one item record of an array stands for: a value, or a run of nulls.
struct Item {
  Value value;
  uint32_t nulls = 0;
};

class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, const ReadLimits& limits) : in_(bytes), limits_(limits) {}

  Graph Run() {
    if (in_.U8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) Fail("not a serialisation stream");
    int32_t rootId = in_.I32();
    in_.I32();  // header id: only meaningful for remoting headers
    int32_t major = in_.I32();
    int32_t minor = in_.I32();
    if (major != 1 || minor != 0) Fail("unsupported stream version");
    if (rootId == 0) Fail("the stream names no root");

    for (;;) {
      auto type = static_cast<RecordType>(in_.U8());
      if (type == RecordType::MessageEnd) break;
      if (type == RecordType::BinaryLibrary) {
        ReadLibrary();
        continue;
      }
      ReadObjectRecord(type, 0);
    }

    for (size_t i = 0; i < defined_.size(); ++i) {
      if (!defined_[i]) Fail("a reference names an object that is not in the stream");
    }
    auto root = ids_.find(rootId);
    if (root == ids_.end()) Fail("the root object is not in the stream");
    graph_.root = Handle{root->second};
    return std::move(graph_);
  }

 private:
  // The handle for a stream id, keeping a slot for it when the id has not been seen yet.
  Handle Reference(int32_t id) {
    if (id == 0) Fail("object id 0");
    auto it = ids_.find(id);
    if (it != ids_.end()) return Handle{it->second};
    if (graph_.Size() >= limits_.maxObjects) Fail("too many objects");
    Handle h = graph_.Add(std::monostate{});
    defined_.push_back(0);
    ids_.emplace(id, h.index);
    return h;
  }

  Handle Define(int32_t id) {
    Handle h = Reference(id);
    if (defined_[h.index]) Fail("two objects with one id");
    defined_[h.index] = 1;
    return h;
  }

  void SpendText(size_t bytes) {
    textBytes_ += bytes;
    if (textBytes_ > limits_.maxTextBytes) Fail("too much text");
  }

  void ReadLibrary() {
    int32_t id = in_.I32();
    std::string name(in_.String());
    if (!libraries_.emplace(id, std::move(name)).second) Fail("two libraries with one id");
  }

  const std::string& LibraryName(int32_t id) const {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) Fail("a record names a library that has not been given");
    return it->second;
  }

  BinaryType ReadBinaryType() {
    uint8_t b = in_.U8();
    if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail("unknown binary type");
    return static_cast<BinaryType>(b);
  }

  PrimitiveType ReadPrimitiveType() {
    auto type = static_cast<PrimitiveType>(in_.U8());
    if (!IsValidPrimitive(type)) Fail("unknown primitive type");
    return type;
  }

  void ReadAdditionalInfo(TypeInfo& type) {
    switch (type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        type.primitive = ReadPrimitiveType();
        break;
      case BinaryType::SystemClass:
        type.className = std::string(in_.String());
        break;
      case BinaryType::Class:
        type.className = std::string(in_.String());
        type.library = LibraryName(in_.I32());
        break;
      default:
        break;
    }
  }

  Handle ReadObjectRecord(RecordType type, int depth) {
    if (depth > limits_.maxDepth) Fail("records nested too deep");
    switch (type) {
      case RecordType::BinaryObjectString: {
        Handle h = Define(in_.I32());
        std::string value(in_.String());
        graph_.Get(h) = StringObject{std::move(value)};
        return h;
      }
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
        return ReadClass(type, depth);
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        return ReadArray(type, depth);
      case RecordType::MethodCall:
      case RecordType::MethodReturn:
        Fail("remoting messages are not object graphs");
      default:
        Fail("unexpected record");
    }
  }

  Handle ReadClass(RecordType type, int depth) {
    int32_t id = in_.I32();
    std::shared_ptr<const ClassLayout> layout;
    if (type == RecordType::ClassWithId) {
      auto it = layouts_.find(in_.I32());
      if (it == layouts_.end()) Fail("ClassWithId names a class that has not been described");
      layout = it->second;
    } else {
      auto fresh = std::make_shared<ClassLayout>();
      fresh->name = std::string(in_.String());
      int32_t count = in_.I32();
      if (count < 0 || static_cast<uint32_t>(count) > limits_.maxMembers) Fail("member count out of range");
      in_.Need(static_cast<uint64_t>(count));  // every name takes at least its length byte
      std::unordered_set<std::string> seen;
      fresh->names.reserve(count);
      for (int32_t i = 0; i < count; ++i) {
        fresh->names.emplace_back(in_.String());
        if (!seen.insert(fresh->names.back()).second) Fail("two members with one name");
      }
      fresh->types.resize(count);
      bool typed = type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
      if (typed) {
        for (TypeInfo& t : fresh->types) t.binaryType = ReadBinaryType();
        for (TypeInfo& t : fresh->types) ReadAdditionalInfo(t);
      }
      if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
        fresh->library = LibraryName(in_.I32());
      }
      if (layouts_.count(id)) Fail("two objects with one id");
      layouts_.emplace(id, fresh);
      layout = std::move(fresh);
    }

    Handle h = Define(id);
    ClassObject object;
    object.name = layout->name;
    object.library = layout->library;
    object.valueType = depth > 0;  // written inline where it is used
    size_t text = object.name.size() + object.library.size();
    for (size_t i = 0; i < layout->names.size(); ++i) {
      text += layout->names[i].size() + layout->types[i].className.size() + layout->types[i].library.size();
    }
    SpendText(text);
    object.members.reserve(layout->names.size());
    for (size_t i = 0; i < layout->names.size(); ++i) {
      const TypeInfo& t = layout->types[i];
      Value value = t.binaryType == BinaryType::Primitive ? ReadPrimitive(t.primitive) : ReadMemberRecord(depth);
      object.members.push_back(Member{layout->names[i], t, std::move(value)});
    }
    graph_.Get(h) = std::move(object);
    return h;
  }

  Handle ReadArray(RecordType type, int depth) {
    ArrayObject array;
    int32_t id = in_.I32();
    if (id <= 0) Fail("array ids are positive");
    if (type == RecordType::BinaryArray) {
      uint8_t shape = in_.U8();
      if (shape > static_cast<uint8_t>(ArrayShape::RectangularOffset)) Fail("unknown array shape");
      array.shape = static_cast<ArrayShape>(shape);
      int32_t rank = in_.I32();
      if (rank < 1 || static_cast<uint32_t>(rank) > limits_.maxRank) Fail("array rank out of range");
      for (int32_t i = 0; i < rank; ++i) array.lengths.push_back(in_.I32());
      if (HasLowerBounds(array.shape)) {
        for (int32_t i = 0; i < rank; ++i) array.lowerBounds.push_back(in_.I32());
      }
      array.itemType.binaryType = ReadBinaryType();
      ReadAdditionalInfo(array.itemType);
      SpendText(array.itemType.className.size() + array.itemType.library.size());
    } else {
      array.lengths.push_back(in_.I32());
      if (type == RecordType::ArraySinglePrimitive) {
        array.itemType = TypeInfo::MakePrimitive(ReadPrimitiveType());
      } else if (type == RecordType::ArraySingleString) {
        array.itemType = TypeInfo::MakeString();
      } else {
        array.itemType = TypeInfo::MakeObject();
      }
    }

    uint64_t total = 1;
    for (int32_t length : array.lengths) {
      if (length < 0) Fail("negative array length");
      total *= static_cast<uint64_t>(length);
      if (total > limits_.maxArrayItems) Fail("array too large");
    }
    arrayItems_ += total;
    if (arrayItems_ > limits_.maxArrayItems) Fail("too many array items");

    Handle h = Define(id);
    if (array.itemType.binaryType == BinaryType::Primitive) {
      in_.Need(total * MinimumSize(array.itemType.primitive));
      array.items.reserve(total);
      for (uint64_t i = 0; i < total; ++i) array.items.push_back(ReadPrimitive(array.itemType.primitive));
    } else {
      // Grown as items arrive: a length is only trusted as far as the items that back it.
      while (array.items.size() < total) {
        Item item = ReadItemRecord(depth);
        if (item.nulls > total - array.items.size()) Fail("a null run passes the end of its array");
        if (item.nulls) {
          array.items.resize(array.items.size() + item.nulls);
        } else {
          array.items.push_back(std::move(item.value));
        }
      }
    }
    graph_.Get(h) = std::move(array);
    return h;
  }

  // The value record of a non-primitive member.
  Value ReadMemberRecord(int depth) {
    Item item = ReadValueRecord(depth, false);
    return std::move(item.value);
  }

  Item ReadItemRecord(int depth) { return ReadValueRecord(depth, true); }

  Item ReadValueRecord(int depth, bool inArray) {
    for (;;) {
      auto type = static_cast<RecordType>(in_.U8());
      switch (type) {
        case RecordType::BinaryLibrary:
          ReadLibrary();
          continue;
        case RecordType::ObjectNull:
          return Item{Null{}, 0};
        case RecordType::ObjectNullMultiple256: {
          if (!inArray) Fail("a null run outside an array");
          uint8_t count = in_.U8();
          if (count == 0) continue;
          return Item{Null{}, count};
        }
        case RecordType::ObjectNullMultiple: {
          if (!inArray) Fail("a null run outside an array");
          int32_t count = in_.I32();
          if (count <= 0) Fail("null run count out of range");
          return Item{Null{}, static_cast<uint32_t>(count)};
        }
        case RecordType::MemberReference:
          return Item{Reference(in_.I32()), 0};
        case RecordType::MemberPrimitiveTyped:
          return Item{ReadPrimitive(ReadPrimitiveType()), 0};
        default:
          return Item{ReadObjectRecord(type, depth + 1), 0};
      }
    }
  }

  Value ReadPrimitive(PrimitiveType type) {
    switch (type) {
      case PrimitiveType::Boolean:
        return in_.U8() != 0;
      case PrimitiveType::Byte:
        return in_.U8();
      case PrimitiveType::SByte:
        return static_cast<int8_t>(in_.U8());
      case PrimitiveType::Int16:
        return static_cast<int16_t>(in_.U16());
      case PrimitiveType::UInt16:
        return in_.U16();
      case PrimitiveType::Int32:
        return static_cast<int32_t>(in_.U32());
      case PrimitiveType::UInt32:
        return in_.U32();
      case PrimitiveType::Int64:
        return static_cast<int64_t>(in_.U64());
      case PrimitiveType::UInt64:
        return in_.U64();
      case PrimitiveType::Single:
        return std::bit_cast<float>(in_.U32());
      case PrimitiveType::Double:
        return std::bit_cast<double>(in_.U64());
      case PrimitiveType::Char:
        return Char{in_.Utf8()};
      case PrimitiveType::Decimal: {
        std::string text(in_.String());
        SpendText(text.size());
        return Decimal{std::move(text)};
      }
      case PrimitiveType::TimeSpan:
        return TimeSpan{static_cast<int64_t>(in_.U64())};
      case PrimitiveType::DateTime:
        return DateTime{in_.U64()};
      default:
        Fail("unknown primitive type");
    }
  }

  Input in_;
  const ReadLimits& limits_;
  Graph graph_;
  std::unordered_map<int32_t, uint32_t> ids_;  // stream id -> handle index
  std::vector<uint8_t> defined_;               // per handle: its record has been read
  std::unordered_map<int32_t, std::string> libraries_;
  std::unordered_map<int32_t, std::shared_ptr<const ClassLayout>> layouts_;
  uint64_t arrayItems_ = 0;
  uint64_t textBytes_ = 0;
};

}  // namespace

std::optional<Graph> Read(std::span<const uint8_t> bytes, const ReadLimits& limits, std::string* error) {
  try {
    return Reader(bytes, limits).Run();
  } catch (const StreamError& failure) {
    if (error) *error = failure.reason;
    return std::nullopt;
  }
}

}  // namespace Engine::Nrbf
