// The game's side of the interop checks: saves a sample progress through the store, or loads a
// file the .NET runtime wrote and compares it with the sample (then saves it again, for the
// runtime to check the round trip).
//   nrbf_interop_tool write <sample> <data dir>   -> <data dir>/hollowby/<sample>.wx
//   nrbf_interop_tool check <sample> <data dir>   <- <data dir>/hollowby/<sample>.wx
//                                                 -> <data dir>/hollowby/<sample>_again.wx
#include <cstdio>
#include <string>

#include "minigame/minigame_data.h"
#include "minigame/save_load_system.h"
#include "platform/device/application.h"
#include "tests/minigame/progress_samples.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: write|check <sample> <data dir>\n");
    return 2;
  }
  std::string mode = argv[1], sample = argv[2];
  std::shared_ptr<Nolu::MinigameData> expected = NoluTest::Scenario(sample);
  if (!expected || (mode != "write" && mode != "check")) {
    std::fprintf(stderr, "unknown mode or sample\n");
    return 2;
  }
  Engine::Application::SetPersistentDataPath(argv[3]);
  if (mode == "write") {
    Nolu::SaveLoadSystem::Save(*expected, sample);
    return Nolu::SaveLoadSystem::HasKey(sample) ? 0 : 1;
  }
  std::shared_ptr<Nolu::MinigameData> actual = Nolu::SaveLoadSystem::Load<Nolu::MinigameData>(sample);
  if (!actual) {
    std::fprintf(stderr, "the game could not read the runtime's %s file\n", sample.c_str());
    return 1;
  }
  std::vector<std::string> differences = NoluTest::Differences(*expected, *actual);
  for (const std::string& d : differences) std::fprintf(stderr, "%s\n", d.c_str());
  if (!differences.empty()) return 1;
  Nolu::SaveLoadSystem::Save(*actual, sample + "_again");
  std::printf("read the runtime's %s file: same progress\n", sample.c_str());
  return 0;
}
