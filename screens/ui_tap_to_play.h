#pragma once
// A pulsing tap-to-play label: it breathes between scale 1 and 1.1 while enabled.
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace Scripts::UI {

class UITapToPlay : public Engine::Component {
 public:
  Engine::TweenHandle tween;

  template <class D>
  static void Describe(D&) {}

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Scripts::UI
