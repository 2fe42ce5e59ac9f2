// The game's content is its own: every file builds, and the check names the one that does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/game_content.h"
#include "platform/device/application.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

class ContentCheck : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    previous_ = Engine::Application::contentPath();
    Engine::Application::SetContentPath(std::string(RR_SOURCE_DIR) + "/content");
  }
  void TearDown() override {
    Engine::Application::SetContentPath(previous_);
    EngineTest::TearDown();
  }
  static std::string Named(const std::vector<Engine::ContentProblem>& problems) {
    std::string out;
    for (const auto& p : problems) out += p.file + ": " + p.reason + "\n";
    return out;
  }
  std::string previous_;
};

TEST_F(ContentCheck, everyContentFileOfTheGameBuilds) {
  std::vector<Engine::ContentProblem> problems = Scripts::CheckGameContent();
  EXPECT_TRUE(problems.empty()) << Named(problems);
}

// A copy of the content with one fault in each kind of file: each is named, and nothing else.
TEST_F(ContentCheck, eachBrokenFileIsNamed) {
  fs::path copy = dataDir() / "content";
  fs::copy(std::string(RR_SOURCE_DIR) + "/content", copy, fs::copy_options::recursive);
  auto write = [&](const char* file, const std::string& text) { std::ofstream(copy / file, std::ios::trunc) << text; };
  // A room template cut short, the tutorial naming a component that does not exist, and the price
  // table gone.
  std::ifstream room(copy / "Resources/Rooms/Room3.json");
  std::string text((std::istreambuf_iterator<char>(room)), {});
  write("Resources/Rooms/Room3.json", text.substr(0, text.size() / 2));
  write("Resources/Rooms/Tutorial.json",
        R"({"name": "RoomTutorial", "components": [{"type": "_Scripts.NoSuchComponent"}]})");
  fs::remove(copy / "Resources/Level/level_price2.json");
  Engine::Application::SetContentPath(copy.string());

  std::vector<Engine::ContentProblem> problems = Scripts::CheckGameContent();
  std::vector<std::string> files;
  for (const auto& p : problems) files.push_back(p.file);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Resources/Level/level_price2.json", "Resources/Rooms/Room3.json",
                                             "Resources/Rooms/Tutorial.json"}))
      << Named(problems);
}

}  // namespace
