/*
 * Keeps the game's clock as an anchor, a time in `timeOnline` and the realtime reading in
 * `deltaTime` that belongs to it, and finds the present by adding the realtime passed since. The
 * anchor starts from the device clock and moves to web time once a host's answer carries a usable
 * date. StartRoutine settles the clock, waits for the facade, then decides new day, new week and
 * retention and sets `isDoneStart`. A return from pause stops the earlier re-sync and background
 * read and starts a new re-sync. Dates are stored as text in `format`.
 */
#include "frame/my_time.h"

#include <cmath>

#include "platform/prefs/player_prefs.h"
#include "platform/web/http_date.h"
#include "services/bridge_controller.h"
#include "services/connect_internet_manager.h"

using Engine::DateTime;
using Engine::DeviceClock;
using Engine::PlayerPrefs;
using Engine::TimeSpan;

MyTime::MyTime() {
  // Only the date header of the answer is used, so any host that sends one will do.
  urls = {"https://www.google.com", "https://www.cloudflare.com", "https://www.wikipedia.org",
          "https://www.microsoft.com", "https://www.apple.com"};
}

double MyTime::Real() const { return Engine::Time::realtimeAsDouble(); }

void MyTime::Awake() {
  // Only the component is destroyed, not its object. Start and OnApplicationPause test `instance`
  // again, so a duplicate does nothing should they still run.
  if (instance && instance.get() != this) {
    Engine::Destroy(this);
    return;
  }
  instance.Reset(this);
  // Kept for the whole run: later scenes and the connectivity check read it.
  if (gameObject()->transform()->parent() == nullptr) Engine::DontDestroyOnLoad(gameObject());
  // The two halves of the anchor are set together, since they must describe the same moment.
  deltaTime = static_cast<float>(Real());
  timeOnline = DeviceClock::Get().Now();
}

void MyTime::OnDestroy() {
  // A duplicate being destroyed must not clear the registration of the first.
  if (instance.get() == this) instance.Reset();
}

void MyTime::Start() {
  if (instance.get() != this) return;
  StartCoroutine(StartRoutine());
}

// ---- core -----------------------------------------------------------------------------------

DateTime MyTime::GetCurrentTime(bool isResetTime) {
  // With an anchor of 12:00:00 taken at reading 10 and a reading of 25 now, 15 s have passed and
  // the time is 12:00:15.
  float elapsed = static_cast<float>(Real() - static_cast<double>(deltaTime));
  DateTime t = timeOnline.AddSeconds(elapsed);
  if (isResetTime) return t.Date();
  // The trip through text drops whatever `format` does not hold, so the result equals what a
  // stored date reads back as. If the text does not parse, the ticks are cut to whole seconds
  // instead.
  if (auto back = DateTime::ParseExact(t.ToString(format), format)) return *back;
  return DateTime(t.Ticks() - t.Ticks() % TimeSpan::TicksPerSecond);
}

std::string MyTime::GetCurrentTimeStr(bool isResetTime) {
  float elapsed = static_cast<float>(Real() - static_cast<double>(deltaTime));
  DateTime t = timeOnline.AddSeconds(elapsed);
  if (isResetTime) t = t.Date();
  return t.ToString(format);
}

std::string MyTime::GetStrTime(DateTime time, const std::string& fmt) { return time.ToString(fmt.empty() ? format : fmt); }

DateTime MyTime::GetTime(const std::string& time, const std::string& fmt) {
  // An empty `fmt` means `format`. Unreadable text gives the current time and a warning, not an
  // error.
  if (auto t = DateTime::ParseExact(time, fmt.empty() ? format : fmt)) return *t;
  Engine::Debug::LogWarning("Không thể Parse string time(" + time + ") nên sẽ return currentTime!");
  return GetCurrentTime(false);
}

bool MyTime::CheckNewDay(DateTime timeOld) {
  // Calendar dates are compared, not 24 hours: 23:59 to 00:01 is a new day. A clock that went back
  // gives false.
  if (GetCurrentTime(false).Date() > timeOld.Date()) {
    Engine::Debug::Log("New Day!!");
    return true;
  }
  return false;
}

bool MyTime::CheckNewWeek(DateTime timeOld) {
  DateTime t = Engine::NextMonday(timeOld);
  // The boundary itself already counts as the new week.
  if (t <= GetCurrentTime(false)) {
    Engine::Debug::Log("New Week!!");
    return true;
  }
  return false;
}

DateTime MyTime::ReadStoredDate(const char* key) {
  const std::string text = PlayerPrefs::GetString(key);
  const DateTime now = GetCurrentTime(false);
  std::optional<DateTime> stored = DateTime::ParseExact(text, format);
  // A day ahead leaves room for a change of time zone; anything further froze the day's turn.
  if (stored && Engine::IsPlausibleDate(*stored) && *stored <= now.AddDays(1)) return *stored;
  if (!stored)
    Engine::Debug::LogWarning("Không thể Parse string time(" + text + ") nên sẽ return currentTime!");
  else
    Engine::Debug::LogWarning("MyTime: the stored " + std::string(key) + " " + text +
                              " lies ahead of the clock or outside the years it can be; it is set to now");
  // Written back so that the same bad text is not met at the next start. Since the caller gets the
  // present time, its check normally finds no new day or week.
  PlayerPrefs::SetString(key, GetCurrentTimeStr(false));
  return now;
}

std::string MyTime::TimeZoneText() { return Engine::FormatUtcOffset(DeviceClock::Get().UtcOffsetMinutes()); }

int MyTime::BuTruChechLechMuiGio() {
  std::string current = TimeZoneText();
  if (!PlayerPrefs::HasKey("timeZone")) {
    PlayerPrefs::SetString("timeZone", current);
    return 0;
  }
  std::string stored = PlayerPrefs::GetString("timeZone");
  if (stored == current) return 0;
  auto was = Engine::ParseUtcOffset(stored);
  auto now = Engine::ParseUtcOffset(current);
  if (!was || !now) {
    Engine::Debug::LogWarning("The stored time zone \"" + stored + "\" does not read; no correction");
    return 0;
  }
  // Minutes that bring a local web time back to the stored zone: stored +07:00 and now +09:00 give
  // 420 - 540 = -120. The stored zone is not updated, so the correction lasts as long as the zones
  // differ.
  return *was - *now;
}

std::string MyTime::GetHostNameOrAddress(int index) const {
  if (urls.empty()) return {};
  int n = static_cast<int>(urls.size());
  // Wraps any index, negative ones too: with five hosts 7 gives 2 and -1 gives 4.
  std::string host = urls[static_cast<size_t>(((index % n) + n) % n)];
  for (const char* scheme : {"https://", "http://"})
    if (host.rfind(scheme, 0) == 0) {
      host.erase(0, std::char_traits<char>::length(scheme));
      break;
    }
  // A look-up takes a bare name: no path, no port.
  host = host.substr(0, host.find_first_of("/?#"));
  // A bracketed host has colons of its own, so it is handled before the port is cut: "[a:b]:80"
  // gives "a:b".
  if (!host.empty() && host[0] == '[') host = host.substr(1, host.find(']') - 1);
  else host = host.substr(0, host.find(':'));
  return host;
}

std::optional<DateTime> MyTime::TimeFromAnswer(const Engine::Web::WebRequest& answer) {
  // Only an answer that is not an error is trusted with the time.
  if (answer.result() != Engine::Web::Result::Success) return std::nullopt;
  auto seconds = Engine::Web::ParseHttpDate(answer.GetResponseHeader("date"));
  if (!seconds) return std::nullopt;
  // The header counts in UTC, so the date is checked as such and turned into local time only at
  // the end.
  DateTime utc = DateTime::FromUnixSeconds(*seconds);
  if (!Engine::IsPlausibleDate(utc)) {
    Engine::Debug::LogWarning("MyTime: the time server's date " + answer.GetResponseHeader("date") +
                              " is outside the years it can be; not taken");
    return std::nullopt;
  }
  return DeviceClock::Get().ToLocal(utc);
}

void MyTime::Anchor(DateTime time, double real) {
  // `real` must be the reading at which `time` was true; any gap between them stays in the clock
  // as an error.
  deltaTime = static_cast<float>(real);
  timeOnline = time;
}

// Asks the hosts in turn, starting from the first, until one gives a usable time. `out->ok` is set
// only then, so a caller must test it. The result is shared because both coroutines hold it across
// their waits.
Engine::Routine MyTime::TryHosts(float waitAgain, int maxTries, std::shared_ptr<WebTime> out) {
  int i = 0;
  int tries = 0;
  while (true) {
    // Tested in every round, since an empty list would make the remainder below divide by zero.
    if (urls.empty()) co_return;
    Engine::Web::RequestOptions options;
    options.timeoutSeconds = webTimeoutSeconds;
    auto req = Engine::Web::WebRequest::Get(urls[static_cast<size_t>(i) % urls.size()], options);
    // Kept so that StopWebReads can abort it; the reference is weak and does not prolong the
    // request.
    request_ = req;
    co_await std::shared_ptr<Engine::AsyncOperation>(req);
    if (auto t = TimeFromAnswer(*req)) {
      out->ok = true;
      out->time = t->AddMinutes(BuTruChechLechMuiGio());
      // Taken along with the answer, so Anchor can count from this moment even if the caller
      // resumes later.
      out->real = Real();
      co_return;
    }
    ++tries;
    i = (i + 1) % static_cast<int>(urls.size());
    // A limit of 0 means no limit. With five hosts and a limit of 5 each is asked once, with no
    // wait after the last.
    if (maxTries > 0 && tries >= maxTries) co_return;
    co_await Engine::Seconds{waitAgain};
  }
}

Engine::Routine MyTime::GetTimeOnline(float waitAgain, std::function<void(DateTime)> onDone) {
  auto result = std::make_shared<WebTime>();
  // Tries without limit and leaves the anchor alone; `onDone` is not called when the host list is
  // empty.
  co_await TryHosts(waitAgain, 0, result);
  if (result->ok && onDone) onDone(result->time);
}

Engine::Routine MyTime::KeepReadingTimeOnline(float waitAgain) {
  auto result = std::make_shared<WebTime>();
  // Waits first, because it is started right after a round in which no host answered.
  co_await Engine::Seconds{waitAgain};
  co_await TryHosts(waitAgain, 0, result);
  if (!result->ok) co_return;
  Anchor(result->time, result->real);
  isCheckedTimeOnline = true;
  Engine::Debug::Log("Web time read; the clock follows it from now on");
}

void MyTime::StopWebReads() {
  // Coroutines first, then the request: an abort while they still ran could send the host loop on
  // to the next host.
  if (CoroutineWaitResetIsPauseApp) StopCoroutine(CoroutineWaitResetIsPauseApp);
  CoroutineWaitResetIsPauseApp.reset();
  if (background_) StopCoroutine(background_);
  background_.reset();
  if (auto req = request_.lock()) req->Abort();
  request_.reset();
}

Engine::Routine MyTime::StartRoutine() {
  // Stored before the first web read, so the zone of the first run is the reference for later
  // corrections.
  if (!PlayerPrefs::HasKey("timeZone")) PlayerPrefs::SetString("timeZone", TimeZoneText());
  if (isAllowGetTimeOnline) {
    auto result = std::make_shared<WebTime>();
    // One round of the hosts; without an answer the game starts on the device clock and the web
    // time is read again in the background, so no network cannot hold the start for ever.
    co_await TryHosts(3.28f, static_cast<int>(urls.size()), result);
    if (result->ok) {
      Anchor(result->time, result->real);
      isCheckedTimeOnline = true;
    } else {
      Engine::Debug::LogWarning("No time server answered; the clock runs on the device time for now");
      background_ = StartCoroutine(KeepReadingTimeOnline(3.28f));
    }
  }
  // There is no time limit: the day and week checks and `isDoneStart` come only once a facade
  // exists and has set its flag.
  co_await Engine::Until{[] {
    return Zelvane::Bridge::BridgeController::instance && Zelvane::Bridge::BridgeController::instance->isCheckFirebase;
  }};

  if (PlayerPrefs::HasKey("FirstLoginDay")) {
    if (CheckNewDay(ReadStoredDate("FirstLoginDay"))) {
      isFirstLoginNewDay = true;
      // Rewritten only when the day has turned, so another start on the same day finds no new day.
      PlayerPrefs::SetString("FirstLoginDay", GetCurrentTimeStr(false));
    }
  } else {
    isFirstLoginNewDay = true;
    PlayerPrefs::SetString("FirstLoginDay", GetCurrentTimeStr(false));
  }

  bool hasWeek = PlayerPrefs::HasKey("FirstLoginWeek");
  // The stored week is read only when its key exists; a missing key counts as a new week.
  if (!hasWeek || CheckNewWeek(ReadStoredDate("FirstLoginWeek"))) {
    isFirstLoginNewWeek = true;
    // The first run stores today at midnight, later turns store the full time.
    PlayerPrefs::SetString("FirstLoginWeek", GetCurrentTimeStr(!hasWeek));
  }

  if (isFirstLoginNewDay) {
    auto* facade = Zelvane::Bridge::BridgeController::instance.get();
    // -1 stands for a value not stored yet: the first day sets 0 and the date from which later
    // days are counted.
    if (PlayerPrefs::GetInt("retention", -1) == -1) {
      PlayerPrefs::SetInt("retention", 0);
      if (facade) facade->SetPropertyRetendDay("0");
      PlayerPrefs::SetString("FirstLoginGameDay", GetCurrentTimeStr(false));
    } else {
      double days = (GetCurrentTime(false) - ReadStoredDate("FirstLoginGameDay")).TotalDays();
      double whole = std::trunc(days);
      // A started day counts as a whole one: 2.25 days give 3, exactly 2 give 2.
      int r = static_cast<int>(whole) + (days - whole > 0 ? 1 : 0);
      PlayerPrefs::SetInt("retention", r);
      if (facade) facade->SetPropertyRetendDay(std::to_string(r));
    }
  }

  isDoneStart = true;
  // Created after the clock has settled, and only if there is none yet.
  if (!ConnectInternetManager::instance) {
    Engine::GameObject* g = Engine::GameObject::Create("Connect Internet Manager");
    g->AddComponent<ConnectInternetManager>();
  }
}

// ---- pause and resume -----------------------------------------------------------------------

void MyTime::OnApplicationPause(bool pause) {
  if (instance.get() != this) return;
  // The notification a run starts with is a resume; a first one that is a pause still counts.
  if (!isFirst) {
    isFirst = true;
    if (!pause) return;
  }
  if (pause) {
    // Holds the reading at the pause for now; WaitResetIsPauseApp turns it into the length of the
    // absence, re-sync included: 100 at the pause and 160 at the end give 60.
    timePauseApp = static_cast<float>(Real());
    temp = GetCurrentTime(false);
    return;
  }
  // Stopped before the new one starts, so that two quick returns do not leave two re-syncs writing
  // the anchor.
  StopWebReads();
  isPauseApp = true;
  CoroutineWaitResetIsPauseApp = StartCoroutine(WaitResetIsPauseApp());
}

Engine::Routine MyTime::WaitResetIsPauseApp() {
  if (!isAllowGetTimeOnline) {
    DateTime mine = GetCurrentTime(false);
    DateTime device = DeviceClock::Get().Now();
    // The anchor stays as it is here; the game's clock is only compared with the device's, and a
    // gap of over 60 s either way is logged.
    int64_t apart = mine.ToUnixSeconds() - device.ToUnixSeconds();
    if (apart > 60 || apart < -60) Engine::Debug::LogError("Phát hiện hack time bằng cách chỉnh setting!");
    co_await Engine::RealSeconds{1.5};
    timePauseApp = static_cast<float>(Real() - static_cast<double>(timePauseApp));
    isPauseApp = false;
    co_return;
  }
  double r0 = Real();
  auto result = std::make_shared<WebTime>();
  // One round, as at the start: without an answer the clock keeps its anchor and reads on in
  // the background, so the countdowns that wait for the re-sync do not wait for ever.
  co_await TryHosts(0.5f, static_cast<int>(urls.size()), result);
  // Holds `isPauseApp` for at least 1.5 s: a round that took 0.4 s leaves 1.1 s to wait, one of 3
  // s leaves none.
  double rest = 1.5 - (Real() - r0);
  if (rest > 0) co_await Engine::RealSeconds{rest};
  if (result->ok) {
    deltaTime = static_cast<float>(Real());
    timeOnline = result->time;
  } else {
    Engine::Debug::LogWarning("No time server answered after the return; the clock keeps its time for now");
    // Kept in `background_` so that the next return can stop it.
    background_ = StartCoroutine(KeepReadingTimeOnline(0.5f));
  }
  timePauseApp = static_cast<float>(Real() - static_cast<double>(timePauseApp));
  isPauseApp = false;
}

ENGINE_REGISTER_COMPONENT(MyTime, "MyTime")
