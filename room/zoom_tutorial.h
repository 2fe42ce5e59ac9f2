#pragma once
// The two-hand pinch overlay of the tutorial room. Only what the room camera and the hub call is
// here so far; the overlay itself comes with the room tutorials.
#include "frame/singleton.h"

namespace Scripts::UI {

class ZoomTutorial : public Singleton<ZoomTutorial> {
 public:
  // The guide bubble's object, handed over by the hub when it creates the overlay.
  Engine::Ref<Engine::GameObject> guide;

  void ShowTutorial() {}
  bool HintShowing() const { return false; }
  void HideHand() {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<ZoomTutorial>::Awake();
  }
};

}  // namespace Scripts::UI
