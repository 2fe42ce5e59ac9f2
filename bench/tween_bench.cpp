// Cost of one frame of tweens: 2 000 transform tweens running at once.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"

using namespace Engine;

namespace {

constexpr int kTweens = 2000;
constexpr double kFrame = 1.0 / 60.0;

// kind 0: world moves only; 1: a mix of moves, single-axis scales, rotations and anchored moves.
void Populate(int kind) {
  Tween::SetTweensCapacity(kTweens, 50);
  for (int i = 0; i < kTweens; ++i) {
    bool rect = kind == 1 && i % 4 == 3;
    Transform* t = GameObject::Create("t", rect)->transform();
    float f = static_cast<float>(i);
    if (kind == 0 || i % 4 == 0) DOMove(t, {f, 1, 0}, 1000).SetLoops(-1, LoopType::Yoyo);
    else if (i % 4 == 1) DOScaleY(t, 2, 1000).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
    else if (i % 4 == 2) DOLocalRotate(t, {0, 0, 90}, 1000).SetUpdate(true).SetLoops(-1, LoopType::Yoyo);
    else DOAnchorPosX(static_cast<RectTransform*>(t), 500, 1000).SetEase(Ease::InOutSine).SetLoops(-1);
  }
}

void BM_TweenManagerUpdate(benchmark::State& state) {
  Context ctx;
  Populate(static_cast<int>(state.range(0)));
  TweenManager& m = ctx.Get<TweenManager>();
  ctx.Step(kFrame);  // every tween has started
  for (auto _ : state) m.Update(kFrame, kFrame);
  if (m.PlayingCount() != kTweens) state.SkipWithError("tweens ended early");
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenManagerUpdate)->Arg(0)->Arg(1)->ArgNames({"mix"})->Unit(benchmark::kMicrosecond);

// The same inside a whole engine frame (empty scene otherwise), for scale.
void BM_EngineFrameWithTweens(benchmark::State& state) {
  Context ctx;
  Populate(0);
  ctx.Step(kFrame);
  for (auto _ : state) ctx.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_EngineFrameWithTweens)->Unit(benchmark::kMicrosecond);

// Creating and finishing tweens: 2 000 short tweens made, run out and dropped.
void BM_CreateAndFinish(benchmark::State& state) {
  Context ctx;
  std::vector<Transform*> ts;
  for (int i = 0; i < kTweens; ++i) ts.push_back(GameObject::Create("t")->transform());
  Tween::SetTweensCapacity(kTweens, 50);
  TweenManager& m = ctx.Get<TweenManager>();
  for (auto _ : state) {
    for (Transform* t : ts) DOLocalMoveX(t, 1, 0.0f);
    m.Update(kFrame, kFrame);
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_CreateAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
