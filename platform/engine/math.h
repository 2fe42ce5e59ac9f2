/*
 * Supplies vector and rotation types as glm aliases, scalar helpers, and small value types for
 * colours, rectangles and boxes. As the vectors are plain glm types, their own == stays exact and
 * code that wants tolerance calls NearlyEqual, which Color's == is built on. Interpolation comes
 * in pairs: the plain form holds t within 0 to 1, the unclamped one extrapolates. Rotation
 * functions take and return angles in degrees.
 */
#pragma once
// Vectors, rotations and colours as the game uses them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Mathf {
constexpr float PI = 3.14159265358979323846f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float, far too small to serve as a rounding tolerance by itself.
constexpr float Epsilon = 1.401298e-45f;
// NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of a division by zero. Reversed ends work: (10, 0, 4) gives 0.6.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself prevents overshoot: from 0 to 10 in steps of 4 the values are 4,
  // 8, 10.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Relative comparison the way game engines usually define "approximately".
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger value, to about 0.001 near 1000. The Epsilon term is for
  // zeros: without it 0 would not equal 0, because the comparison is strict.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
// Round half to even under the default rounding mode.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// Rounds down for negatives too: -1.5 gives -2, where a bare cast would give -1.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Using floor makes negatives wrap upward: (-1, 5) gives 4. The clamp catches rounding that lands
// slightly outside the range; length must not be zero.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // For t 7 and length 5, Repeat leaves 7 and the result is 3, on the way back down.
  return length - std::fabs(t - length);
}
inline float DeltaAngle(float current, float target) {
  // The shortest signed turn: 350 to 10 gives 20, and 10 to 350 gives 340, then -20. Exactly
  // opposite angles give 180, not -180.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
}  // namespace Mathf

// Equality of vectors with the engine's tolerance (squared distance below 1e-10).
inline bool NearlyEqual(const Vector2& a, const Vector2& b) { Vector2 d = a - b; return glm::dot(d, d) < 1e-10f; }
inline bool NearlyEqual(const Vector3& a, const Vector3& b) { Vector3 d = a - b; return glm::dot(d, d) < 1e-10f; }
inline bool NearlyEqual(const Vector4& a, const Vector4& b) { Vector4 d = a - b; return glm::dot(d, d) < 1e-10f; }

// Defaults to opaque black. Components are not clamped here, so values outside 0 to 1 survive
// until the hex writers clamp them.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  Vector4 ToVector() const { return {r, g, b, a}; }
  static Color FromVector(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
  static Color Lerp(const Color& x, const Color& y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // The engine's colour equality: squared distance of the four components below 1e-10.
  friend bool operator==(const Color& x, const Color& y) { return NearlyEqual(x.ToVector(), y.ToVector()); }
  // Tolerant equality is not transitive: tiny steps can compare equal pair by pair while the two
  // ends differ.
  friend bool operator!=(const Color& x, const Color& y) { return !(x == y); }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  // "#RRGGBB" or "#RRGGBBAA"; false when the text is not such a colour.
  static bool TryParseHtml(const std::string& text, Color& out);
  std::string ToHtmlRGBA() const;
  // Neither writer adds a leading '#', and TryParseHtml accepts the text without it. This form
  // loses alpha, which reads back as opaque.
  std::string ToHtmlRGB() const;
  static void RGBToHSV(const Color& c, float& h, float& s, float& v);
  // The result has alpha 1, so a trip through HSV must restore the old alpha, for instance using
  // WithAlpha.
  static Color HSVToRGB(float h, float s, float v);
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 size() const { return {width, height}; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  // The far edges are excluded, so a point on the border of two adjoining rectangles belongs to
  // just one. A rectangle of zero width contains nothing.
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Bounds {
  Vector3 center{0};
  Vector3 extents{0};
  Bounds() = default;
  // Takes the full size but stores half: size (4, 2, 2) becomes extents (2, 1, 1).
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void Encapsulate(const Vector3& p) {
    // Both corners are computed before center is written, since min() and max() read it. A default
    // Bounds is a point at the origin, not an empty box, so growing one keeps the origin inside.
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  // Two opposite corners are enough because the boxes are aligned to the axes.
  void Encapsulate(const Bounds& b) { Encapsulate(b.min()); Encapsulate(b.max()); }
  bool Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    // Both ends count as inside, unlike Rect::Contains.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool Intersects(const Bounds& b) const {
    Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
    // The boxes meet only if their ranges overlap on all three axes; touching faces count.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
  }
};

// Euler angles in degrees, applied Z, then X, then Y (the usual game-engine order).
Quaternion QuaternionFromEuler(const Vector3& degrees);
Vector3 EulerFromQuaternion(const Quaternion& q);
// The first argument is w, the scalar part.
inline Quaternion QuaternionIdentity() { return Quaternion(1, 0, 0, 0); }
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Turns +Z towards forward, with +Y as close to up as that allows.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
// The result lies between 0 and 180 degrees.
float QuaternionAngle(const Quaternion& a, const Quaternion& b);

inline Vector3 Vec3(const Vector2& v, float z = 0) { return {v.x, v.y, z}; }
inline Vector2 Vec2(const Vector3& v) { return {v.x, v.y}; }

}  // namespace Engine
