#pragma once
// Makes an element pulse in scale while it is enabled (game time).
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace Nolu {

class LoopAnim : public Engine::Component {
 public:
  float delay = 0.3f;
  Engine::Vector3 originSize{1, 1, 1};
  float toRatio = 1.1f;
  float startDuration = 0.25f;
  float endDuration = 0.38f;
  Engine::Ease startEase = Engine::Ease::Linear;  // Unset: the curve startAC
  Engine::Ease endEase = Engine::Ease::Linear;    // Unset: the curve endAC
  Engine::AnimationCurve startAC;
  Engine::AnimationCurve endAC;
  bool loopX = true;
  bool loopY = true;
  Engine::Vector3 toSize{1, 1, 1};
  Engine::TweenHandle tweener;

  // The editor's step when the settings change: start when the element's appear has finished, and
  // take the current scale as the rest scale.
  void OnValidate();

  template <class D>
  static void Describe(D& d) {
    d.Field("delay", &LoopAnim::delay);
    d.Field("originSize", &LoopAnim::originSize);
    d.Field("toRatio", &LoopAnim::toRatio);
    d.Field("startDuration", &LoopAnim::startDuration);
    d.Field("endDuration", &LoopAnim::endDuration);
    d.Field("startEase", &LoopAnim::startEase);
    d.Field("endEase", &LoopAnim::endEase);
    d.Field("startAC", &LoopAnim::startAC);
    d.Field("endAC", &LoopAnim::endAC);
    d.Field("loopX", &LoopAnim::loopX);
    d.Field("loopY", &LoopAnim::loopY);
    d.Field("toSize", &LoopAnim::toSize);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Routine Pulse();
};

}  // namespace Nolu
