#pragma once
// Tweens: values moved over time with an ease, sequences of them, and delayed calls.
//
//   TweenHandle t = DOMove(transform, {0, 2, 0}, 1.0f);
//   t.SetEase(Ease::OutQuart).SetUpdate(true).OnComplete([] { ... });
//   SequenceHandle s = Tween::Sequence();
//   s.Append(DOAnchorPosX(cloud1, 0, 1)).Join(DOAnchorPosX(cloud2, 0, 1)).AppendInterval(1);
//   Tween::DelayedCall(0.5f, [] { ... }).SetId("buttonTween");
//   Tween::KillAll(true, {"buttonTween"});      // complete and kill everything else
//
// Rules of play
// - The world's TweenManager (ctx.Get<TweenManager>()) moves every tween once per frame, after the
//   routines. Every callback fires inside that step, or inside an explicit Kill/Complete call.
//   A tween created during a frame's step first moves in the next frame; one created earlier in
//   the frame (an Update, a routine) moves in the same frame.
// - Game clock by default; SetUpdate(true) follows the unscaled clock (time scale ignored).
// - After its delay a tween starts: it reads its start values then (not when created), fires
//   OnStart once and OnPlay, and shows its first frame. OnPlay fires again when it plays after
//   Pause or Restart.
// - At the end: OnUpdate, then OnStepComplete for every finished cycle, then OnComplete; then it
//   is killed (OnKill) unless SetAutoKill(false).
// - Kill(false) stops where it is and fires OnKill. Kill(true) and Complete() first jump to the
//   end: OnStart if it never started, OnUpdate, OnStepComplete, OnComplete, then OnKill. Endless
//   tweens (loops -1) have no end: completing one does nothing, Kill(true) just kills it.
// - Complete-all and kill-all act on the tweens that exist when they are called. Tweens created by
//   callbacks during such a call are neither completed nor killed by it and keep running.
// - SetTarget(object): the tween follows the object's life. Once the object is destroyed the tween
//   never touches it again and dies at the next step without any callback. Kill/Complete by target
//   act on top-level tweens and sequences whose own target it is.
// - Handles are cheap and null-safe: on a dead or empty handle every setter and control is a no-op
//   and every query answers "inactive".
// - A sequence owns the tweens added to it: their delay becomes their offset in the timeline, an
//   endless tween becomes one cycle, and they can no longer be controlled on their own. A tween or
//   sequence joins a sequence only before it has started; set its ease, delay and loops before.
//   Kill/Complete of a sequence acts on the whole; completing runs the rest of its timeline at
//   once, every callback still ahead firing in time order. A sequence's own ease is Linear unless
//   set; its Incremental loops replay like Restart; in Yoyo loops the way back passes the
//   callbacks again.
// - Time is passed in: TweenManager::Update(gameDelta, unscaledDelta) is the whole clock, so a
//   test may also drive it directly.
//
// Building a module's own tween (fades, colours, camera size, material floats, sliders): use the
// generic core and tie the tween to the object it changes, so it dies with it.
//
//   TweenHandle DOFade(Image* image, float alpha, float duration) {
//     return Tween::To([image] { return image->color().a; },
//                      [image](float a) { image->SetColor(image->color().WithAlpha(a)); },
//                      alpha, duration).SetTarget(image);
//   }
//
// The getter and setter run only while the target lives. Supported value types: float, int
// (rounded half to even, for count-ups), Vector2, Vector3, Vector4, Color and Quaternion.
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/curve.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/tween/ease.h"

namespace Engine {

class TweenCore;
class TweenManager;
using TweenCallback = std::function<void()>;

// A typed start value for From(value), carried past the untyped handle.
struct TweenValue {
  enum Kind : int { Scalar = 1, Vec2 = 2, Vec3 = 3, Vec4 = 4, Colour = 5, Quat = 6 } kind = Scalar;
  float v[4] = {0, 0, 0, 0};
};

template <class Self>
class TweenHandleBase {
 public:
  // ---- settings (chainable) -------------------------------------------------------------------
  Self& SetEase(Ease ease);
  // Back overshoot, or Elastic amplitude.
  Self& SetEase(Ease ease, float overshootOrAmplitude);
  // Elastic amplitude and period (fraction of the duration).
  Self& SetEase(Ease ease, float amplitude, float period);
  // The curve over its own time range; an empty curve leaves the default ease.
  Self& SetEase(const AnimationCurve& curve);
  Self& SetEase(std::function<float(float)> ease);
  Self& SetDelay(float seconds);
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: the unscaled clock.
  Self& SetUpdate(bool ignoreTimeScale);
  Self& SetId(std::string id);
  Self& SetTarget(Object* target);
  Self& SetAutoKill(bool autoKill = true);
  // The end value is an offset from the start value.
  Self& SetRelative(bool relative = true);

  Self& OnStart(TweenCallback cb);
  Self& OnPlay(TweenCallback cb);
  Self& OnUpdate(TweenCallback cb);
  Self& OnStepComplete(TweenCallback cb);
  Self& OnComplete(TweenCallback cb);
  Self& OnKill(TweenCallback cb);

  // ---- control --------------------------------------------------------------------------------
  void Kill(bool complete = false);
  void Complete();
  void Pause();
  void Play();
  void Restart(bool includeDelay = true);

  // ---- state ----------------------------------------------------------------------------------
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  // Seconds played, without the delay; within the current cycle when !includeLoops.
  float Elapsed(bool includeLoops = true) const;
  // Without the delay; infinity for endless loops when includeLoops.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  std::string Id() const;
  Object* Target() const;
  bool IsInSequence() const;
  // For routines: co_await tween.WaitForCompletion(); ends when it completes or dies.
  Until WaitForCompletion() const;

  explicit operator bool() const { return IsActive(); }
  template <class S>
  bool operator==(const TweenHandleBase<S>& o) const { return Lock() == o.Lock() && Lock() != nullptr; }

  std::shared_ptr<TweenCore> Lock() const;  // null when dead or killed
  const std::weak_ptr<TweenCore>& core() const { return core_; }

 protected:
  TweenHandleBase() = default;
  explicit TweenHandleBase(std::weak_ptr<TweenCore> c) : core_(std::move(c)) {}
  Self& self() { return static_cast<Self&>(*this); }
  std::weak_ptr<TweenCore> core_;
};

class TweenHandle : public TweenHandleBase<TweenHandle> {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<TweenCore> c) : TweenHandleBase(std::move(c)) {}
  template <class S>
  TweenHandle(const TweenHandleBase<S>& other) : TweenHandleBase(other.core()) {}

  // A FROM tween: it jumps at once to the end value given and plays back to the value it had.
  // With `relative`, it jumps to the current value plus the end value.
  TweenHandle& From(bool relative = false);
  // Plays from this value to the end value; the target jumps to it at once.
  TweenHandle& From(float start);
  TweenHandle& From(Vector2 start);
  TweenHandle& From(Vector3 start);
  TweenHandle& From(Vector4 start);
  TweenHandle& From(Color start);
  TweenHandle& From(Quaternion start);

 private:
  TweenHandle& FromValue(const TweenValue* v, bool relative);
};

class SequenceHandle : public TweenHandleBase<SequenceHandle> {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::weak_ptr<TweenCore> c) : TweenHandleBase(std::move(c)) {}

  // At the current end.
  SequenceHandle& Append(const TweenHandle& t);
  // At the start time of the last tween appended or inserted.
  SequenceHandle& Join(const TweenHandle& t);
  SequenceHandle& Insert(float atTime, const TweenHandle& t);
  SequenceHandle& AppendInterval(float seconds);
  // Moves everything later by `seconds`.
  SequenceHandle& PrependInterval(float seconds);
  SequenceHandle& AppendCallback(TweenCallback cb);
  SequenceHandle& InsertCallback(float atTime, TweenCallback cb);
};

extern template class TweenHandleBase<TweenHandle>;
extern template class TweenHandleBase<SequenceHandle>;

namespace detail {
template <class T>
TweenHandle MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration);
template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
    std::is_same_v<T, Vector4> || std::is_same_v<T, Color> || std::is_same_v<T, Quaternion>;
}  // namespace detail

// ---- the world's tweens (the current context's manager) -----------------------------------------
namespace Tween {

// A value tween through a getter and a setter; the value type is the getter's.
template <class Getter, class Setter>
TweenHandle To(Getter getter, Setter setter, std::type_identity_t<std::decay_t<std::invoke_result_t<Getter&>>> end,
               float duration) {
  using T = std::decay_t<std::invoke_result_t<Getter&>>;
  static_assert(detail::kTweenable<T>, "tweens move float, int, Vector2/3/4, Color or Quaternion values");
  return detail::MakeValueTween<T>(std::function<T()>(std::move(getter)), std::function<void(T)>(std::move(setter)),
                                   end, duration);
}
// A float from `from` to `to`, handed to `onValue` at every step.
TweenHandle Virtual(float from, float to, float duration, std::function<void(float)> onValue);
SequenceHandle Sequence();
// Calls `callback` after `delay` seconds (unscaled by default). A tween: it takes ids, is killed
// by kill-all and fired by complete-all.
TweenHandle DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);

int Kill(const Object* target, bool complete = false);
int Kill(const std::string& id, bool complete = false);
int KillAll(bool complete = false);
// Kill-all sparing the tweens with one of these ids.
int KillAll(bool complete, const std::vector<std::string>& exceptIds);
int Complete(const Object* target);
int Complete(const std::string& id);
int CompleteAll();
bool IsTweening(const Object* target);
bool IsTweening(const std::string& id);

void SetTweensCapacity(int tweeners, int sequences);
void SetDefaultEase(Ease ease);
Ease DefaultEase();
TweenManager& Manager();

}  // namespace Tween

// ---- transform shortcuts (each tween has the transform as its target) ---------------------------
TweenHandle DOMove(Transform* t, Vector3 end, float duration);
TweenHandle DOMoveX(Transform* t, float end, float duration);
TweenHandle DOMoveY(Transform* t, float end, float duration);
TweenHandle DOMoveZ(Transform* t, float end, float duration);
TweenHandle DOLocalMove(Transform* t, Vector3 end, float duration);
TweenHandle DOLocalMoveX(Transform* t, float end, float duration);
TweenHandle DOLocalMoveY(Transform* t, float end, float duration);
TweenHandle DOLocalMoveZ(Transform* t, float end, float duration);
TweenHandle DOScale(Transform* t, Vector3 end, float duration);
TweenHandle DOScale(Transform* t, float end, float duration);
TweenHandle DOScaleX(Transform* t, float end, float duration);
TweenHandle DOScaleY(Transform* t, float end, float duration);
TweenHandle DOScaleZ(Transform* t, float end, float duration);
// Euler angles in degrees.
TweenHandle DORotate(Transform* t, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle DOLocalRotate(Transform* t, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle DORotateQuaternion(Transform* t, Quaternion end, float duration);
TweenHandle DOLocalRotateQuaternion(Transform* t, Quaternion end, float duration);
// Out by `punch` and back, swinging `vibrato` times a second; `elasticity` 0..1 is how far it swings
// past the start on the way back. Ends exactly where it started.
TweenHandle DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle DOPunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Random shakes within `strength` per axis, `vibrato` a second, dying out when `fadeOut`; uses the
// world's random source. Ends exactly where it started. `randomness` 0 shakes along the strength
// axis only.
TweenHandle DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                            bool fadeOut = true);
TweenHandle DOShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                            bool fadeOut = true);
TweenHandle DOShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                         bool fadeOut = true);
TweenHandle DOAnchorPos(RectTransform* t, Vector2 end, float duration);
TweenHandle DOAnchorPosX(RectTransform* t, float end, float duration);
TweenHandle DOAnchorPosY(RectTransform* t, float end, float duration);
TweenHandle DOSizeDelta(RectTransform* t, Vector2 end, float duration);

}  // namespace Engine
