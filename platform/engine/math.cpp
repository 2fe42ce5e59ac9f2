/*
 * Converts rotations between quaternions, Euler angles and look directions, and colours between
 * hex text, RGB and HSV. Angles are degrees at the interface and radians only inside the
 * trigonometry. QuaternionFromEuler and EulerFromQuaternion rely on the same Y * X * Z order, so
 * they must change together; the two HSV functions likewise share a hue of 0 to 1 split into six
 * sectors.
 */
#include "platform/engine/math.h"

#include <cstdio>

namespace Engine {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  // The axis may have any length except zero, which cannot be normalised.
  return glm::angleAxis(degrees * Mathf::Deg2Rad, glm::normalize(axis));
}

Quaternion QuaternionFromEuler(const Vector3& d) {
  // Y * X * Z: rotate around Z first, then X, then Y.
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vector3 EulerFromQuaternion(const Quaternion& qIn) {
  Quaternion q = glm::normalize(qIn);
  // Inverse of Y*X*Z composition.
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  // Rounding can push the value just past 1, where asin would return NaN.
  sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
  float x, y, z;
  // Near straight up or down, y and z turn about the same axis and only their combination is
  // defined. z is set to 0 and y takes the whole turn: x 90, y 30, z 10 comes back as x 90, y 20,
  // z 0.
  if (std::fabs(sinX) > 0.9999f) {
    x = std::copysign(90.0f, sinX);
    y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
    z = 0;
  } else {
    x = std::asin(sinX) * Mathf::Rad2Deg;
    y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
    z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
  }
  auto wrap = [](float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle lands just under 360 after the step above; it should read as 0.
    if (a >= 359.9999f) a = 0;
    return a;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  // When up is parallel to forward the cross product vanishes and gives no right direction, so the
  // Z axis stands in for up. With the default up this is the case of looking straight up or down.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vector3(0, 0, 1), f);
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::quat_cast(m);
}

float QuaternionAngle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, so the sign is dropped.
  float d = std::fabs(glm::dot(a, b));
  d = std::min(d, 1.0f);
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

bool Color::TryParseHtml(const std::string& text, Color& out) {
  std::string s = text;
  if (!s.empty() && s[0] == '#') s = s.substr(1);
  // RRGGBB(AA), or the short RGB(A) form where each digit stands for two ("F80" is "FF8800").
  bool shortForm = s.size() == 3 || s.size() == 4;
  if (!shortForm && s.size() != 6 && s.size() != 8) return false;
  size_t digits = shortForm ? 1 : 2;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < s.size() / digits; ++i) {
    unsigned x = 0;
    for (size_t k = 0; k < digits; ++k) {
      char c = s[i * digits + k];
      x <<= 4;
      if (c >= '0' && c <= '9') x |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') x |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') x |= static_cast<unsigned>(c - 'A' + 10);
      else return false;
    }
    // Multiplying by 17 doubles the digit: 8 becomes 136, which is hex 88, and F becomes 255.
    v[i] = shortForm ? x * 17 : x;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

static unsigned ToByte(float f) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(f) * 255.0f)); }

std::string Color::ToHtmlRGBA() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", ToByte(r), ToByte(g), ToByte(b), ToByte(a));
  return buf;
}

std::string Color::ToHtmlRGB() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", ToByte(r), ToByte(g), ToByte(b));
  return buf;
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  v = mx;
  float d = mx - mn;
  s = mx > 0 ? d / mx : 0;
  // Greys have no hue; leaving here also avoids dividing by zero.
  if (d <= 0) { h = 0; return; }
  if (mx == c.r) h = (c.g - c.b) / d / 6.0f;
  else if (mx == c.g) h = (2.0f + (c.b - c.r) / d) / 6.0f;
  else h = (4.0f + (c.r - c.g) / d) / 6.0f;
  // Reds that lean to blue come out negative: (1, 0, 0.5) gives -0.083, which wraps to 0.917.
  if (h < 0) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
  if (s <= 0) return {v, v, v, 1};
  // Hue wraps around, so -0.25 acts as 0.75: hh is 4.5, sector 4, halfway through.
  float hh = (h - std::floor(h)) * 6.0f;
  int i = static_cast<int>(hh);
  float f = hh - static_cast<float>(i);
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

}  // namespace Engine
