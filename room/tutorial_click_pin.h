#pragma once
// The tapping hand over the next pin of the first room. Only what the screens call is here so
// far; room play fills it in.
#include "frame/singleton.h"

namespace Scripts {

class TutorialClickPin : public Singleton<TutorialClickPin> {
 public:
  void ShowHand() {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<TutorialClickPin>::Awake();
  }
};

}  // namespace Scripts
