// Screenshots from scripts and the app's hook, drawn offscreen when there is no window.
#include <filesystem>

#include "platform/runner/game_app.h"
#include "platform/runner/script_runner.h"
#include "tests/platform/render_fixture.h"

namespace {

using namespace Engine;
using RenderTesting::RenderTest;

// Runs the script runner's `shot` command on a one-camera scene and reads the PNG back, then
// checks that malformed or unwritable shots report failure and that the app's own hook writes a
// file too.
TEST_F(RenderTest, shotCommandWritesTheScreenToPng) {
  Screen::SetSize(48, 80);
  MakeCamera("cam", {0, 0, -10}, {0, 0, 0}, true, 5, Color::green());
  std::string file = (dataDir() / "shot.png").string();
  ScriptRunner runner(ctx());
  auto r = runner.RunText("wait 0.1\nshot \"" + file + "\"\n", "test");
  ASSERT_TRUE(r.ok) << r.error;
  Texture2D png;
  ASSERT_TRUE(png.LoadPng(file));
  EXPECT_EQ(png.width(), 48);
  EXPECT_EQ(png.height(), 80);
  // Nothing but the camera's background is in the scene, so any pixel inside 48x80 would do.
  EXPECT_TRUE(Near(png.GetPixel(10, 70), Color::green()));

  // No file name, a name that is not .png, and one name too many.
  for (const char* bad : {"shot", "shot picture.txt", "shot a.png b.png"}) {
    auto failed = runner.RunText(bad, "test");
    EXPECT_FALSE(failed.ok) << bad;
  }
  // The folder "missing" is never created, so the command parses but the write fails.
  auto unwritable = runner.RunText("shot " + (dataDir() / "missing" / "x.png").string(), "test");
  EXPECT_FALSE(unwritable.ok);
  EXPECT_NE(unwritable.error.find("could not write"), std::string::npos) << unwritable.error;
  EXPECT_TRUE(GameApp::Screenshot((dataDir() / "hook.png").string()));
  EXPECT_TRUE(std::filesystem::exists(dataDir() / "hook.png"));
}

}  // namespace
