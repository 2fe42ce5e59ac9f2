// The MS-NRBF writer and reader on general object graphs, checked against byte layouts taken from
// the published format rather than against each other only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace {

using namespace Engine::Nrbf;

// Little-endian stream builder for hand-made streams.
struct Bytes {
  std::vector<uint8_t> b;
  // Each builder method returns the object itself, so a stream can be written as one chain in byte
  // order.
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& i32(int32_t v) {
    // Lowest byte first. The value is made unsigned before the shift, so a negative number gives
    // its two's complement bytes: -2 becomes FE FF FF FF.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& rec(RecordType t) { return u8(static_cast<uint8_t>(t)); }
  Bytes& str(const std::string& s) {
    size_t n = s.size();
    // The length prefix counts bytes, not characters, and goes out seven bits at a time, low group
    // first, with the top bit set while more groups follow. A length of 300 gives 0xAC 0x02. The
    // test comes after the first pass so that an empty string still writes its single 0 byte.
    do {
      uint8_t x = n & 0x7F;
      n >>= 7;
      u8(n ? (x | 0x80) : x);
    } while (n);
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // After the record type come the root's id, the header id and the major and minor version, 17
  // bytes in all. The root id is the one the reader looks up once the records are read.
  Bytes& header(int32_t root = 1) { return rec(RecordType::SerializedStreamHeader).i32(root).i32(-1).i32(1).i32(0); }
  Bytes& end() { return rec(RecordType::MessageEnd); }
};

TypeInfo Int32() { return TypeInfo::MakePrimitive(PrimitiveType::Int32); }

// A failed write is reported with the writer's reason and gives an empty vector, so the calling
// test runs on and its own comparison fails too.
std::vector<uint8_t> MustWrite(const Graph& g) {
  std::string error;
  auto bytes = Write(g, &error);
  EXPECT_TRUE(bytes) << error;
  return bytes ? *bytes : std::vector<uint8_t>{};
}

// A failed read gives an empty graph instead of stopping the test, so callers check the objects
// they look up with ASSERT_TRUE before using them.
Graph MustRead(const std::vector<uint8_t>& bytes) {
  std::string error;
  auto g = Read(bytes, {}, &error);
  EXPECT_TRUE(g) << error;
  return g ? std::move(*g) : Graph{};
}

TEST(NrbfWriter, writesTheRecordsOfTheFormatInOrder) {
  Graph g;
  ClassObject t{"T", "L", false, {}};
  t.Add("a", Int32(), int32_t{5}).Add("s", TypeInfo::MakeString(), g.AddString("hi"));
  g.root = g.AddClass(t);

  // Ids follow the order of the stream, not the order in which objects joined the graph. The
  // string was added before the class, yet the root class takes 1, the library 2 and the string 3.
  // Libraries draw from the same run of numbers as objects.
  Bytes expected;
  expected.header(1)
      .rec(RecordType::BinaryLibrary).i32(2).str("L")
      .rec(RecordType::ClassWithMembersAndTypes).i32(1).str("T").i32(2).str("a").str("s")
      .u8(0).u8(1)  // Primitive, String
      .u8(8)        // Int32
      .i32(2)       // library
      .i32(5)
      .rec(RecordType::BinaryObjectString).i32(3).str("hi")
      .end();
  EXPECT_EQ(MustWrite(g), expected.b);
}

TEST(NrbfWriter, describesAClassOnceAndReferencesObjectsWrittenLater) {
  Graph g;
  ClassObject child{"C", "L", false, {}};
  child.Add("v", Int32(), int32_t{7});
  Handle c1 = g.AddClass(child);
  // The first object already holds its own copy, so this changes only the second. The two then
  // differ in value but share a class, which lets the stream describe "C" once.
  child.members[0].value = int32_t{8};
  Handle c2 = g.AddClass(child);
  Handle text = g.AddString("same");
  ClassObject root{"R", "L", false, {}};
  root.Add("first", TypeInfo::MakeClass("C", "L"), c1)
      .Add("second", TypeInfo::MakeClass("C", "L"), c2)
      .Add("again", TypeInfo::MakeClass("C", "L"), c1)
      .Add("t1", TypeInfo::MakeString(), text)
      .Add("t2", TypeInfo::MakeString(), text)
      .Add("none", TypeInfo::MakeClass("C", "L"), Null{});
  g.root = g.AddClass(root);

  // Class objects held by a member are written after the root and stand in it as references,
  // numbered at first mention: c1 is 3 and c2 is 4. The string is written in place on first use as
  // 5 and referenced after that. When c2's turn comes, ClassWithId gives its own id 4, then 3 as
  // the object whose description it shares, then just the value 8.
  Bytes expected;
  expected.header(1)
      .rec(RecordType::BinaryLibrary).i32(2).str("L")
      .rec(RecordType::ClassWithMembersAndTypes).i32(1).str("R").i32(6)
      .str("first").str("second").str("again").str("t1").str("t2").str("none")
      .u8(4).u8(4).u8(4).u8(1).u8(1).u8(4)
      .str("C").i32(2).str("C").i32(2).str("C").i32(2).str("C").i32(2)
      .i32(2)
      .rec(RecordType::MemberReference).i32(3)
      .rec(RecordType::MemberReference).i32(4)
      .rec(RecordType::MemberReference).i32(3)
      .rec(RecordType::BinaryObjectString).i32(5).str("same")
      .rec(RecordType::MemberReference).i32(5)
      .rec(RecordType::ObjectNull)
      .rec(RecordType::ClassWithMembersAndTypes).i32(3).str("C").i32(1).str("v").u8(0).u8(8).i32(2).i32(7)
      .rec(RecordType::ClassWithId).i32(4).i32(3).i32(8)
      .end();
  EXPECT_EQ(MustWrite(g), expected.b);
}

TEST(NrbfWriter, nestsValueTypesInlineWithNegativeIds) {
  Graph g;
  // The third field marks the class as a value type, which is what makes the writer put it inside
  // its holder.
  auto vec = [&](int32_t x) {
    ClassObject v{"V", "M", true, {}};
    v.Add("x", Int32(), x);
    return g.AddClass(v);
  };
  ClassObject root{"R", "L", false, {}};
  root.Add("p", TypeInfo::MakeClass("V", "M"), vec(1)).Add("q", TypeInfo::MakeClass("V", "M"), vec(2));
  g.root = g.AddClass(root);

  // A value type takes the place of the member itself, so no reference to it is written. Its ids
  // count down from -1, leaving the positive run to the root and the libraries: 1, 2 and 3. The
  // second "V" is -2 and borrows the description given at -1. Library "M" is written ahead of the
  // root although only the nested records belong to it.
  Bytes expected;
  expected.header(1)
      .rec(RecordType::BinaryLibrary).i32(2).str("L")
      .rec(RecordType::BinaryLibrary).i32(3).str("M")
      .rec(RecordType::ClassWithMembersAndTypes).i32(1).str("R").i32(2).str("p").str("q")
      .u8(4).u8(4).str("V").i32(3).str("V").i32(3).i32(2)
      .rec(RecordType::ClassWithMembersAndTypes).i32(-1).str("V").i32(1).str("x").u8(0).u8(8).i32(3).i32(1)
      .rec(RecordType::ClassWithId).i32(-2).i32(-1).i32(2)
      .end();
  EXPECT_EQ(MustWrite(g), expected.b);
}

// The items part of a one-dimensional object array holding `run` nulls and then one string.
TEST(NrbfWriter, collapsesNullRunsByLength) {
  struct Case {
    int run;
    std::vector<uint8_t> items;
  };
  // One null has its own record, runs of 2 to 255 carry a one-byte count, and longer runs carry
  // four bytes, low byte first. The rows sit on both sides of the 255 to 256 switch; 70000 is
  // 0x00011170, hence 70 11 01 00.
  const Case cases[] = {
      {1, {0x0A}},
      {2, {0x0D, 2}},
      {255, {0x0D, 255}},
      {256, {0x0E, 0x00, 0x01, 0x00, 0x00}},
      {70000, {0x0E, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    Graph g;
    ArrayObject a;
    // One more than the run, for the string that closes it.
    a.lengths = {c.run + 1};
    a.itemType = TypeInfo::MakeObject();
    a.items.assign(c.run, Null{});
    a.items.push_back(g.AddString("x"));
    g.root = g.AddArray(a);
    std::vector<uint8_t> bytes = MustWrite(g);
    Bytes head;
    head.header(1).rec(RecordType::ArraySingleObject).i32(1).i32(c.run + 1);
    // The tail is 8 bytes: record type, four bytes of id, length and "x" for the string make 7,
    // and MessageEnd is 1. What is left between head and tail is the null records alone.
    std::vector<uint8_t> items(bytes.begin() + head.b.size(), bytes.end() - 8);  // string record and MessageEnd follow
    EXPECT_EQ(items, c.items) << "run of " << c.run;

    Graph back = MustRead(bytes);
    const ArrayObject* read = back.ArrayAt(back.root);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->items.size(), static_cast<size_t>(c.run + 1));
    // The reader must spread a run back into single items, so that positions in the array stay
    // right.
    for (int i = 0; i < c.run; ++i) ASSERT_TRUE(std::holds_alternative<Null>(read->items[i]));
    ASSERT_TRUE(back.StringAt(read->items.back()));
    EXPECT_EQ(back.StringAt(read->items.back())->value, "x");
  }
}

// A graph using every kind of value and array the format has.
Graph EveryKind() {
  Graph g;
  // Two members and one array item use this handle, so the round trip can show that it stays one
  // object and does not become three equal ones.
  Handle shared = g.AddString("ünïcode ✓");
  ClassObject prims{"P", "L", false, {}};
  // The unsigned values lie above the signed range of their width, such as 200 for a byte and
  // 60000 for 16 bits, so reading one with the wrong sign would change it.
  prims.Add("b", TypeInfo::MakePrimitive(PrimitiveType::Boolean), true)
      .Add("u8", TypeInfo::MakePrimitive(PrimitiveType::Byte), uint8_t{200})
      .Add("i8", TypeInfo::MakePrimitive(PrimitiveType::SByte), int8_t{-100})
      .Add("i16", TypeInfo::MakePrimitive(PrimitiveType::Int16), int16_t{-30000})
      .Add("u16", TypeInfo::MakePrimitive(PrimitiveType::UInt16), uint16_t{60000})
      .Add("i32", Int32(), int32_t{-2000000000})
      .Add("u32", TypeInfo::MakePrimitive(PrimitiveType::UInt32), uint32_t{4000000000u})
      .Add("i64", TypeInfo::MakePrimitive(PrimitiveType::Int64), int64_t{-9000000000000000000})
      .Add("u64", TypeInfo::MakePrimitive(PrimitiveType::UInt64), uint64_t{18000000000000000000u})
      .Add("f", TypeInfo::MakePrimitive(PrimitiveType::Single), -0.0f)
      .Add("d", TypeInfo::MakePrimitive(PrimitiveType::Double), 1e300)
      .Add("c", TypeInfo::MakePrimitive(PrimitiveType::Char), Char{U'€'})
      .Add("m", TypeInfo::MakePrimitive(PrimitiveType::Decimal), Decimal{"-12.50"})
      .Add("ts", TypeInfo::MakePrimitive(PrimitiveType::TimeSpan), TimeSpan{-5})
      .Add("dt", TypeInfo::MakePrimitive(PrimitiveType::DateTime), DateTime{0x4000000000000001ull})
      .Add("o1", TypeInfo::MakeObject(), int32_t{42})      // MemberPrimitiveTyped
      .Add("o2", TypeInfo::MakeObject(), shared)            // string behind an object member
      .Add("s", TypeInfo::MakeString(), shared);            // MemberReference to it
  Handle p = g.AddClass(prims);

  ArrayObject ints;
  ints.lengths = {3};
  ints.itemType = TypeInfo::MakePrimitive(PrimitiveType::Int32);
  ints.items = {int32_t{1}, int32_t{-2}, int32_t{3}};
  ArrayObject strings;
  strings.lengths = {3};
  strings.itemType = TypeInfo::MakeString();
  strings.items = {shared, Null{}, g.AddString("b")};
  ArrayObject grid;  // 2 x 3, row-major
  grid.shape = ArrayShape::Rectangular;
  grid.lengths = {2, 3};
  grid.itemType = TypeInfo::MakePrimitive(PrimitiveType::Double);
  for (int i = 0; i < 6; ++i) grid.items.push_back(0.5 * i);
  // With a lower bound of 10 and a length of 2 the array's own indexes are 10 and 11, while the
  // items here are still stored from 0.
  ArrayObject offset;
  offset.shape = ArrayShape::SingleOffset;
  offset.lengths = {2};
  offset.lowerBounds = {10};
  offset.itemType = TypeInfo::MakeClass("P", "L");
  offset.items = {p, Null{}};

  ClassObject root{"Root", "L", false, {}};
  // The root needs a handle before it can hold a member that points to itself, so an empty slot is
  // reserved here and filled once the members are complete.
  Handle rootHandle = g.Add(std::monostate{});
  root.Add("prims", TypeInfo::MakeClass("P", "L"), p)
      .Add("ints", TypeInfo::MakePrimitiveArray(PrimitiveType::Int32), g.AddArray(ints))
      .Add("strings", {BinaryType::StringArray, PrimitiveType::None, {}, {}}, g.AddArray(strings))
      .Add("grid", TypeInfo::MakeSystemClass("System.Double[,]"), g.AddArray(grid))
      .Add("offset", TypeInfo::MakeObject(), g.AddArray(offset))
      .Add("self", TypeInfo::MakeClass("Root", "L"), rootHandle);  // a cycle back to the root
  g.Get(rootHandle) = std::move(root);
  g.root = rootHandle;
  return g;
}

TEST(NrbfRoundTrip, keepsEveryKindOfValueAndTheGraphsShape) {
  Graph original = EveryKind();
  std::vector<uint8_t> bytes = MustWrite(original);
  Graph g = MustRead(bytes);
  // Equal bytes cover what the checks below do not look at one by one, such as declared types,
  // member order and the order of the records.
  EXPECT_EQ(MustWrite(g), bytes) << "a graph read back writes the same stream";

  const ClassObject* root = g.ClassAt(g.root);
  ASSERT_TRUE(root);
  // The cycle must lead to the root of the graph that was read, so the handle is compared with
  // that graph's own root.
  EXPECT_EQ(std::get<Handle>(root->Find("self")->value), g.root);
  const ClassObject* p = g.ClassAt(root->Find("prims")->value);
  ASSERT_TRUE(p);
  const ClassObject& o = *original.ClassAt(std::get<Handle>(original.ClassAt(original.root)->Find("prims")->value));
  for (const Member& m : o.members) {
    const Member* r = p->Find(m.name);
    ASSERT_TRUE(r) << m.name;
    // A handle has meaning only inside its own graph, so the two cannot be compared across graphs.
    // The members skipped here are checked below through what they point to.
    if (std::holds_alternative<Handle>(m.value)) continue;
    // Comparing the variants checks the stored type along with the value, so an Int16 that came
    // back as an Int32 would fail.
    EXPECT_TRUE(r->value == m.value) << m.name;
  }
  // The comparison above cannot tell -0.0 from 0.0, as the two are equal, so the sign is looked at
  // separately.
  float f = std::get<float>(p->Find("f")->value);
  EXPECT_TRUE(std::signbit(f)) << "negative zero keeps its sign";
  // One member is declared as Object and the other as String; both must still lead to the same
  // object.
  EXPECT_EQ(std::get<Handle>(p->Find("o2")->value), std::get<Handle>(p->Find("s")->value)) << "one string object";
  EXPECT_EQ(g.StringAt(p->Find("s")->value)->value, "ünïcode ✓");

  const ArrayObject* grid = g.ArrayAt(root->Find("grid")->value);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->lengths, (std::vector<int32_t>{2, 3}));
  // Row 1, column 2 of a 2 x 3 grid is item 1 * 3 + 2 = 5, which was filled with 0.5 * 5.
  EXPECT_EQ(std::get<double>(grid->items[5]), 2.5);
  const ArrayObject* offset = g.ArrayAt(root->Find("offset")->value);
  ASSERT_TRUE(offset);
  EXPECT_EQ(offset->lowerBounds, (std::vector<int32_t>{10}));
  EXPECT_EQ(std::get<Handle>(offset->items[0]), std::get<Handle>(root->Find("prims")->value));
}

TEST(NrbfReader, readsRecordsTheWriterNeverUses) {
  // Untyped class records carry their primitives as MemberPrimitiveTyped; the library of a nested
  // record may come right before it; references may point forward, also to the root's members.
  Bytes s;
  // Member "n" holds its value in place, "later" points ahead to the array with id 5, and "inner"
  // is a whole record with its library record directly before it. The array follows only after the
  // root's three members are complete.
  s.header(1)
      .rec(RecordType::SystemClassWithMembers).i32(1).str("Sys").i32(3).str("n").str("later").str("inner")
      .rec(RecordType::MemberPrimitiveTyped).u8(8).i32(9)
      .rec(RecordType::MemberReference).i32(5)
      .rec(RecordType::BinaryLibrary).i32(3).str("Lib")
      .rec(RecordType::ClassWithMembers).i32(4).str("In").i32(1).str("flag").i32(3)
      .rec(RecordType::MemberPrimitiveTyped).u8(1).u8(1)
      .rec(RecordType::ArraySingleString).i32(5).i32(2)
      .rec(RecordType::BinaryObjectString).i32(6).str("a")
      .rec(RecordType::MemberReference).i32(6)
      .end();
  Graph g = MustRead(s.b);
  const ClassObject* root = g.ClassAt(g.root);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, "Sys");
  // A system class record has no library field, and the reader shows that as an empty name.
  EXPECT_TRUE(root->library.empty());
  EXPECT_EQ(std::get<int32_t>(root->Find("n")->value), 9);
  const ArrayObject* later = g.ArrayAt(root->Find("later")->value);
  ASSERT_TRUE(later);
  ASSERT_EQ(later->items.size(), 2u);
  // The second item is a reference to string 6, so both items must carry one handle.
  EXPECT_EQ(std::get<Handle>(later->items[0]), std::get<Handle>(later->items[1]));
  const ClassObject* inner = g.ClassAt(root->Find("inner")->value);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->library, "Lib");
  EXPECT_EQ(std::get<bool>(inner->Find("flag")->value), true);
}

// A stream that reads, to damage in the cases below.
Bytes Valid() {
  Bytes s;
  // The type bytes 0 and 2 stand for a primitive and an Object member. Only the primitive needs a
  // further byte, the 8 for Int32; the library id 2 closes the description. The value 5 follows,
  // then a reference ahead to array 3, whose two items are one run of two nulls.
  s.header(1)
      .rec(RecordType::BinaryLibrary).i32(2).str("L")
      .rec(RecordType::ClassWithMembersAndTypes).i32(1).str("T").i32(2).str("a").str("o").u8(0).u8(2).u8(8).i32(2)
      .i32(5)
      .rec(RecordType::MemberReference).i32(3)
      .rec(RecordType::ArraySingleObject).i32(3).i32(2).rec(RecordType::ObjectNullMultiple256).u8(2)
      .end();
  return s;
}

TEST(NrbfReader, refusesEveryDamagedStream) {
  // Without one stream that reads, a reader that refused everything would pass the cases below.
  ASSERT_TRUE(Read(Valid().b));
  struct Case {
    const char* what;
    // Compared word for word with the reader's error, so a change of wording there has to be made
    // here as well. It also proves that a stream fails for its own reason and not for another.
    const char* reason;
    Bytes stream;
  };
  // The chain stops where the value of "o" is due, so whatever a case adds next is read as that
  // value. The stream is passed and returned by value, so cases share nothing.
  auto classHead = [](Bytes s) {  // header, library and a class "T" with one Object member "o"
    return s.header(1).rec(RecordType::BinaryLibrary).i32(2).str("L")
        .rec(RecordType::ClassWithMembersAndTypes).i32(1).str("T").i32(1).str("o").u8(2).i32(2);
  };
  std::vector<Case> cases;
  cases.push_back({"empty", "the stream ends early", Bytes{}});
  cases.push_back({"not a header", "not a serialisation stream", Bytes{}.u8(5).i32(1).i32(-1).i32(1).i32(0).end()});
  cases.push_back({"version 2", "unsupported stream version", Bytes{}.rec(RecordType::SerializedStreamHeader).i32(1).i32(-1).i32(2).i32(0).end()});
  // The object itself is complete here; only the closing record is absent.
  cases.push_back({"no MessageEnd", "the stream ends early", classHead({}).rec(RecordType::ObjectNull)});
  cases.push_back({"unknown record", "unexpected record", classHead({}).u8(99).end()});
  cases.push_back({"reference to nothing", "a reference names an object that is not in the stream", classHead({}).rec(RecordType::MemberReference).i32(7).end()});
  cases.push_back({"root not in stream", "the root object is not in the stream", Bytes{}.header(4).end()});
  // The string sits inside the class object with id 1 and claims the same id.
  cases.push_back({"duplicate id", "two objects with one id", classHead({}).rec(RecordType::BinaryObjectString).i32(1).str("x").end()});
  cases.push_back({"unknown library", "a record names a library that has not been given",
                   Bytes{}.header(1).rec(RecordType::ClassWithMembersAndTypes).i32(1).str("T").i32(0).i32(9).end()});
  cases.push_back({"ClassWithId before its class", "ClassWithId names a class that has not been described", Bytes{}.header(1).rec(RecordType::ClassWithId).i32(1).i32(8).end()});
  cases.push_back({"null run outside an array", "a null run outside an array", classHead({}).rec(RecordType::ObjectNullMultiple256).u8(1).end()});
  cases.push_back({"null run past the array", "a null run passes the end of its array",
                   Bytes{}.header(1).rec(RecordType::ArraySingleObject).i32(1).i32(2)
                       .rec(RecordType::ObjectNullMultiple256).u8(3).end()});
  cases.push_back({"negative length", "negative array length", Bytes{}.header(1).rec(RecordType::ArraySingleObject).i32(1).i32(-1).end()});
  // The reason is the size and not an early end, so the length alone must be refused, before the
  // absent items are missed.
  cases.push_back({"huge length, no items", "array too large",
                   Bytes{}.header(1).rec(RecordType::ArraySinglePrimitive).i32(1).i32(0x7FFFFFFF).u8(8).end()});
  // The run fits the array exactly, so the check for passing its end does not apply. Without a
  // limit on the size, a few bytes would ask for over two billion items.
  cases.push_back({"huge null run", "array too large",
                   Bytes{}.header(1).rec(RecordType::ArraySingleObject).i32(1).i32(0x7FFFFFFF)
                       .rec(RecordType::ObjectNullMultiple).i32(0x7FFFFFFF).end()});
  cases.push_back({"huge member count", "member count out of range", Bytes{}.header(1).rec(RecordType::SystemClassWithMembers).i32(1).str("T")
                                            .i32(0x7FFFFFFF).end()});
  // The three length bytes give 127 + 127 * 128 + 127 * 16384 = 2097151, while only the closing
  // byte is left to read.
  cases.push_back({"string longer than the stream", "the stream ends early",
                   Bytes{}.header(1).rec(RecordType::BinaryObjectString).i32(1).u8(0xFF).u8(0xFF).u8(0x7F).end()});
  // Four empty groups put the last byte at bit 28, and 0x10 there makes 2^32, more than a 32-bit
  // length can hold.
  cases.push_back({"string length of six bytes", "string length out of range",
                   Bytes{}.header(1).rec(RecordType::BinaryObjectString).i32(1)
                       .u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x10).end()});
  cases.push_back({"duplicate member names", "two members with one name", Bytes{}.header(1).rec(RecordType::SystemClassWithMembers).i32(1).str("T")
                                                 .i32(2).str("a").str("a").rec(RecordType::ObjectNull)
                                                 .rec(RecordType::ObjectNull).end()});
  cases.push_back({"remoting message", "remoting messages are not object graphs", Bytes{}.header(1).rec(RecordType::MethodCall).i32(0).end()});
  cases.push_back({"bad primitive type", "unknown primitive type", classHead({}).rec(RecordType::MemberPrimitiveTyped).u8(4).u8(0).end()});
  cases.push_back({"object id 0", "object id 0", classHead({}).rec(RecordType::MemberReference).i32(0).end()});
  // C0 80 is a two-byte spelling of U+0000, which UTF-8 forbids because one byte is enough.
  cases.push_back({"bad UTF-8 char", "bad UTF-8 in a char", classHead({}).rec(RecordType::MemberPrimitiveTyped).u8(3).u8(0xC0).u8(0x80).end()});
  // Each record is the value of the "o" before it, so 100 records are open at once. Object id 2
  // equals the library's id, and the case still expects the depth to be the reason.
  Bytes deep = Bytes{}.header(1).rec(RecordType::BinaryLibrary).i32(2).str("L");
  for (int i = 1; i <= 100; ++i) {
    deep.rec(RecordType::ClassWithMembersAndTypes).i32(i).str("N").i32(1).str("o").u8(2).i32(2);
  }
  // The null fills the innermost member and MessageEnd follows, so the stream is complete and only
  // its depth is wrong.
  cases.push_back({"nested too deep", "records nested too deep", deep.rec(RecordType::ObjectNull).end()});

  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Read(c.stream.b, {}, &error)) << c.what;
    EXPECT_EQ(error, c.reason) << c.what;
  }
}

TEST(NrbfReader, refusesEveryTruncationOfAValidStream) {
  std::vector<uint8_t> bytes = MustWrite(EveryKind());
  // The cuts run from an empty stream to one that lacks just its MessageEnd byte. The whole stream
  // is left out, as it would read.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
    EXPECT_FALSE(Read(cut)) << "cut at " << n;
  }
}

TEST(NrbfReader, survivesRandomAndMutatedInput) {
  // The fixed seed gives the same inputs on each run, so the round number in a failure is enough
  // to find its input again.
  std::mt19937 rng(1234);
  std::vector<uint8_t> valid = MustWrite(EveryKind());
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes;
    // Even rounds try up to 255 bytes of noise, which seldom gets past the header. Odd rounds
    // damage a valid stream, which takes the reader deep into its records.
    if (round % 2 == 0) {
      bytes.resize(rng() % 256);
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    } else {
      bytes = valid;
      // The limit is drawn anew at each check. k = 0 passes whatever is drawn and k = 4 cannot, so
      // between one and four bytes are overwritten, possibly with the value they had.
      for (int k = 0; k < 1 + static_cast<int>(rng() % 4); ++k) bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
    }
    // Whatever reads and writes again must read once more: the writer only makes valid streams.
    auto g = Read(bytes);
    // Being refused is a good outcome here; what matters is that reading damaged bytes returns at
    // all.
    if (!g) continue;
    auto again = Write(*g);
    if (again) {
      ASSERT_TRUE(Read(*again)) << "round " << round;
    }
  }
}

TEST(NrbfWriter, refusesGraphsItCannotWrite) {
  struct Case {
    const char* what;
    Graph graph;
  };
  std::vector<Case> cases;
  {
    Graph g;
    ClassObject c{"T", "L", false, {}};
    // The value is stored as a bool while the member is declared as Int32. The writer must refuse
    // this and not convert it, since the reader goes by the declared type.
    c.Add("a", Int32(), true);
    g.root = g.AddClass(c);
    cases.push_back({"bool in an Int32 member", std::move(g)});
  }
  {
    Graph g;
    ArrayObject a;
    a.lengths = {3};
    a.itemType = TypeInfo::MakeObject();
    a.items = {Null{}};
    g.root = g.AddArray(a);
    cases.push_back({"items short of the length", std::move(g)});
  }
  {
    Graph g;
    ClassObject c{"T", "L", false, {}};
    // The graph holds a single object, so 99 names none.
    c.Add("a", TypeInfo::MakeClass("T", "L"), Handle{99});
    g.root = g.AddClass(c);
    cases.push_back({"handle outside the graph", std::move(g)});
  }
  {
    Graph g;
    // The slot is reserved first so that the value type can hold its own handle. A class may do
    // this, as the root in EveryKind does, because a reference ends the loop; a value type is
    // written in place and would never end.
    Handle h = g.Add(std::monostate{});
    ClassObject v{"V", "L", true, {}};
    v.Add("me", TypeInfo::MakeClass("V", "L"), h);
    g.Get(h) = v;
    ClassObject c{"T", "L", false, {}};
    c.Add("v", TypeInfo::MakeClass("V", "L"), h);
    g.root = g.AddClass(c);
    cases.push_back({"a value type inside itself", std::move(g)});
  }
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Write(c.graph, &error)) << c.what;
    // Only the presence of a reason is checked, not its wording.
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
