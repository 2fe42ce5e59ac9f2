// Scripted play of the real game from a fresh install: the consent form answered by a tap,
// pictures of the form, the loading screen and the first room, and the failing lines' reports.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/render/texture.h"
#include "platform/runner/game_app.h"
#include "platform/web/host_lookup.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

class StartupScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TestSupport::MakeTempDir("rr-script"); }
  void TearDown() override {
    Screen::SetSize(1080, 1920);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Plays `script` as `room_renovation --headless --data-dir DIR --script FILE --seed 5
  // --size 540x960` would; the exit code.
  int Play(const std::string& script) {
    std::string file = (dir_ / "play.txt").string();
    std::ofstream(file) << script;
    const char* argv[] = {"room_renovation", "--headless", "--data-dir", dataDir().c_str(), "--script",
                          file.c_str(), "--seed", "5", "--size", "540x960"};
    AppOptions o;
    std::string error;
    EXPECT_TRUE(ParseAppOptions(static_cast<int>(std::size(argv)), const_cast<char**>(argv), o, error)) << error;
    GameApp app(o);
    // No network here: look-ups fail at once, so the run does not depend on the machine's.
    Web::HostResolver::Get().UseStandIn([](const std::string&) {
      Web::LookupResult r;
      r.error = "Temporary failure in name resolution";
      return r;
    });
    cursor_ = LogCapture::Get().Count();
    if (!app.Start()) return -1;
    return app.RunHeadless();
  }
  const std::string& dataDir() {
    data_ = (dir_ / "data").string();
    return data_;
  }
  std::string Shot(const char* name) const { return (dir_ / name).string(); }
  bool Logged(const std::string& text) const { return LogCapture::Get().Contains(text, cursor_); }

  // The picture's colour at a point of the 1080x1920 reference canvas.
  static Color PixelAt(const Texture2D& t, float x, float y) {
    return t.GetPixel(static_cast<int>(x * t.width() / 1080), static_cast<int>(y * t.height() / 1920));
  }
  static bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.06f && std::fabs(a.g - b.g) < 0.06f && std::fabs(a.b - b.b) < 0.06f;
  }

  std::filesystem::path dir_;
  std::string data_;
  size_t cursor_ = 0;
};

TEST_F(StartupScriptTest, aScriptAnswersConsentAndPicturesTheLoadingScreenAndTheFirstRoom) {
  std::string script =
      "# fresh install\n"
      "until \"Consent Form/Dialog/Consent\" 5\n"
      "shot " + Shot("consent.png") + "\n"
      "tap \"Consent Form/Dialog/Consent\"\n"
      "wait 1.5\n"
      "shot " + Shot("loading.png") + "\n"
      "wait 4\n"
      "log Active!\n"
      "until Canvas/LoadingScreen 5\n"
      "wait 2\n"
      "shot " + Shot("room.png") + "\n"
      "tap Canvas/SelectRoom/ChatBox/BtnSkip\n"
      "quit\n";
  ASSERT_EQ(Play(script), 0);
  EXPECT_FALSE(Logged("Script failed"));

  Texture2D consent, loading, room;
  ASSERT_TRUE(consent.LoadPng(Shot("consent.png")));
  ASSERT_TRUE(loading.LoadPng(Shot("loading.png")));
  ASSERT_TRUE(room.LoadPng(Shot("room.png")));
  EXPECT_EQ(loading.width(), 540);
  EXPECT_EQ(loading.height(), 960);
  const Color roof = Color(0xE7 / 255.0f, 0x6F / 255.0f, 0x51 / 255.0f, 1);
  // The form's white dialog over the dimmed loading screen, then the house of the loading screen,
  // then the room.
  EXPECT_TRUE(Near(PixelAt(consent, 540, 1000), Color::white()));
  EXPECT_TRUE(Near(PixelAt(loading, 540, 1110), roof));
  EXPECT_FALSE(Near(PixelAt(room, 540, 1110), roof));
  EXPECT_FALSE(Near(PixelAt(room, 540, 1000), Color::white()));
}

TEST_F(StartupScriptTest, aFailingLineStopsTheRunWithCodeOneAndNamesTheLine) {
  struct Case {
    std::string script;
    std::string named;  // in the report
  };
  const std::vector<Case> cases = {
      {"wait 0.2\ntap Canvas/Nowhere\nquit\n", "play.txt:2: tap Canvas/Nowhere: no object at \"Canvas/Nowhere\""},
      {"wait 0.2\n\ntap SceneLoader/LoadingScreen/Loading\n",
       "play.txt:3: tap SceneLoader/LoadingScreen/Loading: \"SceneLoader/LoadingScreen/Loading\" is not active"},
      {"log Active!\n", "play.txt:1: log Active!: \"Active!\" was not logged"},
      {"until Canvas/Home 1\n", "play.txt:1: until Canvas/Home 1: \"Canvas/Home\" did not become active within 1 s"},
      {"jump 3\n", "play.txt:1: jump 3: unknown command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Play(c.script), 1);
    EXPECT_TRUE(Logged(c.named)) << c.named;
  }
}
