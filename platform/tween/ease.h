#pragma once
// Easing curves by name, the rotate and loop modes of tweens, and how content files name them.
//
// Content may give an ease as its name ("OutBack") or as its number (27); both read back the
// same value, and an unknown name fails the load with the field named.
#include <limits>
#include <string>
#include <string_view>

#include "platform/engine/type_registry.h"

namespace Engine {

// Unset means: the default ease of the tween manager (OutQuad unless changed).
enum class Ease {
  Unset = 0,
  Linear = 1,
  InSine = 2, OutSine = 3, InOutSine = 4,
  InQuad = 5, OutQuad = 6, InOutQuad = 7,
  InCubic = 8, OutCubic = 9, InOutCubic = 10,
  InQuart = 11, OutQuart = 12, InOutQuart = 13,
  InQuint = 14, OutQuint = 15, InOutQuint = 16,
  InExpo = 17, OutExpo = 18, InOutExpo = 19,
  InCirc = 20, OutCirc = 21, InOutCirc = 22,
  InElastic = 23, OutElastic = 24, InOutElastic = 25,
  InBack = 26, OutBack = 27, InOutBack = 28,
  InBounce = 29, OutBounce = 30, InOutBounce = 31,
};
constexpr int kEaseCount = 32;

// How a rotation tween turns towards its end angles.
enum class RotateMode {
  Fast = 0,           // shortest way per axis, never more than 180 degrees
  FastBeyond360 = 1,  // the full difference of the Euler angles (720 turns twice)
  WorldAxisAdd = 2,   // adds the angles about the world axes
  LocalAxisAdd = 3,   // adds the angles about the object's own axes
};

enum class LoopType {
  Restart = 0,      // every cycle starts again from the start value
  Yoyo = 1,         // cycles go forwards and backwards
  Incremental = 2,  // every cycle continues from where the last one ended
};

// Default Back overshoot and Elastic amplitude/period.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticAmplitude = 1.0f;
constexpr float kElasticPeriod = 0.3f;
// "Use the ease's own default" for the parameter below.
inline constexpr float kDefaultEaseParam = std::numeric_limits<float>::quiet_NaN();

// The eased fraction at `t` in [0, 1]; 0 at 0 and 1 at 1 for every ease (Back and Elastic go
// beyond on the way). `param` is the Back overshoot or the Elastic amplitude, `period` the
// Elastic period as a fraction of the duration (0: 0.3, or 0.45 for InOutElastic). Unset is Linear
// here: the tween manager resolves Unset to its default ease before calling.
float EvaluateEase(Ease ease, float t, float param = kDefaultEaseParam, float period = 0);

std::string_view EaseName(Ease ease);
// Name (case-insensitive) or number; false when neither.
bool TryParseEase(std::string_view text, Ease& out);
std::string_view RotateModeName(RotateMode mode);
bool TryParseRotateMode(std::string_view text, RotateMode& out);
std::string_view LoopTypeName(LoopType type);
bool TryParseLoopType(std::string_view text, LoopType& out);

// ---- content fields ----------------------------------------------------------------------------
namespace detail {
template <class E, bool (*Parse)(std::string_view, E&)>
struct NamedEnumCodec {
  static void Read(const Json& j, E& v, ReadContext& ctx) {
    if (j.is_string()) {
      auto text = j.get<std::string>();
      if (!Parse(text, v)) ctx.Fail("unknown value \"" + text + "\"");
      return;
    }
    if (!j.is_number_integer() || !Parse(std::to_string(j.get<long long>()), v))
      ctx.Fail("expected a name or a number of the enumeration");
  }
  static OrderedJson Write(const E& v, WriteContext&) { return static_cast<long long>(v); }
  static void Clone(const E& s, E& d, CloneContext&) { d = s; }
};
}  // namespace detail

template <>
struct FieldCodec<Ease, void> : detail::NamedEnumCodec<Ease, &TryParseEase> {};
template <>
struct FieldCodec<RotateMode, void> : detail::NamedEnumCodec<RotateMode, &TryParseRotateMode> {};
template <>
struct FieldCodec<LoopType, void> : detail::NamedEnumCodec<LoopType, &TryParseLoopType> {};

}  // namespace Engine
