/*
 * Turns a position on a tween's timeline into a value and writes it to the target. In
 * ValueTweener, ApplyFrom may fix the start value before the first advance, Startup settles start,
 * end and change, and Render works out each state from those alone. Nothing builds on the value
 * shown before, so a jump can go in either direction. The arithmetic for each value type sits in
 * TweenMath, which lets one template serve numbers, vectors, colours and rotations.
 */
#pragma once
// Inside the tween library: the kinds of value tween.
#include <functional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_core.h"

namespace Engine {

namespace detail {
template <class T>
struct TweenMath {
  static T Add(const T& a, const T& b) { return a + b; }
  static T Sub(const T& a, const T& b) { return a - b; }
  // Whole cycles are added on top of the eased part: start 10, change 5, two cycles done and e 0.5
  // give 10 + 10 + 2.5 = 22.5.
  static T At(const T& s, const T& c, const T&, float e, int cycles) {
    return s + c * static_cast<float>(cycles) + c * e;
  }
};
template <>
struct TweenMath<int> {
  static int Add(int a, int b) { return a + b; }
  static int Sub(int a, int b) { return a - b; }
  static int At(int s, int c, int, float e, int cycles) {
    // Summed as float and rounded once at the end: start 0, change 10 and e 0.26 give 2.6, shown
    // as 3.
    return Mathf::RoundToInt(static_cast<float>(s) + static_cast<float>(c) * static_cast<float>(cycles) +
                             static_cast<float>(c) * e);
  }
};
template <>
struct TweenMath<Color> {
  static Color Add(const Color& a, const Color& b) { return Color::FromVector(a.ToVector() + b.ToVector()); }
  static Color Sub(const Color& a, const Color& b) { return Color::FromVector(a.ToVector() - b.ToVector()); }
  static Color At(const Color& s, const Color& c, const Color&, float e, int cycles) {
    return Color::FromVector(s.ToVector() + c.ToVector() * static_cast<float>(cycles) + c.ToVector() * e);
  }
};
// Quaternions turn along the shorter arc; Incremental cycles replay like Restart.
template <>
struct TweenMath<Quaternion> {
  static Quaternion Add(const Quaternion& a, const Quaternion& b) { return a * b; }
  // The order of the factors matters: a * (inverse(a) * b) is b again, so Add undoes Sub.
  static Quaternion Sub(const Quaternion& a, const Quaternion& b) { return glm::inverse(a) * b; }
  static Quaternion At(const Quaternion& s, const Quaternion&, const Quaternion& end, float e, int) {
    // q and -q are the same rotation; flipping the sign when the dot product is negative picks the
    // shorter way round.
    Quaternion to = glm::dot(s, end) < 0 ? -end : end;
    // Rounding can push the dot product just past 1, where acos would return NaN.
    float d = Mathf::Clamp(glm::dot(s, to), -1.0f, 1.0f);
    // Nearly equal rotations have a sinTheta close to zero, which the division below could not
    // take, so they are blended linearly and normalized.
    if (d > 0.9995f) return glm::normalize(s + (to - s) * e);
    float theta = std::acos(d);
    float sinTheta = std::sin(theta);
    return glm::normalize(s * (std::sin((1 - e) * theta) / sinTheta) + to * (std::sin(e * theta) / sinTheta));
  }
};

template <class T>
bool FromTweenValue(const TweenValue& v, T& out) {
  // The kind must suit T, or the result is false and out is left alone; only Vec4 and Colour stand
  // in for each other. A new value type needs its own branch.
  if constexpr (std::is_same_v<T, float>) {
    if (v.kind != TweenValue::Scalar) return false;
    out = v.v[0];
  } else if constexpr (std::is_same_v<T, int>) {
    if (v.kind != TweenValue::Scalar) return false;
    out = Mathf::RoundToInt(v.v[0]);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    if (v.kind != TweenValue::Vec2) return false;
    out = {v.v[0], v.v[1]};
  } else if constexpr (std::is_same_v<T, Vector3>) {
    if (v.kind != TweenValue::Vec3) return false;
    out = {v.v[0], v.v[1], v.v[2]};
  } else if constexpr (std::is_same_v<T, Vector4>) {
    if (v.kind != TweenValue::Vec4 && v.kind != TweenValue::Colour) return false;
    out = {v.v[0], v.v[1], v.v[2], v.v[3]};
  } else if constexpr (std::is_same_v<T, Color>) {
    if (v.kind != TweenValue::Vec4 && v.kind != TweenValue::Colour) return false;
    out = {v.v[0], v.v[1], v.v[2], v.v[3]};
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    if (v.kind != TweenValue::Quat) return false;
    // The constructor takes w first, while the array keeps it last.
    out = Quaternion(v.v[3], v.v[0], v.v[1], v.v[2]);
  }
  return true;
}
}  // namespace detail

// A value read by a getter at the start and written by a setter at every step.
template <class T>
class ValueTweener final : public TweenCore {
 public:
  using Math = detail::TweenMath<T>;
  ValueTweener(TweenManager* m, std::function<T()> g, std::function<void(T)> s, T end, double dur)
      : TweenCore(m, TweenKind::Tweener), getter(std::move(g)), setter(std::move(s)), endValue(end) {
    duration = dur;
  }

  std::function<T()> getter;
  std::function<void(T)> setter;
  T endValue{};
  T startValue{};
  T change{};
  bool hasStart = false;

  bool ApplyFrom(const TweenValue* value, bool rel) override {
    // Only possible before the first advance; once the tween is locked its start is settled.
    if (locked || TargetDead() || !getter || !setter) return false;
    T current = getter();
    if (value) {
      T v{};
      if (!detail::FromTweenValue(*value, v)) return false;
      startValue = rel ? Math::Add(current, v) : v;
    } else {
      // With current 2 and end 10 the tween now runs from 10 to 2, or from 12 to 2 when rel is
      // set. The end has become an absolute value, so relative must be cleared or Startup would
      // add the start to it.
      startValue = rel ? Math::Add(current, endValue) : endValue;
      endValue = current;
      relative = false;
    }
    hasStart = true;
    // Written at once, so the target shows the start value even while a delay is still running.
    setter(startValue);
    return true;
  }

 protected:
  bool Startup() override {
    if (!getter || !setter) return false;
    // A start set by ApplyFrom is kept; otherwise the getter is read here, not at construction, so
    // changes made up to then count.
    if (!hasStart) startValue = getter();
    // Must come before change is computed, and must run once, as a second pass would add the start
    // again. Start 2 and a relative end of 10 give end 12, change 10.
    if (relative) endValue = Math::Add(startValue, endValue);
    change = Math::Sub(endValue, startValue);
    return true;
  }
  bool Render(int, double, int loop, double pos, GotoMode) override {
    // Odd Yoyo cycles run the same curve backwards: with duration 2, position 0.5 of cycle 1 is
    // eased as 1.5.
    bool inverse = loopType == LoopType::Yoyo && (loop & 1);
    int cycles = loopType == LoopType::Incremental ? loop : 0;
    float e = EaseAt(inverse ? duration - pos : pos);
    setter(Math::At(startValue, change, endValue, e, cycles));
    return true;
  }
};

// Euler-angle rotation with the rotate modes.
class RotateTweener final : public TweenCore {
 public:
  RotateTweener(TweenManager* m, Transform* t, Vector3 end, double dur, RotateMode mode, bool local);
  bool ApplyFrom(const TweenValue* value, bool rel) override;

 protected:
  bool Startup() override;
  bool Render(int, double, int loop, double pos, GotoMode) override;

 private:
  Quaternion Current() const;
  void Set(const Quaternion& q);
  Transform* transform_;
  Vector3 end_;
  RotateMode mode_;
  bool local_;
  Vector3 startEuler_{0};
  Vector3 change_{0};
  // With w first, this is the identity rotation.
  Quaternion startRotation_{1, 0, 0, 0};
  bool hasStart_ = false;
};

// Offsets from the start value along straight segments, ending back at the start: punches and shakes.
class OffsetPathTweener final : public TweenCore {
 public:
  // This kind has no end value and does not override ApplyFrom, so From() gets the base class's
  // answer.
  OffsetPathTweener(TweenManager* m, std::function<Vector3()> g, std::function<void(Vector3)> s,
                    std::vector<Vector3> offsets, std::vector<double> segmentLengths, double dur);

 protected:
  bool Startup() override;
  bool Render(int, double, int loop, double pos, GotoMode) override;

 private:
  std::function<Vector3()> getter_;
  std::function<void(Vector3)> setter_;
  std::vector<Vector3> offsets_;
  std::vector<double> ends_;  // cumulative fraction of the duration at each segment's end
  Vector3 base_{0};
};

}  // namespace Engine
