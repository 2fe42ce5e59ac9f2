// The clock's solar-to-lunar conversion (the Vietnamese lunisolar calendar, UTC+7): new moons and
// the sun's longitude from the classical series, month 11 holding the winter solstice, and the
// first month without a major solar term as the leap month of a 13-month year.
#include <cmath>
#include <numbers>

#include "frame/my_time.h"

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kRad = kPi / 180.0;
// Dividing the days since this moment by the mean month length estimates the index k that NewMoon
// takes.
constexpr double kEpochNewMoon = 2415021.076998695;
constexpr double kSynodicMonth = 29.530588853;
}  // namespace

// Rounds down for negatives too, where a plain cast would go towards zero: -0.5 gives -1. Dates
// before the epoch and the angle wrap in SunLongitude rely on it.
int MyTime::INT(double d) { return static_cast<int>(std::floor(d)); }

// The result runs from 1 to y, so month 12 does not turn into 0: MOD(12, 12) is 12 and MOD(13, 12)
// is 1.
int MyTime::MOD(int x, int y) {
  int z = x - static_cast<int>(y * std::floor(static_cast<double>(x) / y));
  return z == 0 ? y : z;
}

// Gives the Julian date at 0h, hence the halves. Dates from 15 October 1582 on count as Gregorian,
// earlier ones as Julian. 1 January 2000 gives 2451544.5.
double MyTime::SolarToJD(int D, int M, int Y) {
  if (Y > 1582 || (Y == 1582 && M > 10) || (Y == 1582 && M == 10 && D > 14)) {
    int a = (M + 9) / 12;
    int b = ((Y + a) * 7) / 4;
    // Integer division makes (M - 9) / 7 equal -1 for January and February and 0 for the other
    // months, so these two take the century of the previous year.
    int c = (Y + (M - 9) / 7) / 100;
    int d = (3 * c + 3) / 4;
    int e = (275 * M) / 9;
    return 1721028.5 + (367 * Y + D - b - d + e);
  }
  int b = (7 * (Y + (M - 9) / 7) + 35007) / 4;
  int e = (275 * M) / 9;
  return 1729776.5 + (367 * Y + D - b + e);
}

std::array<int, 3> MyTime::SolarFromJD(double JD) {
  // Julian days begin at noon; the added half moves the boundary to midnight.
  int Z = INT(JD + 0.5);
  double F = JD + 0.5 - Z;
  int A;
  // SolarToJD turns 15 October 1582 into 2299160.5, which gives this Z, so both directions change
  // calendar on the same day.
  if (Z < 2299161) {
    A = Z;
  } else {
    int alpha = INT((Z - 1867216.25) / 36524.25);
    A = Z + 1 + alpha - alpha / 4;
  }
  int B = A + 1524;
  int C = INT((B - 122.1) / 365.25);
  int Dd = INT(365.25 * C);
  int E = INT((B - Dd) / 30.6001);
  int day = INT(B - Dd - INT(30.6001 * E) + F);
  // The year is counted from March here: E of 14 and 15 are January and February, which therefore
  // belong to the next calendar year.
  int month = E < 14 ? E - 1 : E - 13;
  int year = month <= 2 ? C - 4715 : C - 4716;
  return {day, month, year};
}

double MyTime::LocalToJD(int D, int M, int Y) { return SolarToJD(D, M, Y) - TimeZoneLunar; }

// The offset is added before the date is cut, so at UTC+7 a new moon at 18:00 UTC falls on the
// next local day.
std::array<int, 3> MyTime::LocalFromJD(double JD) { return SolarFromJD(JD + TimeZoneLunar); }

// Consecutive k give consecutive new moons. Jd1 is the mean moment and C1 the periodic correction,
// whose largest term of 0.4068 day is enough to change the local date.
double MyTime::NewMoon(int k) {
  double T = k / 1236.85;
  double T2 = T * T;
  double T3 = T2 * T;
  double Jd1 = 2415020.75933 + 29.53058868 * k + 0.0001178 * T2 - 0.000000155 * T3 +
               0.00033 * std::sin((166.56 + 132.87 * T - 0.009173 * T2) * kRad);
  double Ms = 359.2242 + 29.10535608 * k - 0.0000333 * T2 - 0.00000347 * T3;
  double Mm = 306.0253 + 385.81691806 * k + 0.0107306 * T2 + 0.00001236 * T3;
  double F = 21.2964 + 390.67050646 * k - 0.0016528 * T2 - 0.00000239 * T3;
  double C1 = (0.1734 - 0.000393 * T) * std::sin(Ms * kRad) + 0.0021 * std::sin(2 * Ms * kRad) -
              0.4068 * std::sin(Mm * kRad) + 0.0161 * std::sin(2 * Mm * kRad) - 0.0004 * std::sin(3 * Mm * kRad) +
              0.0104 * std::sin(2 * F * kRad) - 0.0051 * std::sin((Ms + Mm) * kRad) -
              0.0074 * std::sin((Ms - Mm) * kRad) + 0.0004 * std::sin((2 * F + Ms) * kRad) -
              0.0004 * std::sin((2 * F - Ms) * kRad) - 0.0006 * std::sin((2 * F + Mm) * kRad) +
              0.0010 * std::sin((2 * F - Mm) * kRad) + 0.0005 * std::sin((2 * Mm + Ms) * kRad);
  double deltaT = T < -11 ? 0.001 + 0.000839 * T + 0.0002261 * T2 - 0.00000845 * T3 - 0.000000081 * T * T3
                          : -0.000278 + 0.000265 * T + 0.000262 * T2;
  return Jd1 + C1 - deltaT;
}

double MyTime::SunLongitude(double jdn) {
  double T = (jdn - 2451545.0) / 36525;
  double T2 = T * T;
  double M = 357.5291 + 35999.0503 * T - 0.0001559 * T2 - 0.00000048 * T * T2;
  double L0 = 280.46645 + 36000.76983 * T + 0.0003032 * T2;
  double DL = (1.9146 - 0.004817 * T - 0.000014 * T2) * std::sin(kRad * M) +
              (0.019993 - 0.000101 * T) * std::sin(kRad * 2 * M) + 0.00029 * std::sin(kRad * 3 * M);
  double L = (L0 + DL) * kRad;
  // Wraps the angle into one turn from 0, also when negative: -1 becomes about 5.28. The solstice
  // test and the twelve sectors need this range.
  return L - kPi * 2 * INT(L / (kPi * 2));
}

std::array<int, 3> MyTime::LunarMonth11(int Y) {
  double off = LocalToJD(31, 12, Y) - kEpochNewMoon;
  int k = INT(off / kSynodicMonth);
  double jd = NewMoon(k);
  std::array<int, 3> ret = LocalFromJD(jd);
  double sunLong = SunLongitude(LocalToJD(ret));
  // A longitude beyond 3π/2 at the start of the month means the solstice has already passed, so
  // the month before holds it.
  if (sunLong > 3 * kPi / 2) jd = NewMoon(k - 1);
  return LocalFromJD(jd);
}

std::vector<std::array<int, 5>> MyTime::LunarYear(int Y) {
  std::array<int, 3> month11A = LunarMonth11(Y - 1);
  double jdMonth11A = LocalToJD(month11A);
  // The half rounds to the nearest index. A local midnight lies before its new moon, and true
  // months differ from the mean, so 1236.9 must become 1237.
  int k = INT(0.5 + (jdMonth11A - kEpochNewMoon) / kSynodicMonth);
  std::array<int, 3> month11B = LunarMonth11(Y);
  double off = LocalToJD(month11B) - jdMonth11A;
  // Twelve lunar months take about 354 days and thirteen about 384, so 365 separates the two
  // cases.
  bool leap = off > 365.0;
  // Both months 11 are in the list, one row more than the months between them. A row holds day,
  // month, year, lunar month and leap flag.
  std::vector<std::array<int, 5>> ret(leap ? 14 : 13);
  ret[0] = {month11A[0], month11A[1], month11A[2], 0, 0};
  ret.back() = {month11B[0], month11B[1], month11B[2], 0, 0};
  for (size_t i = 1; i + 1 < ret.size(); ++i) {
    std::array<int, 3> nm = LocalFromJD(NewMoon(k + static_cast<int>(i)));
    ret[i] = {nm[0], nm[1], nm[2], 0, 0};
  }
  for (size_t i = 0; i < ret.size(); ++i) ret[i][3] = MOD(static_cast<int>(i) + 11, 12);
  if (leap) initLeapYear(ret);
  return ret;
}

void MyTime::initLeapYear(std::vector<std::array<int, 5>>& ret) {
  std::vector<double> sunLongitudes(ret.size());
  for (size_t i = 0; i < ret.size(); ++i) sunLongitudes[i] = SunLongitude(LocalToJD(ret[i]));
  bool found = false;
  for (size_t i = 0; i < ret.size(); ++i) {
    if (found) {
      // From the leap month on, numbers lag by one: if row 4 is leap it repeats row 3's month 2,
      // and row 5 becomes month 3.
      ret[i][3] = MOD(static_cast<int>(i) + 10, 12);
      continue;
    }
    if (i + 1 >= ret.size()) break;
    double sl1 = sunLongitudes[i];
    double sl2 = sunLongitudes[i + 1];
    // The circle is cut into twelve sectors of 30 degrees. Two month starts in the same sector,
    // such as 0.53 and 1.04 radians, have no major term between them.
    bool hasMajorTerm = INT(sl1 / kPi * 6) != INT(sl2 / kPi * 6);
    if (!hasMajorTerm) {
      found = true;
      ret[i][4] = 1;
      ret[i][3] = MOD(static_cast<int>(i) + 10, 12);
    }
  }
}

std::array<int, 4> MyTime::Solar2Lunar(int D, int M, int Y) {
  int yy = Y;
  std::vector<std::array<int, 5>> ly = LunarYear(Y);
  double jd = LocalToJD(D, M, Y);
  // Days from this year's month 11 on lie in the list that ends with next year's month 11.
  if (jd >= LocalToJD(ly.back())) {
    ly = LunarYear(Y + 1);
    yy = Y + 1;
  }
  size_t i = ly.size() - 1;
  while (i > 0 && jd < LocalToJD(ly[i])) --i;
  int dd = static_cast<int>(jd - LocalToJD(ly[i])) + 1;
  int mm = ly[i][3];
  // Months 11 and 12 open the list but belong to the lunar year before: 10 January 2025 is in
  // month 12 of 2024.
  if (mm >= 11) yy--;
  return {dd, mm, yy, ly[i][4]};
}
