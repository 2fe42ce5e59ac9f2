// One offscreen frame of each main screen of the game, drawn by the software painter, at the
// phone's half size (540x960, target 4 ms) and at full size (1080x1920, target 16 ms). Each screen
// is drawn by the reference path and then by the fast path on the same game state, so the two
// stand side by side in one run.
//   vs_target:  the frame time over the target (below 1 meets it)
//   speedup:    the reference path's frame time over this one (fast path only)
//   threads:    threads the fast path shares its rows with (RR_PAINT_THREADS sets them)
// With RR_BENCH_SHOTS set to a folder, the last frame of each is written there as a PNG.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>

#include "bench/screen_driver.h"
#include "platform/render/render_service.h"
#include "platform/render/software_painter.h"
#include "platform/render/texture.h"

namespace {

using namespace Engine;
using BenchScreens::Driver;
using BenchScreens::Screen;

// The game state of the screen last asked for; the next screen starts a new game.
struct Current {
  std::tuple<Screen, int, int> key{Screen::Home, 0, 0};
  std::unique_ptr<Driver> driver;
  bool ok = false;
};
Current& Shared() {
  static Current c;
  return c;
}
Driver* Open(Screen s, int w, int h, std::string& error) {
  Current& c = Shared();
  auto key = std::make_tuple(s, w, h);
  if (!c.driver || c.key != key) {
    c.driver.reset();
    c.driver = std::make_unique<Driver>();
    c.key = key;
    c.ok = c.driver->Open(s, w, h);
  }
  error = c.driver->error();
  return c.ok ? c.driver.get() : nullptr;
}

// Reference frame times (seconds) by screen and size, for the fast path's speedup.
std::map<std::tuple<Screen, int, int>, double>& ReferenceTimes() {
  static std::map<std::tuple<Screen, int, int>, double> m;
  return m;
}

void PaintScreen(benchmark::State& state, const std::string& name, Screen s, int w, int h, SoftwarePainter::Path path) {
  std::string error;
  Driver* d = Open(s, w, h, error);
  if (!d) {
    state.SkipWithError(("the screen could not be reached: " + error).c_str());
    return;
  }
  Texture2D target(w, h);
  auto& rs = RenderService::Get();
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    SoftwarePainter p(target, path);
    rs.RenderFrame(p);
    benchmark::DoNotOptimize(target.pixels().data());
  }
  double perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                    static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  const double targetSeconds = w <= 540 ? 0.004 : 0.016;
  state.counters["vs_target"] = perFrame / targetSeconds;
  auto key = std::make_tuple(s, w, h);
  if (path == SoftwarePainter::Path::Reference) {
    ReferenceTimes()[key] = perFrame;
  } else if (auto it = ReferenceTimes().find(key); it != ReferenceTimes().end()) {
    state.counters["speedup"] = it->second / perFrame;
  }
  state.counters["triangles"] = rs.lastStats().triangles;
  if (path == SoftwarePainter::Path::Fast) state.counters["threads"] = SoftwarePainter::threads();
  if (const char* dir = std::getenv("RR_BENCH_SHOTS")) {
    std::filesystem::create_directories(dir);
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '_');
    target.SavePng((std::filesystem::path(dir) / (file + ".png")).string());
  }
}

const bool g_registered = [] {
  const Screen screens[] = {Screen::Home,       Screen::RoomSelection,  Screen::TargetWithStory,
                            Screen::Room,       Screen::End,            Screen::DailyBonus,
                            Screen::DailyChallenge, Screen::MinigameSite, Screen::Settings};
  const std::pair<int, int> sizes[] = {{540, 960}, {1080, 1920}};
  for (Screen s : screens)
    for (auto [w, h] : sizes)
      for (auto path : {SoftwarePainter::Path::Reference, SoftwarePainter::Path::Fast}) {
        std::string name = std::string("Paint/") + BenchScreens::Name(s) + "/" + std::to_string(w) + "x" +
                           std::to_string(h) + (path == SoftwarePainter::Path::Fast ? "/fast" : "/reference");
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) { PaintScreen(st, name, s, w, h, path); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // RR_PAINT_THREADS: threads for the fast path (default: as suits the machine).
  if (const char* n = std::getenv("RR_PAINT_THREADS")) Engine::SoftwarePainter::SetThreads(std::atoi(n));
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // The last game goes before the engine's own statics do.
  Shared().driver.reset();
  benchmark::Shutdown();
  return 0;
}
