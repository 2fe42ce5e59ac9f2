/*
 * Parses a serialised stream in one forward pass into flat tables that refer to each other by
 * index. A top-level loop hands records to the class and array readers, which reserve a run of
 * values, fill it, and recurse through the value reader for records nested inside. Stream ids are
 * mapped to object indexes when first seen, whether by definition or by reference, so references
 * may point forward; whether they were all met is checked at the end. Running totals hold the
 * stream to its limits, and a failure anywhere abandons the whole index.
 */
#include "platform/nrbf/index.h"

#include <bit>
#include <unordered_map>
#include <unordered_set>

#include "platform/nrbf/stream.h"

namespace Engine::Nrbf {

namespace {

// The smallest number of bytes one raw value of the type takes.
uint64_t MinimumSize(PrimitiveType type) {
  // A lower bound that lets ReadArray compare an array's length with the bytes left before it
  // reserves anything.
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
    // One byte for Boolean, Byte and SByte, and the least for the variable ones: a Char takes at
    // least one UTF-8 byte, a Decimal at least the length prefix of its text.
    default:
      return 1;
  }
}

// What one item record of an array stands for: a value, or a run of nulls.
struct Item {
  // Counts when nulls is 0. A lone ObjectNull is such an item too: its value is of kind Null and
  // fills one place.
  IndexValue value;
  uint32_t nulls = 0;
};

IndexValue ObjectValue(uint32_t index) {
  IndexValue v;
  v.kind = IndexValue::Kind::Object;
  v.object = index;
  return v;
}

class Indexer {
 public:
  // The limits are kept by reference, so they must outlive the indexer.
  Indexer(std::span<const uint8_t> bytes, const ReadLimits& limits) : in_(bytes), limits_(limits) {}

  StreamIndex Run() {
    // The tables sized once for what a stream of this length usually holds (an object takes some
    // 20 bytes, a value 7), so they rarely grow while it is read.
    const size_t length = in_.Remaining();
    index_.objects.reserve(length / 16);
    index_.values.reserve(length / 6);
    positive_.reserve(length / 16);
    negative_.reserve(length / 24);
    if (in_.U8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) Fail("not a serialisation stream");
    int32_t rootId = in_.I32();
    // Read although unused, to move the input on to the version numbers.
    in_.I32();  // header id: only meaningful for remoting headers
    int32_t major = in_.I32();
    int32_t minor = in_.I32();
    if (major != 1 || minor != 0) Fail("unsupported stream version");
    if (rootId == 0) Fail("the stream names no root");

    for (;;) {
      // The cast accepts any byte; one that is no known record ends in the default case of
      // ReadObjectRecord.
      auto type = static_cast<RecordType>(in_.U8());
      if (type == RecordType::MessageEnd) break;
      if (type == RecordType::BinaryLibrary) {
        ReadLibrary();
        continue;
      }
      // Depth 0 marks a record that stands on its own, which ReadClass uses to tell it from an
      // inlined one.
      ReadObjectRecord(type, 0);
    }

    // An object still Empty was referenced but never defined. This can only be decided after the
    // last record, since a reference may come before its object.
    for (const IndexObject& o : index_.objects) {
      if (o.kind == IndexObject::Kind::Empty) Fail("a reference names an object that is not in the stream");
    }
    // A zero slot means the id was never seen. An id that was seen has passed the loop above, so
    // the root is a defined object here.
    if (!*Slot(rootId)) Fail("the root object is not in the stream");
    index_.root = *Slot(rootId) - 1;
    // Moves the tables out, so Run works once per indexer.
    return std::move(index_);
  }

 private:
  // Writers number their objects 1, 2, 3... and their inline value types -1, -2...: such ids are
  // looked up in two tables, any others in a map. A slot holds the object's index + 1.
  uint32_t* Slot(int32_t id) { return IdSlot(id, positive_, negative_, sparse_); }
  // The same for the layout a describing record gave (layout index + 1).
  uint32_t* LayoutSlot(int32_t id) { return IdSlot(id, positiveLayouts_, negativeLayouts_, sparseLayouts_); }

  uint32_t* IdSlot(int32_t id, std::vector<uint32_t>& positive, std::vector<uint32_t>& negative,
                   std::unordered_map<int32_t, uint32_t>& sparse) {
    // Widened before the sign is flipped, because the smallest int32_t has no positive
    // counterpart. Id 0 lands in entry 0 of the negative table; Reference refuses it as an object
    // id.
    const int64_t dense = id > 0 ? id : -static_cast<int64_t>(id);
    std::vector<uint32_t>& table = id > 0 ? positive : negative;
    // Bounds the tables by the object limit, so one huge id cannot force a huge allocation. Ids
    // beyond it, of either sign, go to the map.
    if (dense < static_cast<int64_t>(limits_.maxObjects) + 1) {
      // Grows at least twofold, so rising ids do not resize each time: with 4 entries, id 5 gives
      // max(6, 8) = 8. New entries are 0, meaning not seen. Resizing moves the entries, so a
      // returned pointer holds only until the next lookup in the same table.
      if (table.size() <= static_cast<size_t>(dense)) table.resize(std::max<size_t>(static_cast<size_t>(dense) + 1, table.size() * 2), 0);
      return &table[static_cast<size_t>(dense)];
    }
    // operator[] inserts a 0 for a new id, the same "not seen" mark as in the tables.
    return &sparse[id];
  }

  // The object for a stream id, keeping a slot for it when the id has not been seen yet.
  uint32_t Reference(int32_t id) {
    if (id == 0) Fail("object id 0");
    uint32_t* slot = Slot(id);
    if (*slot) return *slot - 1;
    // Checked only for a new id; further references to a known object cost nothing.
    if (index_.objects.size() >= limits_.maxObjects) Fail("too many objects");
    auto object = static_cast<uint32_t>(index_.objects.size());
    // The placeholder is of kind Empty until Define claims it.
    index_.objects.emplace_back();
    *slot = object + 1;
    return object;
  }

  // Claims the object for its record at once, so a second record with the id fails even while
  // the first one's members are being read.
  uint32_t Define(int32_t id, IndexObject::Kind kind) {
    uint32_t object = Reference(id);
    // Empty means the id has at most been referenced so far, which is how a forward reference gets
    // its object.
    if (index_.objects[object].kind != IndexObject::Kind::Empty) Fail("two objects with one id");
    index_.objects[object].kind = kind;
    return object;
  }

  void SpendText(size_t bytes) {
    textBytes_ += bytes;
    if (textBytes_ > limits_.maxTextBytes) Fail("too much text");
  }

  // Reserves `count` values in one run, so a record's values stay together however its members
  // nest; each value counts against the stream's budget.
  uint32_t ReserveValues(uint64_t count) {
    // The check comes before the resize, so a count over the budget allocates nothing. The new
    // values start as nulls, which ReadArray relies on for null runs.
    valueCount_ += count;
    if (valueCount_ > limits_.maxValues) Fail("too many members and items");
    auto first = static_cast<uint32_t>(index_.values.size());
    index_.values.resize(index_.values.size() + static_cast<size_t>(count));
    return first;
  }

  void ReadLibrary() {
    int32_t id = in_.I32();
    std::string_view name = in_.String();
    if (!libraries_.emplace(id, name).second) Fail("two libraries with one id");
  }

  // Libraries are looked up as records are read, so a BinaryLibrary record has to come before the
  // first record that names it.
  std::string_view LibraryName(int32_t id) const {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) Fail("a record names a library that has not been given");
    return it->second;
  }

  BinaryType ReadBinaryType() {
    uint8_t b = in_.U8();
    // PrimitiveArray is the highest value and the enumeration has no gaps, so one comparison
    // covers the range.
    if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail("unknown binary type");
    return static_cast<BinaryType>(b);
  }

  PrimitiveType ReadPrimitiveType() {
    auto type = static_cast<PrimitiveType>(in_.U8());
    if (!IsValidPrimitive(type)) Fail("unknown primitive type");
    return type;
  }

  // Reads what follows a binary type byte, which depends on that type: a primitive type, a class
  // name, or a class name and then a library id. The remaining types carry nothing, so no byte may
  // be consumed for them.
  void ReadAdditionalInfo(IndexType& type) {
    switch (type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        type.primitive = ReadPrimitiveType();
        break;
      case BinaryType::SystemClass:
        type.className = in_.String();
        break;
      case BinaryType::Class:
        type.className = in_.String();
        type.library = LibraryName(in_.I32());
        break;
      default:
        break;
    }
  }

  uint32_t ReadObjectRecord(RecordType type, int depth) {
    // Class and array readers come back here through ReadValueRecord with depth + 1, so this
    // bounds the recursion and with it the stack used.
    if (depth > limits_.maxDepth) Fail("records nested too deep");
    switch (type) {
      case RecordType::BinaryObjectString: {
        uint32_t slot = Define(in_.I32(), IndexObject::Kind::String);
        IndexObject& o = index_.objects[slot];
        o.text = in_.String();
        return slot;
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

  uint32_t ReadClass(RecordType type, int depth) {
    int32_t id = in_.I32();
    uint32_t layout = 0;
    if (type == RecordType::ClassWithId) {
      // The second id is that of the record that described the class, not of the class itself; its
      // layout is shared instead of stored again.
      const uint32_t* described = LayoutSlot(in_.I32());
      if (!*described) Fail("ClassWithId names a class that has not been described");
      layout = *described - 1;
    } else {
      IndexLayout fresh;
      fresh.name = in_.String();
      int32_t count = in_.I32();
      if (count < 0 || static_cast<uint32_t>(count) > limits_.maxMembers) Fail("member count out of range");
      in_.Need(static_cast<uint64_t>(count));  // every name takes at least its length byte
      fresh.firstMember = static_cast<uint32_t>(index_.memberNames.size());
      fresh.memberCount = static_cast<uint32_t>(count);
      seen_.clear();
      for (int32_t i = 0; i < count; ++i) {
        std::string_view name = in_.String();
        if (!seen_.insert(name).second) Fail("two members with one name");
        index_.memberNames.push_back(name);
      }
      // Keeps memberTypes in step with memberNames, so firstMember serves for both. Records
      // without types keep the default, Object, and their members are then read as full records.
      index_.memberTypes.resize(index_.memberTypes.size() + static_cast<size_t>(count));
      IndexType* types = index_.memberTypes.data() + fresh.firstMember;
      bool typed = type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
      if (typed) {
        // Two passes, because the stream gives the binary types of all members first and their
        // additional infos after them.
        for (int32_t i = 0; i < count; ++i) types[i].binaryType = ReadBinaryType();
        for (int32_t i = 0; i < count; ++i) ReadAdditionalInfo(types[i]);
      }
      if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
        fresh.library = LibraryName(in_.I32());
      }
      uint32_t* described = LayoutSlot(id);
      if (*described) Fail("two objects with one id");
      layout = static_cast<uint32_t>(index_.layouts.size());
      // Registered before the members are read, so an object nested in this one can already name
      // the layout by ClassWithId, as the next node of a linked list does.
      index_.layouts.push_back(fresh);
      // The text a graph of this stream copies into each object of the class, as the graph
      // reader counts it.
      size_t text = fresh.name.size() + fresh.library.size();
      for (int32_t i = 0; i < count; ++i)
        text += index_.memberNames[fresh.firstMember + i].size() + types[i].className.size() + types[i].library.size();
      layoutText_.push_back(text);
      *described = layout + 1;
    }

    uint32_t slot = Define(id, IndexObject::Kind::Class);
    // A copy, because a nested record may describe another class and move the layouts vector.
    const IndexLayout l = index_.layouts[layout];
    // Charged per object, not per layout. A class name of 10 bytes and two member names of 3 and 4
    // make 17, so 100 objects cost 1700 although the stream spells the names once.
    SpendText(layoutText_[layout]);
    // Reserved before nested records are read: if three members take values 10 to 12, an object
    // nested in the second one starts at 13 or later.
    uint32_t first = ReserveValues(l.memberCount);
    for (uint32_t i = 0; i < l.memberCount; ++i) {
      const IndexType& t = index_.memberTypes[l.firstMember + i];
      if (t.binaryType == BinaryType::Primitive) {
        // Passing the slot by reference is fine here, since ReadPrimitive does not grow the
        // values.
        ReadPrimitive(t.primitive, index_.values[first + i]);
      } else {
        // Nested records grow the tables: the slot is found again afterwards.
        IndexValue v = ReadMemberRecord(depth);
        index_.values[first + i] = v;
      }
    }
    // Looked up by index only now, because nested records may have moved the objects vector.
    IndexObject& o = index_.objects[slot];
    o.inlined = depth > 0;
    o.layout = layout;
    o.first = first;
    o.count = l.memberCount;
    return slot;
  }

  uint32_t ReadArray(RecordType type, int depth) {
    IndexArray array;
    int32_t id = in_.I32();
    if (id <= 0) Fail("array ids are positive");
    // Taken before this array's dimensions are pushed. They are all in place before the items are
    // read, so nested arrays append theirs after them.
    array.firstDimension = static_cast<uint32_t>(index_.dimensions.size());
    if (type == RecordType::BinaryArray) {
      uint8_t shape = in_.U8();
      if (shape > static_cast<uint8_t>(ArrayShape::RectangularOffset)) Fail("unknown array shape");
      array.shape = static_cast<ArrayShape>(shape);
      int32_t rank = in_.I32();
      if (rank < 1 || static_cast<uint32_t>(rank) > limits_.maxRank) Fail("array rank out of range");
      array.rank = static_cast<uint32_t>(rank);
      for (int32_t i = 0; i < rank; ++i) index_.dimensions.push_back(in_.I32());
      // The lower bounds follow the lengths, so an offset array of rank 2 takes four entries.
      if (HasLowerBounds(array.shape)) {
        for (int32_t i = 0; i < rank; ++i) index_.dimensions.push_back(in_.I32());
      }
      array.itemType.binaryType = ReadBinaryType();
      ReadAdditionalInfo(array.itemType);
      SpendText(array.itemType.className.size() + array.itemType.library.size());
    } else {
      // The three short records carry one length and no rank; rank and shape keep their defaults
      // of 1 and Single. An ArraySingleObject also keeps the default item type, Object.
      index_.dimensions.push_back(in_.I32());
      if (type == RecordType::ArraySinglePrimitive) {
        array.itemType.binaryType = BinaryType::Primitive;
        array.itemType.primitive = ReadPrimitiveType();
      } else if (type == RecordType::ArraySingleString) {
        array.itemType.binaryType = BinaryType::String;
      }
    }

    uint64_t total = 1;
    for (uint32_t d = 0; d < array.rank; ++d) {
      int32_t length = index_.dimensions[array.firstDimension + d];
      if (length < 0) Fail("negative array length");
      total *= static_cast<uint64_t>(length);
      // Tested after each factor rather than once at the end, so the product cannot run away:
      // lengths 3 and 4 are checked as 3, then as 12.
      if (total > limits_.maxArrayItems) Fail("array too large");
    }
    // The same limit applies again to the sum over the stream's arrays, so many small ones cannot
    // get round it.
    arrayItems_ += total;
    if (arrayItems_ > limits_.maxArrayItems) Fail("too many array items");

    // Defined before the items are read, so an item may refer back to its own array.
    uint32_t slot = Define(id, IndexObject::Kind::Array);
    uint32_t first = 0;
    if (array.itemType.binaryType == BinaryType::Primitive) {
      // Primitive items are stored back to back without record bytes, so 1000 Int32 items need
      // 4000 bytes.
      in_.Need(total * MinimumSize(array.itemType.primitive));
      first = ReserveValues(total);
      for (uint64_t i = 0; i < total; ++i) ReadPrimitive(array.itemType.primitive, index_.values[first + i]);
    } else {
      // Each item record takes at least one byte: a length is only trusted as far as the bytes
      // that could back it (a null run stands for many, so it is checked as it comes).
      if (total > 0) in_.Need(1);
      first = ReserveValues(total);
      uint64_t filled = 0;
      while (filled < total) {
        Item item = ReadItemRecord(depth);
        // Compares with the room left: with 5 items and 3 filled, a run of 2 fits and a run of 3
        // fails.
        if (item.nulls > total - filled) Fail("a null run passes the end of its array");
        if (item.nulls) {
          filled += item.nulls;  // the reserved values are nulls already
        } else {
          index_.values[first + filled] = item.value;
          ++filled;
        }
      }
    }
    // Nested arrays were pushed while the items were read, so the index is taken only now and an
    // inner array comes before its outer one.
    auto arrayIndex = static_cast<uint32_t>(index_.arrays.size());
    index_.arrays.push_back(array);
    IndexObject& o = index_.objects[slot];
    o.first = first;
    o.count = static_cast<uint32_t>(total);
    o.array = arrayIndex;
    return slot;
  }

  // The value record of a non-primitive member.
  IndexValue ReadMemberRecord(int depth) { return ReadValueRecord(depth, false).value; }

  Item ReadItemRecord(int depth) { return ReadValueRecord(depth, true); }

  // Reads records until one yields a value. A library record may stand in front of the value that
  // needs it, so it is taken in and the loop goes on.
  Item ReadValueRecord(int depth, bool inArray) {
    for (;;) {
      auto type = static_cast<RecordType>(in_.U8());
      switch (type) {
        case RecordType::BinaryLibrary:
          ReadLibrary();
          continue;
        case RecordType::ObjectNull:
          return Item{};
        case RecordType::ObjectNullMultiple256: {
          if (!inArray) Fail("a null run outside an array");
          uint8_t count = in_.U8();
          // An empty run fills no place. Returned as an item, its count of 0 would be taken for a
          // single null.
          if (count == 0) continue;
          return Item{{}, count};
        }
        case RecordType::ObjectNullMultiple: {
          if (!inArray) Fail("a null run outside an array");
          int32_t count = in_.I32();
          if (count <= 0) Fail("null run count out of range");
          return Item{{}, static_cast<uint32_t>(count)};
        }
        case RecordType::MemberReference:
          // The id may not be defined yet; Reference then makes the placeholder that a later
          // record fills in.
          return Item{ObjectValue(Reference(in_.I32())), 0};
        // A primitive in a place that is not typed as one, so the record brings its own type byte.
        case RecordType::MemberPrimitiveTyped: {
          Item item;
          ReadPrimitive(ReadPrimitiveType(), item.value);
          return item;
        }
        default:
          // Whatever is left must be an object written in place, one level deeper;
          // ReadObjectRecord refuses the rest.
          return Item{ObjectValue(ReadObjectRecord(type, depth + 1)), 0};
      }
    }
  }

  // Stores the raw bits without interpreting sign or floating point; ToValue turns them into the
  // typed value. Only a Decimal uses the text instead, which counts against the text budget.
  void ReadPrimitive(PrimitiveType type, IndexValue& v) {
    v.kind = IndexValue::Kind::Primitive;
    v.primitive = type;
    switch (type) {
      case PrimitiveType::Boolean:
      case PrimitiveType::Byte:
      case PrimitiveType::SByte:
        v.bits = in_.U8();
        break;
      case PrimitiveType::Int16:
      case PrimitiveType::UInt16:
        v.bits = in_.U16();
        break;
      case PrimitiveType::Int32:
      case PrimitiveType::UInt32:
      case PrimitiveType::Single:
        v.bits = in_.U32();
        break;
      case PrimitiveType::Int64:
      case PrimitiveType::UInt64:
      case PrimitiveType::Double:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime:
        v.bits = in_.U64();
        break;
      case PrimitiveType::Char:
        v.bits = in_.Utf8();
        break;
      case PrimitiveType::Decimal:
        v.text = in_.String();
        SpendText(v.text.size());
        break;
      default:
        Fail("unknown primitive type");
    }
  }

  Input in_;
  const ReadLimits& limits_;
  StreamIndex index_;
  std::vector<uint32_t> positive_, negative_;   // stream id -> object index + 1
  std::unordered_map<int32_t, uint32_t> sparse_;
  std::unordered_map<int32_t, std::string_view> libraries_;
  std::vector<uint32_t> positiveLayouts_, negativeLayouts_;  // id of the describing record -> layout + 1
  std::unordered_map<int32_t, uint32_t> sparseLayouts_;
  // Parallel to the layouts: the text cost of one object of each.
  std::vector<size_t> layoutText_;
  // A member rather than a local, so its storage is reused from class to class.
  std::unordered_set<std::string_view> seen_;      // member names of the class being described
  uint64_t arrayItems_ = 0;
  uint64_t valueCount_ = 0;
  uint64_t textBytes_ = 0;
};

}  // namespace

// The slow path of Member, taken when the hinted place holds another name. It scans from the first
// member and moves the hint past the match: finding the last of three sets it to 3, which Member
// wraps to 0 for the next object. A miss leaves the hint alone. The hint is mutable, so even a
// const lookup writes to the layout.
const IndexValue* StreamIndex::SearchMember(const IndexObject& c, std::string_view name) const {
  const IndexLayout& l = layouts[c.layout];
  for (uint32_t i = 0; i < l.memberCount; ++i) {
    if (SameName(memberNames[l.firstMember + i], name)) {
      l.hint = i + 1;
      return &values[c.first + i];
    }
  }
  return nullptr;
}

std::optional<StreamIndex> IndexStream(std::span<const uint8_t> bytes, const ReadLimits& limits, std::string* error) {
  try {
    return Indexer(bytes, limits).Run();
  } catch (const StreamError& failure) {
    if (error) *error = failure.reason;
    return std::nullopt;
  }
}

Value ToValue(const IndexValue& v) {
  // An object also comes out as Null, since its index belongs to the stream's tables and is not a
  // graph handle. Callers must handle objects before they convert.
  if (v.kind != IndexValue::Kind::Primitive) return Null{};
  switch (v.primitive) {
    case PrimitiveType::Boolean: return v.bits != 0;
    case PrimitiveType::Byte: return static_cast<uint8_t>(v.bits);
    // Narrowed to the unsigned type of the same width first, then reinterpreted as signed: bits
    // 0xFF become 255 and then -1.
    case PrimitiveType::SByte: return static_cast<int8_t>(static_cast<uint8_t>(v.bits));
    case PrimitiveType::Int16: return static_cast<int16_t>(static_cast<uint16_t>(v.bits));
    case PrimitiveType::UInt16: return static_cast<uint16_t>(v.bits);
    case PrimitiveType::Int32: return static_cast<int32_t>(static_cast<uint32_t>(v.bits));
    case PrimitiveType::UInt32: return static_cast<uint32_t>(v.bits);
    case PrimitiveType::Int64: return static_cast<int64_t>(v.bits);
    case PrimitiveType::UInt64: return v.bits;
    // Reinterprets the bits instead of converting the number: 0x3F800000 gives 1.0f.
    case PrimitiveType::Single: return std::bit_cast<float>(static_cast<uint32_t>(v.bits));
    case PrimitiveType::Double: return std::bit_cast<double>(v.bits);
    case PrimitiveType::Char: return Char{static_cast<char32_t>(v.bits)};
    case PrimitiveType::Decimal: return Decimal{std::string(v.text)};
    case PrimitiveType::TimeSpan: return TimeSpan{static_cast<int64_t>(v.bits)};
    case PrimitiveType::DateTime: return DateTime{v.bits};
    default: return Null{};
  }
}

}  // namespace Engine::Nrbf
