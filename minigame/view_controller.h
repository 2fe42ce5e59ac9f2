#pragma once
// Camera and light presets of the minigame: the camera rig and the directional light take a site's
// or a room's view, scaled for screens taller than 16:9.
#include "minigame/view_settings.h"
#include "platform/engine/engine.h"

namespace Engine {
class Light;
}

namespace Nolu {

class ViewController : public Engine::Component {
 public:
  ViewSettings defaultSettings;
  Engine::Ref<Engine::Transform> camCenter;
  Engine::Ref<Engine::Transform> camPivot;
  Engine::Ref<Engine::Light> directionLight;
  float camOutputSize = 0;
  float camRatio = 1;
  ViewSettings currentSettings;

  template <class D>
  static void Describe(D& d) {
    d.Field("defaultSettings", &ViewController::defaultSettings);
    d.Field("camCenter", &ViewController::camCenter);
    d.Field("camPivot", &ViewController::camPivot);
    d.Field("directionLight", &ViewController::directionLight);
    d.Method("LoadDefaultSettings", &ViewController::LoadDefaultSettings);
  }

  void SetVisual(const ViewSettings& settings);
  void LoadDefaultSettings() { SetVisual(defaultSettings); }

 protected:
  void Awake() override;
};

}  // namespace Nolu
