#pragma once
// The room cameras of the game scene: fitted to each room at load, zoomed to a point (a delivery
// box dropping in) and back, reset, and switched off while the daily challenge is shown.
#include <functional>
#include <vector>

#include "frame/singleton.h"

namespace Scripts {

class CameraMovement;

class CameraController : public Singleton<CameraController> {
 public:
  std::vector<Engine::Ref<CameraMovement>> listCamera;
  Engine::Ref<CameraMovement> tutCam;

  template <class D>
  static void Describe(D& d) {
    d.Field("listCamera", &CameraController::listCamera);
  }

  void Init();
  void ZoomCameraToDefault(std::function<void()> callback);
  void ZoomCameraToTarget(float zoom, Engine::Vector3 target);
  void ResetCamera();
  void EnableCamera(bool enable);

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<CameraController>::Awake();
  }
};

}  // namespace Scripts
