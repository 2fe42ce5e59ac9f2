#pragma once
// Calendar dates and durations in 100 ns ticks, formatted and parsed with the invariant rules
// the clock stores its dates with ("dd/MM/yyyy HH:mm:ss"), and the device clock: local time and
// its offset from universal time, which tests can pin.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/context.h"

namespace Engine {

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  constexpr TimeSpan(int days, int hours, int minutes, int seconds)
      : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
  static TimeSpan FromSeconds(double s);
  static TimeSpan FromMinutes(double m) { return FromSeconds(m * 60.0); }
  static TimeSpan FromDays(double d) { return FromSeconds(d * 86400.0); }
  static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
  static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
  static constexpr TimeSpan Zero() { return TimeSpan(0); }

  constexpr int64_t Ticks() const { return ticks_; }
  // Components, each carrying the span's sign (as for a negative span of -1 d 2 h: -1 and -2).
  constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
  constexpr int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
  constexpr int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
  constexpr int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }
  constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }

  // Custom duration formats: d..dddddddd, h/hh, m/mm, s/ss, f..fffffff, F..FFFFFFF, '%' before a
  // lone specifier, '\' before a literal character, and quoted literals. The sign is not written.
  // Nullopt for a format the rules refuse (an unknown letter, a dangling '\').
  std::optional<std::string> ToString(std::string_view format) const;

  constexpr auto operator<=>(const TimeSpan&) const = default;
  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }

 private:
  int64_t ticks_ = 0;
};

enum class DayOfWeek { Sunday = 0, Monday = 1, Tuesday = 2, Wednesday = 3, Thursday = 4, Friday = 5, Saturday = 6 };

// A calendar date and time of day without a zone (the clock keeps local time throughout).
class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 31/12/9999 23:59:59.9999999

  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t ticks) : ticks_(ticks) {}
  // Fields out of range (month 13, 30 February) give nullopt.
  static std::optional<DateTime> Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // For literals in code and tests whose fields are known to be valid.
  static DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  static DateTime FromUnixSeconds(int64_t seconds);
  int64_t ToUnixSeconds() const;

  constexpr int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
  int Millisecond() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }
  DayOfWeek GetDayOfWeek() const;
  // Midnight of the same day.
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

  // Arithmetic clamps to the representable range instead of wrapping.
  DateTime Add(TimeSpan span) const;
  DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }
  DateTime AddMinutes(double m) const { return Add(TimeSpan::FromMinutes(m)); }
  DateTime AddDays(double d) const { return Add(TimeSpan::FromDays(d)); }

  // Custom date formats: d dd ddd dddd, M MM MMM MMMM, y yy yyy yyyy, h hh H HH, m mm, s ss,
  // f../F.. fractions, t tt (AM/PM), '/' and ':' (invariant separators), '\' and quoted literals,
  // '%' before a lone specifier. Zone specifiers ("z", "zz", "zzz") take `offsetMinutes`.
  std::string ToString(std::string_view format, int offsetMinutes = 0) const;
  // Exact parse of the numeric specifiers (and MMM/MMMM, tt, literals); nullopt when the text does
  // not match the format entirely.
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format);

  constexpr auto operator<=>(const DateTime&) const = default;
  constexpr TimeSpan operator-(const DateTime& o) const { return TimeSpan(ticks_ - o.ticks_); }
  DateTime operator+(TimeSpan s) const { return Add(s); }
  DateTime operator-(TimeSpan s) const { return Add(-s); }

 private:
  int64_t ticks_ = 0;
};

// The first Monday after `time` (one to seven days on), at the same time of day; the last
// representable time when there is none.
DateTime NextMonday(DateTime time);

// Dates taken from outside (web answers, stored texts) outside these years are damaged or hostile.
constexpr int kEarliestPlausibleYear = 2000;
constexpr int kLatestPlausibleYear = 2199;
bool IsPlausibleDate(DateTime time);

// Sign, two digits of hours, ':', two digits of minutes ("+07:00", "-03:30").
std::string FormatUtcOffset(int offsetMinutes);
// The signed minutes of such a text; nullopt when it is not in that form.
std::optional<int> ParseUtcOffset(std::string_view text);

// The device's clock. Reads the system clock and time zone unless a test pinned them; a pinned
// clock moves on with the engine's real time, the way a device clock does while the app runs.
class DeviceClock : public Service {
 public:
  explicit DeviceClock(Context& ctx) : ctx_(ctx) {}
  static DeviceClock& Get() { return Context::Current().Get<DeviceClock>(); }

  DateTime Now();     // local
  DateTime UtcNow();
  // The current offset of local time from universal time, in minutes.
  int UtcOffsetMinutes();
  // Universal time to local time with the zone's offset at that instant.
  DateTime ToLocal(DateTime utc);
  DateTime ToUniversal(DateTime local);

  // Tests: the local time is `local` now and the zone is fixed at `offsetMinutes`.
  void Pin(DateTime local, int offsetMinutes);
  // Tests: moves the pinned local time (a player changing the device's clock).
  void SetLocal(DateTime local);
  void SetOffset(int offsetMinutes);
  bool pinned() const { return pinned_; }

 private:
  double Real() const;
  Context& ctx_;
  bool pinned_ = false;
  DateTime pinnedLocal_;
  double pinnedAt_ = 0;
  int pinnedOffset_ = 0;
};

}  // namespace Engine
