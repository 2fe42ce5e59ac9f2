#pragma once
// The two-hand pinch overlay of the first room. Only what the screens call is here so far;
// room play fills it in.
#include "frame/singleton.h"

namespace Scripts::UI {

class ZoomTutorial : public Singleton<ZoomTutorial> {
 public:
  // The guide bubble's object, handed over by the hub when it creates the overlay.
  Engine::Ref<Engine::GameObject> guide;

  void ShowTutorial() {}
  void HideHand() {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<ZoomTutorial>::Awake();
  }
};

}  // namespace Scripts::UI
