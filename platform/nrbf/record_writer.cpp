/*
 * Emits records into one output buffer while handing out the ids that tie them together. Objects
 * and libraries draw on the same rising sequence, so the order of calls decides the numbers as
 * well as the bytes. Class and array heads are written here, and the caller must follow them with
 * the values they announce. Library records go out before the head that names them, because a head
 * cannot hold another record.
 */
#include "platform/nrbf/record_writer.h"

#include <bit>

namespace Engine::Nrbf {

int32_t RecordWriter::NewId() {
  // The largest value is refused, not handed out, because stepping past it would overflow.
  if (nextId_ == std::numeric_limits<int32_t>::max()) Fail("too many objects");
  return nextId_++;
}

// Counts down from -1, so these ids stay apart from the positive ones of NewId, and 0 remains free
// to mean no id yet.
int32_t RecordWriter::NewValueId() {
  if (nextValueId_ == std::numeric_limits<int32_t>::min()) Fail("too many objects");
  return nextValueId_--;
}

void RecordWriter::Header(int32_t rootId) {
  out.Record(RecordType::SerializedStreamHeader);
  out.I32(rootId);
  out.I32(-1);  // header id
  out.I32(1);   // major version
  out.I32(0);   // minor version
}

int32_t RecordWriter::Library(std::string_view name) {
  for (const auto& [known, id] : libraries_)
    if (known == name) return id;
  int32_t id = NewId();
  libraries_.emplace_back(std::string(name), id);
  out.Record(RecordType::BinaryLibrary);
  out.I32(id);
  out.String(name);
  return id;
}

void RecordWriter::TypeEnum(BinaryType type) {
  if (static_cast<uint8_t>(type) > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail("unknown binary type");
  out.U8(static_cast<uint8_t>(type));
}

void RecordWriter::AdditionalInfo(const MemberInfo& m) {
  switch (m.binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
      if (!IsValidPrimitive(m.primitive)) Fail("primitive type missing");
      out.U8(static_cast<uint8_t>(m.primitive));
      break;
    case BinaryType::SystemClass:
      out.String(m.className);
      break;
    case BinaryType::Class:
      out.String(m.className);
      // The callers have registered the library before opening their record, so this only looks up
      // its id.
      out.I32(Library(m.library));
      break;
    default:
      break;
  }
}

void RecordWriter::ClassHead(int32_t id, std::string_view name, std::string_view library,
                             std::span<const MemberInfo> members, int32_t* described) {
  if (*described) {
    out.Record(RecordType::ClassWithId);
    out.I32(id);
    out.I32(*described);
    return;
  }
  int32_t libraryId = library.empty() ? 0 : Library(library);
  // AdditionalInfo needs these library ids halfway through the record, so new libraries must be
  // written before it opens.
  for (const MemberInfo& m : members) {
    if (m.binaryType != BinaryType::Class) continue;
    if (m.library.empty()) Fail("class type '" + std::string(m.className) + "' names no library");
    Library(m.library);
  }
  out.Record(library.empty() ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
  out.I32(id);
  out.String(name);
  out.I32(static_cast<int32_t>(members.size()));
  for (const MemberInfo& m : members) out.String(m.name);
  for (const MemberInfo& m : members) TypeEnum(m.binaryType);
  for (const MemberInfo& m : members) AdditionalInfo(m);
  if (!library.empty()) out.I32(libraryId);
  *described = id;
}

void RecordWriter::Single(float v) { out.U32(std::bit_cast<uint32_t>(v)); }

// The length of the run picks the record: 1 gives ObjectNull, 255 still fits the one-byte count,
// and 256 takes the four-byte count. Zero writes nothing, and a run above the int32 maximum is
// split.
void RecordWriter::NullRun(size_t count) {
  while (count > 0) {
    if (count == 1) {
      out.Record(RecordType::ObjectNull);
      return;
    }
    if (count < 256) {
      out.Record(RecordType::ObjectNullMultiple256);
      out.U8(static_cast<uint8_t>(count));
      return;
    }
    size_t run = std::min<size_t>(count, static_cast<size_t>(std::numeric_limits<int32_t>::max()));
    out.Record(RecordType::ObjectNullMultiple);
    out.I32(static_cast<int32_t>(run));
    count -= run;
  }
}

void RecordWriter::StringRecord(int32_t id, std::string_view text) {
  out.Record(RecordType::BinaryObjectString);
  out.I32(id);
  out.String(text);
}

void RecordWriter::String(std::string_view text, int32_t* id) {
  if (*id) {
    Reference(*id);
    return;
  }
  *id = NewId();
  StringRecord(*id, text);
}

void RecordWriter::ClassArrayHead(int32_t id, int32_t length, std::string_view itemClass, std::string_view library) {
  MemberInfo item{{}, BinaryType::Class, PrimitiveType::None, itemClass, library};
  // Registered first, so that AdditionalInfo below does not write a library record inside the
  // array's head.
  Library(library);
  out.Record(RecordType::BinaryArray);
  out.I32(id);
  out.U8(static_cast<uint8_t>(ArrayShape::Single));
  out.I32(1);
  out.I32(length);
  TypeEnum(BinaryType::Class);
  AdditionalInfo(item);
}

}  // namespace Engine::Nrbf
