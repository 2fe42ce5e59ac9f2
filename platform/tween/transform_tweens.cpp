/*
 * Builds the tweens that move, turn, scale, punch and shake transforms. The DO functions return an
 * empty handle for a null transform; otherwise they wrap a getter and a setter, or a
 * RotateTweener, in a tween core and hand it to the manager through Adopt. RotateTweener works on
 * Euler angles, so it can turn further than a quaternion blend could show. OffsetPathTweener
 * passes through a list of offsets around a base value, which is how punches and shakes are made.
 * Both read their start in Startup, not when they are built, and Render then computes the value
 * afresh from that start.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/context.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_tweeners.h"

namespace Engine {

// ---- rotation -------------------------------------------------------------------------------------

RotateTweener::RotateTweener(TweenManager* m, Transform* t, Vector3 end, double dur, RotateMode mode, bool local)
    : TweenCore(m, TweenKind::Tweener), transform_(t), end_(end), mode_(mode), local_(local) {
  // The start rotation is not read yet, so turning the transform before Startup still counts.
  duration = dur;
  SetTarget(t);
}

// Current and Set have to use the same space, or the start and the written rotation would not
// match.
Quaternion RotateTweener::Current() const { return local_ ? transform_->localRotation() : transform_->rotation(); }
void RotateTweener::Set(const Quaternion& q) {
  if (local_) transform_->SetLocalRotation(q);
  else transform_->SetRotation(q);
}

bool RotateTweener::ApplyFrom(const TweenValue* value, bool rel) {
  // The target is checked before Current(), which goes through the transform pointer.
  if (locked || TargetDead()) return false;
  Vector3 current = EulerFromQuaternion(Current());
  if (value) {
    if (value->kind != TweenValue::Vec3) return false;
    Vector3 v{value->v[0], value->v[1], value->v[2]};
    // With a given value only the start changes and the end stays as it was.
    startEuler_ = rel ? current + v : v;
  } else {
    // Without a value the tween is turned round: it starts at the old end and finishes where the
    // transform is now. At 90 degrees with an end of 30 it runs from 30 to 90, or with `rel` from
    // 120 to 90.
    startEuler_ = rel ? current + end_ : end_;
    end_ = current;
    // The end is now an absolute angle; left relative, Startup would add it as a change.
    relative = false;
  }
  hasStart_ = true;
  // Shows the start pose at once, without waiting for the first Render.
  Set(QuaternionFromEuler(startEuler_));
  return true;
}

bool RotateTweener::Startup() {
  if (hasStart_) {
    // A start set by ApplyFrom wins over the transform's present rotation.
    startRotation_ = QuaternionFromEuler(startEuler_);
  } else {
    startRotation_ = Current();
    startEuler_ = EulerFromQuaternion(startRotation_);
  }
  if (mode_ == RotateMode::WorldAxisAdd || mode_ == RotateMode::LocalAxisAdd) {
    // In the two Add modes the end angles are themselves the amount to turn by.
    change_ = end_;
  } else if (relative || mode_ == RotateMode::FastBeyond360) {
    // The plain difference, whole turns included: from 0 to 720 is a change of 720.
    change_ = relative ? end_ : end_ - startEuler_;
  } else {
    // Fast: each axis the short way round.
    for (int i = 0; i < 3; ++i) {
      float e = end_[i];
      // An end of 370 is folded to 10 first. From 350 to 10 the difference is -340, which becomes
      // +20, so the angle runs on to 370; from 10 to 350 it becomes -20.
      if (e > 360) e = std::fmod(e, 360.0f);
      float d = e - startEuler_[i];
      float a = std::fabs(d);
      if (a > 180) d = d > 0 ? -(360 - a) : 360 - a;
      change_[i] = d;
    }
  }
  return true;
}

bool RotateTweener::Render(int, double, int loop, double pos, GotoMode) {
  // Odd Yoyo cycles run the same curve backwards by mirroring the position.
  bool inverse = loopType == LoopType::Yoyo && (loop & 1);
  // The number of finished cycles, each adding one full change. With a change of 90, halfway
  // through loop 2 of a linear ease, the turn is 180 + 45 = 225 degrees.
  float cycles = loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
  float e = EaseAt(inverse ? duration - pos : pos);
  if (mode_ == RotateMode::WorldAxisAdd || mode_ == RotateMode::LocalAxisAdd) {
    Quaternion add = QuaternionFromEuler(change_ * (cycles + e));
    // The order of the product picks the axes: with `add` on the right it turns about the object's
    // own axes, on the left about the axes of the surrounding space.
    Set(mode_ == RotateMode::LocalAxisAdd ? startRotation_ * add : add * startRotation_);
  } else {
    // Angles are blended, not quaternions, since a quaternion for 720 degrees is the same as for
    // none.
    Set(QuaternionFromEuler(startEuler_ + change_ * cycles + change_ * e));
  }
  return true;
}

// ---- offset paths ---------------------------------------------------------------------------------

OffsetPathTweener::OffsetPathTweener(TweenManager* m, std::function<Vector3()> g, std::function<void(Vector3)> s,
                                     std::vector<Vector3> offsets, std::vector<double> segmentLengths, double dur)
    : TweenCore(m, TweenKind::Tweener), getter_(std::move(g)), setter_(std::move(s)), offsets_(std::move(offsets)) {
  duration = dur;
  double sum = 0;
  // Turns the lengths into running end fractions of the whole duration: 1, 2, 3 become 1/6, 1/2
  // and 1. If they add up to 0, the segments share the time equally. There must be one length per
  // offset, because Render uses an index found in ends_ for offsets_ too.
  for (double l : segmentLengths) sum += l;
  double acc = 0;
  for (double l : segmentLengths) {
    acc += sum > 0 ? l / sum : 1.0 / segmentLengths.size();
    ends_.push_back(acc);
  }
  // Rounding could leave the sum just under 1, and a fraction near the end would then find no
  // segment.
  if (!ends_.empty()) ends_.back() = 1.0;
}

bool OffsetPathTweener::Startup() {
  // Read once. Each Render writes base plus offset, so changes made to the value by others while
  // it runs are overwritten.
  base_ = getter_();
  return true;
}

bool OffsetPathTweener::Render(int, double, int loop, double pos, GotoMode) {
  if (offsets_.empty()) return true;
  bool inverse = loopType == LoopType::Yoyo && (loop & 1);
  double p = inverse ? duration - pos : pos;
  // A duration of 0 must not be divided by; the tween is then either at its start or, once
  // complete, at its end.
  double f = duration > 0 ? std::clamp(p / duration, 0.0, 1.0) : (complete ? 1.0 : 0.0);
  if (f >= 1.0) {
    setter_(base_ + offsets_.back());  // exactly back where it started
    return true;
  }
  // Finds the first segment that ends at or after f. With ends 1/6, 1/2 and 1, f = 0.25 falls in
  // segment 1, a quarter of the way through it.
  size_t i = std::lower_bound(ends_.begin(), ends_.end(), f) - ends_.begin();
  if (i >= ends_.size()) i = ends_.size() - 1;
  double segStart = i ? ends_[i - 1] : 0.0;
  double segLen = ends_[i] - segStart;
  // A segment without length counts as already passed, which avoids dividing by 0.
  float local = segLen > 0 ? static_cast<float>((f - segStart) / segLen) : 1.0f;
  // The ease is applied to each segment by itself, not to the path as a whole.
  float e = EaseFraction(std::clamp(local, 0.0f, 1.0f));
  // The first segment leaves from the base value, which is offset 0.
  Vector3 from = i ? offsets_[i - 1] : Vector3(0);
  setter_(base_ + from + (offsets_[i] - from) * e);
  return true;
}

// ---- shortcuts ------------------------------------------------------------------------------------

namespace {

TweenManager& M() { return Tween::Manager(); }

template <class T>
TweenHandle ValueOn(Object* target, std::function<T()> g, std::function<void(T)> s, T end, float duration) {
  TweenManager& m = M();
  // A negative or NaN duration becomes 0, because std::max returns its first argument unless the
  // second is greater.
  auto core = std::make_shared<ValueTweener<T>>(&m, std::move(g), std::move(s), end, std::max(0.0f, duration));
  core->SetTarget(target);
  return m.Adopt(core);
}

// One axis of a vector read live at every step, so tweens of other axes can run beside it.
template <class Get, class Set>
TweenHandle Axis(Transform* t, int axis, float end, float duration, Get get, Set set) {
  return ValueOn<float>(
      t, [t, axis, get] { return get(t)[axis]; },
      [t, axis, get, set](float v) {
        auto p = get(t);
        p[axis] = v;
        set(t, p);
      },
      end, duration);
}

Vector3 Pos(Transform* t) { return t->position(); }
void SetPos(Transform* t, Vector3 v) { t->SetPosition(v); }
Vector3 LocalPos(Transform* t) { return t->localPosition(); }
void SetLocalPos(Transform* t, Vector3 v) { t->SetLocalPosition(v); }
Vector3 Scale(Transform* t) { return t->localScale(); }
void SetScale(Transform* t, Vector3 v) { t->SetLocalScale(v); }
// The cast holds only because DOAnchorPosX and DOAnchorPosY, which pass these two on, accept
// nothing but a RectTransform.
Vector2 Anchored(Transform* t) { return static_cast<RectTransform*>(t)->anchoredPosition(); }
void SetAnchored(Transform* t, Vector2 v) { static_cast<RectTransform*>(t)->SetAnchoredPosition(v); }

TweenHandle Path(Transform* t, std::function<Vector3()> g, std::function<void(Vector3)> s,
                 std::vector<Vector3> offsets, std::vector<double> lengths, float duration) {
  TweenManager& m = M();
  auto core = std::make_shared<OffsetPathTweener>(&m, std::move(g), std::move(s), std::move(offsets),
                                                  std::move(lengths), std::max(0.0f, duration));
  core->SetTarget(t);
  return m.Adopt(core);
}

// Swings out by `punch`, back past the start by `elasticity` of the swing, and so on, every swing
// smaller, the last one ending at the start. Later swings take longer.
TweenHandle Punch(Transform* t, std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 punch,
                  float duration, int vibrato, float elasticity) {
  elasticity = Mathf::Clamp01(elasticity);
  // The number of segments, at least one out and one back: vibrato 10 over 0.5 seconds gives 5.
  int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
  float strength = glm::length(punch);
  float decay = strength / static_cast<float>(n);
  // A zero punch has no direction, and dividing by its length would give NaN.
  Vector3 dir = strength > 0 ? punch / strength : Vector3(0);
  std::vector<Vector3> offsets;
  std::vector<double> lengths;
  for (int i = 0; i < n; ++i) {
    lengths.push_back(static_cast<double>(i + 1) / n);
    // The last segment is tested first so that the path always ends at the start value. For a
    // punch of length 1 with n = 5 and elasticity 0.5, the offsets along the punch are 1, -0.4,
    // 0.6, -0.2 and 0.
    if (i == n - 1) offsets.emplace_back(0);
    else if (i == 0) offsets.push_back(punch);
    else if (i % 2) offsets.push_back(-dir * strength * elasticity);
    else offsets.push_back(dir * strength);
    strength -= decay;
  }
  return Path(t, std::move(g), std::move(s), std::move(offsets), std::move(lengths), duration);
}

// Picks all offsets when the tween is made, so repeated loops replay the same shake. The segments
// take equal time, and the last one returns to the start value.
TweenHandle Shake(Transform* t, std::function<Vector3()> g, std::function<void(Vector3)> s, float duration,
                  Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
  std::vector<Vector3> offsets;
  std::vector<double> lengths(static_cast<size_t>(n), 1.0);
  for (int i = 0; i < n; ++i) {
    if (i == n - 1) {
      offsets.emplace_back(0);
      break;
    }
    // Falls evenly towards the end: for n = 5 the factors are 1, 0.75, 0.5 and 0.25 before the
    // closing 0. As n is at least 2, the divisor is never 0.
    float fade = fadeOut ? static_cast<float>(n - 1 - i) / static_cast<float>(n - 1) : 1.0f;
    Vector3 d;
    if (randomness <= 0) {
      // Without randomness, all three axes swing together, to plus and minus in turn.
      d = Vector3(i % 2 ? -1.0f : 1.0f);
    } else {
      d = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
      float len = glm::length(d);
      // Scaled to length 1, so that only `strength` and the fade set the size. A vector too short
      // to divide by is replaced by the x axis.
      d = len > 1e-4f ? d / len : Vector3(1, 0, 0);
    }
    // Multiplied per axis, so a 0 in `strength` keeps that axis still.
    offsets.push_back(d * strength * fade);
  }
  return Path(t, std::move(g), std::move(s), std::move(offsets), std::move(lengths), duration);
}

}  // namespace

TweenHandle DOMove(Transform* t, Vector3 end, float duration) {
  if (!t) return {};
  return ValueOn<Vector3>(t, [t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, duration);
}
TweenHandle DOMoveX(Transform* t, float end, float d) { return t ? Axis(t, 0, end, d, Pos, SetPos) : TweenHandle(); }
TweenHandle DOMoveY(Transform* t, float end, float d) { return t ? Axis(t, 1, end, d, Pos, SetPos) : TweenHandle(); }
TweenHandle DOMoveZ(Transform* t, float end, float d) { return t ? Axis(t, 2, end, d, Pos, SetPos) : TweenHandle(); }

TweenHandle DOLocalMove(Transform* t, Vector3 end, float duration) {
  if (!t) return {};
  return ValueOn<Vector3>(
      t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, duration);
}
TweenHandle DOLocalMoveX(Transform* t, float end, float d) {
  return t ? Axis(t, 0, end, d, LocalPos, SetLocalPos) : TweenHandle();
}
TweenHandle DOLocalMoveY(Transform* t, float end, float d) {
  return t ? Axis(t, 1, end, d, LocalPos, SetLocalPos) : TweenHandle();
}
TweenHandle DOLocalMoveZ(Transform* t, float end, float d) {
  return t ? Axis(t, 2, end, d, LocalPos, SetLocalPos) : TweenHandle();
}

TweenHandle DOScale(Transform* t, Vector3 end, float duration) {
  if (!t) return {};
  return ValueOn<Vector3>(
      t, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, duration);
}
TweenHandle DOScale(Transform* t, float end, float duration) { return DOScale(t, Vector3(end), duration); }
TweenHandle DOScaleX(Transform* t, float end, float d) { return t ? Axis(t, 0, end, d, Scale, SetScale) : TweenHandle(); }
TweenHandle DOScaleY(Transform* t, float end, float d) { return t ? Axis(t, 1, end, d, Scale, SetScale) : TweenHandle(); }
TweenHandle DOScaleZ(Transform* t, float end, float d) { return t ? Axis(t, 2, end, d, Scale, SetScale) : TweenHandle(); }

TweenHandle DORotate(Transform* t, Vector3 end, float duration, RotateMode mode) {
  if (!t) return {};
  TweenManager& m = M();
  // RotateTweener sets its target in its own constructor, so no SetTarget call is needed here.
  return m.Adopt(std::make_shared<RotateTweener>(&m, t, end, std::max(0.0f, duration), mode, false));
}
TweenHandle DOLocalRotate(Transform* t, Vector3 end, float duration, RotateMode mode) {
  if (!t) return {};
  TweenManager& m = M();
  return m.Adopt(std::make_shared<RotateTweener>(&m, t, end, std::max(0.0f, duration), mode, true));
}
TweenHandle DORotateQuaternion(Transform* t, Quaternion end, float duration) {
  if (!t) return {};
  // The end is an orientation, which cannot express extra full turns; DORotate with FastBeyond360
  // can.
  return ValueOn<Quaternion>(
      t, [t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, end, duration);
}
TweenHandle DOLocalRotateQuaternion(Transform* t, Quaternion end, float duration) {
  if (!t) return {};
  return ValueOn<Quaternion>(
      t, [t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, end, duration);
}

TweenHandle DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  if (!t) return {};
  // Works on the local position, so the object keeps following its parent while it swings.
  return Punch(t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, punch, duration,
               vibrato, elasticity);
}
TweenHandle DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  if (!t) return {};
  // The punch is added to the scale, not multiplied: scale 2 with a punch of 0.5 swings out to
  // 2.5.
  return Punch(t, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, punch, duration,
               vibrato, elasticity);
}
TweenHandle DOPunchRotation(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  if (!t) return {};
  // The offsets are Euler angles in degrees, added to the local angles read at Startup.
  return Punch(t, [t] { return t->localEulerAngles(); }, [t](Vector3 v) { t->SetLocalEulerAngles(v); }, punch,
               duration, vibrato, elasticity);
}

TweenHandle DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
  if (!t) return {};
  return Shake(t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, duration, strength,
               vibrato, randomness, fadeOut);
}
TweenHandle DOShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
  if (!t) return {};
  return Shake(t, [t] { return t->localEulerAngles(); }, [t](Vector3 v) { t->SetLocalEulerAngles(v); }, duration,
               strength, vibrato, randomness, fadeOut);
}
TweenHandle DOShakeScale(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                         bool fadeOut) {
  if (!t) return {};
  return Shake(t, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, duration, strength,
               vibrato, randomness, fadeOut);
}

TweenHandle DOAnchorPos(RectTransform* t, Vector2 end, float duration) {
  if (!t) return {};
  return ValueOn<Vector2>(
      t, [t] { return t->anchoredPosition(); }, [t](Vector2 v) { t->SetAnchoredPosition(v); }, end, duration);
}
TweenHandle DOAnchorPosX(RectTransform* t, float end, float d) {
  return t ? Axis(t, 0, end, d, Anchored, SetAnchored) : TweenHandle();
}
TweenHandle DOAnchorPosY(RectTransform* t, float end, float d) {
  return t ? Axis(t, 1, end, d, Anchored, SetAnchored) : TweenHandle();
}
TweenHandle DOSizeDelta(RectTransform* t, Vector2 end, float duration) {
  if (!t) return {};
  return ValueOn<Vector2>(
      t, [t] { return t->sizeDelta(); }, [t](Vector2 v) { t->SetSizeDelta(v); }, end, duration);
}

}  // namespace Engine
