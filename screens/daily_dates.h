#pragma once
// Dates of the daily features. They are kept as the device's general date-time text of local
// time (its culture's short date and long time) and read back the same way; a text that does not
// read counts as no date. Days are counted between the midnights that began the two dates.
#include <optional>
#include <string>

#include "frame/clock_date_time.h"

namespace Scripts::UI::DailyDate {

// The general date-time pattern of the device's culture (en-US on this build's devices).
inline constexpr const char* kGeneralFormat = "M/d/yyyy h:mm:ss tt";

// Local time on the device clock.
Engine::DateTime Now();
std::string ToText(Engine::DateTime time);
std::string NowText();
// Nullopt for an empty text and for one that is not a general date-time text.
std::optional<Engine::DateTime> Parse(const std::string& text);
// A stored date more than a day ahead of now (a day leaves room for a change of time zone) froze
// the day's turn until then. Such a `text` becomes now (when `today`) or no date, and `damage` is
// told "<what> is dated <text>"; false when it was not ahead.
bool RepairAhead(std::string& text, bool today, const char* what, std::string& damage);

// Whole days from the midnight that began `then` to `now`: 0 the same day, 1 the next.
int DaysSince(Engine::DateTime then, Engine::DateTime now);
// The midnight that ends the day of `time`.
Engine::DateTime NextMidnight(Engine::DateTime time);
// `prefix` then the hours, minutes and seconds of `left` in plain decimal: "Free in 5:3:7".
std::string Countdown(const std::string& prefix, Engine::TimeSpan left);

}  // namespace Scripts::UI::DailyDate
