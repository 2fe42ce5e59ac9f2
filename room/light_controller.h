#pragma once
// The game scene's lights, switched off together with the room cameras while the daily challenge
// is shown.
#include <vector>

#include "frame/singleton.h"
#include "platform/render/light.h"

namespace Scripts {

class LightController : public Singleton<LightController> {
 public:
  std::vector<Engine::Ref<Engine::Light>> lights;

  template <class D>
  static void Describe(D& d) {
    d.Field("lights", &LightController::lights);
  }

  void EnableLight(bool enable) {
    for (auto& l : lights)
      if (l) l->SetEnabled(enable);
  }

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<LightController>::Awake();
  }
};

}  // namespace Scripts
