/*
 * Drives MyTime's countdowns against a pinned device clock and checks the label texts, the
 * callbacks and the moment a countdown stops. Each test pins a moment and creates the component
 * through Build, makes its labels, then starts a countdown. The first round runs inside the
 * starting call, so texts and callbacks can be checked before any frame has passed. After that,
 * RunFor and Step advance the frames that carry the later rounds.
 */
#include <gtest/gtest.h>

#include "frame/my_time.h"
#include "platform/ui/text.h"
#include "tests/support/engine_fixture.h"

using Engine::DateTime;
using Engine::TimeSpan;

class ClockCountdownTest : public TestSupport::EngineTest {
 protected:
  void Build(DateTime now) {
    // The offset is in minutes, so 7 * 60 is the zone +07:00.
    Engine::DeviceClock::Get().Pin(now, 7 * 60);
    clock = Engine::GameObject::Create("MyTime")->AddComponent<MyTime>();
  }
  Engine::Text* Label(const std::string& name, bool active = true) {
    Engine::GameObject* g = Engine::GameObject::Create(name, true);
    auto* t = g->AddComponent<Engine::Text>();
    g->SetActive(active);
    return t;
  }
  MyTime* clock = nullptr;
};

TEST_F(ClockCountdownTest, countsDownOncePerSecondAndEndsBelowZero) {
  Build(DateTime::At(2026, 6, 15, 12, 0, 0));
  Engine::Text* label = Label("Time", false);
  Engine::Text* clone = Label("Clone");
  MyIntEvent seconds;
  std::vector<int> told;
  seconds.AddListener([&](int s) { told.push_back(s); });
  int done = 0;
  std::vector<bool> stops;
  clock->CountDownTime(DateTime::At(2026, 6, 15, 12, 0, 3), label, "Ends in ", "<color=#FF0000>", clock->formatTimeSpanHMS,
                       clone, [&] { ++done; }, &seconds, [&](Engine::RoutineHandle h) { stops.push_back(h != nullptr); });
  // The handle callback runs twice before the call returns: first with null, then with the handle
  // of the routine just started.
  EXPECT_EQ(stops, (std::vector<bool>{false, true}));
  EXPECT_TRUE(label->gameObject()->activeSelf());  // the countdown shows its label
  EXPECT_EQ(label->text(), "Ends in <color=#FF0000>00:00:03");
  EXPECT_EQ(clone->text(), label->text());
  // The extra hundredth of a second puts the check just after the second round instead of on its
  // boundary.
  RunFor(1.01);
  EXPECT_EQ(label->text(), "Ends in <color=#FF0000>00:00:02");
  RunFor(3);
  // Zero is still a round of its own. A target 3 seconds away gives the five values 3 to -1, and
  // the end callback comes with the negative one, about 4 seconds after the start.
  EXPECT_EQ(told, (std::vector<int>{3, 2, 1, 0, -1}));
  EXPECT_EQ(done, 1);
  RunFor(3);
  EXPECT_EQ(done, 1);
}

TEST_F(ClockCountdownTest, aTargetInThePastEndsOnTheFirstRound) {
  Build(DateTime::At(2026, 6, 15, 12, 0, 0));
  Engine::Text* a = Label("A");
  Engine::Text* b = Label("B");
  int done = 0;
  // This overload writes the same text to a list of labels. The target lies an hour back, so the
  // remainder is negative, which shows as 00:00 and ends the countdown before a frame has run. The
  // per-second event and the handle callback may both be null.
  clock->CountDownTime(DateTime::At(2026, 6, 15, 11, 0, 0), MyTime::Labels{a, b}, "", "", clock->formatTimeSpanMS,
                       [&] { ++done; }, nullptr, nullptr);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(a->text(), "00:00");
  EXPECT_EQ(b->text(), "00:00");
}

TEST_F(ClockCountdownTest, timeInTheBackgroundIsTakenOffAfterTheResync) {
  Build(DateTime::At(2026, 6, 15, 12, 0, 0));
  Engine::Text* label = Label("Time");
  clock->CountDownTime(DateTime::At(2026, 6, 15, 12, 1, 0), label, "", "", clock->formatTimeSpanHMS, nullptr, nullptr,
                       nullptr, nullptr);
  EXPECT_EQ(label->text(), "00:01:00");
  // The pause flag and the seconds away are set by hand. While the flag is up, the rounds hold and
  // the text stays as it was.
  clock->isPauseApp = true;
  clock->timePauseApp = 20;
  RunFor(3);
  EXPECT_EQ(label->text(), "00:01:00");  // waiting for the clock
  clock->isPauseApp = false;
  Step();
  // 60 seconds less the 20 away, less one more, is 39. The three seconds spent waiting are not
  // taken off as well.
  EXPECT_EQ(label->text(), "00:00:39");
}

TEST_F(ClockCountdownTest, nextDayCountdownCrossesTheEndOfTheMonthAndStartsAgain) {
  Build(DateTime::At(2026, 1, 31, 23, 59, 58));
  Engine::Text* label = Label("Day");
  int days = 0;
  clock->CountDownTimeToNextDay(label, "", "", nullptr, [&] { ++days; });
  EXPECT_EQ(label->text(), "00:00:02");
  // Two seconds remain, but the turn comes in the round below zero (2, 1, 0, -1), so it takes
  // three seconds rather than two.
  RunFor(3.01);
  EXPECT_EQ(days, 1);
  EXPECT_TRUE(Logged("New Day!!"));
  // Counting to 00:00 of 2 February now.
  EXPECT_EQ(label->text().substr(0, 5), "23:59");

  // Hiding the label ends it.
  label->gameObject()->SetActive(false);
  RunFor(2);
  std::string last = label->text();
  // Showing the label again must not revive the countdown, so the text stays the same over two
  // more seconds.
  label->gameObject()->SetActive(true);
  RunFor(2);
  EXPECT_EQ(label->text(), last);
}

TEST_F(ClockCountdownTest, nextWeekCountdownShowsDaysUntilTheLastDay) {
  struct Case {
    DateTime now;
    std::string text;
  };
  // The target is 00:00 on the coming Monday, 22 June in all three cases. From Monday noon that is
  // 6 days and 12 hours. With less than a day left, the day part is dropped.
  const Case cases[] = {
      {DateTime::At(2026, 6, 15, 12, 0, 0), "6d,12:00:00"},  // a Monday: a full week ahead
      {DateTime::At(2026, 6, 17, 0, 0, 0), "5d,00:00:00"},
      {DateTime::At(2026, 6, 21, 23, 59, 58), "00:00:02"},
  };
  // The countdown's routine outlives the loop body, so the counter must too.
  int weeks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Rebuilding the fixture gives each case a fresh engine and clock. The framework's own SetUp
    // and TearDown around the test body keep the pairs balanced.
    TearDown();
    SetUp();
    Build(c.now);
    Engine::Text* label = Label("Week");
    Engine::Text* clone = Label("Clone");
    clock->CountDownTimeToNextWeek(label, "", "", clone, [&] { ++weeks; });
    EXPECT_EQ(label->text(), c.text);
    EXPECT_EQ(clone->text(), c.text);
  }
  // Only the last case is still alive here, two seconds before its week ends. The earlier ones
  // were torn down without running a frame, so exactly one turn is counted.
  RunFor(3.01);
  EXPECT_TRUE(Logged("New Week!!"));
  EXPECT_EQ(weeks, 1);
}

// Near the end of the calendar there may be no next day or week to count to: such a countdown
// stops at once with a warning, instead of ending a second later and turning again each second.
TEST_F(ClockCountdownTest, countdownsPastTheCalendarsLastDayStopWithAWarning) {
  struct Case {
    DateTime now;
    bool dayFollows;
  };
  const Case cases[] = {
      {DateTime::At(9999, 12, 31, 10, 0, 0), false},  // a Friday, the last day
      {DateTime::At(9999, 12, 27, 12, 0, 0), true},   // a Monday: a day follows, no week does
  };
  int turns = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.ToString("dd/MM/yyyy"));
    TearDown();
    SetUp();
    Build(c.now);
    Engine::Text* day = Label("Day");
    Engine::Text* week = Label("Week");
    clock->CountDownTimeToNextDay(day, "", "", nullptr, [&] { ++turns; });
    clock->CountDownTimeToNextWeek(week, "", "", nullptr, [&] { ++turns; });
    RunFor(3);
    EXPECT_EQ(turns, 0);
    EXPECT_EQ(Logged("no day follows " + c.now.ToString("dd/MM/yyyy")), !c.dayFollows);
    EXPECT_TRUE(Logged("no week follows " + c.now.ToString("dd/MM/yyyy")));
    // Noon leaves 12 hours, and a few seconds later the text starts with 11:59. Comparing five
    // characters keeps the exact second out of the check.
    if (c.dayFollows) EXPECT_EQ(day->text().substr(0, 5), "11:59");
  }
}
