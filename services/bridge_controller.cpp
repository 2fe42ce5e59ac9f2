/*
 * Keeps the game's stored ad, network and notification settings, decides when ads may show, and
 * passes analytics calls on. A single instance, claimed in Awake, does the running work. GetData
 * writes remote values to PlayerPrefs through the setters, and the ad gates read them back through
 * the getters, so a new value counts from the next check. The gates share time stamps and
 * first-show flags such as lastTimeShowAd and startShow. StartRoutine starts the clocks, then
 * waits for remote config and the Firebase check before it sends the first-open properties.
 */
#include "services/bridge_controller.h"

#include <cmath>
#include <limits>

#include "frame/clock_date_time.h"
#include "frame/my_time.h"
#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/sdk/remote_config_sdk.h"
#include "services/admob_controller.h"
#include "services/fps_display.h"
#include "services/invariant_text.h"
#include "services/max_manager.h"
#include "services/remote_config.h"
#include "services/social_community_controller.h"
#include "services/social_facebook_controller.h"

using Engine::PlayerPrefs;

namespace Zelvane::Bridge {

namespace {

// Only a stored 1 reads as true, so any other number counts as false, whatever the default; the
// default matters only while the key is absent.
bool GetBool(const char* key, bool def) { return PlayerPrefs::GetInt(key, def ? 1 : 0) == 1; }
void SetBool(const char* key, bool v) { PlayerPrefs::SetInt(key, v ? 1 : 0); }

// How each remote value is read; see GetData.
enum class Kind { Boolean, Whole, Seconds, Decimal };

// The words complete the warning in GetData, after "is not a". The switch has no default, so a
// compiler can point out a new Kind that lacks its text.
const char* KindName(Kind k) {
  switch (k) {
    case Kind::Boolean: return "boolean";
    case Kind::Whole: return "number";
    case Kind::Seconds: return "whole number of seconds";
    case Kind::Decimal: return "decimal number";
  }
  return "value";
}

// Drops the fraction and holds the result at the ends of int: 2.9 gives 2, -2.9 gives -2 and 3e9
// gives 2147483647. The limits are compared as doubles before the cast, because casting a double
// that does not fit in an int is undefined behaviour.
int CutToInt(double d) {
  if (std::isnan(d)) return 0;
  double t = std::trunc(d);
  if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

// Sane ranges of the numeric settings: a remote value outside keeps the setting's last good value,
// and a stored one (the store can be edited) is brought into range where it is read.
struct Range {
  double lo, hi;
};
constexpr Range kLevels{0, 1000};
// Starts at 1 because the count is compared with countAdsIngame by >=; a limit of 0 would already
// be met before a single count.
constexpr Range kCountFromOne{1, 1000};
constexpr Range kGapSeconds{5, 3600};
constexpr Range kThreshold{0, 1000};

// Brings a value to the nearer end of its range and uses the fallback only for NaN, which has no
// nearer end. With kGapSeconds a stored 2 reads as 5 and a stored 9999 as 3600. The store itself
// is not rewritten.
template <typename T>
T InRange(T v, Range r, T fallback) {
  // The test asks whether the value is inside and negates that, so NaN, which fails both
  // comparisons, also enters the branch.
  if (!(static_cast<double>(v) >= r.lo && static_cast<double>(v) <= r.hi)) {
    if (std::isnan(static_cast<double>(v))) return fallback;
    return static_cast<T>(static_cast<double>(v) < r.lo ? r.lo : r.hi);
  }
  return v;
}

std::string RangeText(Range r) {
  return InvariantCulture::ToString(static_cast<float>(r.lo)) + " to " + InvariantCulture::ToString(static_cast<float>(r.hi));
}

}  // namespace

// _isDeviceTest stays true until StartRoutine has seen the first touch and clears it. The urls are
// the list that GetHostNameOrAddress picks from.
BridgeController::BridgeController() {
  _isDeviceTest = true;
  canShowBanner = true;
  urls = {"https://www.google.com", "https://www.cloudflare.com", "https://www.wikipedia.org",
          "https://www.microsoft.com", "https://www.apple.com"};
}

// The first controller to wake claims instance and is kept across scene loads. A later one removes
// its whole game object, so nothing else that must live on should share that object.
void BridgeController::Awake() {
  if (instance && instance.get() != this) {
    Engine::Destroy(gameObject());
    return;
  }
  instance.Reset(this);
  Engine::DontDestroyOnLoad(gameObject());
}

void BridgeController::OnDestroy() {
  // Only the holder clears instance; without the test, a duplicate being destroyed would wipe the
  // reference to the controller still in use.
  if (instance.get() == this) instance.Reset();
}

void BridgeController::Start() {
  // A duplicate must not run the routine, or Amount_Open would be raised twice for one launch.
  if (instance.get() != this) return;
  StartCoroutine(StartRoutine());
}

float BridgeController::Now() { return Engine::Time::time(); }

// ---- settings -------------------------------------------------------------------------------

bool BridgeController::CanShowAOA() const { return GetBool("CanShowAOA", true); }
void BridgeController::SetCanShowAOA(bool v) { SetBool("CanShowAOA", v); }
// The key differs from the method name here and in a few other settings. Keys are what devices
// already hold, so changing one makes its setting fall back to the default.
int BridgeController::CountShowAOA() const { return InRange(PlayerPrefs::GetInt("aoa_show", 2), kLevels, 2); }
void BridgeController::SetCountShowAOA(int v) { PlayerPrefs::SetInt("aoa_show", v); }
bool BridgeController::OpenAdsOnAwake() const { return GetBool("OpenAdsOnAwake", true); }
void BridgeController::SetOpenAdsOnAwake(bool v) { SetBool("OpenAdsOnAwake", v); }
float BridgeController::TimeShowAds() const { return InRange(PlayerPrefs::GetFloat("TimeShowAds", 20), kGapSeconds, 20.0f); }
void BridgeController::SetTimeShowAds(float v) { PlayerPrefs::SetFloat("TimeShowAds", v); }
int BridgeController::LevelShowAds() const { return InRange(PlayerPrefs::GetInt("LevelShowAds", 2), kLevels, 2); }
void BridgeController::SetLevelShowAds(int v) { PlayerPrefs::SetInt("LevelShowAds", v); }
int BridgeController::LevelCountShowAds() const {
  return InRange(PlayerPrefs::GetInt("LevelCountShowAds", 2), kCountFromOne, 2);
}
void BridgeController::SetLevelCountShowAds(int v) { PlayerPrefs::SetInt("LevelCountShowAds", v); }
bool BridgeController::CanShowAdsIngame() const { return GetBool("CanShowAdsIngame", false); }
void BridgeController::SetCanShowAdsIngame(bool v) { SetBool("CanShowAdsIngame", v); }
float BridgeController::TimeShowAdsIngame() const {
  return InRange(PlayerPrefs::GetFloat("TimeShowAdsIngame", 40), kGapSeconds, 40.0f);
}
void BridgeController::SetTimeShowAdsIngame(float v) { PlayerPrefs::SetFloat("TimeShowAdsIngame", v); }
bool BridgeController::AllowShowMRECAds() const { return GetBool("allow_mrecs_ads", true); }
void BridgeController::SetAllowShowMRECAds(bool v) { SetBool("allow_mrecs_ads", v); }
int BridgeController::LevelCountShowAdsBanner() const { return PlayerPrefs::GetInt("LevelCountShowAdsBanner", 2); }
void BridgeController::SetLevelCountShowAdsBanner(int v) { PlayerPrefs::SetInt("LevelCountShowAdsBanner", v); }
bool BridgeController::IsFreeContinue() const { return GetBool("IsFreeContinue", false); }
void BridgeController::SetIsFreeContinue(bool v) { SetBool("IsFreeContinue", v); }
int BridgeController::RewardedLevelPlayToday() const { return PlayerPrefs::GetInt("RewardedLevelPlayToday", 0); }
void BridgeController::SetRewardedLevelPlayToday(int v) { PlayerPrefs::SetInt("RewardedLevelPlayToday", v); }
float BridgeController::TaichiThreshold() const {
  return InRange(PlayerPrefs::GetFloat("taichi_threshold", 0.02f), kThreshold, 0.02f);
}
void BridgeController::SetTaichiThreshold(float v) { PlayerPrefs::SetFloat("taichi_threshold", v); }
// The default is the current device time and is not stored, so until SetLastLogin is called each
// read gives a fresh "now" instead of a fixed moment.
std::string BridgeController::LastLogin() const {
  return PlayerPrefs::GetString("LastLogin", Engine::DeviceClock::Get().Now().ToString("MM/dd/yyyy HH:mm:ss"));
}
void BridgeController::SetLastLogin(const std::string& v) { PlayerPrefs::SetString("LastLogin", v); }
bool BridgeController::IsNotification() const { return GetBool("IsNotification", true); }
void BridgeController::SetIsNotification(bool v) { SetBool("IsNotification", v); }
float BridgeController::TimeRefreshNative() const {
  return InRange(PlayerPrefs::GetFloat("TimeRefreshNative", 15), kGapSeconds, 15.0f);
}
void BridgeController::SetTimeRefreshNative(float v) { PlayerPrefs::SetFloat("TimeRefreshNative", v); }
bool BridgeController::InternetRequire() const { return GetBool("InternetRequire", true); }
void BridgeController::SetInternetRequire(bool v) { SetBool("InternetRequire", v); }
int BridgeController::LevelCheckInternet() const { return InRange(PlayerPrefs::GetInt("LevelCheckInternet", 2), kLevels, 2); }
void BridgeController::SetLevelCheckInternet(int v) { PlayerPrefs::SetInt("LevelCheckInternet", v); }
int BridgeController::LevelShowAdsBanner() const { return InRange(PlayerPrefs::GetInt("LevelShowAdsBanner", 2), kLevels, 2); }
void BridgeController::SetLevelShowAdsBanner(int v) { PlayerPrefs::SetInt("LevelShowAdsBanner", v); }
bool BridgeController::CanShowNative() const { return GetBool("CanShowNative", true); }
void BridgeController::SetCanShowNative(bool v) { SetBool("CanShowNative", v); }
bool BridgeController::CanShowBannerCollap() const { return GetBool("CanShowBannerCollap", true); }
void BridgeController::SetCanShowBannerCollap(bool v) { SetBool("CanShowBannerCollap", v); }
// The key keeps the two trailing blanks it has always been stored under.
bool BridgeController::CanShowMRECAds() const { return GetBool("CanShowMRECAds  ", true); }
void BridgeController::SetCanShowMRECAds(bool v) { SetBool("CanShowMRECAds  ", v); }
// Stored under TimeRefreshBanner, without the "Collap" of the method name; getter and setter have
// to keep the same key.
float BridgeController::TimeRefreshBannerCollap() const {
  return InRange(PlayerPrefs::GetFloat("TimeRefreshBanner", 15), kGapSeconds, 15.0f);
}
void BridgeController::SetTimeRefreshBannerCollap(float v) { PlayerPrefs::SetFloat("TimeRefreshBanner", v); }

// ---- remote values --------------------------------------------------------------------------

bool BridgeController::GetData(const std::string& platform) {
  auto& sdk = Engine::Sdk::RemoteConfigSdk::Get();
  // Reads one value; a value that does not read ends the reading there. A number outside its
  // range is not taken (the setting keeps its last good value) and the reading goes on.
  auto read = [&](const char* key, Kind kind, auto&& apply, Range range = {0, 0}) {
    Engine::Sdk::ConfigValue v = sdk.GetValue(platform + key);
    // Takes the number twice: d, as a double, is tested against the range, and value, already in
    // the setting's type, is what gets stored. Testing d means that a huge number is judged before
    // it is cut down to an int.
    auto number = [&](double d, auto value) {
      if (d >= range.lo && d <= range.hi) {
        apply(value);
        return;
      }
      Engine::Debug::LogWarning("Remote value " + platform + key + " \"" + v.StringValue() + "\" is outside " +
                                RangeText(range) + "; the setting keeps its last good value");
    };
    bool ok = false;
    // All four cases are compiled for each call, though one runs, so each setter lambda must
    // accept a bool, an int and a float through implicit conversion.
    switch (kind) {
      case Kind::Boolean:
        // ok is set once the value reads as its kind, apart from whether it is then stored. That
        // is what lets an out-of-range number be skipped while the reading goes on.
        if (auto b = v.BooleanValue()) ok = true, apply(*b);
        break;
      case Kind::Whole:
        // The fraction is dropped before the range test, so for kLevels 1000.7 is taken as 1000,
        // while 1001 is refused and leaves the setting alone.
        if (auto d = v.DoubleValue()) ok = true, number(std::trunc(*d), CutToInt(*d));
        break;
      case Kind::Seconds:
        if (auto l = v.LongValue()) ok = true, number(static_cast<double>(*l), static_cast<float>(*l));
        break;
      case Kind::Decimal:
        if (auto d = v.DoubleValue()) ok = true, number(*d, static_cast<float>(*d));
        break;
    }
    if (!ok)
      Engine::Debug::LogWarning("Remote value " + platform + key + " \"" + v.StringValue() + "\" is not a " +
                                KindName(kind) + "; it and the remote settings after it keep their stored values");
    return ok;
  };
  // The order of these calls decides what a bad value costs. If levelAllowADS does not read, the
  // three settings before it have had their turn, while it and those below keep their stored
  // values.
  if (!read("internetRequire", Kind::Boolean, [this](bool v) { SetInternetRequire(v); })) return false;
  if (!read("levelCheckInternet", Kind::Whole, [this](int v) { SetLevelCheckInternet(v); }, kLevels)) return false;
  // The remote name differs from the setting: this feeds OpenAdsOnAwake, which lets the first
  // interstitial skip its waiting time in CheckTimeShowInter.
  if (!read("firstTime", Kind::Boolean, [this](bool v) { SetOpenAdsOnAwake(v); })) return false;
  if (!read("levelAllowADS", Kind::Whole, [this](int v) { SetLevelShowAds(v); }, kLevels)) return false;
  if (!read("timeIntersitialDefault", Kind::Seconds, [this](float v) { SetTimeShowAds(v); }, kGapSeconds)) return false;
  if (!read("levelCountShowAds", Kind::Whole, [this](int v) { SetLevelCountShowAds(v); }, kCountFromOne)) return false;
  if (!read("showAdsIngame", Kind::Boolean, [this](bool v) { SetCanShowAdsIngame(v); })) return false;
  if (!read("timeShowAdsIngame", Kind::Seconds, [this](float v) { SetTimeShowAdsIngame(v); }, kGapSeconds)) return false;
  if (!read("showadsAOA", Kind::Boolean, [this](bool v) { SetCanShowAOA(v); })) return false;
  if (!read("countShowAOA", Kind::Whole, [this](int v) { SetCountShowAOA(v); }, kLevels)) return false;
  if (!read("taichithreshold", Kind::Decimal, [this](float v) { SetTaichiThreshold(v); }, kThreshold)) return false;
  if (!read("timeRefreshBanner", Kind::Seconds, [this](float v) { SetTimeRefreshBannerCollap(v); }, kGapSeconds)) return false;
  if (!read("timeRefreshNative", Kind::Seconds, [this](float v) { SetTimeRefreshNative(v); }, kGapSeconds)) return false;
  if (!read("levelAllowAdsBanner", Kind::Whole, [this](int v) { SetLevelShowAdsBanner(v); }, kLevels)) return false;
  if (!read("showadsNative", Kind::Boolean, [this](bool v) { SetCanShowNative(v); })) return false;
  if (!read("showBannerCollapAds", Kind::Boolean, [this](bool v) { SetCanShowBannerCollap(v); })) return false;
  if (!read("showMrecAdS", Kind::Boolean, [this](bool v) { SetCanShowMRECAds(v); })) return false;
  Engine::Debug::LogError("CanShowAdsIngame : " + InvariantCulture::ToString(CanShowAdsIngame()) + "       " +
                          platform + "showAdsIngame");
  return true;
}

// Returns a bare host name without its scheme, or an empty string when the list is empty; that
// early return also keeps the modulo below from dividing by zero.
std::string BridgeController::GetHostNameOrAddress(int index) const {
  if (urls.empty()) return {};
  int n = static_cast<int>(urls.size());
  // Wraps any index into the list, negative ones included, since % keeps the sign in C++. With
  // five entries, 7 gives 2, and -1 gives (-1 + 5) % 5 = 4, the last one.
  std::string url = urls[static_cast<size_t>(((index % n) + n) % n)];
  const std::string prefix = "https://";
  // Searching backwards from position 0 can match only at the very start, so a prefix further
  // inside the address would be left alone.
  if (url.rfind(prefix, 0) == 0) url.erase(0, prefix.size());
  return url;
}

bool BridgeController::HasInternet() const {
  return Engine::Application::internetReachability() != Engine::Application::NetworkReachability::NotReachable;
}

// ---- advertising gates ----------------------------------------------------------------------

bool BridgeController::CheckLevelShowAds(int level) const { return PlayerPrefs::GetInt("PlayerData.Level", 1) >= level; }

// More than a query: a true result also sets startShow, which uses up the one pass that
// OpenAdsOnAwake gives the first ad. After that only the gap counts: with 20 seconds and
// lastTimeShowAd at 100, it is false at 115 and true from 120.
bool BridgeController::CheckTimeShowInter() {
  Engine::Debug::LogError("Time Inter : " + InvariantCulture::ToString(TimeShowAds()));
  if (Now() - lastTimeShowAd >= TimeShowAds() || (!startShow && OpenAdsOnAwake())) {
    startShow = true;
    return true;
  }
  return false;
}

bool BridgeController::IsInterReady() { return CheckTimeShowInter() && CheckLevelShowAds(LevelShowAds()); }

// Tells whether either ad layer has an interstitial loaded, without looking at time or level and
// without changing any state, so it can be asked freely.
bool BridgeController::CheckStatusShowInter() const {
  if (AdsManager && AdsManager->IsInterstitialAvailable()) return true;
  return Admob && Admob->IsInterAdsReady();
}

bool BridgeController::IsCheckLevelShowInter() const { return countAdsIngame >= LevelCountShowAds(); }

// The banner's counterpart of CheckTimeShowInter, with its own clock and flag. Here the first call
// passes whatever the settings say, and a true result sets startShowBanner, so call it only when a
// banner is about to load.
bool BridgeController::CheckTimeShowBannerCollap() {
  Engine::Debug::LogError("Time Banner : " + InvariantCulture::ToString(TimeRefreshBannerCollap()));
  if (Now() - lastTimeShowBannerCollap >= TimeRefreshBannerCollap() || !startShowBanner) {
    startShowBanner = true;
    return true;
  }
  return false;
}

// Tries AdsManager first and Admob second. When neither takes the request, or the gates refuse it,
// onClosed runs right here, so a caller can put its next step in the callback and not wait for an
// ad that never opens.
void BridgeController::ShowInterstitial(const std::string& placement, std::function<void()> onClosed,
                                        bool /*skipCheckCappingTime*/) {
  Engine::Debug::Log("=====Intersitial Show success!=====");
  // There are two ways in: the time and level gates together, or enough counts in countAdsIngame,
  // which passes even when the time or level gate says no. In testGame the gates are not asked at
  // all, so startShow stays as it was.
  bool allowed = !testGame && (IsInterReady() || countAdsIngame >= LevelCountShowAds());
  if (allowed) {
    if (AdsManager && AdsManager->IsInterstitialAvailable()) {
      // The callback is moved away only on a path that returns at once, so the fallback call at
      // the end still finds it whole.
      AdsManager->ShowInterstitial(placement, std::move(onClosed));
      return;
    }
    if (Admob && Admob->IsInterAdsReady()) {
      Admob->ShowInterAds(placement, std::move(onClosed));
      return;
    }
  }
  if (onClosed) onClosed();
}

bool BridgeController::IsRewardReady() const { return AdsManager && AdsManager->IsRewardVideoAvailable(); }

void BridgeController::ShowRewarded(const std::string& placement, std::function<void()> onRewarded,
                                    std::function<void()> onFailed) {
  // Test games get the reward at once, with no ad shown and no need for AdsManager.
  if (testGame) {
    if (onRewarded) onRewarded();
    return;
  }
  if (AdsManager) AdsManager->ShowRewarded(placement, std::move(onRewarded), std::move(onFailed));
}

// Runs the idle clock: when the player has neither pressed nor released for TimeShowAdsIngame
// seconds, an interstitial is tried. The clock is followed only while CanShowAdsIngame is on.
void BridgeController::Update() {
  if (instance.get() != this) return;
  if (!CanShowAdsIngame()) return;
  float now = Now();
  if (Engine::Input::GetMouseButtonDown(0) || Engine::Input::GetMouseButtonUp(0)) lastTimeShowAdIngame = now;
  if (!isLoadGameSuccess) return;
  // Happens once, on the first frame after the game has loaded, so that time spent loading does
  // not count as idling.
  if (!adsingame) {
    lastTimeShowAdIngame = now;
    adsingame = true;
  }
  if (now - lastTimeShowAdIngame >= TimeShowAdsIngame()) {
    // Restarted before the attempt, so a refusal in ShowInterIdle is followed by another full gap,
    // 40 seconds by default, instead of a new try on each frame.
    lastTimeShowAdIngame = now;
    ShowInterIdle();
  }
}

// Asks for the level and a loaded ad but not for the TimeShowAds gap, since Update has already
// measured the idle time.
void BridgeController::ShowInterIdle() {
  if (!CheckLevelShowAds(LevelShowAds()) || !CheckStatusShowInter()) return;
  // The ad may close after this controller is gone, so the callback holds a Ref it can test
  // instead of a bare this pointer.
  Engine::Ref<BridgeController> self(this);
  auto onClose = [self] {
    if (!self) return;
    // An idle ad counts as an ordinary one too. With a 20 second gap, an idle ad closed at 200
    // keeps CheckTimeShowInter false until 220, and the first-ad pass is spent.
    self->startShow = true;
    self->lastTimeShowAdIngame = Now();
    self->lastTimeShowAd = Now();
  };
  if (AdsManager && AdsManager->IsInterstitialAvailable()) AdsManager->ShowInterstitial("ingame_ads", onClose);
  else if (Admob) Admob->ShowInterAds("ingame_ads", onClose);
}

// Rating, channel and social wrappers: services/rating_links.cpp.

// ---- banners --------------------------------------------------------------------------------

void BridgeController::ShowBanner() {
  if (testGame) return;
  canShowBanner = true;
  if (AdsManager) AdsManager->ShowBanner();
}

void BridgeController::HideBanner() {
  if (testGame) return;
  // Both layers are told to hide, because the banner on screen may have come from ShowBanner
  // through AdsManager or from ShowBannerCollapsible through Admob.
  canShowBanner = false;
  if (AdsManager) AdsManager->HideBanner();
  if (Admob) Admob->HideBanner();
  Engine::Debug::Log("=====Banner Hide success!=====");
}

// Chooses between three kinds of ad. Without a ready Admob, or with the setting off, or below the
// banner level, it is the plain banner. At or above that level a collapsible one is loaded if its
// refresh gap has passed, and an MREC is tried if not. Before the game has loaded, the collapsible
// path shows nothing.
void BridgeController::ShowBannerCollapsible() {
  if (testGame) return;
  if (Admob && Admob->initialized && CanShowBannerCollap()) {
    if (!isLoadGameSuccess) return;
    if (CheckLevelShowAds(LevelShowAdsBanner())) {
      if (!CheckTimeShowBannerCollap()) {
        ShowMRECs();
        return;
      }
      canShowBanner = true;
      Admob->LoadBanner();
      Engine::Debug::LogError("Show banner Collapsible");
    } else {
      ShowBanner();
    }
    return;
  }
  ShowBanner();
}

// Goes back to the plain state: Admob's banner goes away, the AdsManager banner takes its place,
// and an MREC shown while the refresh gap was running is taken down.
void BridgeController::HideBannerCollapsible() {
  if (testGame) return;
  if (Admob) Admob->HideBanner();
  Engine::Debug::LogError("Hide banner Collapsible");
  if (AdsManager) AdsManager->ShowBanner();
  if (IsMRECsShowing) HideMRECs(false);
}

void BridgeController::ShowMRECs() {
  // IsMRECsAdsReady also covers a missing AdsManager, so the call below relies on this test coming
  // first.
  if (CanShowMRECAds() && IsMRECsAdsReady()) {
    Engine::Debug::LogError("=====Mrec Show MAX!=====");
    AdsManager->ShowMRECsAds();
  }
}

void BridgeController::HideMRECs(bool /*activeBanner*/) {
  if (!IsMRECsShowing) return;
  Engine::Debug::LogError("=====Mrec Hide MAX!=====");
  if (AdsManager) AdsManager->HideMRECsAds();
}

bool BridgeController::IsMRECsAdsReady() const { return AdsManager && AdsManager->IsMRECsAdsReady(); }

// Places a 300 by 250 ad centred and directly above the bottom banner, in density-independent
// units from the top left; density must not be zero. On a phone, 1080 by 2160 pixels at density 3
// give w = 360 and h = 720. The banner grows with the width to 50 * 360 / 320 = 56.25, so the
// result is (30, 413.75).
Engine::Vector2 BridgeController::MRECPosition(float safeWidthPixels, float safeHeightPixels, float density,
                                               bool tablet) {
  float w = safeWidthPixels / density;
  float h = safeHeightPixels / density;
  float bannerHeight = tablet ? 90.0f : 50.0f;
  float bannerWidth = tablet ? 728.0f : 320.0f;
  return {(w - 300.0f) / 2.0f, h - 250.0f - bannerHeight * w / bannerWidth};
}

// ---- analytics ------------------------------------------------------------------------------

AnalyticsManager* BridgeController::Analytics() {
  // The logging methods go through here and do nothing on null, so callers need no test of their
  // own. The flag keeps the warning to one line instead of one for each dropped event.
  if (analytics) return analytics.get();
  if (!warnedNoAnalytics_) {
    warnedNoAnalytics_ = true;
    Engine::Debug::LogWarning("BridgeController has no analytics layer; analytics calls are dropped");
  }
  return nullptr;
}

// Stricter than Analytics(): the layer must exist and the Firebase check must be done. It guards
// the places that store a "sent" mark, where a lost event could not be made up for.
bool BridgeController::AnalyticsReady() const { return isCheckFirebase && analytics; }

void BridgeController::LogEvent(const std::string& eventName) {
  if (auto* a = Analytics()) a->LogGameEvent(eventName);
}

void BridgeController::LogEvent(const std::string& eventName, const std::string& paramName,
                                const std::string& paramValue) {
  if (auto* a = Analytics()) a->LogGameEvent(eventName, paramName, paramValue);
}

void BridgeController::LogEvent(const std::string& eventName, const AnalyticsParameters& parameters) {
  if (auto* a = Analytics()) a->LogGameEvent(eventName, parameters);
}

void BridgeController::LogAdsEvent(AdsEvent eventType, const std::optional<std::string>& placement,
                                   const std::optional<std::string>& errorMsg) {
  if (auto* a = Analytics()) a->LogAdsEvent(eventType, placement, errorMsg);
}

void BridgeController::SetUserProperty(const std::string& name, const std::string& value) {
  if (auto* a = Analytics()) a->SetUserProperty(name, value);
}

void BridgeController::SetPropertyRetendDay(const std::string& value) { SetUserProperty("retent_type", value); }
void BridgeController::SetPropertyDayPlayed(const std::string& value) { SetUserProperty("days_playing", value); }
void BridgeController::SetPropertyLevel(const std::string& value) { SetUserProperty("level_reach", value); }
void BridgeController::SetPropertyAppVersion() { SetUserProperty("app_version", Engine::Application::version()); }
void BridgeController::SetPropertyCoinSpend(const std::string& value) { SetUserProperty("total_spent", value); }
void BridgeController::SetPropertyCoinEarn(const std::string& value) { SetUserProperty("total_earn", value); }

// Pads with zeros so that event names sort in level order: 7 gives 0007 and 42 gives 0042. Levels
// from 1000 up are left as they are.
std::string BridgeController::LevelInFourDigits(int level) {
  std::string n = std::to_string(level);
  if (level < 10) return "000" + n;
  if (level < 100) return "00" + n;
  if (level < 1000) return "0" + n;
  return n;
}

// Brings its own leading underscore, so callers join it straight to the game name: 7 gives _007
// and 1234 gives _1234.
std::string BridgeController::LevelInThreeDigits(int level) {
  std::string n = std::to_string(level);
  if (level < 10) return "_00" + n;
  if (level < 100) return "_0" + n;
  return "_" + n;
}

std::string BridgeController::RevenueThresholdEventName(float threshold) {
  // The invariant text always has a point as its decimal mark; a comma from the device's language
  // would slip past the replacement below. A threshold printed as 0.02 ends up as
  // ads_revenue_0_02.
  std::string text = InvariantCulture::ToString(threshold);
  for (char& c : text)
    if (c == '.') c = '_';
  return "ads_revenue_" + text;
}

// A level is marked started or completed only when its first event really went out, so an event
// dropped before analytics was ready is sent as the first one later.
void BridgeController::LogLevelStartWithParameter(int level) {
  // Sent on each start, while the second event tells a first start from a retry. Level 7 first
  // adds level_start_0007 and from then on level_retry_0007.
  LogEvent("start_level", AnalyticsParameters{{"level", level}});
  std::string key = "playlevel_" + std::to_string(level);
  std::string name;
  if (PlayerPrefs::GetInt(key, 0) != 0) {
    name = "level_retry_" + LevelInFourDigits(level);
  } else {
    if (!AnalyticsReady()) return;
    PlayerPrefs::SetInt(key, 1);
    name = "level_start_" + LevelInFourDigits(level);
  }
  LogEvent(name);
}

void BridgeController::LogLevelCompleteWithParameter(int level) {
  LogEvent("win_level", AnalyticsParameters{{"level", level}});
  std::string key = "winlevel_" + std::to_string(level);
  // The numbered event goes out once per level; winning the same level again sends just win_level.
  if (PlayerPrefs::GetInt(key, 0) != 0) return;
  if (!AnalyticsReady()) return;
  PlayerPrefs::SetInt(key, 1);
  LogEvent("level_complete_" + LevelInFourDigits(level));
}

void BridgeController::LogLevelFailWithParameter(int level) {
  LogEvent("lose_level", AnalyticsParameters{{"level", level}});
}

void BridgeController::LogEarnCurrency(const std::string& typeCurrency, int amountEarn, const std::string& source) {
  LogEvent("earn_virtual_currency",
           AnalyticsParameters{{"virtual_currency_name", typeCurrency}, {"value", amountEarn}, {"source", source}});
}

void BridgeController::LogSpendCurrency(const std::string& typeCurrency, int amountSpend,
                                        const std::string& itemName) {
  LogEvent("spend_virtual_currency", AnalyticsParameters{
                                         {"virtual_currency_name", typeCurrency}, {"value", amountSpend}, {"item_name", itemName}});
}

void BridgeController::LogLevelStartWithParameter(const std::string& gamename, int level) {
  LogEvent("start_level_" + gamename, AnalyticsParameters{{"level_" + gamename, level}});
  // This key is stored on the device, so a change to how it is put together would make levels
  // already played count as first starts again.
  std::string key = "playlevel_" + gamename + std::to_string(level);
  std::string name;
  if (PlayerPrefs::GetInt(key, 0) != 0) {
    name = "level_retry_" + gamename + LevelInThreeDigits(level);
  } else {
    if (!AnalyticsReady()) return;
    PlayerPrefs::SetInt(key, 1);
    name = "level_start_" + gamename + LevelInThreeDigits(level);
  }
  LogEvent(name);
}

void BridgeController::LogLevelCompleteWithParameter(const std::string& gamename, int level) {
  LogEvent("win_level_" + gamename, AnalyticsParameters{{"level_" + gamename, level}});
  std::string key = "winlevel_" + gamename + "_" + std::to_string(level);
  if (PlayerPrefs::GetInt(key, 0) != 0) return;
  if (!AnalyticsReady()) return;
  PlayerPrefs::SetInt(key, 1);
  LogEvent("level_complete_" + gamename + LevelInThreeDigits(level));
}

void BridgeController::LogLevelFailWithParameter(const std::string& gamename, int level) {
  LogEvent("level_fail_" + gamename, AnalyticsParameters{{"level_" + gamename, level}});
}

// ---- start routine and debug mode -----------------------------------------------------------

Engine::Routine BridgeController::StartRoutine() {
  const int before = PlayerPrefs::GetInt("Amount_Open", 0);
  // Counts this launch. A negative stored count starts over at 1, and the largest int stays where
  // it is, because adding one to it would overflow.
  int opened = before < 0 ? 1 : before == std::numeric_limits<int>::max() ? before : before + 1;
  PlayerPrefs::SetInt("Amount_Open", opened);
  // Both gaps are measured from here, so the launch itself counts as the last ad, and only the
  // OpenAdsOnAwake pass can let one through sooner.
  lastTimeShowAd = Now();
  lastTimeShowAdIngame = Now();
  co_await Engine::While{[] { return !RemoteConfig::instance; }};
  // Everything below waits for this flag, the touch check included; while it stays false the
  // routine goes no further.
  co_await Engine::While{[this] { return !isCheckFirebase; }};
  // The flag can be set with no analytics layer present, so that is tested as well. IsFirstOpen is
  // then left at 0 and the next launch tries again.
  if (PlayerPrefs::GetInt("IsFirstOpen", 0) == 0 && AnalyticsReady()) {
    SetPropertyLevel("1");
    SetPropertyAppVersion();
    PlayerPrefs::SetInt("IsFirstOpen", 1);
  }
  co_await Engine::While{[] { return !MyTime::instance; }};
  // Tests the instance again before reading it, because MyTime could go away between two frames of
  // waiting.
  co_await Engine::While{[] { return !MyTime::instance || !MyTime::instance->isDoneStart; }};
  co_await Engine::While{[] { return Engine::Input::touchCount() == 0; }};
  int half = Engine::Screen::height() / 2;
  // The touches are counted once, in the frame where the wait ends. All three must already be down
  // beyond half the screen height, for instance above 960 on a 1920 high screen; a finger that
  // lands later is not counted.
  int upper = 0;
  for (const Engine::Touch& t : Engine::InputSystem::Get().touches())
    if (t.position.y > static_cast<float>(half)) ++upper;
  // Has to come before the toggle: ChangeTestMode flips the flag, so from false it turns test mode
  // on, while the starting value of true would turn it off.
  _isDeviceTest = false;
  if (upper == 3) ChangeTestMode();
}

// Flips test mode and makes the frame rate display follow it. The display is added the first time
// it is needed, then only switched on and off, so repeated toggles do not pile up components.
void BridgeController::ChangeTestMode() {
  _isDeviceTest = !_isDeviceTest;
  FPSDisplay* fps = GetComponent<FPSDisplay>();
  if (_isDeviceTest) {
    if (!fps) fps = gameObject()->AddComponent<FPSDisplay>();
    fps->SetEnabled(true);
  } else if (fps) {
    fps->SetEnabled(false);
  }
}

}  // namespace Zelvane::Bridge

ENGINE_REGISTER_COMPONENT(Zelvane::Bridge::BridgeController, "Zelvane.Bridge.BridgeController")
