/*
 * Pulses an object's scale between its recorded size and an enlarged or reduced one while enabled.
 * Disabling stops both the tween and the coroutine that waits on it.
 */
#include "frame/loop_anim.h"

#include "frame/ui_appear.h"

namespace Nolu {

using namespace Engine;

void LoopAnim::OnValidate() {
  // Waits out the appear animation: a delay of 0.2 and a duration of 0.3 give 0.5.
  if (UIAppear* appear = GetComponent<UIAppear>()) delay = appear->appearDelay + appear->duration;
  originSize = transform()->localScale();
}

void LoopAnim::OnEnable() { StartCoroutine(Pulse()); }

void LoopAnim::OnDisable() {
  tweener.Kill(false);
  StopAllCoroutines();
}

Routine LoopAnim::Pulse() {
  toSize.x = loopX ? originSize.x * toRatio : originSize.x;
  toSize.y = loopY ? originSize.y * toRatio : originSize.y;
  co_await Seconds{delay};
  Transform* t = transform();
  // An earlier disable may have stopped the scale mid-pulse.
  t->SetLocalScale(originSize);
  while (true) {
    tweener = DOScale(t, toSize, startDuration);
    // An unset ease hands over to the custom curve.
    if (startEase != Ease::Unset) tweener.SetEase(startEase);
    else tweener.SetEase(startAC);
    co_await tweener.WaitForCompletion();
    tweener = DOScale(t, originSize, endDuration);
    if (endEase != Ease::Unset) tweener.SetEase(endEase);
    else tweener.SetEase(endAC);
    co_await tweener.WaitForCompletion();
  }
}

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::LoopAnim, "Nolu.LoopAnim")
