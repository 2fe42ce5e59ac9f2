/*
 * Converts between HTTP date text and seconds since 01/01/1970 00:00:00 UTC. ParseHttpDate trims
 * the text and tries three layouts in turn, each with a fresh Reader, because a failed attempt
 * leaves its cursor part way. The fields of the first layout that fits go to Compose, which checks
 * ranges and counts days through DaysFromCivil. FormatHttpDate runs the same calendar arithmetic
 * backwards and writes just the first layout.
 */
#include "platform/web/http_date.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace Engine::Web {

namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kLongDays = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// Days from 01/01/1970, negative before it. Years are counted from March so that the leap day
// falls last: 01/01/1970 is taken as year 1969, day 306, which gives 4 * 146097 + 135080 - 719468
// = 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down: year -1
  // belongs to era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// A cursor over the text whose steps chain with &&. Lit moves on only when it matches, but Spaces
// and Digits keep what they consumed even when they return false.
class Reader {
 public:
  explicit Reader(std::string_view t) : t_(t) {}
  bool Lit(std::string_view s) {
    if (t_.substr(p_, s.size()) != s) return false;
    p_ += s.size();
    return true;
  }
  bool Spaces(size_t min = 1) {
    size_t start = p_;
    while (p_ < t_.size() && t_[p_] == ' ') ++p_;
    return p_ - start >= min;
  }
  // Stops after maxN digits, leaving a further one for the next step to reject. The cap also
  // bounds the value; out is written only on success.
  bool Digits(size_t minN, size_t maxN, int& out) {
    size_t start = p_;
    int v = 0;
    while (p_ < t_.size() && p_ - start < maxN && std::isdigit(static_cast<unsigned char>(t_[p_]))) v = v * 10 + (t_[p_++] - '0');
    if (p_ - start < minN) return false;
    out = v;
    return true;
  }
  template <size_t N>
  bool Name(const std::array<const char*, N>& names, int& out) {
    // The first name that is a prefix wins and its index counts from 0, so callers add 1 to a
    // month. "Sunday" matches "Sun" in the short list, and the comma expected next then fails.
    for (size_t i = 0; i < N; ++i)
      if (Lit(names[i])) {
        out = static_cast<int>(i);
        return true;
      }
    return false;
  }
  bool Time(int& h, int& m, int& s) { return Digits(2, 2, h) && Lit(":") && Digits(2, 2, m) && Lit(":") && Digits(2, 2, s); }
  bool AtEnd() const { return p_ == t_.size(); }

 private:
  std::string_view t_;
  size_t p_ = 0;
};

std::optional<int64_t> Compose(int year, int month, int day, int h, int m, int s) {
  static constexpr int kLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kLen.
  if (month < 1 || month > 12 || year < 1 || year > 9999) return std::nullopt;
  int len = month == 2 && IsLeap(year) ? 29 : kLen[month - 1];
  // 60 seconds stands for a leap second, which is read as the next moment.
  if (day < 1 || day > len || h > 23 || m > 59 || s > 60) return std::nullopt;
  const int64_t t =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + h * 3600 + m * 60 + s;
  // A leap second at the end of 9999 would be a moment in year 10000, which no date can name.
  constexpr int64_t kLast = 253402300799;  // 31/12/9999 23:59:59 UTC
  if (t > kLast) return std::nullopt;
  return t;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<int64_t> ParseHttpDate(std::string_view text) {
  text = Trim(text);
  // The weekday must be a known name, but it is not compared with the date.
  int wd = 0, day = 0, month = 0, year = 0, h = 0, m = 0, s = 0;
  {
    // Sun, 06 Nov 1994 08:49:37 GMT
    Reader r(text);
    if (r.Name(kDays, wd) && r.Lit(",") && r.Spaces() && r.Digits(1, 2, day) && r.Spaces() && r.Name(kMonths, month) &&
        r.Spaces() && r.Digits(4, 4, year) && r.Spaces() && r.Time(h, m, s) && r.Spaces() &&
        (r.Lit("GMT") || r.Lit("UTC")) && r.AtEnd())
      return Compose(year, month + 1, day, h, m, s);
  }
  {
    // Sunday, 06-Nov-94 08:49:37 GMT
    Reader r(text);
    if (r.Name(kLongDays, wd) && r.Lit(",") && r.Spaces() && r.Digits(2, 2, day) && r.Lit("-") &&
        r.Name(kMonths, month) && r.Lit("-") && r.Digits(2, 2, year) && r.Spaces() && r.Time(h, m, s) && r.Spaces() &&
        r.Lit("GMT") && r.AtEnd()) {
      // Two-digit years more than 50 years ahead are taken as the past century.
      year += year < 70 ? 2000 : 1900;
      // The century switches at a fixed 70: 69 gives 2069 and 70 gives 1970.
      return Compose(year, month + 1, day, h, m, s);
    }
  }
  {
    // Sun Nov  6 08:49:37 1994
    Reader r(text);
    // Spaces takes a whole run, so a one-digit day padded with an extra space fits. This layout
    // carries no zone and is read as UTC.
    if (r.Name(kDays, wd) && r.Spaces() && r.Name(kMonths, month) && r.Spaces() && r.Digits(1, 2, day) && r.Spaces() &&
        r.Time(h, m, s) && r.Spaces() && r.Digits(4, 4, year) && r.AtEnd())
      return Compose(year, month + 1, day, h, m, s);
  }
  return std::nullopt;
}

std::string FormatHttpDate(int64_t t) {
  // Rounds down for moments before 1970 so that secs stays within 0 to 86399: t = -1 gives day -1
  // and 23:59:59.
  int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
  int64_t secs = t - days * 86400;
  // Civil from days (H. Hinnant).
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gathered so far to find the year within the 400-year era: for
  // 01/01/1970, doe is 135080 and yoe 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // Turns the March-based month back: mp 0 is March, and 10 is January, which belongs to the next
  // civil year, hence the 1 added to y.
  const unsigned mo = mp + (mp < 10 ? 3 : -9);
  const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (mo <= 2);
  // The remainder can be as low as -6, and adding 11 makes it positive: day 0 gives 4, Thursday,
  // and day -1 gives 3, Wednesday.
  int wd = static_cast<int>(((days % 7) + 11) % 7);  // 01/01/1970 was a Thursday
  char buf[64];
  snprintf(buf, sizeof buf, "%s, %02u %s %04lld %02d:%02d:%02d GMT", kDays[static_cast<size_t>(wd)], d,
           kMonths[mo - 1], static_cast<long long>(y), static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
           static_cast<int>(secs % 60));
  return buf;
}

}  // namespace Engine::Web
