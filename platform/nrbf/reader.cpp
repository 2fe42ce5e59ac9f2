/*
 * Builds a graph that owns its data out of the views and tables of a stream index. Read has
 * IndexStream parse the bytes first, and a stream it refuses ends there. Otherwise ToGraph walks
 * the index's objects in order and adds one graph slot for each, so that object numbers in the
 * index can serve unchanged as graph handles.
 */
#include "platform/nrbf/reader.h"

#include "platform/nrbf/index.h"

namespace Engine::Nrbf {

namespace {

TypeInfo ToType(const IndexType& t) {
  return {t.binaryType, t.primitive, std::string(t.className), std::string(t.library)};
}

Value ToGraphValue(const IndexValue& v) {
  // The object number becomes the handle as it is, even if that object comes later in the walk and
  // has no slot yet.
  if (v.IsObject()) return Handle{v.object};
  return ToValue(v);
}

Graph ToGraph(const StreamIndex& index) {
  Graph graph;
  for (const IndexObject& o : index.objects) {
    switch (o.kind) {
      case IndexObject::Kind::Class: {
        const IndexLayout& l = index.LayoutOf(o);
        ClassObject c{std::string(l.name), std::string(l.library), o.inlined, {}};
        c.members.reserve(o.count);
        for (uint32_t i = 0; i < o.count; ++i) {
          c.members.push_back(Member{std::string(index.memberNames[l.firstMember + i]),
                                     ToType(index.memberTypes[l.firstMember + i]), ToGraphValue(index.ValueAt(o, i))});
        }
        graph.AddClass(std::move(c));
        break;
      }
      case IndexObject::Kind::Array: {
        const IndexArray& a = index.arrays[o.array];
        ArrayObject array;
        array.shape = a.shape;
        array.itemType = ToType(a.itemType);
        for (uint32_t d = 0; d < a.rank; ++d) array.lengths.push_back(index.Length(a, d));
        // The bounds start rank entries after firstDimension: with 10 and rank 2 they are entries
        // 12 and 13.
        if (index.HasLowerBounds(a))
          for (uint32_t d = 0; d < a.rank; ++d) array.lowerBounds.push_back(index.dimensions[a.firstDimension + a.rank + d]);
        array.items.reserve(o.count);
        for (uint32_t i = 0; i < o.count; ++i) array.items.push_back(ToGraphValue(index.ValueAt(o, i)));
        graph.AddArray(std::move(array));
        break;
      }
      case IndexObject::Kind::String:
        graph.AddString(std::string(o.text));
        break;
      case IndexObject::Kind::Empty:
        // An empty object still takes a slot; skipping it would shift the handles of the objects
        // after it.
        graph.Add(std::monostate{});
        break;
    }
  }
  graph.root = Handle{index.root};
  return graph;
}

}  // namespace

std::optional<Graph> Read(std::span<const uint8_t> bytes, const ReadLimits& limits, std::string* error) {
  std::optional<StreamIndex> index = IndexStream(bytes, limits, error);
  if (!index) return std::nullopt;
  return ToGraph(*index);
}

}  // namespace Engine::Nrbf
