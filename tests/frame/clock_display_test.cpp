/*
 * Checks how times turn into text and back. The plain tests cover DateTime, TimeSpan and the UTC
 * offset texts without an engine. The fixture tests then cover MyTime's display helpers on a clock
 * pinned to one moment, so that results relative to now are exact. Text or formats that don't fit
 * give an empty result to test for, not an exception.
 */
#include <gtest/gtest.h>

#include "frame/clock_date_time.h"
#include "frame/my_time.h"
#include "platform/prefs/player_prefs.h"
#include "tests/support/engine_fixture.h"

using Engine::DateTime;
using Engine::TimeSpan;

TEST(ClockDateTime, invariantFormatsRoundTrip) {
  // Single-digit parts tell the padded patterns from the plain ones: dd gives 07 where d gives 7.
  DateTime t = DateTime::At(2026, 3, 7, 9, 5, 3);
  EXPECT_EQ(t.ToString("dd/MM/yyyy HH:mm:ss"), "07/03/2026 09:05:03");
  EXPECT_EQ(t.ToString("dd MM yyyy"), "07 03 2026");
  EXPECT_EQ(t.ToString("MMMM"), "March");
  EXPECT_EQ(t.ToString("MMM d"), "Mar 7");
  EXPECT_EQ(t.ToString("MM yyyy"), "03 2026");
  // The second argument is the zone in minutes for zzz: 330 is 5 * 60 + 30, hence +05:30.
  EXPECT_EQ(t.ToString("M/d/yyyy h:mm:ss tt zzz", 330), "3/7/2026 9:05:03 AM +05:30");
  EXPECT_EQ(DateTime::ParseExact("07/03/2026 09:05:03", "dd/MM/yyyy HH:mm:ss"), t);
  EXPECT_EQ(t.GetDayOfWeek(), Engine::DayOfWeek::Saturday);
  EXPECT_EQ(DateTime::At(2026, 12, 31, 23, 59, 59).AddSeconds(2), DateTime::At(2027, 1, 1, 0, 0, 1));
  EXPECT_EQ(DateTime::FromUnixSeconds(0), DateTime::At(1970, 1, 1));
}

TEST(ClockDateTime, textsThatDoNotMatchTheFormatDoNotParse) {
  // The whole text must match, with padded digits, the same separators, no trailing blank and a
  // date and hour that exist.
  for (const char* bad : {"", "7/3/2026 09:05:03", "07/03/2026", "31/02/2026 00:00:00", "07/03/2026 24:00:00",
                          "07/03/2026 09:05:03 ", "07-03-2026 09:05:03", "garbage"}) {
    EXPECT_FALSE(DateTime::ParseExact(bad, "dd/MM/yyyy HH:mm:ss").has_value()) << bad;
  }
}

TEST(ClockDateTime, durationFormatsOfTheClock) {
  // The arguments are days, hours, minutes and seconds. In the formats below, a doubled backslash
  // in the source is one in the format, and makes the next character a literal.
  TimeSpan span(1, 2, 3, 4);
  EXPECT_EQ(span.ToString("d\\d\\,hh\\:mm\\:ss"), "1d,02:03:04");
  EXPECT_EQ(span.ToString("%d\\d\\ hh\\h"), "1d 02h");
  EXPECT_EQ(TimeSpan(0, 0, 5, 9).ToString("mm\\:ss"), "05:09");
  EXPECT_EQ(TimeSpan(0, 13, 5, 9).ToString("hh\\:mm\\:ss"), "13:05:09");
  EXPECT_EQ(TimeSpan(0, 3, 7, 0).ToString("hh\\h\\ mm\\m"), "03h 07m");
  // Literals, blanks included, must be escaped in a duration format.
  EXPECT_FALSE(TimeSpan(0, 1, 2, 3).ToString("hh:mm").has_value());
  EXPECT_FALSE(TimeSpan(0, 3, 7, 0).ToString("hh\\h mm\\m").has_value());
}

TEST(ClockDateTime, utcOffsetTexts) {
  EXPECT_EQ(Engine::FormatUtcOffset(420), "+07:00");
  // The sign covers hours and minutes together: -210 is -(3 * 60 + 30).
  EXPECT_EQ(Engine::FormatUtcOffset(-210), "-03:30");
  EXPECT_EQ(Engine::FormatUtcOffset(0), "+00:00");
  EXPECT_EQ(Engine::ParseUtcOffset("-03:30"), -210);
  EXPECT_EQ(Engine::ParseUtcOffset("+05:45"), 345);
  // The sign is required, and so are two digits for the hours.
  EXPECT_FALSE(Engine::ParseUtcOffset("07:00").has_value());
  EXPECT_FALSE(Engine::ParseUtcOffset("+7:00").has_value());
}

class ClockDisplayTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::DeviceClock::Get().Pin(DateTime::At(2026, 5, 20, 10, 0, 0), 7 * 60);
    clock = Engine::GameObject::Create("MyTime")->AddComponent<MyTime>();
  }
  MyTime* clock = nullptr;
};

TEST_F(ClockDisplayTest, hoursMinutesSecondsRoundHalvesToEven) {
  EXPECT_EQ(MyTime::hhh_mm_ss(58.5), "00:58");
  // Halves go to the even second: 58.5 falls to 58, while 59.5 rises to 60 and carries into the
  // minutes.
  EXPECT_EQ(MyTime::hhh_mm_ss(59.5), "01:00");
  EXPECT_EQ(MyTime::hhh_mm_ss(3725), "1:02:05");
  EXPECT_EQ(MyTime::hhh_mm_ss(0), "00:00");
  // Hours are neither wrapped at 24 nor cut to two digits: 360000 / 3600 is 100.
  EXPECT_EQ(MyTime::hhh_mm_ss(360000), "100:00:00");
}

TEST_F(ClockDisplayTest, displayTimePicksItsFormat) {
  // Spans under a second and negative ones both show as zero.
  EXPECT_EQ(clock->DisplayTime(TimeSpan::FromSeconds(0.4)), "00:00:00");
  EXPECT_EQ(clock->DisplayTime(TimeSpan::FromSeconds(-30)), "00:00:00");
  // With the third argument set, a span of a day or more switches to days and hours, whatever
  // format was passed.
  EXPECT_EQ(clock->DisplayTime(TimeSpan(1, 2, 0, 0), clock->formatTimeSpanHMS, true), "1d 02h");
  // The fourth argument leaves out the hours while they are zero; one hour brings them back in the
  // next check.
  EXPECT_EQ(clock->DisplayTime(TimeSpan(0, 0, 5, 9), clock->formatTimeSpanHMS, true, true), "05:09");
  EXPECT_EQ(clock->DisplayTime(TimeSpan(0, 1, 5, 9), clock->formatTimeSpanHMS, true, true), "01:05:09");
  EXPECT_EQ(clock->DisplayTime(TimeSpan(0, 0, 5, 9), clock->formatTimeSpanMS, true), "05:09");
  // A format the method doesn't know falls back to hours, minutes and seconds here.
  EXPECT_EQ(clock->DisplayTime(TimeSpan(0, 0, 5, 9), "anything", true), "00:05:09");
  EXPECT_EQ(clock->DisplayTime(TimeSpan(0, 0, 5, 9), clock->formatTimeSpanMS, false), "05:09");
}

TEST_F(ClockDisplayTest, timeAgoUsesTheLargestUnits) {
  DateTime now = clock->GetCurrentTime(false);
  EXPECT_EQ(clock->AsTimeAgo(now.AddSeconds(-59)), "59 sec ago");
  EXPECT_EQ(clock->AsTimeAgo(now.AddSeconds(-125)), "2 min 5 sec ago");
  EXPECT_EQ(clock->AsTimeAgo(now.AddMinutes(-61)), "1 h 1 min ago");
  EXPECT_EQ(clock->AsTimeAgo(now.AddDays(-2).AddMinutes(-180)), "2 d 3 h ago");
  // Against universal time the pinned +07:00 zone is taken off first.
  EXPECT_EQ(clock->AsTimeAgo(now.AddMinutes(-7 * 60).AddSeconds(-10), true), "10 sec ago");
}

TEST_F(ClockDisplayTest, finishChecksAndTheAwayRewardTime) {
  DateTime now = clock->GetCurrentTime(false);
  // The end is inclusive: a start 30 seconds ago with a length of 30 is finished, one 29 seconds
  // ago is not.
  EXPECT_TRUE(clock->CheckFinishTime(now.AddSeconds(-30), 30));
  EXPECT_FALSE(clock->CheckFinishTime(now.AddSeconds(-29), 30));

  // With no claim time saved, parsing fails, the failure is logged and the smallest TimeSpan comes
  // back as the marker for it.
  EXPECT_EQ(clock->TimeClaimRewardsAfkToNow(), TimeSpan::MinValue());
  EXPECT_TRUE(Logged("====Error: String '' was not recognized as a valid DateTime."));
  // GetStrTime writes the same format the reader parses, so the saved time survives the round
  // trip: 90 minutes come back as 1:30:00.
  Engine::PlayerPrefs::SetString("TimeClaimRewardsAFK", clock->GetStrTime(now.AddMinutes(-90)));
  EXPECT_EQ(clock->TimeClaimRewardsAfkToNow(), TimeSpan(0, 1, 30, 0));
}
