#pragma once
// The room cameras: fitted to each room at load.
#include "frame/singleton.h"

namespace Scripts {

class CameraController : public Singleton<CameraController> {
 public:
  void Init() {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<CameraController>::Awake();
  }
};

}  // namespace Scripts
