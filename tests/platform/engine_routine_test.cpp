/*
 * Checks on exactly which frame a coroutine resumes and what ends it early. The routines live on a
 * component and log each mark with the current frame number, while tests advance the engine by a
 * known number of steps and compare the log. A mark bearing the frame of the StartCoroutine call
 * itself therefore proves that the code ran without waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

class Runner : public Component {
 public:
  std::vector<std::string> log;
  bool flag = false;
  int64_t resumedFrame = -1;

  // Before the first step the frame count is 0, so "begin@0" means the mark was made during the
  // start call.
  void Mark(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }

  Routine Timed(double s, bool real) {
    Mark("begin");
    if (real) co_await RealSeconds{s};
    else co_await Seconds{s};
    Mark("end");
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) co_await NextFrame{};
    Mark("frames");
  }
  Routine WaitFlag() {
    // The predicate reads the flag through this, so the component must outlive the wait.
    co_await Until{[this] { return flag; }};
    Mark("flag");
  }
  Routine Child() {
    Mark("child-begin");
    co_await NextFrame{};
    Mark("child-end");
  }
  Routine Parent() {
    Mark("parent-begin");
    co_await Child();
    Mark("parent-end");
  }
  Routine Many(int n) {
    // One wait of 0.01 s is shorter than a 1/60 s frame, which makes any carried-over time visible
    // in the final frame number.
    for (int i = 0; i < n; ++i) co_await RealSeconds{0.01};
    Mark("many");
  }
  Routine Forever() {
    // Has no end of its own, so a test using it must stop it or destroy its object.
    while (true) {
      co_await NextFrame{};
      Mark("tick");
    }
  }
  Routine StopsItself() {
    Mark("a");
    // The routine stops itself while running. The body goes on until its next wait, and that wait
    // never returns.
    StopAllCoroutines();
    co_await NextFrame{};
    Mark("never");
  }
  // Predicates holding a shared_ptr, named before the wait.
  Routine NamedPredicates(std::shared_ptr<int> p) {
    // The closure owns a share of the pointer and lives in the coroutine frame, so it must be
    // released exactly once when the routine ends.
    auto positive = [p] { return *p > 0; };
    co_await Until{positive};
    auto more = [p] { return *p > 1; };
    Until again{more};
    co_await again;
    Mark("named");
  }
  Routine Throws() {
    // Waiting first makes the exception surface during a step and not inside StartCoroutine.
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
};

}  // namespace

class RoutineTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    obj = GameObject::Create("R");
    r = obj->AddComponent<Runner>();
  }
  GameObject* obj = nullptr;
  Runner* r = nullptr;
};

TEST_F(RoutineTest, startRunsSynchronouslyToFirstWait) {
  r->StartCoroutine(r->Timed(1.0, false));
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin@0"}));
}

// A wait of N seconds at a fixed 1/60 s step resumes in the first frame whose clock reached N.
TEST_F(RoutineTest, timedWaitsResumeOnTheFrameTheirClockReachesTheTarget) {
  struct Case {
    double seconds;
    bool real;
    double timeScale;
    const char* expected;
  } cases[] = {
      {1.0, false, 1.0, "end@60"},
      {0.5, true, 1.0, "end@30"},
      {0.0, false, 1.0, "end@1"},  // a zero wait still lasts one frame
      {0.01, true, 1.0, "end@1"},
      {1.0, false, 0.5, "end@120"},
      {1.0, true, 0.0, "end@60"},  // real time ignores the time scale
  };
  for (const auto& c : cases) {
    // Each case gets a fresh engine so that frames count from 0 again. The time scale is set after
    // SetUp, on the new engine's clock.
    TearDown();
    SetUp();
    ctx().clock().timeScale = c.timeScale;
    r->StartCoroutine(r->Timed(c.seconds, c.real));
    // Long enough for the slowest case: at scale 0.5 a frame adds 1/120 s of game time, so one
    // second takes 120 frames.
    Step(200);
    ASSERT_EQ(r->log.size(), 2u) << c.seconds;
    EXPECT_EQ(r->log[1], c.expected) << "seconds " << c.seconds << " real " << c.real << " scale " << c.timeScale;
  }
}

TEST_F(RoutineTest, everyTimedWaitLastsAtLeastOneFrame) {
  r->StartCoroutine(r->Many(600));
  // If waits carried over spare time, 600 of 0.01 s would add up to 6 s, or 360 frames. One frame
  // each gives 600, so nothing may be logged after 599.
  Step(599);
  EXPECT_TRUE(r->log.empty());
  Step(1);
  EXPECT_EQ(r->log, (std::vector<std::string>{"many@600"}));
}

TEST_F(RoutineTest, nextFrameAndUntil) {
  r->StartCoroutine(r->Frames(3));
  r->StartCoroutine(r->WaitFlag());
  Step(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"frames@3"}));
  r->flag = true;
  Step(1);
  EXPECT_EQ(r->log.back(), "flag@4");
  // Already true: no suspension at all.
  r->log.clear();
  r->StartCoroutine(r->WaitFlag());
  EXPECT_EQ(r->log, (std::vector<std::string>{"flag@4"}));
}

TEST_F(RoutineTest, awaitingAChildRoutineResumesTheParentWhenItEnds) {
  r->StartCoroutine(r->Parent());
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin@0", "child-begin@0"}));
  Step(1);
  // The child ends and the parent resumes within the same frame, with no extra frame for the
  // handover.
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin@0", "child-begin@0", "child-end@1", "parent-end@1"}));
}

TEST_F(RoutineTest, stoppedByHandleByStopAllAndByDeactivation) {
  auto h = r->StartCoroutine(r->Forever());
  Step(2);
  r->StopCoroutine(h);
  Step(2);
  EXPECT_EQ(r->log.size(), 2u);
  EXPECT_FALSE(h->IsRunning());

  r->log.clear();
  r->StartCoroutine(r->Forever());
  r->StartCoroutine(r->Parent());
  r->StopAllCoroutines();
  Step(2);
  // Four frames have passed by now. The looping routine leaves no entry because it was stopped
  // before its first tick.
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin@4", "child-begin@4"}));

  r->log.clear();
  r->StartCoroutine(r->Forever());
  obj->SetActive(false);
  // Reactivating the object does not revive routines that deactivation ended.
  obj->SetActive(true);
  Step(2);
  EXPECT_TRUE(r->log.empty());
  // Disabling only the component keeps its routines going.
  r->StartCoroutine(r->Forever());
  r->SetEnabled(false);
  Step(1);
  EXPECT_EQ(r->log.size(), 1u);
}

TEST_F(RoutineTest, inactiveObjectCannotStartARoutine) {
  obj->SetActive(false);
  auto h = r->StartCoroutine(r->Forever());
  // The caller gets a null handle, so it has to be checked before use.
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "Coroutine couldn't be started"));
}

TEST_F(RoutineTest, stopFromInsideEndsAtTheNextWaitAndDestroyEndsIt) {
  r->StartCoroutine(r->StopsItself());
  Step(2);
  EXPECT_EQ(r->log, (std::vector<std::string>{"a@0"}));
  auto h = r->StartCoroutine(r->Forever());
  Destroy(obj);
  Step(1);
  // The handle can still be queried after the object and its component are gone.
  EXPECT_FALSE(h->IsRunning());
  Step(1);  // stopped routines leave the scheduler at its next pass
  EXPECT_EQ(ctx().liveRoutineCount(), 0u);
}

TEST_F(RoutineTest, exceptionEndsTheRoutineWithAnError) {
  auto h = r->StartCoroutine(r->Throws());
  Step(2);
  EXPECT_FALSE(h->IsRunning());
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "boom"));
}

TEST_F(RoutineTest, predicatesHoldingOwnedStateWorkWhenNamed) {
  auto p = std::make_shared<int>(0);
  r->StartCoroutine(r->NamedPredicates(p));
  Step(2);
  *p = 1;
  Step(2);
  *p = 2;
  Step(2);
  // With 0 the first wait holds through frame 2, with 1 it passes but the second holds through
  // frame 4, and with 2 the second passes on frame 5.
  EXPECT_EQ(r->log, (std::vector<std::string>{"named@5"}));
  EXPECT_EQ(p.use_count(), 1);  // the routine's copies are gone, none destroyed twice
}
