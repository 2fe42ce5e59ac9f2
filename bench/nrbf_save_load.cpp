// Saving and loading the minigame's progress: a room of 6 sites with 20 items each. The file round
// trip includes the flush to disk that makes each save safe; the in-memory one is the format alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "minigame/minigame_data.h"
#include "minigame/save_load_system.h"
#include "platform/device/application.h"
#include "platform/engine/log.h"

namespace {

std::shared_ptr<Nolu::MinigameData> SixSitesOfTwentyItems() {
  auto data = std::make_shared<Nolu::MinigameData>();
  Nolu::RoomData& room = *data->currentPlayRoomData;
  for (int s = 0; s < 6; ++s) {
    auto site = std::make_shared<Nolu::SiteData>("site_" + std::to_string(s));
    site->currentSize = {4, 4};
    site->completed = true;
    for (int d = 0; d < 2; ++d) site->drawersDatas.Add(std::make_shared<Nolu::DrawersData>());
    for (int i = 0; i < 20; ++i) {
      auto item = std::make_shared<Nolu::ItemData>("item_" + std::to_string(s) + "_" + std::to_string(i));
      item->currentSize = {1 + i % 3, 1 + i % 2};
      item->worldPos = {0.25f * static_cast<float>(i), 0.5f, -0.1f * static_cast<float>(s)};
      item->angles = {0.0f, 90.0f * static_cast<float>(i % 4), 0.0f};
      item->selfRotated = i % 2 == 1;
      item->placeStatus = static_cast<Nolu::EPlace>(i % 6);
      site->AddItemData(item);
    }
    room.PlayNewSite(site);
  }
  return data;
}

void SaveAndLoadFile(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "rr_bench_save_XXXXXX").string();
  std::filesystem::path dir = mkdtemp(pattern.data());
  Engine::Application::SetPersistentDataPath(dir.string());
  Engine::LogCapture::Get().SetEcho(false);
  auto data = SixSitesOfTwentyItems();
  for (auto _ : state) {
    data->Save();
    auto loaded = Nolu::SaveLoadSystem::Load<Nolu::MinigameData>("MinigameData");
    if (!loaded) state.SkipWithError("the save did not load");
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir / "hollowby" / "MinigameData.wx"));
  std::filesystem::remove_all(dir);
}
BENCHMARK(SaveAndLoadFile)->Unit(benchmark::kMicrosecond);

void EncodeAndDecodeInMemory(benchmark::State& state) {
  auto data = SixSitesOfTwentyItems();
  for (auto _ : state) {
    auto bytes = Engine::Nrbf::Write(Nolu::ToNrbfGraph(*data));
    auto graph = Engine::Nrbf::Read(*bytes);
    auto loaded = Nolu::FromNrbfGraph(*graph, std::type_identity<Nolu::MinigameData>{});
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(EncodeAndDecodeInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
