#pragma once
// An MS-NRBF stream read into flat tables that point into its bytes: one entry per object, one per
// member or array item, one per class layout, and no string or object of its own per record. The
// graph reader builds its graph from it; record types that read themselves straight from a stream
// (the minigame's progress) walk it directly, so a load allocates a handful of tables and the
// records it makes.
//
// Everything the graph reader accepts is indexed the same way, with the same checks and limits;
// the index holds views into `bytes`, which must outlive it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/graph.h"
#include "platform/nrbf/reader.h"

namespace Engine::Nrbf {

// A member's or an array's item type; texts point into the stream.
struct IndexType {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::None;
  std::string_view className;
  std::string_view library;
};

struct IndexValue {
  enum class Kind : uint8_t { Null, Primitive, Object };
  Kind kind = Kind::Null;
  PrimitiveType primitive = PrimitiveType::None;
  uint32_t object = 0;     // Object: the object's index
  uint64_t bits = 0;       // Primitive: the raw value (a Char's code point; a Decimal uses `text`)
  std::string_view text;   // Decimal: its invariant text

  bool IsNull() const { return kind == Kind::Null; }
  bool IsObject() const { return kind == Kind::Object; }
  bool Is(PrimitiveType type) const { return kind == Kind::Primitive && primitive == type; }
};

struct IndexLayout {
  std::string_view name;
  std::string_view library;  // empty for the system library
  uint32_t firstMember = 0;  // into StreamIndex::memberNames and memberTypes
  uint32_t memberCount = 0;
  mutable uint32_t hint = 0;  // where StreamIndex::Member looks first
};

struct IndexObject {
  enum class Kind : uint8_t { Empty, Class, Array, String };
  Kind kind = Kind::Empty;
  bool inlined = false;     // a class record written inside another record (a value type)
  uint32_t layout = 0;      // Class
  uint32_t first = 0;       // Class and Array: its first value in StreamIndex::values
  uint32_t count = 0;       // Class: members; Array: items
  uint32_t array = 0;       // Array: into StreamIndex::arrays
  std::string_view text;    // String
};

struct IndexArray {
  ArrayShape shape = ArrayShape::Single;
  IndexType itemType;
  uint32_t firstDimension = 0;  // into StreamIndex::dimensions: the lengths, then the lower bounds
  uint32_t rank = 1;
};

class StreamIndex {
 public:
  uint32_t root = 0;
  std::vector<IndexObject> objects;
  std::vector<IndexValue> values;
  std::vector<IndexLayout> layouts;
  std::vector<std::string_view> memberNames;
  std::vector<IndexType> memberTypes;
  std::vector<IndexArray> arrays;
  std::vector<int32_t> dimensions;

  // The object a value refers to, when it is one of that kind; nullptr otherwise.
  const IndexObject* ClassAt(const IndexValue& v) const { return At(v, IndexObject::Kind::Class); }
  const IndexObject* ArrayAt(const IndexValue& v) const { return At(v, IndexObject::Kind::Array); }
  const IndexObject* StringAt(const IndexValue& v) const { return At(v, IndexObject::Kind::String); }

  const IndexLayout& LayoutOf(const IndexObject& c) const { return layouts[c.layout]; }
  std::string_view ClassName(const IndexObject& c) const { return LayoutOf(c).name; }
  // The member of that name; nullptr when the class has none. Readers mostly ask for a class's
  // members in their order, object after object: the member after the last one found in the class
  // (the first after its last) is tried first.
  const IndexValue* Member(const IndexObject& c, std::string_view name) const {
    const IndexLayout& l = layouts[c.layout];
    const uint32_t i = l.hint < l.memberCount ? l.hint : 0;
    if (i < l.memberCount && SameName(memberNames[l.firstMember + i], name)) {
      l.hint = i + 1;
      return &values[c.first + i];
    }
    return SearchMember(c, name);
  }
  const IndexValue& ValueAt(const IndexObject& o, uint32_t i) const { return values[o.first + i]; }
  // An array's length in dimension d.
  int32_t Length(const IndexArray& a, uint32_t d) const { return dimensions[a.firstDimension + d]; }
  bool HasLowerBounds(const IndexArray& a) const { return Nrbf::HasLowerBounds(a.shape); }

 private:
  // Member names are short: compared in line, without a call to memcmp.
  static bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  const IndexValue* SearchMember(const IndexObject& c, std::string_view name) const;
  const IndexObject* At(const IndexValue& v, IndexObject::Kind kind) const {
    if (!v.IsObject() || v.object >= objects.size() || objects[v.object].kind != kind) return nullptr;
    return &objects[v.object];
  }
};

// nullopt, with the reason in *error, for anything that is not a complete, consistent stream.
std::optional<StreamIndex> IndexStream(std::span<const uint8_t> bytes, const ReadLimits& limits = {},
                                       std::string* error = nullptr);

// A primitive value as the graph's value type (a Decimal's text copied).
Value ToValue(const IndexValue& v);

}  // namespace Engine::Nrbf
