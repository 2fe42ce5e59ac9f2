// The script suites under tests/e2e/scripts, played by the script runner as the command line
// plays them: one start of the game per script, in order, on one data folder, so each begins
// where a player's last session ended. The scripts tap, drag and pinch through the real screens
// with the ad stand-ins serving as they do, and check with `audit` that no control lies under an
// ad. They are played on phones of several shapes and sizes, since the pinch, the ad slots and
// the layout all scale with the screen. The 540x960 run's pictures go to RR_FIRST_HOUR_DOCS when
// it is set (the README's first-hour pictures).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/screen.h"
#include "platform/engine/log.h"
#include "platform/runner/game_app.h"
#include "platform/web/host_lookup.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace Engine;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Phone {
  const char* size;
  bool docs;  // its pictures are the README's
};

class ScriptSuiteTest : public ::testing::TestWithParam<Phone> {
 protected:
  void SetUp() override { dir_ = TestSupport::MakeTempDir("rr-suite"); }
  void TearDown() override {
    Screen::SetSize(1080, 1920);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Plays one script as `room_renovation --headless --data-dir DATA --script FILE --seed 5
  // --size SIZE` would; the run's exit code, and the failing line in `error`.
  int Play(const std::string& name, const std::filesystem::path& shots, std::string& error) {
    std::string text = ReadAll(std::filesystem::path(RR_SOURCE_DIR) / "tests/e2e/scripts" / name);
    if (text.empty()) {
      error = "no script " + name;
      return -1;
    }
    for (size_t at; (at = text.find("@SHOTS@")) != std::string::npos;) text.replace(at, 7, shots.string());
    std::filesystem::path file = dir_ / name;
    std::ofstream(file) << text;
    std::string data = (dir_ / "data").string(), script = file.string();
    const char* argv[] = {"room_renovation", "--headless", "--data-dir", data.c_str(), "--script", script.c_str(),
                          "--seed", "5", "--size", GetParam().size};
    AppOptions o;
    if (!ParseAppOptions(static_cast<int>(std::size(argv)), const_cast<char**>(argv), o, error)) return -1;
    GameApp app(o);
    // An online phone whatever the machine: the connectivity check's look-ups succeed at once,
    // so the no-internet panel stays away and the run does not depend on the machine's network.
    Web::HostResolver::Get().UseStandIn([](const std::string&) {
      Web::LookupResult r;
      r.resolved = true;
      return r;
    });
    size_t cursor = LogCapture::Get().Count();
    if (!app.Start()) return -1;
    int rc = app.RunHeadless();
    for (const auto& line : LogCapture::Get().Since(cursor))
      if (line.text.find("Script failed") != std::string::npos) error = line.text;
    return rc;
  }

  std::filesystem::path dir_;
};

TEST_P(ScriptSuiteTest, theFirstHourFromAFreshStartThroughTheTutorialRoomsTheDailyFeaturesAndSettings) {
  std::filesystem::path shots = dir_ / "shots";
  if (const char* docs = std::getenv("RR_FIRST_HOUR_DOCS"); docs && *docs && GetParam().docs) shots = docs;
  std::filesystem::create_directories(shots);
  const char* scripts[] = {"1_first_start.txt", "2_room_by_hand.txt", "3_daily_and_minigame.txt", "4_settings.txt"};
  for (const char* name : scripts) {
    std::string error;
    ASSERT_EQ(Play(name, shots, error), 0) << GetParam().size << " " << name << ": " << error;
  }
  // Each script's pictures were taken.
  for (const char* picture : {"01-consent.png", "08-target-picture.png", "12-gift-bar.png", "19-site-complete.png",
                              "22-home-again.png"})
    EXPECT_TRUE(std::filesystem::exists(shots / picture)) << picture;
}

std::string PhoneName(const ::testing::TestParamInfo<Phone>& info) {
  std::string name = info.param.size;
  for (char& c : name)
    if (c == 'x') c = '_';
  return "At" + name;
}

// The desktop window, the headless default, a wider and a taller phone.
INSTANTIATE_TEST_SUITE_P(Phones, ScriptSuiteTest,
                         ::testing::Values(Phone{"540x960", true}, Phone{"1080x1920", false}, Phone{"1200x1600", false},
                                           Phone{"1080x2400", false}),
                         PhoneName);

}  // namespace
