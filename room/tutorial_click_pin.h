#pragma once
// The tapping hand over the next pin to tap in the tutorial room. Only what room play calls is
// here so far; the hand itself comes with the room tutorials.
#include <vector>

#include "frame/singleton.h"

namespace Scripts {

class Pin;

class TutorialClickPin : public Singleton<TutorialClickPin> {
 public:
  // The pins in the order the player is to tap them.
  std::vector<Engine::Ref<Pin>> pin;

  const std::vector<Engine::Ref<Pin>>& Pins() const { return pin; }
  bool HandShowing() const { return false; }
  void ShowHand() {}
  void HideHand() {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<TutorialClickPin>::Awake();
  }
};

}  // namespace Scripts
