/*
 * Checks the easing functions as plain math, without an engine, and the conversion of ease, rotate
 * mode and loop type names from text and JSON. Values are compared with hand-worked results, and
 * loops over kEaseCount cover each enumerator by casting its index. The last test sends JSON
 * through a described record to show that names and numbers are read by the same rules and that
 * bad ones raise ContentError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/tween/ease.h"

using namespace Engine;

namespace {

// Fractions are picked for exact results. InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and InOutCirc
// at 0.3 is half of that. The Back rows use the default overshoot 1.70158 and that plus one, so
// InBack at 0.5 is 0.3377 - 0.4254, a dip below zero.
TEST(TweenEase, ValuesAtKnownFractions) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Hand-worked from the curve definitions.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 1 - std::cos(Mathf::PI / 4)},
      {Ease::OutSine, 0.5f, std::sin(Mathf::PI / 4)},
      {Ease::InOutSine, 0.25f, (1 - std::cos(Mathf::PI / 4)) / 2},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.75f, 0.96875f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutCirc, 0.4f, 0.8f},
      {Ease::InOutCirc, 0.3f, 0.1f},
      {Ease::InBack, 0.5f, 0.125f * (2.70158f) - 0.25f * 1.70158f},
      {Ease::OutBack, 0.5f, 1 + (-0.125f) * 2.70158f + 0.25f * 1.70158f},
      {Ease::OutBounce, 0.5f, 7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) + 0.75f},
      {Ease::InBounce, 0.5f, 1 - (7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) + 0.75f)},
      {Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
      // Elastic with amplitude 1 and period 0.3: the wave crosses the end value at t = 0.075.
      {Ease::OutElastic, 0.075f, 1.0f},
      {Ease::OutElastic, 0.15f, 1 + std::pow(2.0f, -1.5f)},
      {Ease::InElastic, 0.85f, -std::pow(2.0f, -1.5f)},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(TweenEase, EveryEaseStartsAtZeroAndEndsAtOne) {
  // The cast relies on the enumerators being numbered from 0 without gaps. An ease added to the
  // enum is covered once kEaseCount includes it.
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_FLOAT_EQ(EvaluateEase(e, 0), 0) << EaseName(e);
    EXPECT_FLOAT_EQ(EvaluateEase(e, 1), 1) << EaseName(e);
    // And it is continuous at the ends: no jump in the last or first thousandth.
    EXPECT_NEAR(EvaluateEase(e, 0.999f), 1, 0.05f) << EaseName(e);
    EXPECT_NEAR(EvaluateEase(e, 0.001f), 0, 0.05f) << EaseName(e);
  }
}

TEST(TweenEase, BackOvershootAndElasticShapeTakeParameters) {
  // Overshoot 0 makes InBack a plain cubic.
  EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
  // A larger overshoot dips further below zero.
  EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f, 3.0f), EvaluateEase(Ease::InBack, 0.3f));
  // A longer period moves the first crossing of the end value later: period/4 with amplitude 1.
  EXPECT_NEAR(EvaluateEase(Ease::OutElastic, 0.125f, 1.0f, 0.5f), 1.0f, 1e-5f);
}

TEST(TweenEase, NamesParseBothWaysCaseInsensitiveOrByNumber) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(TryParseEase(EaseName(e), parsed)) << EaseName(e);
    EXPECT_EQ(parsed, e);
    // The enumerator's number written as text must parse to the same ease as its name.
    ASSERT_TRUE(TryParseEase(std::to_string(i), parsed));
    EXPECT_EQ(parsed, e);
  }
  Ease e = Ease::Unset;
  // Surrounding spaces and letter case are ignored, but the rest must match in full: one extra
  // letter, a number out of range, a negative number or an empty string is refused.
  EXPECT_TRUE(TryParseEase(" outback ", e));
  EXPECT_EQ(e, Ease::OutBack);
  EXPECT_EQ(static_cast<int>(Ease::OutBack), 27);
  EXPECT_FALSE(TryParseEase("OutBackk", e));
  EXPECT_FALSE(TryParseEase("32", e));
  EXPECT_FALSE(TryParseEase("-1", e));
  EXPECT_FALSE(TryParseEase("", e));

  RotateMode m = RotateMode::Fast;
  EXPECT_TRUE(TryParseRotateMode("LocalAxisAdd", m));
  EXPECT_EQ(m, RotateMode::LocalAxisAdd);
  LoopType l = LoopType::Restart;
  EXPECT_TRUE(TryParseLoopType("yoyo", l));
  EXPECT_EQ(l, LoopType::Yoyo);
  EXPECT_FALSE(TryParseLoopType("Bounce", l));
}

// Describe ties each JSON key to a member, which is how ReadFields knows that a field is an ease
// or a rotate mode and converts it accordingly.
struct StepRecord {
  Ease ease = Ease::Unset;
  Ease closeEase = Ease::Unset;
  RotateMode rotateMode = RotateMode::Fast;
  template <class D>
  static void Describe(D& d) {
    d.Field("ease", &StepRecord::ease);
    d.Field("closeEase", &StepRecord::closeEase);
    d.Field("rotateMode", &StepRecord::rotateMode);
  }
};

// ReadFields needs a context for looking up objects. The record holds no object references, so
// returning null is enough.
class NoObjects : public ReadContext {
 public:
  GameObject* ResolveObject(const std::string&) override { return nullptr; }
};

TEST(TweenEase, ContentFieldsTakeNamesOrNumbersAndRejectUnknownNames) {
  NoObjects ctx;
  StepRecord r;
  ReadFields(DescribeType<StepRecord>(), &r,
             Json::parse(R"({"ease": "InOutSine", "closeEase": 26, "rotateMode": "FastBeyond360"})"), ctx);
  EXPECT_EQ(r.ease, Ease::InOutSine);
  EXPECT_EQ(r.closeEase, Ease::InBack);
  EXPECT_EQ(r.rotateMode, RotateMode::FastBeyond360);

  // Caught by hand rather than with EXPECT_THROW so that the message can be inspected: it has to
  // name the bad value so that whoever edits the content can find it.
  try {
    ReadFields(DescribeType<StepRecord>(), &r, Json::parse(R"({"ease": "Wobbly"})"), ctx);
    FAIL() << "an unknown ease name must fail the read";
  } catch (const ContentError& e) {
    EXPECT_NE(e.message.find("Wobbly"), std::string::npos) << e.message;
  }
  // A number outside the enum fails the read just as an unknown name does.
  EXPECT_THROW(ReadFields(DescribeType<StepRecord>(), &r, Json::parse(R"({"ease": 99})"), ctx), ContentError);
}

}  // namespace
