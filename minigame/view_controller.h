#pragma once
// Camera and light presets of the minigame: the camera rig and the directional light take a site's
// or a room's view, scaled for screens taller than 16:9.
#include "platform/engine/engine.h"

namespace Engine {
class Light;
}

namespace Nolu {

struct ViewSettings {
  Engine::Vector3 camCenter{0};
  Engine::Vector3 camCenterAngles{0};
  Engine::Vector3 camPivotAngles{0};
  Engine::Vector3 lightAngles{0};
  float camSize = 5;
  Engine::Color lightColor = Engine::Color::white();

  template <class D>
  static void Describe(D& d) {
    d.Field("camCenter", &ViewSettings::camCenter);
    d.Field("camCenterAngles", &ViewSettings::camCenterAngles);
    d.Field("camPivotAngles", &ViewSettings::camPivotAngles);
    d.Field("lightAngles", &ViewSettings::lightAngles);
    d.Field("camSize", &ViewSettings::camSize);
    d.Field("lightColor", &ViewSettings::lightColor);
  }
};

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
