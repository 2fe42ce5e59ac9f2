/*
 * Checks the calendar arithmetic of MyTime from the bottom up: rounding helpers, then civil dates
 * to Julian days and back, then solar dates to lunar ones and the month table of a lunar year.
 */
#include <gtest/gtest.h>

#include "frame/my_time.h"

TEST(LunarCalendar, wholeNumberHelpers) {
  // MOD yields 1 up to the divisor, not 0 up to one less, so month 12 stays 12 and 13 wraps to 1.
  EXPECT_EQ(MyTime::MOD(12, 12), 12);
  EXPECT_EQ(MyTime::MOD(13, 12), 1);
  EXPECT_EQ(MyTime::MOD(11, 12), 11);
  EXPECT_EQ(MyTime::INT(-0.5), -1);
  EXPECT_EQ(MyTime::INT(2.999), 2);
}

TEST(LunarCalendar, julianDaysOfCivilDates) {
  // Julian days turn over at noon, so a civil midnight ends in .5.
  EXPECT_DOUBLE_EQ(MyTime::SolarToJD(1, 1, 2000), 2451545.0 - 0.5);
  EXPECT_EQ(MyTime::SolarFromJD(2451544.5), (std::array<int, 3>{1, 1, 2000}));
  // The Gregorian reform: 4 October 1582 was followed by 15 October.
  EXPECT_DOUBLE_EQ(MyTime::SolarToJD(15, 10, 1582) - MyTime::SolarToJD(4, 10, 1582), 1.0);
  for (double jd : {2299160.5, 2451604.5, 2460000.5, 2488069.5}) {
    auto d = MyTime::SolarFromJD(jd);
    EXPECT_DOUBLE_EQ(MyTime::SolarToJD(d[0], d[1], d[2]), jd) << jd;
  }
  EXPECT_DOUBLE_EQ(MyTime::LocalToJD(1, 1, 2000), 2451544.5 - MyTime::TimeZoneLunar);
}

TEST(LunarCalendar, solarDatesToLunarDates) {
  struct Case {
    int d, m, y;
    std::array<int, 4> lunar;
  };
  const Case cases[] = {
      {1, 1, 2023, {10, 12, 2022, 0}},
      {22, 1, 2023, {1, 1, 2023, 0}},
      {23, 3, 2023, {2, 2, 2023, 1}},   // 2023 has a leap second month
      {21, 3, 2023, {30, 2, 2023, 0}},  // the last day of the ordinary second month
      {10, 2, 2024, {1, 1, 2024, 0}},   // the lunar new year 2024
      {29, 1, 2025, {1, 1, 2025, 0}},   // and 2025
      {17, 2, 2026, {1, 1, 2026, 0}},   // and 2026
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.d) + "/" + std::to_string(c.m) + "/" + std::to_string(c.y));
    EXPECT_EQ(MyTime::Solar2Lunar(c.d, c.m, c.y), c.lunar);
  }
}

TEST(LunarCalendar, leapYearsHaveFourteenMonthStartsAndOneLeapFlag) {
  auto year = MyTime::LunarYear(2023);
  ASSERT_EQ(year.size(), 14u);
  int leaps = 0;
  for (auto& e : year) leaps += e[4];
  EXPECT_EQ(leaps, 1);
  // Month 11 stands at both ends and is counted twice, which gives 13 entries in an ordinary year
  // and 14 with a leap month.
  EXPECT_EQ(year.front()[3], 11);
  EXPECT_EQ(year.back()[3], 11);
  EXPECT_EQ(MyTime::LunarYear(2024).size(), 13u);
}
