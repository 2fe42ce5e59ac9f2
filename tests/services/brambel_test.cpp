/*
 * Runs the static helpers of Brambel against a real data folder, a small UI scene and the captured
 * log. Tests that need the cipher first write sdk_settings.json through Configure, because the
 * pass phrase and vector come from there; files then go out and back through the helpers and are
 * looked at again on disk. The shuffling helpers are run many times and judged by the set of
 * orders they give. The touch helpers are fed presses in screen coordinates. Log lines stay for
 * the length of a test, so checks that a text is absent or appears once depend on what ran before
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/crypto/crypto.h"
#include "platform/device/application.h"
#include "services/brambel.h"
#include "services/brambel_physics2d.h"
#include "tests/platform/ui_fixture.h"

using Zelvane::Brambel;

namespace {

// Parses the file anew on each call. If it is missing, parse throws on the empty stream and the
// calling test fails there, before any comparison.
nlohmann::json Vectors() {
  std::ifstream in(std::string(RR_TEST_DATA_DIR) + "/publisher/cipher_vectors.json");
  return nlohmann::json::parse(in);
}

// Binary mode keeps the bytes as stored, which the JPEG marker and line break checks need. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

enum class Shade { Light = 0, Dark = 1, Mixed = 2 };

}  // namespace

// The names follow the order of the values: Mixed has value 2 and is the third name.
ENGINE_ENUM_FIELD_NAMES(Shade, "Light", "Dark", "Mixed")

class BrambelTest : public UITestSupport::UITest {
 protected:
  // The publisher section of the SDK settings; read when the first utility needs it.
  void Configure(const nlohmann::json& publisher) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a helper can read it. Earlier settings are overwritten.
    std::ofstream(dataDir() / "sdk_settings.json") << nlohmann::json{{"publisher", publisher}}.dump();
  }
  // Uses the phrase and vector that the expected cipher texts belong to; with another pair the
  // comparisons would fail.
  void ConfigureFromVectors() {
    auto v = Vectors();
    Configure({{"pass_phrase", v["pass_phrase"]}, {"init_vector", v["init_vector"]}});
  }
};

// ---- the text cipher --------------------------------------------------------------------------

TEST_F(BrambelTest, cipherMatchesVectorsMadeWithOtherTools) {
  // Has to come before the first Brambel call. Encrypt and Decrypt receive the phrase as an
  // argument but not the vector, which they can only get from the settings.
  ConfigureFromVectors();
  auto v = Vectors();
  const std::string phrase = v["pass_phrase"];
  auto key = Brambel::DeriveKey(phrase);
  EXPECT_EQ(Engine::Crypto::ToHex(key), v["key_hex"].get<std::string>());
  // An ASSERT, because without the configured 16 bytes each case below would fail for the same
  // reason.
  ASSERT_EQ(Brambel::initVectorBytes().size(), 16u);
  for (const auto& c : v["cases"]) {
    const std::string plain = c["plain"];
    SCOPED_TRACE("plain \"" + plain + "\"");
    EXPECT_EQ(Brambel::Encrypt(plain, phrase), c["cipher"].get<std::string>());
    EXPECT_EQ(Brambel::Decrypt(c["cipher"], phrase), plain);
  }
  // Another pass phrase, damaged Base64 or a cut cipher text do not give a text back.
  std::string someCipher = v["cases"][1]["cipher"];
  // A wrong phrase may give nothing or some other bytes, so only the original text is ruled out
  // here. The two damaged inputs below must give nullopt.
  EXPECT_NE(Brambel::Decrypt(someCipher, "Kv7#pQ2xY"), std::optional<std::string>("hello"));
  EXPECT_EQ(Brambel::Decrypt("not base64!", phrase), std::nullopt);
  // Four Base64 characters hold three bytes, so these eight carry at most 6 bytes, fewer than the
  // 16 of the vector.
  EXPECT_EQ(Brambel::Decrypt(someCipher.substr(0, 8), phrase), std::nullopt);
}

TEST_F(BrambelTest, encryptedFilesRoundTripAndKeepTheirSecretsOutOfTheLog) {
  ConfigureFromVectors();
  const std::string phrase = Vectors()["pass_phrase"];
  // The order matters: the run of z is written last and is what the checks on the stored file
  // below look at. The empty text must come back as an empty string, not as nullopt.
  for (const std::string& text : {std::string(), std::string("Tiền vàng: 1200"), std::string(5000, 'z')}) {
    ASSERT_TRUE(Brambel::WriteString("progress", text));
    EXPECT_EQ(Brambel::ReadString("progress"), text);
  }
  // One line of Base64, nothing in the clear.
  std::string stored = ReadAll(dataDir() / "progress.txt");
  EXPECT_TRUE(Engine::Crypto::Base64Decode(stored).has_value());
  EXPECT_EQ(stored.find('\n'), std::string::npos);
  EXPECT_EQ(stored.find("zzzz"), std::string::npos);
  // A file that does not exist gives nullopt, which keeps it apart from a stored empty text.
  EXPECT_EQ(Brambel::ReadString("never-written"), std::nullopt);
  // Asked after the writes, the reads and one failed read, so that each of these paths has had its
  // chance to log.
  EXPECT_FALSE(Logged(phrase)) << LogDump();
  EXPECT_FALSE(Logged("R3nov8Ro0mIV2026"));

  // A damaged file is an error for the caller, not a text.
  std::ofstream(dataDir() / "progress.txt") << "AAAA";
  // "AAAA" is valid Base64 for three zero bytes, so decoding alone does not reject it; three bytes
  // are too few for a cipher text.
  EXPECT_EQ(Brambel::ReadString("progress"), std::nullopt);
}

TEST_F(BrambelTest, withoutConfiguredSecretsNothingIsWrittenOrRead) {
  const nlohmann::json settings[] = {
      nlohmann::json::object(),
      {{"init_vector", "R3nov8Ro0mIV2026"}},                            // no pass phrase
      {{"pass_phrase", "Kv7#pQ2xZ"}},                                   // no vector
      {{"pass_phrase", "Kv7#pQ2xZ"}, {"init_vector", "too short"}},      // not 16 characters
  };
  for (const auto& s : settings) {
    SCOPED_TRACE(s.dump());
    // Settings are read once, when first needed, so each row gets a fresh fixture; otherwise later
    // rows would run with the first row's settings. The pairs stay balanced because gtest calls
    // SetUp before the body and TearDown after it.
    TearDown();
    SetUp();
    Configure(s);
    EXPECT_FALSE(Brambel::WriteString("secrets", "value"));
    // A refused write must not leave an empty file behind either.
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "secrets.txt"));
    EXPECT_FALSE(Logged("Kv7#pQ2xZ"));
  }
}

TEST_F(BrambelTest, fileNamesCannotLeaveTheirFolder) {
  ConfigureFromVectors();
  // A sibling of the data folder: for a data folder /tmp/x this is /tmp/escape-x, exactly where
  // the first bad name would lead.
  std::filesystem::path outside = dataDir().parent_path() / ("escape-" + dataDir().filename().string());
  // Covers a climb out, a subfolder, the empty name, the parent itself, a backslash and a line
  // break. The std::string wrappers give the list one element type.
  for (const std::string& bad : {"../escape-" + dataDir().filename().string(), std::string("a/b"), std::string(""),
                                std::string(".."), std::string("a\\b"), std::string("line\nbreak")}) {
    SCOPED_TRACE("name \"" + bad + "\"");
    EXPECT_FALSE(Brambel::WriteString(bad, "x"));
    EXPECT_EQ(Brambel::ReadString(bad), std::nullopt);
    EXPECT_FALSE(Brambel::isExistsTextureFile(bad));
    // This helper reports a refused name with an empty path, not with nullopt.
    EXPECT_EQ(Brambel::GetPathTextureFile(bad), "");
    EXPECT_FALSE(Brambel::SaveTextureFile(bad, Engine::Texture2D(2, 2, Engine::Color::red())));
  }
  // WriteString adds .txt to the name, so that is the file an escaped write would have made.
  EXPECT_FALSE(std::filesystem::exists(outside.string() + ".txt"));
  // Slashes are allowed in resource names, as in "Texts/Hello", so what is refused here is
  // climbing upwards and an absolute path.
  EXPECT_FALSE(Brambel::GetDataResource("../Resources/Texts/Hello").has_value());
  EXPECT_FALSE(Brambel::GetDataResource("/etc/hostname").has_value());
}

// ---- resources and files ----------------------------------------------------------------------

TEST_F(BrambelTest, textResources) {
  // The content path is static and outlives this test, so it is put back at the end. The checks in
  // between are EXPECTs: a failed ASSERT would return before the restore.
  std::string previous = Engine::Application::contentPath();
  Engine::Application::SetContentPath(std::string(RR_TEST_DATA_DIR) + "/publisher/content");
  EXPECT_EQ(Brambel::GetDataResource("Texts/Hello"), "Chapter one\nThe room is dusty.\n");
  EXPECT_EQ(Brambel::LoadString("Texts/Hello"), "Chapter one\nThe room is dusty.\n");
  EXPECT_EQ(Brambel::GetDataResource("Texts/Empty"), "");
  // LoadString turns an empty resource into nullopt, while GetDataResource hands it over as an
  // empty string.
  EXPECT_EQ(Brambel::LoadString("Texts/Empty"), std::nullopt);
  // A template is not a text resource.
  EXPECT_EQ(Brambel::GetDataResource("Texts/Template"), std::nullopt);
  EXPECT_EQ(Brambel::LoadString("Texts/Missing"), std::nullopt);
  Engine::Application::SetContentPath(previous);
}

TEST_F(BrambelTest, savingAPictureNeverReplacesOne) {
  Configure({{"product_name", "Room Pictures"}});
  std::filesystem::path file = dataDir() / "Room Pictures" / "shot.jpg";
  // The path is built from product_name and the file name before either the folder or the file
  // exists.
  EXPECT_EQ(Brambel::GetPathTextureFile("shot.jpg"), file.string());
  EXPECT_FALSE(Brambel::isExistsTextureFile("shot.jpg"));

  ASSERT_TRUE(Brambel::SaveTextureFile("shot.jpg", Engine::Texture2D(8, 4, Engine::Color::red())));
  // The first save finds neither folder nor picture, logs both at Error level, creates them and
  // still returns true.
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "chưa có thư mục Room Pictures"));
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Ảnh shot.jpg chưa có!!"));
  EXPECT_TRUE(Brambel::isExistsTextureFile("shot.jpg"));
  std::string first = ReadAll(file);
  ASSERT_GE(first.size(), 2u);
  // FF D8 opens a JPEG file. Without the cast a signed char would hold -1 and never equal 0xFF.
  EXPECT_EQ(static_cast<unsigned char>(first[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(first[1]), 0xD8);

  // Another size and colour, so an overwrite would show up as changed bytes in the comparison
  // below.
  EXPECT_FALSE(Brambel::SaveTextureFile("shot.jpg", Engine::Texture2D(16, 16, Engine::Color::blue())));
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Ảnh shot.jpg đã có rồi!!"));
  // Still one message from the first save: the second call found the folder in place.
  EXPECT_EQ(LoggedCount("chưa có thư mục"), 1u);
  EXPECT_EQ(ReadAll(file), first);
}

TEST_F(BrambelTest, renameStaysInItsFolderAndLosesNothing) {
  std::filesystem::path a = dataDir() / "a.txt", b = dataDir() / "b.txt";
  std::ofstream(a) << "A";
  std::ofstream(b) << "B";
  // The target exists. A plain file system rename may silently replace it, so the helper has to
  // refuse; the next call refuses a name that leads out of the folder.
  EXPECT_FALSE(Brambel::RenameFile(a, "b.txt"));
  EXPECT_FALSE(Brambel::RenameFile(a, "../a.txt"));
  EXPECT_EQ(ReadAll(b), "B");
  ASSERT_TRUE(Brambel::RenameFile(a, "c.txt"));
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_EQ(ReadAll(dataDir() / "c.txt"), "A");
}

// ---- probability and random numbers -----------------------------------------------------------

TEST_F(BrambelTest, shuffledSourceHoldsEveryValueOnceWithZeroLast) {
  // In an even shuffle a given order is missed in 200 runs with a chance of (23/24)^200, about
  // 0.0002.
  std::set<std::vector<int>> orders;
  for (int run = 0; run < 200; ++run) {
    std::vector<int> s = Brambel::GetSourceXacSuat(5);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s.back(), 0);
    std::vector<int> sorted = s;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    orders.insert(s);
  }
  // 4! orders with 0 last; a fixed order would be a broken shuffle.
  EXPECT_EQ(orders.size(), 24u);
  // Totals of one or less give {0} and never an empty list, so a caller can always draw from the
  // result.
  for (int total : {1, 0, -3}) EXPECT_EQ(Brambel::GetSourceXacSuat(total), std::vector<int>{0}) << total;
}

TEST_F(BrambelTest, probabilityChecks) {
  // Over the shuffled source of 10, "below 3" holds 3 times in 10.
  std::vector<int> source = Brambel::GetSourceXacSuat(10);
  int hits = 0;
  for (int i = 0; i < 5000; ++i) hits += Brambel::CheckXacSuat(source, 3) ? 1 : 0;
  // The spread of the measured share is about 0.0065 (the root of 0.3 * 0.7 / 5000), so 0.03
  // leaves more than four times that.
  EXPECT_NEAR(hits / 5000.0, 0.3, 0.03);

  // Each source holds a single number, which makes the random draw certain and the index
  // predictable.
  struct Case {
    std::vector<int> source;
    std::vector<int> values;
    int index;
  };
  // The values act as rising upper bounds, and the result is the index of the first one greater
  // than the draw. For 4, 2 is too small and 5 fits: index 1. For 5, the bound 5 is not greater,
  // so 9 at index 2. With no fit, as for 9, or no bounds, the result is 0, the same as for the
  // first entry.
  const Case cases[] = {
      {{4}, {2, 5, 9}, 1}, {{0}, {2, 5, 9}, 0}, {{9}, {2, 5, 9}, 0}, {{5}, {2, 5, 9}, 2}, {{7}, {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Brambel::CheckXacSuat(c.source, c.values), c.index) << c.source[0];
  // An empty source has nothing to draw: the single chance fails and the list form falls back to
  // index 0.
  EXPECT_FALSE(Brambel::CheckXacSuat({}, 5));
  EXPECT_EQ(Brambel::CheckXacSuat(std::vector<int>{}, std::vector<int>{1}), 0);
}

TEST_F(BrambelTest, distinctRandomNumbersAreDrawnWhenWalked) {
  std::set<std::vector<int>> orders;
  for (int run = 0; run < 100; ++run) {
    // Three numbers from 0 up to but not including 3 use up the whole range, so each result must
    // be a permutation of 0, 1, 2.
    std::vector<int> v = Brambel::Random(3, 0, 3).ToList();
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2}));
    orders.insert(v);
  }
  EXPECT_GT(orders.size(), 1u);
  std::vector<int> wide = Brambel::Random(5, -10, 90).ToList();
  EXPECT_EQ(std::set<int>(wide.begin(), wide.end()).size(), 5u);
  for (int v : wide) EXPECT_TRUE(v >= -10 && v < 90) << v;

  // Too few numbers in the range: nothing happens until the sequence is walked.
  auto tooMany = Brambel::Random(4, 0, 3);
  // Creating the sequence must not log yet; the range check runs inside ToList below, where 4 > 3
  // - 0 ends it with an error and no numbers.
  EXPECT_FALSE(Logged("Lỗi rồi bạn ê!"));
  EXPECT_TRUE(tooMany.ToList().empty());
  EXPECT_TRUE(LoggedAt(Engine::LogLevel::Error, "Lỗi rồi bạn ê! count = 4 > max - min (3-0)"));
  EXPECT_TRUE(Brambel::Random(0, 0, 3).ToList().empty());
  EXPECT_TRUE(Brambel::Random(-2, 0, 3).ToList().empty());
}

// ---- touches, distances and small helpers ------------------------------------------------------

TEST_F(BrambelTest, touchOnACanvasObject) {
  Engine::GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("Target", canvas, {0, 0}, {200, 200});
  Engine::EventSystem* es = MakeEventSystem();
  Step();
  // The helper needs the raycaster of the canvas, so the registry is searched for one that reports
  // itself as UI.
  Engine::BaseRaycaster* ui = nullptr;
  for (auto* r : Engine::RaycasterRegistry::Get().all())
    if (r->isUI()) ui = r;
  ASSERT_NE(ui, nullptr);

  EXPECT_FALSE(Brambel::isMouseDownOnObjInCanvas(es, ui, "Target"));  // no touch
  Press({540, 960});
  EXPECT_TRUE(Brambel::isMouseDownOnObjInCanvas(es, ui, "Target"));
  EXPECT_TRUE(Logged("Hit Target"));
  // The press is still on Target, so asking for another name must fail.
  EXPECT_FALSE(Brambel::isMouseDownOnObjInCanvas(es, ui, "Other"));
  Release({540, 960});
  Press({40, 40});
  EXPECT_FALSE(Brambel::isMouseDownOnObjInCanvas(es, ui, "Target"));
}

TEST_F(BrambelTest, touchRayCastDownInThePlane) {
  using Zelvane::Physics2D::BoxCollider2D;
  // Size is the full extent and turn is in degrees about z. Near therefore covers x 250 to 350 and
  // y 580 to 620.
  auto box = [](const std::string& name, Engine::Vector3 pos, Engine::Vector2 size, float turn = 0) {
    Engine::GameObject* g = Engine::GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetEulerAngles({0, 0, turn});
    g->AddComponent<BoxCollider2D>()->size = size;
    return g;
  };
  box("Near", {300, 600, 0}, {100, 40});
  box("Far", {300, 200, 0}, {400, 40});
  // A 45-degree square of side 100 reaches 70.7 from its centre along x.
  box("Turned", {800, 500, 0}, {100, 100}, 45);
  Engine::GameObject* off = box("Off", {600, 1500, 0}, {50, 50});
  off->SetActive(false);

  struct Case {
    Engine::Vector2 touch;
    const char* name;
    bool hit;
  };
  // The ray runs towards smaller y and only its first hit counts. At x 450 it passes Near, which
  // ends at 350, and meets Far, which spans 100 to 500. At x 865 it is 65 from the turned square's
  // centre: inside 70.7, but outside the 50 an unturned square would reach.
  const Case cases[] = {
      {{300, 900}, "Near", true},    // the nearest box below wins
      {{300, 900}, "Far", false},
      {{450, 900}, "Far", true},     // beside the near box, the far one
      {{300, 610}, "Near", true},    // starting inside a box
      {{300, 100}, "Far", false},    // everything is above
      {{865, 900}, "Turned", true},  // within the turned square's corner reach
      {{880, 900}, "Turned", false},
      {{600, 1600}, "Off", false},   // inactive colliders are not hit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" at ") + std::to_string(c.touch.x));
    Press(c.touch);
    EXPECT_EQ(Brambel::isMouseDownOnObj(c.name), c.hit);
    Release(c.touch);
  }
  EXPECT_TRUE(Logged("Hit Near"));
  EXPECT_TRUE(Logged("(300, 900)"));
  // One frame after the last release no touch is left to read.
  Step();
  EXPECT_FALSE(Brambel::isMouseDownOnObj("Near"));  // no touch
}

TEST_F(BrambelTest, distancesChildrenAndEnumerations) {
  Engine::GameObject* a = Engine::GameObject::Create("A");
  Engine::GameObject* b = Engine::GameObject::Create("B");
  a->transform()->SetPosition({1, 2, 50});
  b->transform()->SetPosition({4, 6, -7});
  // The differences are 3 in x and 4 in y, giving 5; the 57 in z would change the result if it
  // counted.
  EXPECT_FLOAT_EQ(Brambel::Distance(a->transform(), b->transform()), 5);  // z left out
  // With a third argument the call asks whether the distance is within that limit, and the limit
  // itself still counts.
  EXPECT_TRUE(Brambel::Distance(a->transform(), b->transform(), 5.0f));
  EXPECT_FALSE(Brambel::Distance(a->transform(), b->transform(), 4.99f));
  EXPECT_FLOAT_EQ(Brambel::Distance(Engine::Vector2(0, 0), Engine::Vector2(-3, 4)), 5);
  EXPECT_FALSE(Brambel::Distance(Engine::Vector2(0, 0), Engine::Vector2(-3, 4), 1.0f));
  EXPECT_TRUE(Brambel::Distance(a->transform(), Engine::Vector2(1, 4.5f), 3.0f));
  EXPECT_TRUE(Logged("2.5"));
  // Only y is compared here, -2 to 3, and only x in the next line; the other axes differ to show
  // they are ignored.
  EXPECT_FLOAT_EQ(Brambel::DistanceVertical({0, -2, 0}, {9, 3, 1}), 5);
  EXPECT_FLOAT_EQ(Brambel::DistanceHorizontal({-2, 0, 0}, {3, 9, 1}), 5);

  for (int i = 0; i < 4; ++i) {
    Engine::GameObject* c = Engine::GameObject::Create("C" + std::to_string(i));
    c->transform()->SetParent(a->transform(), false);
    // C1 is switched off, which leaves three of the four children active.
    c->SetActive(i != 1);
  }
  // Active in itself counts, even under an inactive parent.
  a->SetActive(false);
  EXPECT_EQ(Brambel::ChildCountActive(a->transform()), 3);

  EXPECT_EQ(Brambel::GetEnumName(Shade::Mixed), "Mixed");
  // Case is ignored, but the whole name has to match: "Darker" begins with a valid name and still
  // gives nullopt.
  EXPECT_EQ(Brambel::ToEnum<Shade>("dARk"), Shade::Dark);
  EXPECT_EQ(Brambel::ToEnum<Shade>("Darker"), std::nullopt);
  auto pair = Brambel::CreateKeyValuePair(std::string("gold"), 12);
  EXPECT_EQ(pair.first, "gold");
  EXPECT_EQ(pair.second, 12);
}
