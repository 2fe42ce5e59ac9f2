// The minigame's save file as the game reads it at start: the store's load, with the stream index
// and the progress decoder together. Beyond not crashing, leaking or hanging: a file that does not
// load is kept aside byte for byte, and a progress that loads saves and loads again to the same
// bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "minigame/minigame_data.h"
#include "minigame/save_load_system.h"
#include "platform/device/application.h"
#include "tools/fuzz/fuzz_world.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kKey = "MinigameData";

const fs::path& StoreFolder() {
  static const fs::path folder = [] {
    fs::path data = fs::temp_directory_path() / ("rr_fuzz_save_" + std::to_string(getpid()));
    Engine::Application::SetPersistentDataPath(data.string());
    fs::create_directories(data / "hollowby");
    return data / "hollowby";
  }();
  return folder;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The one file the load set aside, taken away so the next input starts from an empty folder.
std::vector<uint8_t> TakeAside() {
  for (const fs::directory_entry& entry : fs::directory_iterator(StoreFolder())) {
    if (entry.path().filename().string().starts_with(std::string(kKey) + ".wx.corrupt-")) {
      std::vector<uint8_t> bytes = ReadAll(entry.path());
      fs::remove(entry.path());
      return bytes;
    }
  }
  std::abort();  // the damaged file is gone
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::World();
  const fs::path file = StoreFolder() / (std::string(kKey) + ".wx");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::shared_ptr<Nolu::MinigameData> progress = Nolu::SaveLoadSystem::Load<Nolu::MinigameData>(kKey);
  if (!progress) {
    if (TakeAside() != std::vector<uint8_t>(data, data + size)) std::abort();
    Fuzz::ForgetLog();
    return 0;
  }
  Nolu::SaveLoadSystem::Save(*progress, kKey);
  std::vector<uint8_t> saved = ReadAll(file);
  std::shared_ptr<Nolu::MinigameData> again = Nolu::SaveLoadSystem::Load<Nolu::MinigameData>(kKey);
  if (!again || Nolu::ToNrbf(*again) != saved) std::abort();
  Fuzz::ForgetLog();
  return 0;
}
