#pragma once
// MS-NRBF reader: builds an object graph from a serialisation stream (through its index, index.h).
//
// Reads every record of an object-graph stream: the header, libraries, all class records (with and
// without member types, ClassWithId), strings, all array records, typed and untyped primitives,
// references, single and multiple nulls, up to MessageEnd. References may point forward; they are
// resolved once the whole stream is read, and one that names no object fails the read. Every length,
// count, id and nesting depth is checked against the bytes that remain and against the limits, so a
// damaged or hostile stream fails cleanly instead of exhausting memory. Remoting messages
// (MethodCall, MethodReturn) are not object graphs and are refused.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/nrbf/graph.h"

namespace Engine::Nrbf {

struct ReadLimits {
  int maxDepth = 64;                    // records nested inline in other records
  uint32_t maxObjects = 1u << 18;       // objects, counting ids only referenced so far
  uint64_t maxArrayItems = 1u << 20;    // array items across the whole stream
  uint32_t maxMembers = 1u << 12;       // members of one class
  uint32_t maxRank = 32;                // dimensions of one array
  uint64_t maxTextBytes = 64ull << 20;  // names copied into the graph's objects, in total
  // Members of every class record and items of every array, in total: each costs a byte or so of
  // the stream and an entry in memory, so a few bytes repeated by ClassWithId cannot claim more.
  uint64_t maxValues = 1u << 18;
};

// nullopt, with the reason in *error, for anything that is not a complete, consistent stream.
std::optional<Graph> Read(std::span<const uint8_t> bytes, const ReadLimits& limits = {}, std::string* error = nullptr);

}  // namespace Engine::Nrbf
