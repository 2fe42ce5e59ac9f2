#pragma once
// MS-NRBF writer: turns an object graph into a serialisation stream.
//
// The stream is laid out the way the common runtimes lay it out, so they read it back: the header,
// then the root object and, breadth first, every object it references. A class is described in full
// (ClassWithMembersAndTypes, or SystemClassWithMembersAndTypes for the system library) the first
// time it appears and by ClassWithId after that; each library record is written just before the
// first record that needs it. Value-type classes are written inline where they are used, with
// negative ids; strings inline the first time and by MemberReference after; every other object by
// MemberReference, its record following later. Runs of null array items become ObjectNull,
// ObjectNullMultiple256 or ObjectNullMultiple. The same graph always gives the same bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/nrbf/graph.h"

namespace Engine::Nrbf {

// nullopt, with the reason in *error, when the graph cannot be written: an unknown handle, a value
// that does not fit its member's type, an array whose items do not match its lengths, value types
// nested without end.
std::optional<std::vector<uint8_t>> Write(const Graph& graph, std::string* error = nullptr);

}  // namespace Engine::Nrbf
