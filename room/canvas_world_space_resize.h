#pragma once
// Fits a world-space canvas to its camera: its height always spans the camera's whole view.
#include "platform/engine/engine.h"
#include "platform/render/camera.h"

namespace Scripts {

class CanvasWorldSpaceResize : public Engine::Component {
 public:
  static constexpr float DefaultRatio = 0.5625f;
  float defaultCanvasHeight = 1920;
  float defaultCanvasWidth = 1080;
  // The canvas's camera (the main camera when unset).
  Engine::Ref<Engine::Camera> worldCamera;

  template <class D>
  static void Describe(D& d) {
    d.Field("worldCamera", &CanvasWorldSpaceResize::worldCamera);
  }

  void Resize();

 protected:
  void Awake() override { Resize(); }
};

}  // namespace Scripts
