/*
 * Checks the text JsonUtility writes, what it accepts back, and the limits applied before parsing.
 * Small structs list their fields in a Describe template, which serves both directions: the tests
 * write filled structs and compare the exact text, then read good and damaged text and look at the
 * resulting values. Failed reads must leave no partial result and log an error.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/json/json_limits.h"
#include "platform/json/json_utility.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

struct Entry {
  Ref<GameObject> room;
  bool done = false;
  // The order of these calls is the order in which the fields appear in the written text.
  template <class D>
  static void Describe(D& d) {
    d.Field("room", &Entry::room);
    d.Field("done", &Entry::done);
  }
};

struct Listing {
  std::vector<Entry> levels;
  template <class D>
  static void Describe(D& d) {
    d.Field("levels", &Listing::levels);
  }
};

struct Mixed {
  int whole = 0;
  float ratio = 0;
  std::string text;
  Vector3 where{0};
  template <class D>
  static void Describe(D& d) {
    d.Field("whole", &Mixed::whole);
    d.Field("ratio", &Mixed::ratio);
    d.Field("text", &Mixed::text);
    d.Field("where", &Mixed::where);
  }
};

}  // namespace

class JsonUtilityTest : public TestSupport::EngineTest {};

TEST_F(JsonUtilityTest, prettyFormIsFourSpaceIndentedInDeclarationOrderWithInstanceIds) {
  GameObject* a = GameObject::Create("RoomA");
  Listing list;
  list.levels.push_back({Ref<GameObject>(a), true});
  // An empty reference is still written, with an instance ID of 0, so the field never disappears
  // from the output.
  list.levels.push_back({Ref<GameObject>(), false});
  std::string expected = "{\n    \"levels\": [\n        {\n            \"room\": {\n                \"instanceID\": " +
                         std::to_string(a->GetInstanceID()) +
                         "\n            },\n            \"done\": true\n        },\n        {\n            \"room\": {\n"
                         "                \"instanceID\": 0\n            },\n            \"done\": false\n        }\n    ]\n}";
  EXPECT_EQ(JsonUtility::ToJson(list, true), expected);
  // An empty list stays on one line as [] even in the indented form.
  EXPECT_EQ(JsonUtility::ToJson(Listing{}, true), "{\n    \"levels\": []\n}");
  Mixed m{7, 0.1f, "a\"b", {1.5f, 0, -2}};
  // Whole float values keep a ".0" so they differ from integers, and 0.1f is written as 0.1
  // without the extra digits of its binary value.
  EXPECT_EQ(JsonUtility::ToJson(m), R"({"whole":7,"ratio":0.1,"text":"a\"b","where":{"x":1.5,"y":0.0,"z":-2.0}})");
}

TEST_F(JsonUtilityTest, readingTakesValuesIgnoresReferencesAndUnknownFields) {
  auto back = JsonUtility::FromJson<Listing>(
      R"({"levels":[{"room":{"instanceID":99},"done":true},{"done":false,"extra":1}],"other":2})");
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->levels.size(), 2u);
  EXPECT_TRUE(back->levels[0].done);
  // The text gives ID 99, but object references are not restored from text, so the field stays
  // empty.
  EXPECT_FALSE(back->levels[0].room);
  EXPECT_FALSE(back->levels[1].done);
}

TEST_F(JsonUtilityTest, damagedOrMistypedTextReportsAnErrorAndYieldsNothing) {
  // Covers text that is cut short, valid JSON whose top level is not an object, and fields holding
  // the wrong type of value.
  for (const char* text : {"{\"levels\": [", "0", "[1,2]", R"({"levels":[{"done":"yes"}]})", R"({"levels":3})"}) {
    EXPECT_FALSE(JsonUtility::FromJson<Listing>(text).has_value()) << text;
  }
  Mixed keep{1, 2, "keep", {0, 0, 0}};
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite(R"({"text":"changed","whole":"x"})", keep));
  // The valid "text" value comes before the mistyped "whole", yet neither reaches the target: an
  // overwrite applies completely or not at all.
  EXPECT_EQ(keep.text, "keep");
  EXPECT_EQ(keep.whole, 1);
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "JSON parse error"));
}

// Outside JSON nested past 64 levels (brackets in strings do not count) or longer than its bound
// is refused before it is parsed: the recursive dump, copy and compare of a parsed value would
// otherwise run out of stack.
TEST(JsonLimits, nestingAndSizeAreBoundedBeforeParsing) {
  struct Case {
    std::string text;
    int depth;
  };
  // The depth is the largest number of brackets open at once, and the text need not be balanced.
  // Closing brackets with nothing open do not push the count below zero, so "]]]][[" gives 2, and
  // an escaped quote does not end a string.
  const Case cases[] = {
      {"1", 0},
      {"[]", 1},
      {R"({"a":[{"b":[]}]})", 4},
      {R"(["[[[[", "\"[[["])", 1},
      {"]]]][[", 2},
      {std::string(64, '[') + std::string(64, ']'), 64},
      {std::string(100000, '['), 65},  // counting stops past the limit
  };
  for (const Case& c : cases) EXPECT_EQ(JsonLimits::NestingDepth(c.text), c.depth) << c.text.substr(0, 40);

  std::string error;
  EXPECT_FALSE(JsonLimits::Parse(std::string(64, '[') + std::string(64, ']'), &error).is_discarded());
  // The limit is inclusive: 64 levels parse and 65 are refused.
  EXPECT_TRUE(JsonLimits::Parse(std::string(65, '[') + std::string(65, ']'), &error).is_discarded());
  EXPECT_EQ(error, "it nests deeper than 64 levels");
  // The two quotes push the text 2 bytes over the bound while its nesting depth is 0, so size
  // alone causes the refusal.
  std::string big = "\"" + std::string(JsonLimits::kMaxOutsideBytes, 'x') + "\"";
  EXPECT_TRUE(JsonLimits::Parse(big, &error).is_discarded());
  EXPECT_NE(error.find("bytes long"), std::string::npos);
}

TEST_F(JsonUtilityTest, aStoredRecordNestedTooDeepIsRefusedWithALog) {
  // The deep part sits under a field the struct does not know. Unknown fields are normally
  // ignored, but the limit covers the whole text.
  std::string deep = R"({"levels": [{"done": true, "extra": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}";
  EXPECT_FALSE(JsonUtility::FromJson<Listing>(deep).has_value());
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "JSON parse error: the text is refused: it nests deeper than 64 levels"));
}
