/*
 * Gives game code its hold on tweens: chainable settings, playback control, queries, sequence
 * building, and the Tween functions that reach the current context's manager. A handle owns
 * nothing; its methods work through Lock and do nothing, or answer with a neutral value, when the
 * core is gone or killed. Settings are written straight into the core and read later while it
 * plays, whereas killing and completing go through the manager. Some settings stop taking effect
 * once the tween has started or joined a sequence, so they belong right after creation.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <limits>

#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_tweeners.h"

namespace Engine {

// ---- handles --------------------------------------------------------------------------------------

template <class Self>
std::shared_ptr<TweenCore> TweenHandleBase<Self>::Lock() const {
  // A killed core can linger while someone still holds a strong pointer to it, so the flag is
  // checked as well as the weak pointer.
  auto c = core_.lock();
  return c && !c->killed ? c : nullptr;
}

// EaseFraction looks at the function first, then the curve, and only then at this enum, so both
// must be cleared here or they would go on winning. Amplitude and period return to their defaults
// so that values set for an earlier ease don't leak into the new one.
template <class Self>
Self& TweenHandleBase<Self>::SetEase(Ease ease) {
  if (auto c = Lock()) {
    c->ease = ease;
    c->easeParam = kDefaultEaseParam;
    c->easePeriod = 0;
    c->easeCurve.reset();
    c->easeFunction = nullptr;
  }
  return self();
}
template <class Self>
Self& TweenHandleBase<Self>::SetEase(Ease ease, float overshootOrAmplitude) {
  // The plain overload has to run first: it resets easeParam and would wipe the given value if
  // called afterwards.
  SetEase(ease);
  if (auto c = Lock()) c->easeParam = overshootOrAmplitude;
  return self();
}
template <class Self>
Self& TweenHandleBase<Self>::SetEase(Ease ease, float amplitude, float period) {
  SetEase(ease);
  if (auto c = Lock()) {
    c->easeParam = amplitude;
    c->easePeriod = period;
  }
  return self();
}
// The curve is copied, so the caller's own may go away. An empty one falls back to the manager's
// default ease, even on a sequence, which otherwise starts out Linear.
template <class Self>
Self& TweenHandleBase<Self>::SetEase(const AnimationCurve& curve) {
  if (auto c = Lock()) {
    if (curve.empty()) {
      c->ease = Ease::Unset;
      c->easeCurve.reset();
    } else {
      c->easeCurve = std::make_shared<const AnimationCurve>(curve);
    }
    c->easeFunction = nullptr;
  }
  return self();
}
// An empty function hands control back to the enum ease, because the curve is dropped as well.
template <class Self>
Self& TweenHandleBase<Self>::SetEase(std::function<float(float)> ease) {
  if (auto c = Lock()) {
    c->easeFunction = std::move(ease);
    c->easeCurve.reset();
  }
  return self();
}
template <class Self>
Self& TweenHandleBase<Self>::SetDelay(float seconds) {
  // The lock is set by the first Advance, by Goto and on joining a sequence, so a delay that is
  // already running out can't be changed any more.
  if (auto c = Lock(); c && !c->locked) {
    c->delay = std::max(0.0f, seconds);
    c->delayComplete = false;
    c->elapsedDelay = 0;
  }
  return self();
}
template <class Self>
Self& TweenHandleBase<Self>::SetLoops(int loops, LoopType type) {
  if (auto c = Lock()) {
    // The sequence worked out this tween's end from its loops when it was inserted; a later change
    // would no longer fit the timeline.
    if (c->parent) {
      c->manager->Warn("Tween: set loops before the tween joins a sequence");
      return self();
    }
    // A negative count means endless and is stored as -1, and zero becomes one cycle: -5 gives -1,
    // 0 gives 1, 3 stays 3.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
  }
  return self();
}
template <class Self>
Self& TweenHandleBase<Self>::SetUpdate(bool ignoreTimeScale) {
  if (auto c = Lock()) c->unscaled = ignoreTimeScale;
  return self();
}
template <class Self>
Self& TweenHandleBase<Self>::SetId(std::string id) {
  if (auto c = Lock()) c->id = std::move(id);
  return self();
}
template <class Self>
Self& TweenHandleBase<Self>::SetTarget(Object* target) {
  if (auto c = Lock()) c->SetTarget(target);
  return self();
}
template <class Self>
Self& TweenHandleBase<Self>::SetAutoKill(bool autoKill) {
  // Insert turned this off for nested tweens, and it has to stay off because the sequence may
  // rewind and replay them in its next cycle.
  if (auto c = Lock(); c && !c->parent) c->autoKill = autoKill;
  return self();
}
template <class Self>
Self& TweenHandleBase<Self>::SetRelative(bool relative) {
  // The first Goto runs the startup, after which this setting is ignored.
  if (auto c = Lock(); c && !c->startupDone) c->relative = relative;
  return self();
}

#define TWEEN_CALLBACK_SETTER(Name, field)                  \
  template <class Self>                                     \
  Self& TweenHandleBase<Self>::Name(TweenCallback cb) {     \
    if (auto c = Lock()) {                                  \
      c->field = std::move(cb);                             \
      ++c->callbackSerial;                                  \
    }                                                       \
    return self();                                          \
  }
TWEEN_CALLBACK_SETTER(OnStart, onStart)
TWEEN_CALLBACK_SETTER(OnPlay, onPlay)
TWEEN_CALLBACK_SETTER(OnUpdate, onUpdate)
TWEEN_CALLBACK_SETTER(OnStepComplete, onStepComplete)
TWEEN_CALLBACK_SETTER(OnComplete, onComplete)
TWEEN_CALLBACK_SETTER(OnKill, onKill)
#undef TWEEN_CALLBACK_SETTER

template <class Self>
void TweenHandleBase<Self>::Kill(bool complete) {
  // The local strong pointer keeps the core alive until the manager returns, even if the manager
  // lets go of its own on the way.
  if (auto c = Lock()) c->manager->Kill(c.get(), complete);
}
template <class Self>
void TweenHandleBase<Self>::Complete() {
  if (auto c = Lock()) c->manager->Complete(c.get());
}
template <class Self>
void TweenHandleBase<Self>::Pause() {
  if (auto c = Lock()) {
    // A sequence moves its children by calling Goto and doesn't look at their playing flag, so
    // clearing it here would stop nothing.
    if (c->parent) c->manager->Warn("Tween: a tween inside a sequence can't be paused on its own");
    else c->playing = false;
  }
}
template <class Self>
void TweenHandleBase<Self>::Play() {
  if (auto c = Lock()) {
    if (c->parent || c->playing || c->complete) return;
    c->playing = true;
    // Before the first start this stays false, since Goto then fires OnPlay itself. After a pause
    // it makes the next Advance fire it.
    c->pendingPlay = c->playedOnce;
  }
}
template <class Self>
void TweenHandleBase<Self>::Restart(bool includeDelay) {
  if (auto c = Lock()) {
    if (c->parent) c->manager->Warn("Tween: a tween inside a sequence can't be restarted on its own");
    else if (!c->TargetDead()) c->Restart(includeDelay);
  }
}

template <class Self>
bool TweenHandleBase<Self>::IsActive() const {
  return Lock() != nullptr;
}
template <class Self>
bool TweenHandleBase<Self>::IsPlaying() const {
  auto c = Lock();
  return c && c->playing && !c->complete;
}
template <class Self>
bool TweenHandleBase<Self>::IsComplete() const {
  auto c = Lock();
  return c && c->complete;
}
template <class Self>
float TweenHandleBase<Self>::Elapsed(bool includeLoops) const {
  auto c = Lock();
  if (!c) return 0;
  // displayPos stands at the end of a cycle that has just finished: with 1 s cycles and exactly 2
  // s played it gives 1, not 0.
  return static_cast<float>(includeLoops ? c->elapsed : c->displayPos);
}
template <class Self>
float TweenHandleBase<Self>::Duration(bool includeLoops) const {
  auto c = Lock();
  if (!c) return 0;
  return static_cast<float>(includeLoops ? c->FullDuration() : c->duration);
}
template <class Self>
int TweenHandleBase<Self>::CompletedLoops() const {
  auto c = Lock();
  return c ? c->completedLoops : 0;
}
template <class Self>
std::string TweenHandleBase<Self>::Id() const {
  auto c = Lock();
  return c ? c->id : std::string();
}
template <class Self>
Object* TweenHandleBase<Self>::Target() const {
  auto c = Lock();
  return c && !c->TargetDead() ? c->target : nullptr;
}
template <class Self>
bool TweenHandleBase<Self>::IsInSequence() const {
  auto c = Lock();
  return c && c->parent;
}
template <class Self>
Until TweenHandleBase<Self>::WaitForCompletion() const {
  // The lambda captures the weak pointer and not the handle, so the handle may be a temporary and
  // waiting doesn't keep the tween alive. An empty handle counts as finished at once.
  auto finished = [w = core_] {
    auto c = w.lock();
    return !c || c->killed || c->complete;
  };
  return Until{finished};
}

// The member bodies are in this source file and the header declares these instantiations extern,
// so a further handle type needs a line in both places.
template class TweenHandleBase<TweenHandle>;
template class TweenHandleBase<SequenceHandle>;

// A null value stands for the From(relative) form, which has no start value of its own. The base
// ApplyFrom refuses everything, so a kind of tween that doesn't override it ends in the warning.
TweenHandle& TweenHandle::FromValue(const TweenValue* v, bool relative) {
  if (auto c = Lock()) {
    if (!c->ApplyFrom(v, relative))
      c->manager->Warn(c->locked ? "Tween: From() must be set before the tween starts"
                                 : "Tween: From() value does not match this tween");
  }
  return *this;
}
TweenHandle& TweenHandle::From(bool relative) { return FromValue(nullptr, relative); }
// The untyped core can't take a templated value, so the start travels as a kind tag and four
// floats: From(5) becomes Scalar with 5, 0, 0, 0.
TweenHandle& TweenHandle::From(float start) {
  TweenValue v{TweenValue::Scalar, {start, 0, 0, 0}};
  return FromValue(&v, false);
}
TweenHandle& TweenHandle::From(Vector2 start) {
  TweenValue v{TweenValue::Vec2, {start.x, start.y, 0, 0}};
  return FromValue(&v, false);
}
TweenHandle& TweenHandle::From(Vector3 start) {
  TweenValue v{TweenValue::Vec3, {start.x, start.y, start.z, 0}};
  return FromValue(&v, false);
}
TweenHandle& TweenHandle::From(Vector4 start) {
  TweenValue v{TweenValue::Vec4, {start.x, start.y, start.z, start.w}};
  return FromValue(&v, false);
}
TweenHandle& TweenHandle::From(Color start) {
  TweenValue v{TweenValue::Colour, {start.r, start.g, start.b, start.a}};
  return FromValue(&v, false);
}
TweenHandle& TweenHandle::From(Quaternion start) {
  TweenValue v{TweenValue::Quat, {start.x, start.y, start.z, start.w}};
  return FromValue(&v, false);
}

// ---- sequences --------------------------------------------------------------------------------------

namespace {
// The kind is checked before the cast, and null passes through. The result is a bare pointer, so
// callers keep their strong pointer in a local for as long as they use it.
SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& c) {
  return c && c->kind == TweenKind::Sequence ? static_cast<SequenceCore*>(c.get()) : nullptr;
}
}  // namespace

// The tween's delay becomes a gap: appended to a 2 s sequence, a 1 s tween with a 0.5 s delay runs
// from 2.5 to 3.5.
SequenceHandle& SequenceHandle::Append(const TweenHandle& t) {
  auto c = Lock();
  if (auto* s = AsSequence(c)) s->Insert(s->duration, t.Lock());
  return *this;
}
// lastInsertTime already contains the delay of the tween before, so joining one that was delayed
// to 2.5 starts at 2.5 plus this tween's own delay. Callbacks don't move that time.
SequenceHandle& SequenceHandle::Join(const TweenHandle& t) {
  auto c = Lock();
  if (auto* s = AsSequence(c)) s->Insert(s->lastInsertTime, t.Lock());
  return *this;
}
SequenceHandle& SequenceHandle::Insert(float atTime, const TweenHandle& t) {
  auto c = Lock();
  if (auto* s = AsSequence(c)) s->Insert(atTime, t.Lock());
  return *this;
}
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  auto c = Lock();
  // The check for a started or nested sequence is made here, before the interval is added; Prepend
  // and InsertCallback make it themselves.
  if (auto* s = AsSequence(c); s && s->CanAdd("an interval")) s->AddInterval(seconds);
  return *this;
}
SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
  auto c = Lock();
  if (auto* s = AsSequence(c)) s->Prepend(seconds);
  return *this;
}
SequenceHandle& SequenceHandle::AppendCallback(TweenCallback cb) {
  auto c = Lock();
  if (auto* s = AsSequence(c)) s->InsertCallback(s->duration, std::move(cb));
  return *this;
}
SequenceHandle& SequenceHandle::InsertCallback(float atTime, TweenCallback cb) {
  auto c = Lock();
  if (auto* s = AsSequence(c)) s->InsertCallback(atTime, std::move(cb));
  return *this;
}

// ---- value tweens -----------------------------------------------------------------------------------

namespace detail {
// The returned handle is weak, so the tween lives only as long as the manager or a sequence holds
// it. A negative duration becomes zero, and such a tween completes on its first Goto.
template <class T>
TweenHandle MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
  TweenManager& m = Tween::Manager();
  return m.Adopt(std::make_shared<ValueTweener<T>>(&m, std::move(getter), std::move(setter), end,
                                                    std::max(0.0f, duration)));
}
// This list matches kTweenable in the header; a new value type has to be added to both, or
// Tween::To fails to compile or link.
template TweenHandle MakeValueTween<float>(std::function<float()>, std::function<void(float)>, float, float);
template TweenHandle MakeValueTween<int>(std::function<int()>, std::function<void(int)>, int, float);
template TweenHandle MakeValueTween<Vector2>(std::function<Vector2()>, std::function<void(Vector2)>, Vector2, float);
template TweenHandle MakeValueTween<Vector3>(std::function<Vector3()>, std::function<void(Vector3)>, Vector3, float);
template TweenHandle MakeValueTween<Vector4>(std::function<Vector4()>, std::function<void(Vector4)>, Vector4, float);
template TweenHandle MakeValueTween<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);
template TweenHandle MakeValueTween<Quaternion>(std::function<Quaternion()>, std::function<void(Quaternion)>,
                                                Quaternion, float);
}  // namespace detail

// ---- facade -----------------------------------------------------------------------------------------

namespace Tween {

// Looked up afresh on each call, so the functions below act on whichever context is current at
// that moment.
TweenManager& Manager() { return Context::Current().Get<TweenManager>(); }

// There is no object to read from, so getter and setter share one heap float that lives as long as
// either of them does.
TweenHandle Virtual(float from, float to, float duration, std::function<void(float)> onValue) {
  auto value = std::make_shared<float>(from);
  TweenHandle h = detail::MakeValueTween<float>(
      [value] { return *value; },
      [value, fn = std::move(onValue)](float v) {
        *value = v;
        // Calling an empty std::function throws, so a missing onValue is skipped.
        if (fn) fn(v);
      },
      to, duration);
  if (auto c = h.Lock()) {
    // The cast is sound because MakeValueTween<float> has just built exactly this type. The start
    // is then fixed to the given value by hand.
    auto* vt = static_cast<ValueTweener<float>*>(c.get());
    vt->startValue = from;
    vt->hasStart = true;
  }
  return h;
}

SequenceHandle Sequence() { return Manager().NewSequence(); }
TweenHandle DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  return Manager().DelayedCall(delay, std::move(callback), ignoreTimeScale);
}

int Kill(const Object* target, bool complete) { return Manager().KillByTarget(target, complete); }
int Kill(const std::string& id, bool complete) { return Manager().KillById(id, complete); }
int KillAll(bool complete) { return Manager().KillAll(complete); }
int KillAll(bool complete, const std::vector<std::string>& exceptIds) {
  return Manager().KillAllExcept(exceptIds, complete);
}
int Complete(const Object* target) { return Manager().CompleteByTarget(target); }
int Complete(const std::string& id) { return Manager().CompleteById(id); }
int CompleteAll() { return Manager().CompleteAll(); }
bool IsTweening(const Object* target) { return Manager().IsTweening(target); }
bool IsTweening(const std::string& id) { return Manager().IsTweening(id); }
void SetTweensCapacity(int tweeners, int sequences) { Manager().SetTweensCapacity(tweeners, sequences); }
// Unset means "use the default", so it can't be the default itself and becomes OutQuad.
// EaseFraction reads this value at each evaluation, so tweens whose own ease is Unset follow a
// change even while they run.
void SetDefaultEase(Ease ease) { Manager().defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease; }
Ease DefaultEase() { return Manager().defaultEase; }

}  // namespace Tween

}  // namespace Engine
