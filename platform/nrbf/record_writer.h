#pragma once
// Writes an MS-NRBF stream record by record, the way Write lays out a graph: stream ids in the
// order they are first needed, each library's record just before the first record that needs it,
// a class described in full (ClassWithMembersAndTypes, or SystemClassWithMembersAndTypes for the
// system library) the first time and by ClassWithId after, strings inline the first time and by
// reference after, runs of nulls as the multiple-null records. The graph writer is built on it,
// and record types that write themselves straight into a stream use it directly; given the same
// order of calls both give the same bytes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/nrbf/graph.h"
#include "platform/nrbf/stream.h"

namespace Engine::Nrbf {

// One member of a class record: its name and remoting type.
struct MemberInfo {
  std::string_view name;
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::None;
  std::string_view className;
  std::string_view library;
};

class RecordWriter {
 public:
  explicit RecordWriter(size_t reserve = 0) { out.Reserve(reserve); }

  int32_t NewId();
  int32_t NewValueId();
  void Header(int32_t rootId);
  void End() { out.Record(RecordType::MessageEnd); }
  std::vector<uint8_t> Take() { return out.Take(); }

  // The library's id, writing its BinaryLibrary record the first time.
  int32_t Library(std::string_view name);

  // The head of a class record with id `id`: in full when `*described` is 0 (it then becomes
  // `id`), else ClassWithId naming the record that described it. An empty `library` is the system
  // library. The members' values follow, written by the caller in member order.
  void ClassHead(int32_t id, std::string_view name, std::string_view library, std::span<const MemberInfo> members,
                 int32_t* described);

  // Member and item values.
  void Boolean(bool v) { out.U8(v ? 1 : 0); }
  void Int32(int32_t v) { out.I32(v); }
  void Single(float v);
  void Null() { out.Record(RecordType::ObjectNull); }
  void Reference(int32_t id) {
    out.Record(RecordType::MemberReference);
    out.I32(id);
  }
  // `count` null items of an array, in the fewest records.
  void NullRun(size_t count);
  // A string object record.
  void StringRecord(int32_t id, std::string_view text);
  // A string value: its record the first time (`*id` 0, then given an id), a reference after.
  void String(std::string_view text, int32_t* id);
  // The head of a one-dimensional array of class items; `length` item values follow.
  void ClassArrayHead(int32_t id, int32_t length, std::string_view itemClass, std::string_view library);

  Output out;

 private:
  void TypeEnum(BinaryType type);
  void AdditionalInfo(const MemberInfo& m);

  std::vector<std::pair<std::string, int32_t>> libraries_;
  int32_t nextId_ = 1;
  int32_t nextValueId_ = -1;
};

}  // namespace Engine::Nrbf
