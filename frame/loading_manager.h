#pragma once
// The first scene's loader: it starts both advertising SDKs, loads the game scene (build index 1)
// with its activation held behind a percentage, a bar and a "Loading" label, waits for the
// start-up services, may show the app-open advertisement at launch, and then lets the game scene
// in. Its LoadScene is bound in the scene to the end of the consent step; no code calls it.
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/scene/scene_manager.h"

namespace Engine {
class Text;
class Slider;
class Image;
}  // namespace Engine

class LoadingManager : public Engine::Component {
 public:
  // The first one created; a later one removes itself.
  static inline Engine::Ref<LoadingManager> instance;

  Engine::Ref<Engine::Text> txtLoading;
  Engine::Ref<Engine::Text> txtProgress;
  Engine::Ref<Engine::Slider> progress;
  Engine::Ref<Engine::Image> progessValue;
  Engine::RoutineHandle CoroutineTextLoading;

  // The end of the opening phase, drawn once per load in [0.08, 0.58].
  float process0 = 0;

  // Waits of 0.01 s for the app-open request before giving up.
  static constexpr int kAppOpenWaits = 600;
  static constexpr const char* kAppOpenPlacement = "opengame_aoa";

  template <class D>
  static void Describe(D& d) {
    d.Field("txtLoading", &LoadingManager::txtLoading);
    d.Field("txtProgress", &LoadingManager::txtProgress);
    d.Field("progress", &LoadingManager::progress);
    d.Field("progessValue", &LoadingManager::progessValue);
    d.Method("LoadScene", &LoadingManager::LoadScene);
  }

  // Starts the SDKs, the label and the load of build index 1. Runs once.
  void LoadScene();
  Engine::Routine TextLoading();
  Engine::Routine LoadAsyncGame(int scene);

  // "{0:0.}%" of value × 100: whole percents, halves away from zero.
  static std::string PercentText(float value);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Show(float bar, float fill, const std::string& text);

  bool loadStarted_ = false;
  std::shared_ptr<Engine::SceneLoadOperation> load_;
};
