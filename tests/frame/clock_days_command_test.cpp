// The `days N` script command moves the device clock the way a player changing the date would.
#include <gtest/gtest.h>

#include "frame/clock_date_time.h"
#include "platform/runner/script_runner.h"
#include "tests/support/engine_fixture.h"

namespace {
using namespace Engine;

class DaysCommandTest : public TestSupport::EngineTest {};

TEST_F(DaysCommandTest, movesTheDeviceClockByWholeDaysEitherWayAndRefusesBadCounts) {
  auto& clock = DeviceClock::Get();
  // Late on 30 March, three days forward crosses the end of the month: 30 + 3 is 2 April in a
  // 31-day March.
  clock.Pin(DateTime::At(2024, 3, 30, 22, 15, 0), 60);
  ScriptRunner runner(ctx());
  auto r = runner.RunText("days 3\n", "s");
  ASSERT_TRUE(r.ok) << r.error;
  DateTime now = clock.Now();
  EXPECT_EQ(now.Day(), 2);
  EXPECT_EQ(now.Month(), 4);
  EXPECT_EQ(now.Hour(), 22);
  EXPECT_EQ(clock.UtcOffsetMinutes(), 60) << "the zone stays";
  // Moves add up: this one starts from 2 April, not from the pinned date, and lands on 28 March.
  ASSERT_TRUE(runner.RunText("days -5\n", "s").ok);
  EXPECT_EQ(clock.Now().Day(), 28);
  EXPECT_EQ(clock.Now().Month(), 3);
  // Missing, non-numeric, fractional, too large and surplus arguments are all refused with the
  // same usage text.
  for (const char* bad : {"days\n", "days two\n", "days 1.5\n", "days 4000\n", "days 1 2\n"}) {
    auto b = runner.RunText(bad, "s");
    EXPECT_FALSE(b.ok) << bad;
    EXPECT_NE(b.error.find("expected: days N"), std::string::npos) << b.error;
  }
  EXPECT_EQ(clock.Now().Day(), 28) << "a refused line moves nothing";
}

}  // namespace
