// The clock's display texts: durations, "time ago" and the finish checks.
#include <cmath>

#include "frame/my_time.h"
#include "platform/prefs/player_prefs.h"

using Engine::DateTime;
using Engine::TimeSpan;

namespace {
// The minus sign goes in front after padding: -5 becomes "-05", and 123 stays "123".
std::string TwoDigits(long long v) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (s.size() < 2) s.insert(s.begin(), '0');
  if (v < 0) s.insert(s.begin(), '-');
  return s;
}
}  // namespace

std::string MyTime::DisplayTime(TimeSpan timeSpan, const std::string& fmt, bool isAutoNextFormat, bool isMinFormatMS) {
  // Anything under one second, including negative spans and the MinValue that
  // TimeClaimRewardsAfkToNow returns on failure, is shown as zero.
  if (timeSpan < TimeSpan(0, 0, 0, 1)) timeSpan = TimeSpan::Zero();
  std::string use;
  if (isAutoNextFormat) {
    // From one full day on, the automatic choice ignores fmt.
    if (timeSpan.TotalDays() >= 1) use = formatTimeSpanDayHour;
    else if (fmt == formatTimeSpanHMS && isMinFormatMS) use = timeSpan.TotalHours() < 1 ? formatTimeSpanMS : formatTimeSpanHMS;
    else use = fmt == formatTimeSpanMS ? formatTimeSpanMS : formatTimeSpanHMS;
  } else {
    use = fmt.empty() ? formatTimeSpanHMS : fmt;
  }
  // ToString gives no text for a format it refuses. That is logged and shown as an empty string.
  if (auto text = timeSpan.ToString(use)) return *text;
  Engine::Debug::LogError("Not a duration format: " + use);
  return {};
}

std::string MyTime::hhh_mm_ss(double seconds) {
  // Halves go to the even neighbour.
  long long s = static_cast<long long>(std::nearbyint(seconds));
  // Hours are not wrapped into days. 3661 gives sec 1, min 1, h 1 and "1:01:01", and 90000 gives
  // "25:00:00". Below one hour the hour part is left out.
  long long sec = s % 60;
  long long min = ((s - sec) / 60) % 60;
  long long h = (s - sec - 60 * min) / 3600;
  if (h > 0) return std::to_string(h) + ":" + TwoDigits(min) + ":" + TwoDigits(sec);
  return TwoDigits(min) + ":" + TwoDigits(sec);
}

std::string MyTime::AsTimeAgo(DateTime dateTime, bool isUTC) {
  DateTime now = GetCurrentTime(false);
  // Both sides of the subtraction must be in the same zone, so local now is converted when
  // dateTime is universal.
  if (isUTC) now = Engine::DeviceClock::Get().ToUniversal(now);
  TimeSpan span = now - dateTime;
  if (span.TotalSeconds() < 60) return std::to_string(span.Seconds()) + " sec ago";
  if (span.TotalMinutes() < 60) return std::to_string(span.Minutes()) + " min " + std::to_string(span.Seconds()) + " sec ago";
  // Shows the two largest units and drops the rest without rounding: 3725 seconds read "1 h 2 min
  // ago".
  if (span.TotalHours() < 24) return std::to_string(span.Hours()) + " h " + std::to_string(span.Minutes()) + " min ago";
  return std::to_string(span.Days()) + " d " + std::to_string(span.Hours()) + " h ago";
}

bool MyTime::CheckFinishTime(DateTime time, int totalSecToFinish) {
  // The exact moment of finishing already counts as finished.
  return (GetCurrentTime(false) - time).TotalSeconds() >= totalSecToFinish;
}

TimeSpan MyTime::TimeClaimRewardsAfkToNow() {
  std::string stored = Engine::PlayerPrefs::GetString("TimeClaimRewardsAFK");
  auto then = DateTime::ParseExact(stored, format);
  if (!then) {
    Engine::Debug::Log("====Error: String '" + stored + "' was not recognized as a valid DateTime.");
    // MinValue stands for an unreadable stored time, so callers can tell it from a real span.
    return TimeSpan::MinValue();
  }
  return GetCurrentTime(false) - *then;
}
