#pragma once
// The game's clock: an anchor time (the device's, or a web server's) plus the real time elapsed
// since it was set, kept in the time zone of the first run. Once per launch it decides whether
// this is the first start of a new day and of a new week and counts the days played; it
// re-synchronises after the app comes back from the background. It lives for the whole run: the
// connectivity check reads its host list after the first scene is gone.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/clock_date_time.h"
#include "platform/engine/engine.h"
#include "platform/web/web_request.h"

namespace Engine {
class Text;
}

// An editor-bindable event carrying one whole number.
using MyIntEvent = Engine::Event<int>;

class MyTime : public Engine::Component {
 public:
  MyTime();

  static inline Engine::Ref<MyTime> instance;

  bool isAllowGetTimeOnline = false;
  bool isDoneStart = false;
  bool isFirstLoginNewDay = false;
  bool isFirstLoginNewWeek = false;
  bool isCheckedTimeOnline = false;
  Engine::DateTime timeOnline;
  float deltaTime = 0;
  std::string format = "dd/MM/yyyy HH:mm:ss";
  std::string formatShortDateDayMonthYear = "dd MM yyyy";
  std::string formatMonthFull = "MMMM";
  std::string formatShortDate = "MMM d";
  std::string formatShortDayYear = "MM yyyy";
  std::string formatTimeSpan = "d\\d\\,hh\\:mm\\:ss";
  std::string formatTimeSpanDayHour = "%d\\d\\ hh\\h";
  std::string formatTimeSpanMS = "mm\\:ss";
  std::string formatTimeSpanHMS = "hh\\:mm\\:ss";
  std::string formatTimeSpanHM = "hh\\h mm\\m";
  std::vector<std::string> urls;
  bool isPauseApp = false;
  float timePauseApp = 0;
  bool isFirst = false;
  Engine::DateTime temp;
  Engine::RoutineHandle CoroutineWaitResetIsPauseApp;
  // Seconds a time server may take to answer.
  double webTimeoutSeconds = 10;

  // ---- core ---------------------------------------------------------------------------------
  Engine::DateTime GetCurrentTime(bool isResetTime = false);
  std::string GetCurrentTimeStr(bool isResetTime = false);
  std::string GetStrTime(Engine::DateTime time, const std::string& format = "");
  Engine::DateTime GetTime(const std::string& time, const std::string& format = "");
  bool CheckNewDay(Engine::DateTime timeOld);
  bool CheckNewWeek(Engine::DateTime timeOld);
  // A date the start routine stored under `key`; one that does not read, or cannot be right, is
  // logged, replaced by now in the store and read as now.
  Engine::DateTime ReadStoredDate(const char* key);
  // Minutes to add to a web time so that the clock stays in the first run's time zone.
  int BuTruChechLechMuiGio();
  // The device's offset from universal time as "+07:00".
  static std::string TimeZoneText();
  // Reads the web time from the hosts in turn, waiting `waitAgain` s of game time between tries,
  // until one answers; `onDone` gets it in the first run's time zone.
  Engine::Routine GetTimeOnline(float waitAgain, std::function<void(Engine::DateTime)> onDone);
  // The host of `urls[index mod 5]`.
  std::string GetHostNameOrAddress(int index) const;
  // The web time of one answer (its "date" header in local time, without the zone correction).
  static std::optional<Engine::DateTime> TimeFromAnswer(const Engine::Web::WebRequest& answer);

  // ---- display and countdowns ---------------------------------------------------------------
  std::string DisplayTime(Engine::TimeSpan timeSpan, const std::string& format = "", bool isAutoNextFormat = false,
                          bool isMinFormatMS = false);
  static std::string hhh_mm_ss(double seconds);
  std::string AsTimeAgo(Engine::DateTime dateTime, bool isUTC = false);
  bool CheckFinishTime(Engine::DateTime time, int totalSecToFinish);
  Engine::TimeSpan TimeClaimRewardsAfkToNow();

  // Countdowns to `DateTimeNext`, writing the time left into labels once a second (real time).
  // `onStop` is first called with none (so the caller stops its previous countdown), then with
  // the running one.
  using Labels = std::vector<Engine::Ref<Engine::Text>>;
  using StopCallback = std::function<void(Engine::RoutineHandle)>;
  void CountDownTime(Engine::DateTime DateTimeNext, const Labels& labelTime, const std::string& firstStr,
                     const std::string& strColor, const std::string& format, std::function<void()> onDone,
                     MyIntEvent* onIntEvent, StopCallback onStop, bool isAutoNextFormat = false,
                     bool isMinFormatMS = false, bool isByUTC = false);
  void CountDownTime(Engine::DateTime DateTimeNext, Engine::Text* labelTime, const std::string& firstStr,
                     const std::string& strColor, const std::string& format, Engine::Text* labelTimeClone,
                     std::function<void()> onDone, MyIntEvent* onIntEvent, StopCallback onStop,
                     bool isAutoNextFormat = false, bool isMinFormatMS = false, bool isByUTC = false);
  Engine::Routine TimeCountDown(Engine::DateTime DateTimeNext, Labels labelTime, std::string firstStr,
                                std::string strColor, std::string format, Engine::Ref<Engine::Text> labelTimeClone,
                                std::function<void()> onDone, MyIntEvent* onIntEvent, bool isAutoNextFormat,
                                bool isMinFormatMS, bool isByUTC);
  // Counts to 00:00 of the next day, again and again while the label is shown.
  Engine::RoutineHandle CountDownTimeToNextDay(Engine::Text* labelTime, const std::string& firstStr,
                                               const std::string& strColor, Engine::Text* labelTimeClone,
                                               std::function<void()> onNextDay, bool isAutoNextFormat = false,
                                               bool isByUTC = false);
  Engine::Routine TimeCountDownNextDay(Engine::Ref<Engine::Text> labelTime, std::string firstStr, std::string strColor,
                                       Engine::Ref<Engine::Text> labelTimeClone, std::function<void()> onNextDay,
                                       bool isAutoNextFormat, bool isByUTC);
  // Counts to 00:00 of the next Monday, again and again while the label is shown.
  Engine::RoutineHandle CountDownTimeToNextWeek(Engine::Text* labelTime, const std::string& firstStr,
                                                const std::string& strColor, Engine::Text* labelTimeClone,
                                                std::function<void()> onNextWeek, bool isByUTC = false);
  Engine::Routine TimeCountDownNextWeek(Engine::Ref<Engine::Text> labelTime, std::string firstStr, std::string strColor,
                                        Engine::Ref<Engine::Text> labelTimeClone, std::function<void()> onNextWeek,
                                        bool isByUTC);

  // ---- lunar calendar (UTC+7) ---------------------------------------------------------------
  static constexpr double TimeZoneLunar = 0.2916666666666667;
  static int INT(double d);
  static int MOD(int x, int y);
  static double SolarToJD(int D, int M, int Y);
  static std::array<int, 3> SolarFromJD(double JD);
  static double LocalToJD(int D, int M, int Y);
  static double LocalToJD(const std::array<int, 3>& date) { return LocalToJD(date[0], date[1], date[2]); }
  static double LocalToJD(const std::array<int, 5>& entry) { return LocalToJD(entry[0], entry[1], entry[2]); }
  static std::array<int, 3> LocalFromJD(double JD);
  static double NewMoon(int k);
  static double SunLongitude(double jdn);
  static std::array<int, 3> LunarMonth11(int Y);
  static std::vector<std::array<int, 5>> LunarYear(int Y);
  static void initLeapYear(std::vector<std::array<int, 5>>& ret);
  static std::array<int, 4> Solar2Lunar(int D, int M, int Y);

  template <class D>
  static void Describe(D& d) {
    d.Field("isAllowGetTimeOnline", &MyTime::isAllowGetTimeOnline);
    d.Field("urls", &MyTime::urls);
    d.Field("webTimeoutSeconds", &MyTime::webTimeoutSeconds);
  }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pause) override;

 private:
  struct WebTime {
    bool ok = false;
    Engine::DateTime time;  // with the zone correction
    double real = 0;        // real time since start when it arrived
  };
  Engine::Routine StartRoutine();
  Engine::Routine WaitResetIsPauseApp();
  // Tries the hosts from host 0 on; `maxTries` 0 means without limit.
  Engine::Routine TryHosts(float waitAgain, int maxTries, std::shared_ptr<WebTime> out);
  Engine::Routine KeepReadingTimeOnline(float waitAgain);
  void Anchor(Engine::DateTime time, double real);
  double Real() const;
  void StopWebReads();

  std::weak_ptr<Engine::Web::WebRequest> request_;
  Engine::RoutineHandle background_;
};
