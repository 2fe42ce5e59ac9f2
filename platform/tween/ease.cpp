/*
 * Computes easing curves and converts eases, rotate modes and loop types to and from text.
 * EvaluateEase settles both ends first and then picks a formula, with the bounce and elastic
 * families sharing helpers. The three parsers run through one template, which takes a name or a
 * number and uses the position in a name table as the enum value. Nothing here keeps state between
 * calls.
 */
#include "platform/tween/ease.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Four parabolas with the same steepness, each moved to its own low point. As n1 is d1 squared,
// the first reaches exactly 1 at t = 1 / d1. For t = 0.5 the second applies: t becomes about
// -0.0455 and the result is 0.765625.
float OutBounce(float t) {
  constexpr float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
  if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

// Amplitude below 1 cannot reach the end values; it is raised to 1 like the classic formulas do.
void ElasticShape(float& amplitude, float period, float& shift) {
  // Written as a negation so that NaN is raised to 1 as well.
  if (!(amplitude >= 1)) {
    amplitude = 1;
    shift = period / 4;
  } else {
    // The shift is where the sine wave times the amplitude equals 1, which makes the curve meet
    // its end value. Amplitude 2 gives period / 12; amplitude 1 would give period / 4, the same as
    // the branch above.
    shift = period / (2 * kPi) * std::asin(1 / amplitude);
  }
}

// The index is the enum's number, so the order has to follow Ease exactly; the two tables below
// follow their enums in the same way.
constexpr std::array<std::string_view, kEaseCount> kEaseNames = {
    "Unset",     "Linear",     "InSine",       "OutSine",   "InOutSine", "InQuad",      "OutQuad",
    "InOutQuad", "InCubic",    "OutCubic",     "InOutCubic", "InQuart",  "OutQuart",    "InOutQuart",
    "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",    "OutExpo",   "InOutExpo",   "InCirc",
    "OutCirc",   "InOutCirc",  "InElastic",    "OutElastic", "InOutElastic", "InBack",  "OutBack",
    "InOutBack", "InBounce",   "OutBounce",    "InOutBounce"};
constexpr std::array<std::string_view, 4> kRotateNames = {"Fast", "FastBeyond360", "WorldAxisAdd", "LocalAxisAdd"};
constexpr std::array<std::string_view, 3> kLoopNames = {"Restart", "Yoyo", "Incremental"};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for negative char values.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

template <class E, size_t N>
bool ParseNamed(std::string_view text, const std::array<std::string_view, N>& names, E& out) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // From here `out` is written only on success, so a caller's value survives a failed parse.
  if (text.empty()) return false;
  int number = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Counts as a number only if all of the text was used. "27" gives OutBack, "32" is out of range
  // and fails, and "2x" goes on to the name search, where it finds nothing.
  if (ec == std::errc() && end == text.data() + text.size()) {
    if (number < 0 || number >= static_cast<int>(N)) return false;
    out = static_cast<E>(number);
    return true;
  }
  for (size_t i = 0; i < N; ++i)
    if (SameName(text, names[i])) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

}  // namespace

float EvaluateEase(Ease ease, float t, float param, float period) {
  // The ends are returned exactly because some formulas miss them: InExpo at 0 would give 2^-10,
  // about 0.001.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Unset:
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic: {
      float a = std::isnan(param) ? kElasticAmplitude : param;
      // A negative or NaN period also falls back to the default.
      float p = period > 0 ? period : (ease == Ease::InOutElastic ? kElasticPeriod * 1.5f : kElasticPeriod);
      float s = 0;
      ElasticShape(a, p, s);
      if (ease == Ease::InElastic) {
        float u = t - 1;
        return -(a * std::pow(2.0f, 10 * u) * std::sin((u - s) * 2 * kPi / p));
      }
      if (ease == Ease::OutElastic) return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
      // u runs from -1 to 1, and both halves meet at 0.5 where u is 0.
      float u = 2 * t - 1;
      if (u < 0) return -0.5f * (a * std::pow(2.0f, 10 * u) * std::sin((u - s) * 2 * kPi / p));
      return a * std::pow(2.0f, -10 * u) * std::sin((u - s) * 2 * kPi / p) * 0.5f + 1;
    }
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack: {
      float s = std::isnan(param) ? kBackOvershoot : param;
      // Dips below 0 before rising: with the default overshoot, t = 0.5 gives about -0.088.
      if (ease == Ease::InBack) return t * t * ((s + 1) * t - s);
      if (ease == Ease::OutBack) {
        float u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
      }
      // Each half is drawn at half height, which would halve the dip. Raising the default from
      // 1.70158 to about 2.595 brings it back to about 0.1, as in InBack.
      s *= 1.525f;
      float u = 2 * t;
      if (u < 1) return u * u * ((s + 1) * u - s) / 2;
      u -= 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    // The in curve is the out curve turned about its centre; InOutBounce joins both at half size.
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a number outside the enum, which then eases linearly.
  return t;
}

std::string_view EaseName(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kEaseNames[i] : std::string_view("Unset");
}
bool TryParseEase(std::string_view text, Ease& out) { return ParseNamed(text, kEaseNames, out); }

std::string_view RotateModeName(RotateMode mode) {
  int i = static_cast<int>(mode);
  return i >= 0 && i < 4 ? kRotateNames[i] : std::string_view("Fast");
}
bool TryParseRotateMode(std::string_view text, RotateMode& out) { return ParseNamed(text, kRotateNames, out); }

std::string_view LoopTypeName(LoopType type) {
  int i = static_cast<int>(type);
  return i >= 0 && i < 3 ? kLoopNames[i] : std::string_view("Restart");
}
bool TryParseLoopType(std::string_view text, LoopType& out) { return ParseNamed(text, kLoopNames, out); }

}  // namespace Engine
