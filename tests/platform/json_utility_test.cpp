#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/json/json_utility.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

struct Entry {
  Ref<GameObject> room;
  bool done = false;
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
  list.levels.push_back({Ref<GameObject>(), false});
  std::string expected = "{\n    \"levels\": [\n        {\n            \"room\": {\n                \"instanceID\": " +
                         std::to_string(a->GetInstanceID()) +
                         "\n            },\n            \"done\": true\n        },\n        {\n            \"room\": {\n"
                         "                \"instanceID\": 0\n            },\n            \"done\": false\n        }\n    ]\n}";
  EXPECT_EQ(JsonUtility::ToJson(list, true), expected);
  EXPECT_EQ(JsonUtility::ToJson(Listing{}, true), "{\n    \"levels\": []\n}");
  Mixed m{7, 0.1f, "a\"b", {1.5f, 0, -2}};
  EXPECT_EQ(JsonUtility::ToJson(m), R"({"whole":7,"ratio":0.1,"text":"a\"b","where":{"x":1.5,"y":0.0,"z":-2.0}})");
}

TEST_F(JsonUtilityTest, readingTakesValuesIgnoresReferencesAndUnknownFields) {
  auto back = JsonUtility::FromJson<Listing>(
      R"({"levels":[{"room":{"instanceID":99},"done":true},{"done":false,"extra":1}],"other":2})");
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->levels.size(), 2u);
  EXPECT_TRUE(back->levels[0].done);
  EXPECT_FALSE(back->levels[0].room);
  EXPECT_FALSE(back->levels[1].done);
}

TEST_F(JsonUtilityTest, damagedOrMistypedTextReportsAnErrorAndYieldsNothing) {
  for (const char* text : {"{\"levels\": [", "0", "[1,2]", R"({"levels":[{"done":"yes"}]})", R"({"levels":3})"}) {
    EXPECT_FALSE(JsonUtility::FromJson<Listing>(text).has_value()) << text;
  }
  Mixed keep{1, 2, "keep", {0, 0, 0}};
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite(R"({"text":"changed","whole":"x"})", keep));
  EXPECT_EQ(keep.text, "keep");
  EXPECT_EQ(keep.whole, 1);
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "JSON parse error"));
}
