// The game logic of one frame while a room is played (headless, nothing drawn), on the heaviest
// room of the content: idle, and with a tap on the room every 15 frames. Each benchmark prints its
// median and 99th percentile frame with the ratio to the target (below 1 meets it) and how many
// times faster than real time the frames run.
//
// Under callgrind, `--toggle-collect=*MeasuredFrame*` counts the instructions of the measured frames only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/manager.h"
#include "frame/qc.h"
#include "room/room.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/runner/game_app.h"
#include "screens/daily_dates.h"
#include "screens/ui_controller.h"

namespace {

using namespace Engine;

constexpr double kStep = 1.0 / 60.0;
constexpr double kIdleTargetUs = 17;
constexpr double kTapP99TargetUs = 100;
constexpr int kTapEvery = 15;

size_t CountObjects(GameObject* g) {
  size_t n = 0;
  if (g)
    GameObject::VisitSubtree(g, true, [&](GameObject*) {
      ++n;
      return true;
    });
  return n;
}

// One game, started once per process: from the hub, a jump into the room of the list whose
// template has the most objects, which is then played.
struct RoomGame {
  std::filesystem::path dir;
  std::unique_ptr<GameApp> app;
  std::string error;
  int room = -1;
  size_t objects = 0;

  RoomGame() {
    dir = std::filesystem::temp_directory_path() / ("rr-room-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // No ads over the room: neither network fills.
    std::ofstream(dir / "sdk_settings.json") << R"({"mediation": {"fill": 0}, "second_network": {"fill": 0}})";
    // An online phone: without it the no-internet panel covers the room from level 2 here.
    ::setenv("RR_HOST_LOOKUP", "found", 0);
    AppOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    o.seed = 5;
    o.width = 540;
    o.height = 960;
    app = std::make_unique<GameApp>(o);
    if (!app->Start()) {
      error = "the game did not start";
      return;
    }
    PlayerPrefs::SetInt("PlayerData.Level", 3);
    PlayerPrefs::SetInt("PlayerData.Gold", 500);
    PlayerPrefs::SetString("PlayerData.DailyBonus", "{\"currentId\": 0, \"dateClaim\": \"" +
                                                        Scripts::UI::DailyDate::NowText() +
                                                        "\", \"isClaimed\": true, \"canSkip\": true}");
    Context& ctx = app->context();
    auto* hubReady = +[] {
      auto* hub = Scripts::UI::UIController::registered();
      return hub && hub->started();
    };
    if (!ctx.RunUntil(hubReady, 20)) {
      error = "the hub did not show";
      return;
    }
    auto* manager = Scripts::Manager::registered();
    QC* qc = GameObject::Create("Bench QC")->AddComponent<QC>();
    ctx.Step(kStep);
    for (int i = 0; i < manager->maxLevel; ++i) {
      Scripts::Level* level = manager->GetLevel(i);
      if (!level || !level->room) continue;
      bool wasBuilt = level->room.loaded();
      Scripts::Room* built = level->room.get();
      size_t n = built ? CountObjects(built->gameObject()) : 0;
      if (!wasBuilt) level->room.Unload();
      if (n > objects) {
        objects = n;
        room = i;
      }
    }
    if (room < 0 || !Enter(qc, room)) {
      if (error.empty()) error = "no room was entered";
      return;
    }
    Destroy(qc->gameObject());
    // Let the entrance settle: the room's own tweens and the hub's panels.
    ctx.RunFor(4);
  }

  bool Enter(QC* qc, int index) {
    auto* manager = Scripts::Manager::registered();
    Scripts::Level* level = manager->GetLevel(index);
    if (!qc->JumpToRoom(std::to_string(index))) {
      error = "the jump to room " + std::to_string(index) + " failed";
      return false;
    }
    Context& ctx = app->context();
    bool in = ctx.RunUntil([&] { return manager->currentRoom == level && !manager->loading() && manager->currentLevelObject; }, 20);
    if (!in) error = "room " + std::to_string(index) + " did not load";
    ctx.RunFor(2);
    return in;
  }

  ~RoomGame() {
    if (app) app->Shutdown();
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

RoomGame& Game() {
  static RoomGame game;
  return game;
}

// Kept out of line so callgrind can count these frames alone.
__attribute__((noinline)) void MeasuredFrame(Context& ctx) { ctx.Step(kStep); }

// One frame, timed into the benchmark and into `us` (microseconds).
void TimedFrame(benchmark::State& state, Context& ctx, std::vector<double>& us) {
  auto t0 = std::chrono::steady_clock::now();
  MeasuredFrame(ctx);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.SetIterationTime(s);
  us.push_back(s * 1e6);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void Report(benchmark::State& state, const std::vector<double>& us, double targetUs, bool p99) {
  RoomGame& g = Game();
  double median = Percentile(us, 0.5), top = Percentile(us, 0.99);
  double measured = p99 ? top : median;
  state.counters["room"] = g.room;
  state.counters["objects"] = static_cast<double>(g.objects);
  state.counters["median_us"] = median;
  state.counters["p99_us"] = top;
  state.counters["target_us"] = targetUs;
  state.counters["ratio"] = measured / targetUs;
  state.counters["x_realtime"] = median > 0 ? kStep * 1e6 / median : 0;
}

void BM_RoomFrameIdle(benchmark::State& state) {
  RoomGame& g = Game();
  if (!g.error.empty()) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  Context& ctx = g.app->context();
  std::vector<double> us;
  for (auto _ : state) TimedFrame(state, ctx, us);
  Report(state, us, kIdleTargetUs, false);
}
BENCHMARK(BM_RoomFrameIdle)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

// A press and, on the next frame, a release on the room every 15 frames, at points across the
// room view (the camera pans, zooms on double taps, and the room's objects are hit).
void BM_RoomFrameTapping(benchmark::State& state) {
  RoomGame& g = Game();
  if (!g.error.empty()) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  Context& ctx = g.app->context();
  InputSystem& input = ctx.Get<InputSystem>();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const Vector2 points[] = {{w * 0.5f, h * 0.5f}, {w * 0.3f, h * 0.45f}, {w * 0.7f, h * 0.55f}, {w * 0.5f, h * 0.4f}};
  std::vector<double> us;
  int frame = 0, tap = 0;
  for (auto _ : state) {
    int phase = frame % kTapEvery;
    Vector2 p = points[static_cast<size_t>(tap) % std::size(points)];
    if (phase == 0) input.FeedPointerDown(0, p);
    if (phase == 1) {
      input.FeedPointerUp(0, p);
      ++tap;
    }
    TimedFrame(state, ctx, us);
    ++frame;
  }
  Report(state, us, kTapP99TargetUs, true);
}
BENCHMARK(BM_RoomFrameTapping)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
