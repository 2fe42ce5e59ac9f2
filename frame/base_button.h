#pragma once
// A scale punch and the click sound for a standard toolkit button on the same object.
#include "platform/engine/engine.h"

namespace Scripts {

class BaseButton : public Engine::Component {
 public:
  Engine::Event<> completedAnimCallback;
  float percentScale = 110;
  bool isAnimRun = false;
  bool isSound = true;

  template <class D>
  static void Describe(D& d) {
    d.Field("completedAnimCallback", &BaseButton::completedAnimCallback);
    d.Field("percentScale", &BaseButton::percentScale);
    d.Field("isAnimRun", &BaseButton::isAnimRun);
    d.Field("isSound", &BaseButton::isSound);
  }

 protected:
  void Start() override;

 private:
  void OnClick();
};

}  // namespace Scripts
