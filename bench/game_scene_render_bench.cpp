// One frame of the game scene with the tutorial room loaded, drawn offscreen by the software
// painter at the phone's half size and at full size.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "frame/manager.h"
#include "platform/device/screen.h"
#include "platform/render/render_service.h"
#include "platform/render/software_painter.h"
#include "platform/render/texture.h"
#include "platform/runner/game_app.h"

namespace {

using namespace Engine;

void RenderGameScene(benchmark::State& state, int w, int h) {
  AppOptions o;
  o.headless = true;
  o.inMemoryPrefs = true;
  o.seed = 3;
  o.width = w;
  o.height = h;
  // Faster than real time, the loader's wait for the first connectivity answer must not wait on
  // a real look-up: look-ups answer on the game's clock unless the caller chose otherwise.
  ::setenv("RR_HOST_LOOKUP", "found", 0);
  GameApp app(o);
  if (!app.Start()) {
    state.SkipWithError("the game did not start");
    return;
  }
  // A first start goes through the loader into the tutorial room by itself.
  bool loaded = app.context().RunUntil(
      [] {
        auto* m = Scripts::Manager::registered();
        return m && m->currentLevelObject;
      },
      30);
  if (!loaded) {
    state.SkipWithError("no room was loaded");
    app.Shutdown();
    return;
  }
  app.context().RunFor(2);
  Texture2D target(w, h);
  auto& rs = RenderService::Get();
  for (auto _ : state) {
    SoftwarePainter p(target);
    rs.RenderFrame(p);
    benchmark::DoNotOptimize(target.pixels().data());
  }
  state.counters["triangles"] = rs.lastStats().triangles;
  state.counters["renderers"] = rs.lastStats().renderers;
  app.Shutdown();
}

void BM_GameSceneWithRoom_540x960(benchmark::State& state) { RenderGameScene(state, 540, 960); }
void BM_GameSceneWithRoom_1080x1920(benchmark::State& state) { RenderGameScene(state, 1080, 1920); }
BENCHMARK(BM_GameSceneWithRoom_540x960)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameSceneWithRoom_1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace
