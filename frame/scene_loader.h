#pragma once
// Loading and unloading scenes behind the loading bar; the one singleton kept for the whole run.
#include <functional>
#include <string>

#include "frame/loading_screen.h"
#include "platform/scene/scene_manager.h"
#include "frame/singleton.h"

namespace Scripts {

class SceneLoader : public Singleton<SceneLoader> {
 public:
  Engine::Ref<LoadingScreen> loadingScreen;

  template <class D>
  static void Describe(D& d) {
    d.Field("loadingScreen", &SceneLoader::loadingScreen);
    d.Method("LoadScene", &SceneLoader::LoadScene);
  }

  LoadingScreen* GetLoadingScreen() const { return loadingScreen.get(); }

  // What a finished scene unload runs to let go of the assets nothing uses any more.
  std::function<int()> releaseUnusedAssets = [] { return Engine::Resources::UnloadUnusedAssets(); };

  // Replaces the loaded scenes with `sceneName`; returns at once.
  void LoadScene(const std::string& sceneName);
  // Loads on top: `callback` once the scene is ready to activate, `onDone` 1 s later.
  void LoadSceneAdditive(const std::string& sceneName, std::function<void()> callback, std::function<void()> onDone);
  // `onSceneUnload` at once, `onSceneUnloaded` 1 s later and never before the scene is gone.
  void UnLoadSceneAdditive(const std::string& sceneName, std::function<void()> onSceneUnload,
                           std::function<void()> onSceneUnloaded);

 protected:
  void Awake() override;

 private:
  Engine::Routine LoadRoutine(std::shared_ptr<Engine::SceneLoadOperation> op);
  Engine::Routine AdditiveRoutine(std::shared_ptr<Engine::SceneLoadOperation> op, std::function<void()> callback,
                                  std::function<void()> onDone);
  bool unloadHookRegistered_ = false;
};

// Loads the game scene by name as soon as it starts.
class Loading : public Engine::Component {
 protected:
  void Start() override;
};

// Asks for 60 frames per second.
class TargetFrameRate : public Engine::Component {
 protected:
  void Start() override;
};

}  // namespace Scripts
