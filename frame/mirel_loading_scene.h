#pragma once
// The older frame's loading screen for the scene of build index 1: a cycling "Loading" label, a
// fake count to 60-79 % and then the real progress.
#include "platform/engine/engine.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace Mirel {

class LoadingScene : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> txtLoading;
  Engine::Ref<Engine::Text> txtProgress;
  Engine::Ref<Engine::Slider> progress;
  Engine::RoutineHandle labelRoutine;

  template <class D>
  static void Describe(D& d) {
    d.Field("txtLoading", &LoadingScene::txtLoading);
    d.Field("txtProgress", &LoadingScene::txtProgress);
    d.Field("progress", &LoadingScene::progress);
  }

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::Routine LabelRoutine();
  Engine::Routine LoadRoutine();
  void Show(int percent, float fill);
};

}  // namespace Mirel
