/*
 * Shows a timed count and then loads the next scene, adding its real progress on top. Start
 * launches two independent routines: one cycles the label, the other drives the percentage and the
 * load.
 */
#include "frame/mirel_loading_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/scene/scene_manager.h"

namespace Mirel {

using namespace Engine;

void LoadingScene::Awake() { Application::SetTargetFrameRate(60); }

void LoadingScene::Start() {
  if (txtLoading) labelRoutine = StartCoroutine(LabelRoutine());
  StartCoroutine(LoadRoutine());
}

Routine LoadingScene::LabelRoutine() {
  // Padded to ten characters each, so the text length stays the same as the dots change.
  static const char* const kFrames[] = {"Loading   ", "Loading.  ", "Loading.. ", "Loading..."};
  for (int i = 0;; i = (i + 1) % 4) {
    if (txtLoading) txtLoading->SetText(kFrames[i]);
    co_await Seconds{0.1};
  }
}

void LoadingScene::Show(int percent, float fill) {
  if (txtProgress) txtProgress->SetText(std::to_string(percent) + "%");
  if (progress) progress->SetValue(fill);
}

Routine LoadingScene::LoadRoutine() {
  Show(0, 0);
  co_await Seconds{0.3};
  int f = 60 + Random::Range(0, 10000) % 20;
  // Offsets the count's length: f = 60 waits 0.8 s and counts for 1.8 s, f = 79 waits 0.04 s and
  // counts for 2.37 s. A larger range for f could make this negative.
  co_await Seconds{3.2 - 0.04 * f};
  for (int i = 0; i < f; ++i) {
    co_await Seconds{0.03};
    Show(i, i * 0.01f);
  }
  co_await Seconds{0.5};
  auto op = SceneManager::Get().LoadSceneAsync(1, LoadSceneMode::Single);
  while (op && !op->isDone()) {
    // Progress 0.9 maps to 60 points: with f = 60, progress 0.3 adds 20 and shows 80 %. The sum
    // can pass 100, hence the cap below.
    int n = Mathf::RoundToInt(op->progress() / 0.9f * 60);
    int shown = std::min(n + f, 100);
    Show(shown, std::min(shown / 100.0f, 1.0f));
    co_await NextFrame{};
  }
}

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::LoadingScene, "Mirel.LoadingScene")
