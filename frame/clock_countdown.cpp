// The clock's countdowns: the time left written into labels once a second of real time, waiting
// out a return from the background and taking the time spent there off.
#include <algorithm>

#include "frame/my_time.h"
#include "platform/ui/text.h"

using Engine::DateTime;
using Engine::TimeSpan;

namespace {

// False for a missing label and also for one under an inactive parent; the day and week countdowns
// end on either.
bool Shown(const Engine::Ref<Engine::Text>& label) { return label && label->gameObject()->activeInHierarchy(); }

void Show(const Engine::Ref<Engine::Text>& label) {
  if (label) label->gameObject()->SetActive(true);
}

// Accepts an empty reference, which lets callers leave out the clone label.
void Write(const Engine::Ref<Engine::Text>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

// Counts down to a fixed moment on several labels. The text and onDone are handed over to the
// coroutine, but onIntEvent stays a plain pointer, so the event must outlive the countdown.
void MyTime::CountDownTime(DateTime DateTimeNext, const Labels& labelTime, const std::string& firstStr,
                           const std::string& strColor, const std::string& fmt, std::function<void()> onDone,
                           MyIntEvent* onIntEvent, StopCallback onStop, bool isAutoNextFormat, bool isMinFormatMS,
                           bool isByUTC) {
  // The receiver is called twice, with null before the new countdown starts and with its handle
  // afterwards, and has to accept both.
  if (onStop) onStop(nullptr);
  Engine::RoutineHandle h = StartCoroutine(TimeCountDown(DateTimeNext, labelTime, firstStr, strColor, fmt, nullptr,
                                                         std::move(onDone), onIntEvent, isAutoNextFormat, isMinFormatMS,
                                                         isByUTC));
  if (onStop) onStop(h);
}

void MyTime::CountDownTime(DateTime DateTimeNext, Engine::Text* labelTime, const std::string& firstStr,
                           const std::string& strColor, const std::string& fmt, Engine::Text* labelTimeClone,
                           std::function<void()> onDone, MyIntEvent* onIntEvent, StopCallback onStop,
                           bool isAutoNextFormat, bool isMinFormatMS, bool isByUTC) {
  if (onStop) onStop(nullptr);
  // Wraps the one label in a list so that both overloads share a coroutine. The clone gets the
  // same text but is not activated.
  Labels labels{Engine::Ref<Engine::Text>(labelTime)};
  Engine::RoutineHandle h =
      StartCoroutine(TimeCountDown(DateTimeNext, labels, firstStr, strColor, fmt, Engine::Ref<Engine::Text>(labelTimeClone),
                                   std::move(onDone), onIntEvent, isAutoNextFormat, isMinFormatMS, isByUTC));
  if (onStop) onStop(h);
}

// Parameters are taken by value because the coroutine goes on after its caller has returned.
// Unlike the day and week countdowns, it does not stop when its labels are hidden.
Engine::Routine MyTime::TimeCountDown(DateTime DateTimeNext, Labels labelTime, std::string firstStr,
                                      std::string strColor, std::string fmt, Engine::Ref<Engine::Text> labelTimeClone,
                                      std::function<void()> onDone, MyIntEvent* onIntEvent, bool isAutoNextFormat,
                                      bool isMinFormatMS, bool isByUTC) {
  for (auto& label : labelTime) Show(label);
  // The clock is read only here; afterwards the rest is counted down by subtraction. DateTimeNext
  // must therefore be in the same zone, UTC when isByUTC is set.
  DateTime now = GetCurrentTime(false);
  if (isByUTC) now = Engine::DeviceClock::Get().ToUniversal(now);
  TimeSpan rest = DateTimeNext - now;
  while (true) {
    // Clamped first because converting a double outside the int range is undefined. The cast cuts
    // the fraction: 2.5 s is sent as 2.
    if (onIntEvent) onIntEvent->Invoke(static_cast<int>(std::clamp(rest.TotalSeconds(), -2147483648.0, 2147483647.0)));
    std::string text = firstStr + strColor + DisplayTime(rest, fmt, isAutoNextFormat, isMinFormatMS);
    for (auto& label : labelTime) Write(label, text);
    Write(labelTimeClone, text);
    // Zero still counts as running: a rest of 2 s is written as 2, 1, 0 and -1, and onDone follows
    // the last. A moment already past is written once and finishes without waiting.
    if (rest < TimeSpan::Zero()) {
      if (onDone) onDone();
      co_return;
    }
    co_await Engine::RealSeconds{1};
    if (isPauseApp) {
      co_await Engine::While{[this] { return isPauseApp; }};
      // Takes off the second just waited plus the time away: 60 s left and 30 s in the background
      // leave 29 s. timePauseApp must be set before isPauseApp drops.
      rest = rest - TimeSpan::FromSeconds(1.0 + timePauseApp);
    } else {
      rest = rest - TimeSpan(0, 0, 0, 1);
    }
  }
}

// Hands the handle straight back, where CountDownTime passes it to onStop.
Engine::RoutineHandle MyTime::CountDownTimeToNextDay(Engine::Text* labelTime, const std::string& firstStr,
                                                     const std::string& strColor, Engine::Text* labelTimeClone,
                                                     std::function<void()> onNextDay, bool isAutoNextFormat,
                                                     bool isByUTC) {
  return StartCoroutine(TimeCountDownNextDay(Engine::Ref<Engine::Text>(labelTime), firstStr, strColor,
                                             Engine::Ref<Engine::Text>(labelTimeClone), std::move(onNextDay),
                                             isAutoNextFormat, isByUTC));
}

// Each turn of the outer loop covers one day and reads the clock anew, so drift from the
// one-second waits does not build up from day to day.
Engine::Routine MyTime::TimeCountDownNextDay(Engine::Ref<Engine::Text> labelTime, std::string firstStr,
                                             std::string strColor, Engine::Ref<Engine::Text> labelTimeClone,
                                             std::function<void()> onNextDay, bool isAutoNextFormat, bool isByUTC) {
  // Activates only the label itself; under an inactive parent the loop below ends at once with
  // nothing written.
  Show(labelTime);
  while (Shown(labelTime)) {
    DateTime now = GetCurrentTime(false);
    if (isByUTC) now = Engine::DeviceClock::Get().ToUniversal(now);
    // At 22:00 this is 0:00 of the following day, leaving 2 hours. With isByUTC it is midnight in
    // UTC.
    DateTime midnight = now.Date().AddDays(1);
    TimeSpan rest = midnight - now;
    // Past the calendar's last day the sum stops short of a midnight.
    if (rest <= TimeSpan::Zero() || midnight.TimeOfDay() != TimeSpan::Zero()) {
      // The clock stands on the last day there is: no next day to count to.
      Engine::Debug::LogWarning("MyTime: no day follows " + now.ToString(format) + "; the countdown stops");
      // Ends the coroutine, since going round the outer loop again without a wait would never give
      // control back.
      co_return;
    }
    while (true) {
      // Tested after every wait, so a label hidden meanwhile ends the countdown without onNextDay
      // being called.
      if (!Shown(labelTime)) co_return;
      std::string text = firstStr + strColor + DisplayTime(rest, "", isAutoNextFormat, false);
      Write(labelTime, text);
      Write(labelTimeClone, text);
      // Waiting until the rest is below zero puts the clock past midnight before it is read again:
      // 0.4 s left becomes -0.6 s, and the next midnight is then almost a full day ahead.
      if (rest < TimeSpan::Zero()) break;
      co_await Engine::RealSeconds{1};
      if (isPauseApp) {
        co_await Engine::While{[this] { return isPauseApp; }};
        rest = rest - TimeSpan::FromSeconds(1.0 + timePauseApp);
      } else {
        rest = rest - TimeSpan(0, 0, 0, 1);
      }
    }
    Engine::Debug::Log("New Day!!");
    // Runs before the label is tested again, so a callback that hides the label also ends the
    // countdown.
    if (onNextDay) onNextDay();
  }
}

Engine::RoutineHandle MyTime::CountDownTimeToNextWeek(Engine::Text* labelTime, const std::string& firstStr,
                                                      const std::string& strColor, Engine::Text* labelTimeClone,
                                                      std::function<void()> onNextWeek, bool isByUTC) {
  return StartCoroutine(TimeCountDownNextWeek(Engine::Ref<Engine::Text>(labelTime), firstStr, strColor,
                                              Engine::Ref<Engine::Text>(labelTimeClone), std::move(onNextWeek), isByUTC));
}

// Works like the day countdown with Monday as the target, but picks its format anew for each text.
Engine::Routine MyTime::TimeCountDownNextWeek(Engine::Ref<Engine::Text> labelTime, std::string firstStr,
                                              std::string strColor, Engine::Ref<Engine::Text> labelTimeClone,
                                              std::function<void()> onNextWeek, bool isByUTC) {
  Show(labelTime);
  while (Shown(labelTime)) {
    DateTime now = GetCurrentTime(false);
    if (isByUTC) now = Engine::DeviceClock::Get().ToUniversal(now);
    // The next Monday; a full week ahead on a Monday.
    DateTime monday = Engine::NextMonday(now.Date());
    // On a Wednesday at 18:00 this is 4 days and 6 hours.
    TimeSpan rest = monday - now;
    // A Monday that is not ahead, or not at midnight, means the calendar has run out.
    if (rest <= TimeSpan::Zero() || monday.TimeOfDay() != TimeSpan::Zero()) {
      Engine::Debug::LogWarning("MyTime: no week follows " + now.ToString(format) + "; the countdown stops");
      co_return;
    }
    while (true) {
      if (!Shown(labelTime)) co_return;
      // 86400 s is one day: from there up the format is formatTimeSpan, and at 86399 s it changes
      // to formatTimeSpanHMS.
      const std::string& fmt = rest.TotalSeconds() >= 86400 ? formatTimeSpan : formatTimeSpanHMS;
      std::string text = firstStr + strColor + DisplayTime(rest, fmt, false, false);
      Write(labelTime, text);
      Write(labelTimeClone, text);
      if (rest < TimeSpan::Zero()) break;
      co_await Engine::RealSeconds{1};
      if (isPauseApp) {
        co_await Engine::While{[this] { return isPauseApp; }};
        // Same sum as in the other countdowns: the waited second plus the time in the background.
        rest = rest - TimeSpan::FromSeconds(1.0 + timePauseApp);
      } else {
        rest = rest - TimeSpan(0, 0, 0, 1);
      }
    }
    Engine::Debug::Log("New Week!!");
    // The outer loop then aims at the following Monday, provided the label is still shown.
    if (onNextWeek) onNextWeek();
  }
}
