// One frame of a grid item's drag in which the finger reaches a new cell: the area lookup, the
// nearest-free-cell search with its quarter-turn try, and the snap move, on areas with every
// other cell taken. Prints the median frame and its ratio to the target (below 1 meets it); the
// frame should grow with the item's footprint, not with the area.
//
// Under callgrind, `--toggle-collect=*DragFrameStep*` counts the instructions of the measured frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "minigame/game_config.h"
#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "room/free_room.h"

using namespace Engine;

namespace {

constexpr int kAreaLayer = 15;
constexpr double kTargetUs = 100;

// Kept out of line so callgrind can count these frames alone.
__attribute__((noinline)) void DragFrameStep(Context& ctx) { ctx.Step(1.0 / 60.0); }
constexpr int kObstacleLayer = 12;

void BM_DragToNewCell(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  ContextOptions options;
  options.seed = 1;
  Context ctx(options);
  Screen::SetSize(540, 960);
  const float u = 0.1f;
  const float side = u * static_cast<float>(cells);

  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 10, 0});
  cam->transform()->SetEulerAngles({90, 0, 0});
  Camera* camera = cam->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = side;

  auto config = std::make_shared<Nolu::GameConfig>();
  config->areaLM = 1 << kAreaLayer;
  config->obstableLM = 1 << kObstacleLayer;
  config->clickLM = 1 << kObstacleLayer;
  auto* host = GameObject::Create("RoomConfig")->AddComponent<Scripts::FreeRoom::RoomConfig>();
  host->gameConfig = config;
  host->currentSiteUnitLength = u;
  host->canPlay = true;
  GameObject::Create("ClickCheck")->AddComponent<Scripts::FreeRoom::ClickCheck>();

  GameObject* areaObject = GameObject::Create("Floor");
  areaObject->SetActive(false);
  areaObject->SetLayer(kAreaLayer);
  areaObject->AddComponent<Scripts::FreeRoom::Area>()->size = {cells, cells};
  areaObject->SetActive(true);
  // Every other cell taken, like a busy shelf.
  float low = -side / 2 + u / 2;
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      if ((i + j) % 2 == 0) continue;
      GameObject* b = GameObject::Create("Blocker");
      b->SetLayer(kObstacleLayer);
      b->transform()->SetPosition({low + u * static_cast<float>(i), 0.05f, low + u * static_cast<float>(j)});
      b->AddComponent<BoxCollider>()->SetSize({u * 0.9f, 0.1f, u * 0.9f});
    }

  GameObject* item = GameObject::Create("Bench");
  item->SetActive(false);
  item->SetLayer(kObstacleLayer);
  item->transform()->SetPosition({0, 0.05f, -side});
  item->AddComponent<BoxCollider>()->SetSize({u, 0.1f, u});
  GameObject* graphics = GameObject::Create("Graphics");
  graphics->transform()->SetParent(item->transform(), false);
  graphics->AddComponent<MeshFilter>();
  auto* renderer = graphics->AddComponent<MeshRenderer>();
  auto* d = item->AddComponent<Scripts::FreeRoom::Draggable>();
  d->originSize = {1, 2};
  d->stats.sizeId = {1, 2};
  d->abilities = {Nolu::EPlace::Lie};
  d->graphics.Reset(graphics->transform());
  d->meshRenderer.Reset(renderer);
  item->SetActive(true);
  ctx.Step(1.0 / 60.0);  // the item's first frame puts it away
  item->SetActive(true);

  auto screen = [camera](Vector3 w) {
    Vector3 p = camera->WorldToScreenPoint(w);
    return Vector2(p.x, p.y);
  };
  InputSystem& input = ctx.Get<InputSystem>();
  Vector3 start{0, 0, -side};
  input.FeedPointerDown(0, screen(start));
  ctx.Step(1.0 / 60.0);
  input.FeedPointerMove(0, screen(start + Vector3(0.1f, 0, 0)));
  ctx.Step(1.0 / 60.0);
  Vector3 a{0.02f, 0, 0.02f}, b{0.02f + u, 0, 0.02f};
  bool flip = false;
  if (!d->drag) state.SkipWithError("the item was not picked up");
  std::vector<double> us;
  int moves = 0;
  for (auto _ : state) {
    input.FeedPointerMove(0, screen(flip ? a : b));
    flip = !flip;
    Vector2 before = d->oldClosestId;
    auto t0 = std::chrono::steady_clock::now();
    DragFrameStep(ctx);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    us.push_back(s * 1e6);
    if (d->oldClosestId != before) ++moves;
  }
  benchmark::DoNotOptimize(d->scanStats.posId);
  if (moves != static_cast<int>(us.size())) state.SkipWithError("a frame did not reach a new cell");
  std::sort(us.begin(), us.end());
  double median = us.empty() ? 0 : us[us.size() / 2];
  state.counters["cells"] = cells * cells;
  state.counters["median_us"] = median;
  state.counters["target_us"] = kTargetUs;
  state.counters["ratio"] = median / kTargetUs;
  input.FeedPointerUp(0, screen(a));
  ctx.Step(1.0 / 60.0);
}
BENCHMARK(BM_DragToNewCell)->Arg(8)->Arg(32)->Arg(128)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
