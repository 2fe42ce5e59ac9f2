// Saving and loading the minigame's progress: a room of 6 sites with 20 items each. The file round
// trip includes the flush to disk that makes each save safe; the in-memory one is the format alone.
//
// Each figure is set beside what it is measured against, in the same run:
// - in memory, against the runtime's BinaryFormatter on the same graph (bench/dotnet, built when
//   mono and mcs are installed): target at least 10 times faster;
// - through the file, against the syncs alone (the same bytes written over a kept file, flushed,
//   traded for the old one, the folder flushed, and read back): target within 10 %. fresh_file_us
//   is the same done with a fresh file renamed over the old one, the way saves used to be made.
//   over_us is the median of the differences of pairs run back to back, over_syncs_% that over
//   the median of the syncs.
//
//   build/release/bench/bench_nrbf_save_load --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "minigame/minigame_data.h"
#include "minigame/save_load_system.h"
#include "platform/device/application.h"
#include "platform/engine/log.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Micros(Clock::time_point from) { return std::chrono::duration<double, std::micro>(Clock::now() - from).count(); }

// The runtime's figures, measured once per run; zero where mono or the program is missing.
struct MonoFigures {
  double memoryUs = 0;
  double fileUs = 0;
};

const MonoFigures& Mono() {
  static const MonoFigures figures = [] {
    MonoFigures f;
#if defined(RR_MONO) && defined(RR_DOTNET_BENCH)
    std::string dir = (fs::temp_directory_path() / "rr_bench_mono_XXXXXX").string();
    if (!mkdtemp(dir.data())) return f;
    std::string command = std::string(RR_MONO) + " " + RR_DOTNET_BENCH + " 200 " + dir;
    if (FILE* p = popen(command.c_str(), "r")) {
      char line[256];
      while (fgets(line, sizeof line, p)) {
        std::sscanf(line, "memory_us %lf", &f.memoryUs);
        std::sscanf(line, "file_us %lf", &f.fileUs);
      }
      pclose(p);
    }
    fs::remove_all(dir);
#endif
    return f;
  }();
  return figures;
}

// What both baselines end with: the folder flushed, as a save does, and the file read back.
void FlushFolderAndReadBack(const fs::path& dir, const fs::path& target, size_t size) {
  int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(folder);
  ::close(folder);
  std::vector<uint8_t> back(size);
  int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (::read(fd, back.data(), back.size()) != static_cast<ssize_t>(back.size())) std::abort();
  ::close(fd);
}

// The syncs a save and a load cannot do without, on `bytes`, with no encoding or decoding: the bytes
// written over a kept file and flushed, a name change in the folder (two names traded, as a save
// puts its file in place) and the folder flushed, and the file read back.
void SyncsOnly(const fs::path& dir, const std::vector<uint8_t>& bytes) {
  fs::path target = dir / "syncs.wx", spare = dir / "syncs.wx.tmp";
  int fd = ::open(spare.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::fsync(fd);
  ::close(fd);
  if (::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    ::rename(spare.c_str(), target.c_str());
  }
  FlushFolderAndReadBack(dir, target, bytes.size());
}

// The same through a fresh file renamed over the old one, for comparison: freeing the old file's
// blocks in the rename costs the journal a flush of its own.
void FreshFileSyncs(const fs::path& dir, const std::vector<uint8_t>& bytes) {
  fs::path target = dir / "fresh.wx", temp = dir / "fresh.wx.tmp";
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::fsync(fd);
  ::close(fd);
  ::rename(temp.c_str(), target.c_str());
  FlushFolderAndReadBack(dir, target, bytes.size());
}

void SaveAndLoadFile(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "rr_bench_save_XXXXXX").string();
  fs::path dir = mkdtemp(pattern.data());
  Engine::Application::SetPersistentDataPath(dir.string());
  Engine::LogCapture::Get().SetEcho(false);
  auto data = SixSitesOfTwentyItems();
  const std::vector<uint8_t> bytes = *Nolu::ToNrbf(*data);
  std::vector<double> ours, syncs, fresh, over;
  for (auto _ : state) {
    // Interleaved, each first in turn, so all see the same disk; the disk's own swings (its flushes
    // take from 1 to 20 ms here) cancel in the difference of each pair.
    double oursUs = 0, syncUs = 0;
    const size_t first = ours.size() % 3;
    for (size_t turn = 0; turn < 3; ++turn) {
      const size_t which = (first + turn) % 3;
      if (which == 0) {
        auto start = Clock::now();
        data->Save();
        auto loaded = Nolu::SaveLoadSystem::Load<Nolu::MinigameData>("MinigameData");
        if (!loaded) state.SkipWithError("the save did not load");
        benchmark::DoNotOptimize(loaded);
        oursUs = Micros(start);
      } else {
        state.PauseTiming();
        auto start = Clock::now();
        if (which == 1) {
          SyncsOnly(dir, bytes);
          syncUs = Micros(start);
        } else {
          FreshFileSyncs(dir, bytes);
          fresh.push_back(Micros(start));
        }
        state.ResumeTiming();
      }
    }
    ours.push_back(oursUs);
    syncs.push_back(syncUs);
    over.push_back(oursUs - syncUs);
  }
  const double us = Median(ours), syncUs = Median(syncs), overUs = Median(over);
  state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "hollowby" / "MinigameData.wx"));
  state.counters["ours_us"] = us;
  state.counters["syncs_us"] = syncUs;
  state.counters["over_us"] = overUs;
  state.counters["over_syncs_%"] = syncUs > 0 ? overUs / syncUs * 100 : 0;
  state.counters["fresh_file_us"] = Median(fresh);
  state.counters["target_over_%"] = 10;
  if (Mono().fileUs > 0) {
    state.counters["mono_us"] = Mono().fileUs;
    state.counters["x_faster"] = Mono().fileUs / us;
  }
  fs::remove_all(dir);
}
BENCHMARK(SaveAndLoadFile)->Unit(benchmark::kMicrosecond)->Iterations(150);

void EncodeAndDecodeInMemory(benchmark::State& state) {
  auto data = SixSitesOfTwentyItems();
  std::vector<double> ours;
  for (auto _ : state) {
    auto start = Clock::now();
    auto bytes = Nolu::ToNrbf(*data);
    auto loaded = Nolu::FromNrbf(*bytes, std::type_identity<Nolu::MinigameData>{});
    benchmark::DoNotOptimize(loaded);
    ours.push_back(Micros(start));
  }
  const double us = Median(ours);
  state.counters["ours_us"] = us;
  state.counters["target_x"] = 10;
  if (Mono().memoryUs > 0) {
    state.counters["mono_us"] = Mono().memoryUs;
    state.counters["x_faster"] = Mono().memoryUs / us;
  }
}
BENCHMARK(EncodeAndDecodeInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
