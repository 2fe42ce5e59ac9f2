/*
 * Builds sequences from tweens, intervals and callbacks, runs them by frames or by one direct
 * manager update, and compares the log of callbacks with the expected timeline. Marks carry the
 * frame on which they fire, so a position in seconds times 60 gives the expected stamp. A sequence
 * takes over the tweens added to it: it moves them, completes them and ends them with itself.
 * Adding has to happen before the sequence first advances.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

class SequenceTest : public TestSupport::EngineTest {
 protected:
  TweenManager& tweens() { return ctx().Get<TweenManager>(); }
  int frame() { return static_cast<int>(ctx().frameCount()); }
  TweenHandle FloatTo(float& value, float end, float duration) {
    // Linear makes the values proportional to time, so a tween's progress can be read straight off
    // the timeline.
    return Tween::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
  TweenCallback Mark(const std::string& what) {
    // The text is copied into the callback because it fires long after the argument is gone. The
    // frame is read when it fires, not when it is made.
    return [this, what] { events.push_back(what + "@" + std::to_string(frame())); };
  }
  std::vector<std::string> events;
};

TEST_F(SequenceTest, TimelineOfAppendJoinInsertIntervalsAndCallbacks) {
  float a = 0, b = 0, c = 0, d = 0;
  // Append places an item at the current end, Join beside the last added tween, and Insert at a
  // given time. The parts span 1 s, and the prepended half second shifts them, so B starts at 0.25
  // + 0.5 = 0.75 s, frame 45, and the callback at 0.6 s lands on frame 66.
  SequenceHandle s = Tween::Sequence();
  s.AppendCallback(Mark("c0"))
      .Append(FloatTo(a, 1, 0.5f).OnStart(Mark("A start")).OnComplete(Mark("A done")))  // 0 .. 0.5
      .Join(FloatTo(b, 1, 0.25f).SetDelay(0.25f).OnStart(Mark("B start")))              // 0.25 .. 0.5
      .Join(FloatTo(c, 1, 0.25f).OnStart(Mark("C start")))                              // joins B at 0.25
      .AppendInterval(0.5f)                                                             // ends at 1
      .AppendCallback(Mark("c1"))
      .Insert(0.75f, FloatTo(d, 1, 0.25f).OnStart(Mark("D start")).OnComplete(Mark("D done")))
      .InsertCallback(0.6f, Mark("c0.6"))
      .PrependInterval(0.5f)  // everything half a second later
      .OnStart(Mark("seq start"))
      .OnComplete(Mark("seq done"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  EXPECT_EQ(tweens().TweenerCount(), 4);
  EXPECT_EQ(tweens().SequenceCount(), 1);

  Step(45);
  EXPECT_NEAR(a, 0.5f, 1e-5f);
  EXPECT_NEAR(b, 0, 1e-5f) << "B has just started";
  Step(15);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FLOAT_EQ(c, 1);
  Step(30);
  EXPECT_FLOAT_EQ(d, 1);
  // The sequence starts on frame 1 because a prepended interval is part of its timeline, unlike a
  // delay. On frame 90 D completes before c1 fires although c1 was added first, and the sequence
  // itself completes last.
  EXPECT_EQ(events, (std::vector<std::string>{"seq start@1", "c0@30", "A start@30", "B start@45", "C start@45",
                                              "A done@60", "c0.6@66", "D start@75", "D done@90", "c1@90",
                                              "seq done@90"}));
  EXPECT_EQ(tweens().ActiveCount(), 0) << "the sequence took its tweens with it";
}

TEST_F(SequenceTest, OneLongStepFiresEverythingInTimeOrder) {
  float x = 0;
  SequenceHandle s = Tween::Sequence();
  s.InsertCallback(0.2f, Mark("at 0.2"))
      .Insert(0, FloatTo(x, 1, 0.5f).OnComplete(Mark("tween done")))
      .InsertCallback(0.8f, Mark("at 0.8"))
      .OnComplete(Mark("seq done"));
  // Updates the manager directly with 2 s at once, which passes no frame, so the stamps all read
  // 0. The order must still follow the timeline: 0.2, then the tween's end at 0.5, then 0.8.
  tweens().Update(2.0, 2.0);
  EXPECT_EQ(events, (std::vector<std::string>{"at 0.2@0", "tween done@0", "at 0.8@0", "seq done@0"}));
  EXPECT_FLOAT_EQ(x, 1);
}

TEST_F(SequenceTest, RestartAndYoyoLoops) {
  for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
    events.clear();
    float x = 0;
    int steps = 0;
    // The second pass begins at frame 60, so expected stamps are offsets from this frame.
    int start = frame();
    SequenceHandle s = Tween::Sequence();
    s.AppendCallback(Mark("begin"))
        .Append(FloatTo(x, 10, 0.5f))
        .AppendCallback(Mark("end"))
        .SetLoops(2, type)
        .OnStepComplete([&] { ++steps; });
    Step(30);
    EXPECT_FLOAT_EQ(x, 10);
    Step(1);
    // One frame into the second cycle covers 1/30 of the range: 0.333 up from 0 after a restart,
    // or 9.667 on the way back down.
    EXPECT_NEAR(x, type == LoopType::Restart ? 10.0f / 30 : 10 - 10.0f / 30, 1e-4f) << LoopTypeName(type);
    Step(29);
    EXPECT_FLOAT_EQ(x, type == LoopType::Restart ? 10 : 0) << LoopTypeName(type);
    EXPECT_EQ(steps, 2);
    auto at = [&](const char* what, int f) { return std::string(what) + "@" + std::to_string(start + f); };
    if (type == LoopType::Restart)
      EXPECT_EQ(events, (std::vector<std::string>{at("begin", 1), at("end", 30), at("begin", 31), at("end", 60)}));
    else  // going back passes the first callback again, at the very end
      EXPECT_EQ(events, (std::vector<std::string>{at("begin", 1), at("end", 30), at("begin", 60)}));
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(SequenceTest, KillWithCompleteRunsTheRestInOrderAndEndsTheNestedTweens) {
  float x = 0, y = 0;
  TweenHandle inner = FloatTo(y, 5, 1).OnComplete(Mark("inner done"));
  SequenceHandle s = Tween::Sequence();
  s.Append(FloatTo(x, 1, 1))
      .AppendCallback(Mark("middle"))
      .Append(inner)
      .AppendCallback(Mark("last"))
      .OnComplete(Mark("seq done"))
      .OnKill(Mark("seq kill"));
  Step(30);
  EXPECT_TRUE(inner.IsInSequence());
  // A nested tween belongs to its sequence, so this call only logs a message and the tween stays
  // active.
  inner.Kill();  // not on its own
  EXPECT_TRUE(Logged("can't be killed on its own"));
  EXPECT_TRUE(inner.IsActive());
  // Half a second in, the rest of the timeline is played in one go. The inner tween completes in
  // its place between the two callbacks, and OnKill comes last.
  s.Kill(true);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_FLOAT_EQ(y, 5);
  EXPECT_EQ(events, (std::vector<std::string>{"middle@30", "inner done@30", "last@30", "seq done@30", "seq kill@30"}));
  EXPECT_FALSE(inner.IsActive());
  EXPECT_EQ(tweens().ActiveCount(), 0);

  // Killed without completing: it stays where it was and only OnKill fires.
  events.clear();
  float z = 0;
  SequenceHandle s2 = Tween::Sequence();
  s2.Append(FloatTo(z, 1, 1)).AppendCallback(Mark("never")).OnKill(Mark("kill"));
  Step(30);
  s2.Kill();
  // Runs past the time of the remaining callback to show that the value stays at 0.5 and nothing
  // more fires.
  Step(60);
  EXPECT_NEAR(z, 0.5f, 1e-4f);
  EXPECT_EQ(events, (std::vector<std::string>{"kill@60"}));
}

TEST_F(SequenceTest, WhatCannotJoinASequence) {
  float x = 0, y = 0;
  // One frame is enough to count as started. The tween is then refused and goes on by itself.
  TweenHandle running = FloatTo(x, 1, 1);
  Step(1);
  SequenceHandle s = Tween::Sequence();
  s.Append(running);
  EXPECT_TRUE(Logged("already started"));
  EXPECT_FALSE(running.IsInSequence());
  // The endless tween is accepted after the message, but counts as a single cycle: the duration
  // becomes 0.5 s and y ends at 1.
  TweenHandle endless = FloatTo(y, 1, 0.5f).SetLoops(-1, LoopType::Yoyo);
  s.Append(endless);
  EXPECT_TRUE(Logged("endless loops are not allowed"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  SequenceHandle other = Tween::Sequence();
  other.Append(endless);
  EXPECT_TRUE(Logged("already belongs"));
  Step(1);
  float z = 0;
  // By now the sequence has advanced one frame and its timeline is fixed, so this tween is refused
  // and the duration stays the same.
  s.Append(FloatTo(z, 1, 1));
  EXPECT_TRUE(Logged("has started"));
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  Step(30);
  EXPECT_FLOAT_EQ(y, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedSequenceAndDelayedSequence) {
  float x = 0, y = 0;
  SequenceHandle inner = Tween::Sequence();
  inner.Append(FloatTo(x, 1, 0.25f)).AppendCallback(Mark("inner end"));
  SequenceHandle outer = Tween::Sequence();
  // The delay ends at frame 30, the interval at 45, the inner sequence at 60 and y at 75. A delay
  // holds back OnStart, so it is stamped 30 and not 1.
  outer.AppendInterval(0.25f).Append(inner).Append(FloatTo(y, 1, 0.25f)).SetDelay(0.5f).OnStart(Mark("outer start"));
  Step(45);
  EXPECT_FLOAT_EQ(x, 0);
  Step(15);
  EXPECT_FLOAT_EQ(x, 1);
  Step(15);
  EXPECT_FLOAT_EQ(y, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"outer start@30", "inner end@60"}));
}

TEST_F(SequenceTest, NestedTweenOfADestroyedObjectIsSkippedAndTheSequenceGoesOn) {
  GameObject* g = GameObject::Create("cloud");
  GameObject* keep = GameObject::Create("other");
  SequenceHandle s = Tween::Sequence();
  s.Append(DOMoveX(g->transform(), 10, 1)).Join(DOMoveX(keep->transform(), 10, 1)).AppendCallback(Mark("end"));
  Step(30);
  // The object goes halfway through its move. The joined tween carries on and the end callback
  // keeps its place at frame 60.
  DestroyImmediate(g);
  Step(30);
  EXPECT_EQ(events, (std::vector<std::string>{"end@60"}));
  EXPECT_FLOAT_EQ(keep->transform()->position().x, 10);

  // A sequence tied to an object dies with it, silently.
  events.clear();
  GameObject* owner = GameObject::Create("panel");
  float v = 0;
  // With a target the whole sequence depends on that object. Its destruction drops the sequence
  // without OnKill, unlike an explicit Kill.
  Tween::Sequence().Append(FloatTo(v, 1, 1)).AppendCallback(Mark("never")).SetTarget(owner).OnKill(Mark("kill"));
  Step(10);
  Destroy(owner);
  Step(60);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

}  // namespace
