/*
 * Changes scenes asynchronously while a loading screen covers the wait. Both kinds of load hold
 * activation back until progress reaches 0.9, then let the scene in: the full load from its
 * coroutine, the additive one from a delayed call. An unload reports back once a second has passed
 * and the operation is done.
 */
#include "frame/scene_loader.h"

#include "platform/device/screen.h"
#include "platform/scene/scene_manager.h"

namespace Scripts {

using namespace Engine;

void SceneLoader::Awake() {
  // Set before the base Awake, so the flag is in place when that runs. LoadRoutine runs on this
  // object, which has to survive the Single load that replaces the scenes.
  KeepAlive(true);
  Singleton<SceneLoader>::Awake();
}

void SceneLoader::LoadScene(const std::string& sceneName) {
  auto op = SceneManager::Get().LoadSceneAsync(sceneName, LoadSceneMode::Single);
  // Leaves before the loading screen is shown, since no routine would start to hide it again.
  if (!op) return;
  op->allowSceneActivation = false;
  if (loadingScreen) loadingScreen->Show();
  StartCoroutine(LoadRoutine(op));
}

Routine SceneLoader::LoadRoutine(std::shared_ptr<SceneLoadOperation> op) {
  // Checked on wall-clock seconds: the first look comes a second after the start.
  do {
    // If progress reaches 0.9 after 2.3 s, the look at 3 s sees it, and the screen hides at about
    // 3.5 s.
    co_await RealSeconds{1.0};
  } while (op->progress() < 0.9f);
  op->allowSceneActivation = true;
  co_await RealSeconds{0.5};
  if (loadingScreen) loadingScreen->Hide();
}

void SceneLoader::LoadSceneAdditive(const std::string& sceneName, std::function<void()> callback,
                                    std::function<void()> onDone) {
  auto op = SceneManager::Get().LoadSceneAsync(sceneName, LoadSceneMode::Additive);
  if (!op) return;
  op->allowSceneActivation = false;
  if (loadingScreen) loadingScreen->Show();
  StartCoroutine(AdditiveRoutine(op, std::move(callback), std::move(onDone)));
}

Routine SceneLoader::AdditiveRoutine(std::shared_ptr<SceneLoadOperation> op, std::function<void()> callback,
                                     std::function<void()> onDone) {
  auto ready = [op] { return op->progress() >= 0.9f; };
  co_await Until{ready};
  // Runs while the new scene is still held back, a second before it may activate.
  if (callback) callback();
  Ref<SceneLoader> self(this);
  // The operation is captured by shared pointer, so activation and onDone still happen if the
  // loader is gone; only the hiding is skipped.
  Tween::DelayedCall(1.0f, [self, op, onDone] {
    op->allowSceneActivation = true;
    if (self && self->loadingScreen) self->loadingScreen->Hide();
    if (onDone) onDone();
  });
}

void SceneLoader::UnLoadSceneAdditive(const std::string& sceneName, std::function<void()> onSceneUnload,
                                      std::function<void()> onSceneUnloaded) {
  if (loadingScreen) loadingScreen->Show();
  auto op = SceneManager::Get().UnloadSceneAsync(sceneName);
  if (!unloadHookRegistered_) {
    // Once per run, so that every later unload releases the unused assets once.
    unloadHookRegistered_ = true;
    Ref<SceneLoader> self(this);
    SceneManager::Get().AddSceneUnloaded([self](const std::string&, int) {
      if (self && self->releaseUnusedAssets) self->releaseUnusedAssets();
      else Resources::UnloadUnusedAssets();
    });
  }
  if (onSceneUnload) onSceneUnload();
  Ref<SceneLoader> self(this);
  Tween::DelayedCall(1.0f, [self, op, onSceneUnloaded] {
    auto finish = [self, onSceneUnloaded] {
      if (self && self->loadingScreen) self->loadingScreen->Hide();
      if (onSceneUnloaded) onSceneUnloaded();
    };
    // The second may pass before the unload has finished: report only once the scene is gone.
    if (!op || op->isDone()) {
      finish();
    } else {
      // Keeps a handler that was already set and calls it first; a plain assignment would drop it.
      auto earlier = std::move(op->completed);
      op->completed = [earlier, finish] {
        if (earlier) earlier();
        finish();
      };
    }
  });
}

void Loading::Start() { SceneLoader::instance()->LoadScene("GamePlayScreen"); }

void TargetFrameRate::Start() { Application::SetTargetFrameRate(60); }

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::SceneLoader, "_Scripts.SceneLoader")
ENGINE_REGISTER_COMPONENT(Scripts::Loading, "Loading")
ENGINE_REGISTER_COMPONENT(Scripts::TargetFrameRate, "TargetFrameRate")
