#pragma once
// A view of the minigame: where the camera rig stands and looks, its size, and the light.
#include "platform/engine/engine.h"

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

}  // namespace Nolu
