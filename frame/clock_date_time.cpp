/*
 * Points in time are held as 100 ns ticks counted from 01/01/0001, and calendar fields are worked
 * out from that count on demand. Day-number helpers convert between ticks and year, month and day.
 * The two formatters and the parser each walk their format one run of equal letters at a time. The
 * device clock reads system time until it is pinned. From then on it derives local time from a
 * stored start plus elapsed engine time, and universal time by taking the pinned offset away.
 */
#include "frame/clock_date_time.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace Engine {

namespace {

// Divided by TicksPerDay this is exactly 719162, the day number that links the Unix-based helpers
// to ticks.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000LL;  // 01/01/1970 00:00:00
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days from 01/01/1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so a leap day falls at the very end and shifts no later month.
  // For 01/01/1970 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and the return value
  // is 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are lowered first to get the floor. That
  // keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int year;
  int month;
  int day;
};

// Inverse of DaysFromCivil: day 0 gives 01/01/1970. The same March-based year is used until the
// last line.
Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The three corrections take out the leap days, so that dividing by 365 doesn't run into the
  // next year at the end of a 4, 100 or 400 year cycle.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March as 0, so 10 and 11 are January and February. Those two belong to the next
  // calendar year, which is why the return adds one when m <= 2.
  const unsigned m = mp + (mp < 10 ? 3 : -9);
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// The time of day drops out in the whole-day division, so all ticks of one day give the same date.
Civil CivilOf(int64_t ticks) {
  int64_t days = ticks / TimeSpan::TicksPerDay;
  return CivilFromDays(days - kUnixEpochTicks / TimeSpan::TicksPerDay);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12, since it indexes the table directly. Make tests the month before it calls
// this.
int DaysInMonth(int y, int m) {
  static constexpr int kLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kLen[m - 1];
}

// Drops the sign, so callers write it themselves. The width is a minimum: Pad(7, 2) is "07" and
// Pad(123, 2) stays "123".
std::string Pad(int64_t v, int width) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

// i must lie inside f. For "HH:mm" at 0 the result is 2, which the callers use as the specifier's
// width.
size_t RepeatCount(std::string_view f, size_t i) {
  size_t n = 1;
  while (i + n < f.size() && f[i + n] == f[i]) ++n;
  return n;
}

// Folds ASCII letters only, so the result doesn't depend on the locale.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Reads a quoted literal starting at f[i] (the quote); appends its text to `out`.
bool ReadQuoted(std::string_view f, size_t& i, std::string& out) {
  // i is moved for the caller: on success it ends just past the closing quote. A missing closing
  // quote or a backslash at the very end gives false, with the text read so far already in out.
  char q = f[i++];
  while (i < f.size() && f[i] != q) {
    if (f[i] == '\\') {
      if (++i >= f.size()) return false;
    }
    out += f[i++];
  }
  if (i >= f.size()) return false;
  ++i;
  return true;
}

}  // namespace

// ---- TimeSpan -------------------------------------------------------------------------------

TimeSpan TimeSpan::FromSeconds(double s) {
  // Rounds to the nearest tick, so 0.1 s becomes exactly 1,000,000 ticks despite the inexact
  // double.
  double ticks = std::round(s * TicksPerSecond);
  // The comparison is negated so that NaN, which fails every comparison, lands here and gives
  // MinValue. Both checks must come before the cast, which is undefined for a value outside
  // int64_t.
  if (!(ticks > static_cast<double>(INT64_MIN))) return MinValue();
  if (!(ticks < static_cast<double>(INT64_MAX))) return MaxValue();
  return TimeSpan(static_cast<int64_t>(ticks));
}

// Separators have no meaning of their own here, unlike in DateTime::ToString: a bare ':' or '.' is
// refused and has to be escaped or quoted.
std::optional<std::string> TimeSpan::ToString(std::string_view f) const {
  // Components without the sign; the smallest span has no positive twin, so it saturates.
  uint64_t mag = ticks_ < 0 ? static_cast<uint64_t>(-(ticks_ + 1)) + 1 : static_cast<uint64_t>(ticks_);
  const uint64_t tps = static_cast<uint64_t>(TicksPerSecond);
  // Days carry the whole rest, while the smaller units wrap. 26 hours give days 1 and hours 2.
  uint64_t days = mag / static_cast<uint64_t>(TicksPerDay);
  uint64_t hours = (mag / static_cast<uint64_t>(TicksPerHour)) % 24;
  uint64_t minutes = (mag / static_cast<uint64_t>(TicksPerMinute)) % 60;
  uint64_t seconds = (mag / tps) % 60;
  uint64_t fraction = mag % tps;

  std::string out;
  size_t i = 0;
  // Makes the next letter count as a run of one, even if the same letter follows it.
  bool single = false;  // after '%'
  while (i < f.size()) {
    char c = f[i];
    if (c == '%' && !single) {
      single = true;
      ++i;
      continue;
    }
    size_t n = single ? 1 : RepeatCount(f, i);
    single = false;
    switch (c) {
      case 'd':
        if (n > 8) return std::nullopt;
        out += Pad(static_cast<int64_t>(days), static_cast<int>(n));
        break;
      case 'h':
      case 'm':
      case 's': {
        if (n > 2) return std::nullopt;
        uint64_t v = c == 'h' ? hours : c == 'm' ? minutes : seconds;
        out += Pad(static_cast<int64_t>(v), static_cast<int>(n));
        break;
      }
      case 'f':
      case 'F': {
        if (n > 7) return std::nullopt;
        // Padding to seven digits first puts the leading zeros in place, and the cut then
        // truncates without rounding. Half a second is "5000000", so fff writes "500" and FFF
        // writes "5".
        std::string digits = Pad(static_cast<int64_t>(fraction), 7).substr(0, n);
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
        }
        out += digits;
        break;
      }
      case '\\':
        if (i + 1 >= f.size()) return std::nullopt;
        out += f[i + 1];
        i += 2;
        // ReadQuoted and this case have already moved i, so they skip the i += n at the bottom.
        continue;
      case '\'':
      case '"':
        if (!ReadQuoted(f, i, out)) return std::nullopt;
        continue;
      default:
        return std::nullopt;
    }
    i += n;
  }
  // A '%' with nothing after it is refused.
  if (single) return std::nullopt;
  return out;
}

// ---- DateTime -------------------------------------------------------------------------------

std::optional<DateTime> DateTime::Make(int year, int month, int day, int hour, int minute, int second) {
  // The order matters: the month is known to be valid before DaysInMonth uses it as an index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  // DaysFromCivil counts from 1970, and adding 719162 moves the origin to 01/01/0001, which
  // becomes tick 0.
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                 kUnixEpochTicks / TimeSpan::TicksPerDay;
  return DateTime(days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                  second * TimeSpan::TicksPerSecond);
}

// Invalid fields give tick 0, 01/01/0001, with no sign of failure. Use Make for values that may be
// wrong.
DateTime DateTime::At(int year, int month, int day, int hour, int minute, int second) {
  auto d = Make(year, month, day, hour, minute, second);
  return d ? *d : DateTime();
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
  // Beyond either end the product would overflow; the range ends there anyway.
  if (seconds > (MaxTicks - kUnixEpochTicks) / TimeSpan::TicksPerSecond) return DateTime(MaxTicks);
  if (seconds < -kUnixEpochTicks / TimeSpan::TicksPerSecond) return DateTime(0);
  return DateTime(kUnixEpochTicks + seconds * TimeSpan::TicksPerSecond);
}

// Rounds down, also before 1970. Half a second before the epoch d is -5,000,000, the division
// gives 0 and the negative remainder lowers it to -1.
int64_t DateTime::ToUnixSeconds() const {
  int64_t d = ticks_ - kUnixEpochTicks;
  int64_t s = d / TimeSpan::TicksPerSecond;
  if (d % TimeSpan::TicksPerSecond < 0) --s;
  return s;
}

// Each of these repeats the full conversion, so code that needs several fields does better to call
// CivilOf once, as ToString does.
int DateTime::Year() const { return CivilOf(ticks_).year; }
int DateTime::Month() const { return CivilOf(ticks_).month; }
int DateTime::Day() const { return CivilOf(ticks_).day; }

DayOfWeek DateTime::GetDayOfWeek() const {
  // 01/01/0001 was a Monday.
  return static_cast<DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Add(TimeSpan span) const {
  int64_t t = ticks_;
  int64_t s = span.Ticks();
  // Compares against the room that is left instead of adding first, because t + s could itself
  // overflow.
  if (s > 0 && t > MaxTicks - s) return DateTime(MaxTicks);
  if (s < 0 && t < -s) return DateTime(0);
  return DateTime(t + s);
}

// Has no failure result: unknown characters are copied as they stand, and an unclosed quote ends
// the output with what was written so far.
std::string DateTime::ToString(std::string_view f, int offsetMinutes) const {
  Civil c = CivilOf(ticks_);
  std::string out;
  size_t i = 0;
  bool single = false;
  while (i < f.size()) {
    char ch = f[i];
    if (ch == '%' && !single) {
      single = true;
      ++i;
      continue;
    }
    size_t n = single ? 1 : RepeatCount(f, i);
    single = false;
    switch (ch) {
      case 'd':
        if (n <= 2) out += Pad(c.day, static_cast<int>(n));
        else if (n == 3) out += std::string(kDays[static_cast<int>(GetDayOfWeek())]).substr(0, 3);
        else out += kDays[static_cast<int>(GetDayOfWeek())];
        break;
      case 'M':
        if (n <= 2) out += Pad(c.month, static_cast<int>(n));
        else if (n == 3) out += std::string(kMonths[c.month - 1]).substr(0, 3);
        else out += kMonths[c.month - 1];
        break;
      case 'y':
        // For 2005, y writes "5", yy writes "05" and yyyy writes "2005".
        if (n == 1) out += std::to_string(c.year % 100);
        else if (n == 2) out += Pad(c.year % 100, 2);
        else out += Pad(c.year, static_cast<int>(n));
        break;
      case 'h': {
        // Hours 0 and 12 both leave 0 here and are written as 12; 13 becomes 1.
        int h12 = Hour() % 12;
        out += Pad(h12 == 0 ? 12 : h12, n >= 2 ? 2 : 1);
        break;
      }
      case 'H':
        out += Pad(Hour(), n >= 2 ? 2 : 1);
        break;
      case 'm':
        out += Pad(Minute(), n >= 2 ? 2 : 1);
        break;
      case 's':
        out += Pad(Second(), n >= 2 ? 2 : 1);
        break;
      case 'f':
      case 'F': {
        // Ticks hold seven decimal places, so longer runs are cut to seven.
        std::string digits = Pad(ticks_ % TimeSpan::TicksPerSecond, 7).substr(0, std::min<size_t>(n, 7));
        if (ch == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
        }
        out += digits;
        break;
      }
      case 't': {
        const char* ampm = Hour() < 12 ? "AM" : "PM";
        out += n == 1 ? std::string(1, ampm[0]) : std::string(ampm);
        break;
      }
      case 'z': {
        // The offset is only printed and doesn't shift the time. For -210, z writes "-3", zz "-03"
        // and zzz "-03:30".
        int o = offsetMinutes;
        char sign = o < 0 ? '-' : '+';
        int a = o < 0 ? -o : o;
        if (n == 1) out += sign + std::to_string(a / 60);
        else if (n == 2) out += sign + Pad(a / 60, 2);
        else out += FormatUtcOffset(o);
        break;
      }
      case ':':
      case '/':
        out.append(n, ch);
        break;
      case '\\':
        // A backslash at the end of the format writes nothing.
        if (i + 1 < f.size()) out += f[i + 1];
        i += 2;
        continue;
      case '\'':
      case '"':
        if (!ReadQuoted(f, i, out)) return out;
        continue;
      default:
        out.append(n, ch);
        break;
    }
    i += n;
  }
  return out;
}

// Two cursors advance together, i through the format and p through the text. Fields the format
// doesn't mention keep their defaults, so a time-only format gives a time on 01/01/0001.
std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view f) {
  // -1 marks an hour that was not read, which the end of the method needs to choose between the
  // 24-hour and 12-hour values.
  int year = 1, month = 1, day = 1, hour = -1, hour12 = -1, minute = 0, second = 0;
  int64_t fraction = 0;
  int pm = -1;
  size_t p = 0;
  // Takes as many digits as it can up to maxN. On failure p may have moved, so callers must give
  // up rather than try another reading.
  auto digits = [&](size_t minN, size_t maxN, int& value) {
    size_t start = p;
    int v = 0;
    while (p < text.size() && p - start < maxN && text[p] >= '0' && text[p] <= '9') v = v * 10 + (text[p++] - '0');
    if (p - start < minN) return false;
    value = v;
    return true;
  };
  auto literal = [&](std::string_view lit) {
    if (text.substr(p, lit.size()) != lit) return false;
    p += lit.size();
    return true;
  };
  size_t i = 0;
  bool single = false;
  while (i < f.size()) {
    char ch = f[i];
    if (ch == '%' && !single) {
      single = true;
      ++i;
      continue;
    }
    size_t n = single ? 1 : RepeatCount(f, i);
    single = false;
    switch (ch) {
      case 'd':
        if (n > 2) {
          // A day name is read and not checked against the date (as the usual parsers do not either).
          bool ok = false;
          for (const char* name : kDays) {
            std::string_view full(name);
            std::string_view want = n == 3 ? full.substr(0, 3) : full;
            if (IEquals(text.substr(p, want.size()), want)) {
              p += want.size();
              ok = true;
              break;
            }
          }
          if (!ok) return std::nullopt;
        } else if (!digits(n, 2, day)) {
          return std::nullopt;
        }
        break;
      case 'M':
        // The matching name sets the month. For n == 3 only the first three letters are compared
        // and consumed, so the rest of a full name would stay in the text and fail the next match.
        if (n > 2) {
          bool ok = false;
          for (int m = 0; m < 12; ++m) {
            std::string_view full(kMonths[m]);
            std::string_view want = n == 3 ? full.substr(0, 3) : full;
            if (IEquals(text.substr(p, want.size()), want)) {
              p += want.size();
              month = m + 1;
              ok = true;
              break;
            }
          }
          if (!ok) return std::nullopt;
        } else if (!digits(n, 2, month)) {
          return std::nullopt;
        }
        break;
      case 'y':
        if (n <= 2) {
          int yy = 0;
          if (!digits(n, 2, yy)) return std::nullopt;
          // Two-digit years pivot at 50: 49 is 2049 and 50 is 1950.
          year = yy <= 49 ? 2000 + yy : 1900 + yy;
        } else if (!digits(n, std::max<size_t>(n, 4), year)) {
          return std::nullopt;
        }
        break;
      case 'H':
        if (!digits(n >= 2 ? 2 : 1, 2, hour)) return std::nullopt;
        break;
      case 'h':
        if (!digits(n >= 2 ? 2 : 1, 2, hour12)) return std::nullopt;
        break;
      case 'm':
        if (!digits(n >= 2 ? 2 : 1, 2, minute)) return std::nullopt;
        break;
      case 's':
        if (!digits(n >= 2 ? 2 : 1, 2, second)) return std::nullopt;
        break;
      case 'f':
      case 'F': {
        if (n > 7) return std::nullopt;
        size_t start = p;
        int64_t v = 0;
        while (p < text.size() && p - start < n && text[p] >= '0' && text[p] <= '9') v = v * 10 + (text[p++] - '0');
        size_t got = p - start;
        // f needs exactly n digits, while F accepts fewer, even none.
        if (ch == 'f' && got != n) return std::nullopt;
        // Scales to ticks by filling up to seven places: "25" read with ff becomes 2,500,000, a
        // quarter of a second.
        for (size_t k = got; k < 7; ++k) v *= 10;
        fraction = v;
        break;
      }
      case 't': {
        std::string_view am = n == 1 ? "A" : "AM", pmText = n == 1 ? "P" : "PM";
        if (IEquals(text.substr(p, am.size()), am)) pm = 0, p += am.size();
        else if (IEquals(text.substr(p, pmText.size()), pmText)) pm = 1, p += pmText.size();
        else return std::nullopt;
        break;
      }
      case '\\':
        if (i + 1 >= f.size() || !literal(f.substr(i + 1, 1))) return std::nullopt;
        i += 2;
        continue;
      case '\'':
      case '"': {
        std::string lit;
        if (!ReadQuoted(f, i, lit) || !literal(lit)) return std::nullopt;
        continue;
      }
      default:
        // Separators and other characters must match the text exactly, including case.
        for (size_t k = 0; k < n; ++k)
          if (!literal(std::string_view(&ch, 1))) return std::nullopt;
        break;
    }
    i += n;
  }
  // Text left over after the format is used up is a failure, as is a trailing '%'.
  if (single || p != text.size()) return std::nullopt;
  if (hour < 0) {
    // The 12-hour value counts only when no H was read. The remainder turns 12 AM into 0 and 12 PM
    // into 12; without a t specifier the hour is taken as AM.
    if (hour12 >= 0) {
      if (hour12 < 1 || hour12 > 12) return std::nullopt;
      hour = hour12 % 12 + (pm == 1 ? 12 : 0);
    } else {
      hour = 0;
    }
  }
  // Ranges are checked here, not while reading, so 30 February or minute 75 parses as digits and
  // is refused at this point.
  auto d = Make(year, month, day, hour, minute, second);
  if (!d) return std::nullopt;
  // The fraction is at most 9,999,999 ticks, so it can't carry into the next second or pass
  // MaxTicks.
  return DateTime(d->Ticks() + fraction);
}

DateTime NextMonday(DateTime time) {
  const int today = static_cast<int>(time.GetDayOfWeek());
  // Adding 6 before the remainder and 1 after it keeps the result within 1 to 7: Sunday gives 1,
  // Tuesday 6, and Monday 7 rather than 0.
  const int days = (static_cast<int>(DayOfWeek::Monday) - today + 6) % 7 + 1;
  return time.AddDays(days);
}

// Both end years count as plausible. A default DateTime, in year 1, does not.
bool IsPlausibleDate(DateTime time) {
  const int year = time.Year();
  return year >= kEarliestPlausibleYear && year <= kLatestPlausibleYear;
}

std::string FormatUtcOffset(int offsetMinutes) {
  char sign = offsetMinutes < 0 ? '-' : '+';
  // The sign is taken off before the division, so -210 splits into 3 and 30 and gives "-03:30".
  int a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  std::string out(1, sign);
  out += Pad(a / 60, 2);
  out += ':';
  out += Pad(a % 60, 2);
  return out;
}

std::optional<int> ParseUtcOffset(std::string_view t) {
  // The length is tested first, which makes the fixed indexes below valid.
  if (t.size() != 6 || (t[0] != '+' && t[0] != '-') || t[3] != ':') return std::nullopt;
  for (size_t k : {1, 2, 4, 5})
    if (t[k] < '0' || t[k] > '9') return std::nullopt;
  int hours = (t[1] - '0') * 10 + (t[2] - '0');
  int minutes = (t[4] - '0') * 10 + (t[5] - '0');
  if (minutes > 59) return std::nullopt;
  int total = hours * 60 + minutes;
  // The sign applies to hours and minutes together: "-03:30" is -(180 + 30) = -210.
  return t[0] == '-' ? -total : total;
}

// ---- device clock ---------------------------------------------------------------------------

namespace {
// Asks for the zone rules in force at the given instant, so summer time is taken into account. A
// failed conversion counts as offset 0.
int SystemOffsetAt(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}
int64_t SystemUnixTicks() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  // One tick is 100 ns, hence the division.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}
}  // namespace

double DeviceClock::Real() const { return ctx_.clock().realtimeSinceStartup; }

// While pinned, the time is always rebuilt from the stored start, so repeated calls add up no
// rounding error.
DateTime DeviceClock::Now() {
  if (pinned_) return pinnedLocal_.AddSeconds(Real() - pinnedAt_);
  DateTime utc(kUnixEpochTicks + SystemUnixTicks());
  return ToLocal(utc);
}

DateTime DeviceClock::UtcNow() {
  if (pinned_) return Now().AddMinutes(-pinnedOffset_);
  return DateTime(kUnixEpochTicks + SystemUnixTicks());
}

int DeviceClock::UtcOffsetMinutes() {
  if (pinned_) return pinnedOffset_;
  return SystemOffsetAt(SystemUnixTicks() / TimeSpan::TicksPerSecond);
}

DateTime DeviceClock::ToLocal(DateTime utc) {
  if (pinned_) return utc.AddMinutes(pinnedOffset_);
  return utc.AddMinutes(SystemOffsetAt(utc.ToUnixSeconds()));
}

// The offset depends on the universal time being looked for. The current offset gives a first
// guess, and the offset at that guess gives the result, which matters when local lies on the other
// side of a summer time change.
DateTime DeviceClock::ToUniversal(DateTime local) {
  if (pinned_) return local.AddMinutes(-pinnedOffset_);
  DateTime guess = local.AddMinutes(-UtcOffsetMinutes());
  return local.AddMinutes(-SystemOffsetAt(guess.ToUnixSeconds()));
}

void DeviceClock::Pin(DateTime local, int offsetMinutes) {
  pinned_ = true;
  pinnedLocal_ = local;
  pinnedAt_ = Real();
  pinnedOffset_ = offsetMinutes;
}

void DeviceClock::SetLocal(DateTime local) {
  // Must run before pinned_ is set, since UtcOffsetMinutes returns pinnedOffset_ from then on. An
  // offset that is already pinned is kept.
  if (!pinned_) pinnedOffset_ = UtcOffsetMinutes();
  pinned_ = true;
  pinnedLocal_ = local;
  pinnedAt_ = Real();
}

void DeviceClock::SetOffset(int offsetMinutes) {
  // Pinning at Now() first keeps local time unbroken. On a pinned clock the local time stays and
  // UtcNow shifts instead.
  if (!pinned_) Pin(Now(), offsetMinutes);
  pinnedOffset_ = offsetMinutes;
}

}  // namespace Engine
