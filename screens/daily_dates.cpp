/*
 * Reads the device clock and turns local times into stored text and back, with one pattern for
 * both directions so that Parse can read what ToText writes.
 */
#include "screens/daily_dates.h"

namespace Scripts::UI::DailyDate {

using Engine::DateTime;
using Engine::TimeSpan;

DateTime Now() { return Engine::DeviceClock::Get().Now(); }

std::string ToText(DateTime time) { return time.ToString(kGeneralFormat); }

std::string NowText() { return ToText(Now()); }

std::optional<DateTime> Parse(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return DateTime::ParseExact(text, kGeneralFormat);
}

bool RepairAhead(std::string& text, bool today, const char* what, std::string& damage) {
  std::optional<DateTime> at = Parse(text);
  // At noon on the 10th, a date of 11:00 on the 11th stays and one of 13:00 on the 11th is
  // repaired. Text that does not parse is left as it is.
  if (!at || *at <= Now().AddDays(1)) return false;
  damage += (damage.empty() ? "" : ", ") + std::string(what) + " is dated " + text;
  text = today ? NowText() : std::string();
  return true;
}

// The time of day is cut off first, so 23:59 to 00:01 counts as 1 day. A `then` on a later date
// gives a negative count.
int DaysSince(DateTime then, DateTime now) { return (now.Date() - then.Date()).Days(); }

DateTime NextMidnight(DateTime time) { return time.Date().AddDays(1); }

std::string Countdown(const std::string& prefix, TimeSpan left) {
  return prefix + std::to_string(left.Hours()) + ":" + std::to_string(left.Minutes()) + ":" +
         std::to_string(left.Seconds());
}

}  // namespace Scripts::UI::DailyDate
