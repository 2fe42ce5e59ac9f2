// One engine frame with many components, routines and tweens, at the fixed 1/60 s step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

using namespace Engine;

namespace {

class Ticker : public Component {
 public:
  int updates = 0;
  int resumed = 0;
  Routine Loop() {
    while (true) {
      co_await NextFrame{};
      ++resumed;
      co_await Seconds{0.05};
      ++resumed;
    }
  }

 protected:
  void Start() override { StartCoroutine(Loop()); }
  void Update() override { ++updates; }
};

// 10 000 components (on 1 000 objects) each with a running routine, plus 2 000 endless tweens.
void BM_EngineFrame(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  const int tweens = static_cast<int>(state.range(1));
  ContextOptions options;
  options.seed = 1;
  Context ctx(options);
  std::vector<GameObject*> objects;
  for (int i = 0; i < components / 10; ++i) {
    GameObject* g = GameObject::Create("Object");
    for (int k = 0; k < 10; ++k) g->AddComponent<Ticker>();
    objects.push_back(g);
  }
  for (int i = 0; i < tweens; ++i) {
    Transform* t = objects[static_cast<size_t>(i) % objects.size()]->transform();
    DOLocalMove(t, Vector3(static_cast<float>(i % 7), 1, 0), 1.0f).SetLoops(-1, LoopType::Yoyo);
  }
  ctx.Step(1.0 / 60.0);  // starts and first routine steps
  for (auto _ : state) ctx.Step(1.0 / 60.0);
  state.counters["components"] = components;
  state.counters["routines"] = static_cast<double>(ctx.liveRoutineCount());
  state.counters["tweens"] = tweens;
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Args({10000, 2000})->Args({1000, 200})->Unit(benchmark::kMicrosecond);
