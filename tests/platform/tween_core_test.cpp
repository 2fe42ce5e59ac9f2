/*
 * Drives single tweens through the engine at a fixed 60 frames per second and checks the values
 * they write, the callbacks they fire and the frames on which those fire. A test builds a tween on
 * a local variable through getter and setter lambdas, advances frames with Step, then compares the
 * variable, the handle's state and the shared event log. Expected numbers follow from frames
 * divided by 60, so adding or removing a Step shifts the later expectations of the same test. The
 * lambdas hold references to locals, which must stay alive while their tween can still run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

// gtest builds a new fixture object for each test, so the event log starts empty and frame stamps
// from one test do not mix with another's.
class TweenTest : public TestSupport::EngineTest {
 protected:
  TweenManager& tweens() { return ctx().Get<TweenManager>(); }
  int frame() { return static_cast<int>(ctx().frameCount()); }
  // A float tween on `value` from its current value.
  TweenHandle FloatTo(float& value, float end, float duration) {
    // Both lambdas hold a reference to the caller's variable, so it must outlive the tween and
    // stay at the same address. No ease is set here, which leaves the default one unless the
    // caller adds its own.
    return Tween::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
  }
  std::vector<std::string> events;
  // Stamps the text with the current frame, as in "start@30", so one vector comparison checks both
  // the order and the timing of callbacks.
  void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(frame())); }
};

// Fifteen frames are a quarter of the 1 s tween and thirty are half. OutQuad at a quarter is 1 -
// 0.75 * 0.75 = 0.4375, hence 43.75, and InCubic is 0.25 cubed, hence 1.5625. OutBounce at half
// lies in its second arc and comes to 76.5625.
TEST_F(TweenTest, ValuesAtKnownTimesUnderTheFixedStep) {
  struct Case {
    Ease ease;
    float at15, at30;
  };
  const Case cases[] = {
      {Ease::Linear, 25, 50},
      {Ease::Unset, 43.75f, 75},  // the default ease, OutQuad
      {Ease::OutQuad, 43.75f, 75},
      {Ease::InCubic, 1.5625f, 12.5f},
      {Ease::InOutSine, 100 * (1 - std::cos(Mathf::PI / 4)) / 2, 50},
      {Ease::OutBounce, 100 * 7.5625f * 0.0625f, 100 * (7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) + 0.75f)},
  };
  for (const auto& c : cases) {
    float value = 0;
    int completedAt = -1;
    // The setter and the callback capture variables of this loop pass, so the tween has to end
    // before the pass does; the last check in the loop confirms that.
    TweenHandle t = FloatTo(value, 100, 1.0f).SetEase(c.ease).OnComplete([&] { completedAt = frame(); });
    int start = frame();
    Step(15);
    EXPECT_NEAR(value, c.at15, 1e-3f) << EaseName(c.ease);
    Step(15);
    EXPECT_NEAR(value, c.at30, 1e-3f) << EaseName(c.ease);
    // 15 + 15 + 29 makes 59 frames, one short of the end, so the tween must still be active and
    // OnComplete must not have fired.
    Step(29);
    EXPECT_TRUE(t.IsActive()) << EaseName(c.ease);
    EXPECT_EQ(completedAt, -1);
    Step(1);
    EXPECT_FLOAT_EQ(value, 100) << EaseName(c.ease);
    EXPECT_EQ(completedAt, start + 60) << "a 1 s tween ends on the 60th frame";
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, DefaultEaseSettingAppliesToUnsetEases) {
  // Set before the tweens are made. Halfway, the tween without an ease follows the new linear
  // default to 50, while the explicit InQuad keeps its own 0.5 * 0.5 * 100 = 25.
  Tween::SetDefaultEase(Ease::Linear);
  float a = 0, b = 0;
  FloatTo(a, 100, 1);
  FloatTo(b, 100, 1).SetEase(Ease::InQuad);
  Step(30);
  EXPECT_NEAR(a, 50, 1e-3f);
  EXPECT_NEAR(b, 25, 1e-3f);
}

TEST_F(TweenTest, AnimationCurveEaseUsesTheCurvesTimeRange) {
  float value = 0;
  // Over 0..2 s the curve rises to 2 at 1 s and back to 1 at 2 s.
  AnimationCurve curve({{0, 0, 2, 2}, {1, 2, 0, 0}, {2, 1, -1, -1}});
  // The tween's progress is stretched over the curve's whole 2 s, so frame 30 samples the curve at
  // 1 s, where it is 2, and the value overshoots to 200. At the end the last key, 1, gives 100.
  FloatTo(value, 100, 1).SetEase(curve);
  Step(30);
  EXPECT_NEAR(value, 200, 1e-2f);
  Step(30);
  EXPECT_NEAR(value, 100, 1e-2f);
  // An empty curve leaves the default ease.
  float other = 0;
  FloatTo(other, 100, 1).SetEase(AnimationCurve());
  // Halfway, OutQuad has covered 1 - 0.25 of the distance, so 75 tells the default apart from a
  // linear fallback, which would show 50.
  Step(30);
  EXPECT_NEAR(other, 75, 1e-3f);
}

TEST_F(TweenTest, DelayThenStartReadsTheValueOfThatMoment) {
  float value = 0;
  TweenHandle t = FloatTo(value, 10, 1)
                      .SetEase(Ease::Linear)
                      .SetDelay(0.5f)
                      .OnStart([&] { Note("start"); })
                      .OnPlay([&] { Note("play"); })
                      .OnComplete([&] { Note("complete"); });
  Step(10);
  value = 4;  // changed during the delay: the tween starts from here
  Step(19);
  EXPECT_TRUE(events.empty());
  EXPECT_FLOAT_EQ(value, 4);
  // Elapsed counts from the end of the delay, so it stays 0 while the tween waits.
  EXPECT_FLOAT_EQ(t.Elapsed(), 0);
  Step(1);  // 0.5 s
  // OnStart comes before OnPlay, both in the frame where the delay runs out. No time is left over
  // in that frame, so the value is still 4.
  EXPECT_EQ(events, (std::vector<std::string>{"start@30", "play@30"}));
  EXPECT_FLOAT_EQ(value, 4);
  Step(30);
  // The range is now 4 to 10, so halfway is 4 + 6 * 0.5 = 7. A start value read at creation would
  // give 5 here.
  EXPECT_NEAR(value, 7, 1e-4f);
  Step(30);
  EXPECT_EQ(events.back(), "complete@90");
  EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(TweenTest, GameAndUnscaledClocksUnderTimeScale) {
  float game = 0, real = 0;
  FloatTo(game, 1, 1).SetEase(Ease::Linear);
  // SetUpdate(true) moves this tween to the unscaled clock, while the one above stays on game
  // time.
  FloatTo(real, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  Time::SetTimeScale(0);
  Step(30);
  EXPECT_FLOAT_EQ(game, 0);
  EXPECT_NEAR(real, 0.5f, 1e-4f);
  Time::SetTimeScale(0.5f);
  Step(30);
  // Thirty frames at half speed add 0.25 s of game time. The unscaled tween has had 60 full frames
  // by now and is done.
  EXPECT_NEAR(game, 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(real, 1);
  // Ninety frames at half speed supply the remaining 0.75 s of game time.
  Step(90);
  EXPECT_FLOAT_EQ(game, 1);

  // A delayed call is unscaled unless asked otherwise.
  Time::SetTimeScale(0);
  int unscaledFired = -1, scaledFired = -1;
  Tween::DelayedCall(0.5f, [&] { unscaledFired = frame(); });
  Tween::DelayedCall(0.5f, [&] { scaledFired = frame(); }, false);
  int start = frame();
  Step(60);
  EXPECT_EQ(unscaledFired, start + 30);
  EXPECT_EQ(scaledFired, -1);
}

// One cycle takes 30 frames, so frame 45 is the middle of the second cycle and frame 75 the middle
// of the third. Yoyo runs the second cycle from 10 back to 0. Incremental starts each cycle where
// the last one ended, so its second cycle runs from 10 to 20 and shows 15 at frame 45.
TEST_F(TweenTest, LoopTypes) {
  struct Case {
    LoopType type;
    float at45, at60, at75, end;  // 0 -> 10 linear over 0.5 s, 3 cycles
  };
  const Case cases[] = {
      {LoopType::Restart, 5, 10, 5, 10},
      {LoopType::Yoyo, 5, 0, 5, 10},
      {LoopType::Incremental, 15, 20, 25, 30},
  };
  for (const auto& c : cases) {
    float value = 0;
    int steps = 0, completes = 0;
    FloatTo(value, 10, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(3, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    Step(30);
    EXPECT_FLOAT_EQ(value, 10) << LoopTypeName(c.type) << ": the end of a cycle shows the end";
    EXPECT_EQ(steps, 1);
    Step(15);
    EXPECT_NEAR(value, c.at45, 1e-3f) << LoopTypeName(c.type);
    Step(15);
    // On a cycle boundary the finished cycle's end is shown, not the next one's start, which is
    // why Restart reads 10 here and not 0.
    EXPECT_NEAR(value, c.at60, 1e-3f) << LoopTypeName(c.type);
    Step(15);
    EXPECT_NEAR(value, c.at75, 1e-3f) << LoopTypeName(c.type);
    Step(15);
    EXPECT_NEAR(value, c.end, 1e-3f) << LoopTypeName(c.type);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    // Running on after the end shows that completion is reported once. The tween must also be gone
    // before the next pass, since its lambdas refer to this pass's variables.
    Step(30);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(tweens().ActiveCount(), 0);
  }
}

TEST_F(TweenTest, EndlessYoyoNeverCompletes) {
  float value = 1;
  int steps = 0;
  TweenHandle t = FloatTo(value, 1.1f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] {
    ++steps;
  });
  Step(600);
  EXPECT_TRUE(t.IsPlaying());
  // 600 frames are 10 s, which is 20 cycles of 0.5 s. An even number of yoyo cycles ends back at
  // the start value, 1.
  EXPECT_EQ(steps, 20);
  EXPECT_NEAR(value, 1, 1e-4f);
  EXPECT_TRUE(std::isinf(t.Duration()));
  t.Complete();  // an endless tween has no end
  EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, IntTweenRoundsForCountUps) {
  int value = 0;
  std::vector<int> seen;
  Tween::To([&] { return value; },
            [&](int v) {
              // Records changes only, so a value held for several frames appears once. The tween
              // moves 1/6 per frame, so no whole number is skipped.
              if (seen.empty() || seen.back() != v) seen.push_back(v);
              value = v;
            },
            10, 1.0f)
      .SetEase(Ease::Linear);
  Step(8);  // 1.33
  EXPECT_EQ(value, 1);
  Step(2);  // 1.67
  EXPECT_EQ(value, 2);
  Step(50);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // An exact half goes to the even number: 2.5 -> 2, 1.5 -> 2.
  int up = 0, down = 3;
  // This one is at 2.5 after 30 frames and the next is at 1.5 after 90. Rounding halves up would
  // turn 2.5 into 3, and truncating would turn 1.5 into 1, so the pair rules out both.
  Tween::To([&] { return up; }, [&](int v) { up = v; }, 5, 1.0f).SetEase(Ease::Linear);
  Tween::To([&] { return down; }, [&](int v) { down = v; }, 0, 3.0f).SetEase(Ease::Linear);
  Step(30);
  EXPECT_EQ(up, 2);
  Step(60);
  EXPECT_EQ(down, 2);
}

TEST_F(TweenTest, RelativeAndFromValues) {
  float rel = 5;
  // Relative adds the end value to the start, so this runs from 5 to 15 and is at 10 halfway.
  FloatTo(rel, 10, 1).SetEase(Ease::Linear).SetRelative();
  float from = 3;
  FloatTo(from, 10, 1).SetEase(Ease::Linear).From();  // 10 -> 3, jumping at once
  EXPECT_FLOAT_EQ(from, 10);
  Vector3 v{1, 1, 1};
  // From with an argument gives the start value explicitly and keeps the end, so this runs from 0
  // to 2. The start is written at once, before any frame has run.
  Tween::To([&] { return v; }, [&](Vector3 x) { v = x; }, Vector3(2, 2, 2), 1).SetEase(Ease::Linear).From(Vector3(0));
  EXPECT_EQ(v, Vector3(0));
  float wrongType = 1;
  // A start value of another type is refused with a log message, and the variable keeps its value
  // instead of jumping.
  FloatTo(wrongType, 2, 1).From(Vector2(5, 5));
  EXPECT_TRUE(Logged("does not match"));
  EXPECT_FLOAT_EQ(wrongType, 1);
  Step(30);
  EXPECT_NEAR(rel, 10, 1e-4f);
  EXPECT_NEAR(from, 6.5f, 1e-4f);
  EXPECT_NEAR(v.x, 1, 1e-4f);
  Step(30);
  EXPECT_FLOAT_EQ(rel, 15);
  EXPECT_FLOAT_EQ(from, 3);
  EXPECT_EQ(v, Vector3(2));
}

TEST_F(TweenTest, VirtualAndVectorColorQuaternionTweens) {
  std::vector<float> got;
  Tween::Virtual(2, 4, 1, [&](float v) { got.push_back(v); }).SetEase(Ease::Linear);
  Color c{0, 0, 0, 0};
  Tween::To([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0.5f, 0, 1), 1).SetEase(Ease::Linear);
  Quaternion q = QuaternionIdentity();
  Tween::To([&] { return q; }, [&](Quaternion x) { q = x; }, AngleAxis(90, {0, 0, 1}), 1).SetEase(Ease::Linear);
  Step(30);
  // One setter call per frame gives 30 entries. ASSERT stops the test here if there are none,
  // because back() on an empty vector is undefined.
  ASSERT_EQ(got.size(), 30u);
  EXPECT_NEAR(got.back(), 3, 1e-4f);
  EXPECT_NEAR(c.g, 0.25f, 1e-4f);
  EXPECT_NEAR(c.a, 0.5f, 1e-4f);
  // Half of a 90 degree turn about z is 45 degrees. The check measures the angle between the two
  // rotations rather than comparing components.
  EXPECT_NEAR(QuaternionAngle(q, AngleAxis(45, {0, 0, 1})), 0, 0.05f);
  Step(30);
  EXPECT_FLOAT_EQ(got.back(), 4);
  EXPECT_NEAR(QuaternionAngle(q, AngleAxis(90, {0, 0, 1})), 0, 0.05f);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  float a = 0, b = 0;
  TweenHandle ta = FloatTo(a, 10, 1).SetEase(Ease::Linear).OnComplete([&] { Note("a complete"); }).OnKill([&] {
    Note("a kill");
  });
  TweenHandle tb = FloatTo(b, 10, 1)
                       .SetEase(Ease::Linear)
                       .SetDelay(1)
                       .OnStart([&] { Note("b start"); })
                       .OnUpdate([&] { Note("b update"); })
                       .OnComplete([&] { Note("b complete"); })
                       .OnKill([&] { Note("b kill"); });
  Step(30);
  // A plain Kill leaves the value where it is, 5 after half a second, and fires OnKill but not
  // OnComplete.
  ta.Kill();
  EXPECT_NEAR(a, 5, 1e-4f);
  // The 1 s delay is only half over, so this forces the whole life of the tween into one call:
  // start, one update at the end value, completion, then kill.
  tb.Kill(true);  // never started: starts, jumps to the end, then dies
  EXPECT_FLOAT_EQ(b, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"a kill@30", "b start@30", "b update@30", "b complete@30", "b kill@30"}));
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  // Dead handles are inert.
  ta.Kill(true);
  tb.Complete();
  ta.Restart();
  EXPECT_EQ(events.size(), 5u);
  EXPECT_EQ(tweens().ActiveCount(), 0);
  // A default handle refers to no tween. The setters must still return a usable handle so that the
  // chain can run to its end.
  TweenHandle empty;
  empty.SetEase(Ease::OutBack).SetLoops(3).OnComplete([] {}).Kill();
  EXPECT_FALSE(empty.IsActive());
  EXPECT_FLOAT_EQ(empty.Elapsed(), 0);
}

TEST_F(TweenTest, PausePlayAndRestart) {
  float value = 0;
  // With auto-kill off the tween survives its completion, which is what lets Restart work on it
  // later.
  TweenHandle t = FloatTo(value, 10, 1).SetEase(Ease::Linear).SetAutoKill(false).OnPlay([&] { Note("play"); });
  Step(15);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Step(30);
  EXPECT_NEAR(value, 2.5f, 1e-4f);
  EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-4f);
  t.Play();
  Step(45);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_TRUE(t.IsActive()) << "auto-kill off keeps it";
  t.Restart();
  EXPECT_FLOAT_EQ(value, 0) << "restart rewinds at once";
  Step(30);
  EXPECT_NEAR(value, 5, 1e-4f);
  // OnPlay fires on the first frame that advances after a start, a resume or a restart, not inside
  // the call. Play is called at frame 45 and noted at 46; Restart is called at 90 and noted at 91.
  EXPECT_EQ(events, (std::vector<std::string>{"play@1", "play@46", "play@91"}));
}

TEST_F(TweenTest, CallbacksMayKillOrRestartTheirOwnTween) {
  float value = 0;
  TweenHandle self;
  int updates = 0;
  // The lambda captures the handle by reference, so it sees the value assigned once the chain has
  // returned. That works because updates run only later, inside Step.
  self = FloatTo(value, 10, 1).SetEase(Ease::Linear).OnUpdate([&] {
    if (++updates == 3) self.Kill();
  });
  Step(10);
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(self.IsActive());

  float again = 0;
  int completes = 0;
  TweenHandle loop;
  loop = FloatTo(again, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    // Restarting from OnComplete has to win over the auto-kill that would follow. Three runs of 30
    // frames take about 90, so 100 frames leave room for the last one to finish and die.
    if (++completes < 3) loop.Restart();
  });
  Step(100);
  EXPECT_EQ(completes, 3);
  EXPECT_FALSE(loop.IsActive());
  EXPECT_FLOAT_EQ(again, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenWithoutCallbacksOrTouches) {
  GameObject* g = GameObject::Create("box");
  Transform* t = g->transform();
  bool called = false;
  TweenHandle move = DOMove(t, {10, 0, 0}, 1)
                         .OnUpdate([&] { called = true; })
                         .OnComplete([&] { called = true; })
                         .OnKill([&] { called = true; });
  // A generic tween tied to the same object: its setter must never run once the object is gone.
  int writesAfterDeath = 0;
  bool dead = false;
  // Adding the bool counts a write only once dead is true, so setter calls made while the object
  // lived don't matter.
  Tween::To([] { return 0.0f; }, [&](float) { writesAfterDeath += dead; }, 1.0f, 1).SetTarget(g);
  // Paused or still waiting out its delay: it goes too.
  TweenHandle paused = DOScale(t, 2.0f, 1);
  TweenHandle waiting = DOScale(t, 3.0f, 1).SetDelay(5).OnStart([&] { called = true; });
  Step(10);
  paused.Pause();
  called = false;
  Destroy(g);
  Step(1);  // destroyed at the end of this frame
  dead = true;
  // Cleared again so that callbacks during the frame of destruction are ignored and only later
  // ones would fail the test.
  called = false;
  Step(1);
  EXPECT_FALSE(called);
  EXPECT_EQ(writesAfterDeath, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(paused.IsActive());
  EXPECT_FALSE(waiting.IsActive());
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, DelayedCallsCarryIdsAndAreTweens) {
  int a = 0, b = 0, c = 0;
  Tween::DelayedCall(1, [&] { ++a; }).SetId("lock");
  Tween::DelayedCall(1, [&] { ++b; }).SetId("timer");
  // OnComplete on a delayed call is added to the call itself and does not replace it: both ++c and
  // the note must happen.
  TweenHandle h = Tween::DelayedCall(1, [&] { ++c; }).OnComplete([&] { Note("done"); });
  EXPECT_TRUE(Tween::IsTweening("timer"));
  EXPECT_EQ(Tween::Kill("timer"), 1);
  EXPECT_FALSE(Tween::IsTweening("timer"));
  Step(30);
  EXPECT_NEAR(h.Elapsed(), 0.5f, 1e-4f);
  // Completing early runs the call now, at half its delay. The steps after it pass the original
  // due time and show that it does not run twice.
  EXPECT_EQ(Tween::Complete("lock"), 1);
  EXPECT_EQ(a, 1);
  Step(30);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"done@60"}));
}

TEST_F(TweenTest, KillAndCompleteByTargetAndId) {
  GameObject* g1 = GameObject::Create("one");
  GameObject* g2 = GameObject::Create("two");
  DOMove(g1->transform(), {1, 0, 0}, 1);
  DOScale(g1->transform(), 2.0f, 1);
  DOMove(g2->transform(), {5, 0, 0}, 1).SetId("fly");
  Step(6);
  // Both tweens on this transform match, hence 2. The move of the other object has a different
  // target and keeps running.
  EXPECT_EQ(Tween::Complete(g1->transform()), 2);
  EXPECT_EQ(g1->transform()->position(), Vector3(1, 0, 0));
  EXPECT_EQ(g1->transform()->localScale(), Vector3(2));
  EXPECT_FALSE(Tween::IsTweening(g1->transform()));
  EXPECT_TRUE(Tween::IsTweening(g2->transform()));
  Vector3 before = g2->transform()->position();
  EXPECT_EQ(Tween::Kill("fly"), 1);
  Step(5);
  EXPECT_EQ(g2->transform()->position(), before);
}

TEST_F(TweenTest, CompleteAndKillAllExceptAnIdSparesThoseAndEndsEndlessOnesWhereTheyAre) {
  int unlocked = 0, fired = 0;
  float pulse = 1, slide = 0;
  Tween::DelayedCall(2, [&] { ++unlocked; }).SetId("buttonTween");
  Tween::DelayedCall(2, [&] { ++fired; });
  TweenHandle endless = FloatTo(pulse, 1.1f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { Note("pulse complete"); });
  TweenHandle s = FloatTo(slide, 100, 1).OnComplete([&] { Note("slide complete"); });
  Step(10);
  float pulseAtKill = pulse;
  // The three are the unnamed delayed call, the endless pulse and the slide. The pulse has no end
  // to jump to, so it dies at its current value without OnComplete, while the delayed call runs
  // its function.
  EXPECT_EQ(Tween::KillAll(true, {"buttonTween"}), 3);
  EXPECT_EQ(fired, 1);
  EXPECT_FLOAT_EQ(slide, 100);
  EXPECT_FLOAT_EQ(pulse, pulseAtKill);
  EXPECT_FALSE(endless.IsActive());
  EXPECT_EQ(events, (std::vector<std::string>{"slide complete@10"}));
  EXPECT_EQ(tweens().ActiveCount(), 1);
  EXPECT_EQ(unlocked, 0);
  RunFor(2);
  EXPECT_EQ(unlocked, 1) << "the spared lock still ends";
}

TEST_F(TweenTest, TweensCreatedInCompletionCallbacksDuringCompleteAllKeepRunning) {
  float a = 0, chained = 0;
  TweenHandle next;
  FloatTo(a, 1, 1).OnComplete([&] {
    next = FloatTo(chained, 10, 1).SetEase(Ease::Linear).OnComplete([&] { Note("chained complete"); });
  });
  Step(1);
  // Only tweens that existed when the call began are completed. The one made inside the callback
  // is left out of the count and stays at 0.
  EXPECT_EQ(Tween::CompleteAll(), 1);
  EXPECT_FLOAT_EQ(a, 1);
  ASSERT_TRUE(next.IsActive());
  EXPECT_FALSE(next.IsComplete());
  EXPECT_FLOAT_EQ(chained, 0);

  // The same rule for complete-and-kill-all.
  float b = 0, c = 0;
  TweenHandle born;
  FloatTo(b, 1, 1).OnComplete([&] { born = FloatTo(c, 1, 1); });
  EXPECT_EQ(Tween::KillAll(true), 2);  // b, and the chained tween made by the first complete-all
  EXPECT_EQ(events, (std::vector<std::string>{"chained complete@1"}));
  EXPECT_TRUE(born.IsActive());
  EXPECT_FLOAT_EQ(c, 0);
  Step(60);
  EXPECT_FLOAT_EQ(c, 1);
}

TEST_F(TweenTest, CapacityGrowsWithOneWarning) {
  Tween::SetTweensCapacity(4, 2);
  // Sized up front because the tweens keep references to the elements, which a reallocation would
  // leave dangling.
  std::vector<float> values(9, 0);
  // The fifth tween outgrows 4 slots and the ninth outgrows 8, which gives the two warnings.
  // Sequences have their own limit of 2, so the third one below brings another.
  for (int i = 0; i < 9; ++i) FloatTo(values[i], 1, 0.5f);
  EXPECT_EQ(LoggedCount("Max Tweens reached"), 2u) << LogDump();  // 4 -> 8 -> 16
  EXPECT_TRUE(LoggedAt(LogLevel::Warning, "from 4/2 to 8/2"));
  EXPECT_EQ(tweens().tweenersCapacity(), 16);
  Step(30);
  for (float v : values) EXPECT_FLOAT_EQ(v, 1);
  for (int i = 0; i < 2; ++i) Tween::Sequence();
  EXPECT_EQ(LoggedCount("Max Tweens reached"), 2u);
  Tween::Sequence();
  EXPECT_EQ(LoggedCount("Max Tweens reached"), 3u);
  EXPECT_EQ(tweens().SequenceCount(), 3);
}

TEST_F(TweenTest, TweenCreatedInUpdateMovesThatFrameOneCreatedInACallbackTheNext) {
  struct Starter : Component {
    float* value = nullptr;
    bool done = false;
    void Update() override {
      // Update runs every frame; without the flag each frame would add another tween on the same
      // value.
      if (done) return;
      done = true;
      Tween::To([v = value] { return *v; }, [v = value](float x) { *v = x; }, 60.0f, 1.0f).SetEase(Ease::Linear);
    }
  };
  float fromUpdate = 0, fromCallback = 0;
  GameObject::Create("s")->AddComponent<Starter>()->value = &fromUpdate;
  // A zero delay fires while the tweens are being updated, so the tween it creates misses that
  // pass. At 60 units per second each advanced frame adds 1, so the values count the frames each
  // tween has had.
  Tween::DelayedCall(0, [&] { FloatTo(fromCallback, 60, 1).SetEase(Ease::Linear); });
  Step(1);
  EXPECT_NEAR(fromUpdate, 1, 1e-3f);
  EXPECT_FLOAT_EQ(fromCallback, 0);
  Step(1);
  EXPECT_NEAR(fromUpdate, 2, 1e-3f);
  EXPECT_NEAR(fromCallback, 1, 1e-3f);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndPlayGoesOnThrowingSetterEndsOnlyItsTween) {
  float value = 0, other = 0;
  bool completed = false;
  // 0.1 s is 6 frames, so the 10 steps below leave time to complete after the exception in
  // OnStart.
  FloatTo(value, 1, 0.1f).OnStart([] { throw std::runtime_error("boom"); }).OnComplete([&] { completed = true; });
  TweenHandle bad = Tween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("bad setter"); }, 1.0f, 1);
  FloatTo(other, 1, 0.1f);
  Step(10);
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "boom"));
  EXPECT_TRUE(completed);
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "bad setter"));
  EXPECT_FALSE(bad.IsActive());
  EXPECT_FLOAT_EQ(other, 1);
}

struct Waiter : Component {
  TweenHandle tween;
  int resumedAt = -1;
  // Resumes when the tween ends, whether it completed or was killed, and records the frame. The
  // tween member has to be set before the routine starts.
  Routine Wait() {
    co_await tween.WaitForCompletion();
    resumedAt = Time::frameCount();
  }
};

TEST_F(TweenTest, RoutinesWaitForCompletionOrDeath) {
  float a = 0, b = 0;
  auto* done = GameObject::Create("w1")->AddComponent<Waiter>();
  done->tween = FloatTo(a, 1, 0.5f);
  done->StartCoroutine(done->Wait());
  auto* killed = GameObject::Create("w2")->AddComponent<Waiter>();
  killed->tween = FloatTo(b, 1, 5);
  killed->StartCoroutine(killed->Wait());
  Step(10);
  // Left alone, this 5 s tween would end at frame 300, so a resume at frame 11 can only come from
  // the kill.
  killed->tween.Kill();
  Step(25);
  // Routines run before the tweens in a frame: each resumes in the frame after the event.
  EXPECT_EQ(killed->resumedAt, 11);
  EXPECT_EQ(done->resumedAt, 31);
}

}  // namespace
