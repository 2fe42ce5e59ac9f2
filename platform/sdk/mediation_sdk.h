#pragma once
// Stand-in for the ad-mediation SDK: an account key and a start with its initialised event; per
// ad unit load, ready test and show (with a placement) of interstitial, rewarded and app-open ads;
// a banner and a medium rectangle created at a position, shown, hidden, tinted and refreshed; and
// the events of each format: loaded, load failed (a named error code and a message), displayed,
// display failed, clicked, hidden, reward received, revenue paid (network, unit, format,
// revenue), expanded and collapsed.
//
// Every answer comes on the main thread at a later frame, never inside the call that asked for
// it. Full-screen ads and banners are drawn by the placeholder (ad_placeholder.h). How loads and
// shows turn out follows ad_placeholder_outcomes.h: the "mediation" section of sdk_settings.json
// (formats "interstitial", "rewarded", "app_open", "banner", "mrec"; also "init_latency",
// "banner_refresh" seconds and "network", the name of the paying network) and RR_MEDIATION_*.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/context.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/sdk/ad_placeholder_outcomes.h"
#include "platform/sdk/analytics_delivery.h"

namespace Engine::Sdk {

enum class MediationErrorCode {
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  AdDisplayFailed = -4205,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  DontKeepActivitiesEnabled = -5602,
  InvalidAdUnitId = -5603,
};
// The code's name ("NoFill"), or its number as text when it has none.
std::string MediationErrorCodeName(MediationErrorCode code);

struct MediationAdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;  // "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC"
  std::string NetworkName;
  std::string NetworkPlacement;
  std::string Placement;
  std::string CreativeIdentifier;
  double Revenue = 0;  // currency units, for the impression
  std::string RevenuePrecision = "estimated";
};

struct MediationErrorInfo {
  MediationErrorCode Code = MediationErrorCode::Unspecified;
  std::string Message;
  int MediatedNetworkErrorCode = 0;
  std::string MediatedNetworkErrorMessage;
  std::string AdLoadFailureInfo;
};

struct MediationReward {
  std::string Label = "coins";
  int Amount = 1;
};

struct MediationSdkConfiguration {
  bool IsSuccessfullyInitialized = true;
  std::string CountryCode = "US";
};

enum class MediationBannerPosition { TopCenter, BottomCenter };

struct MediationSettings {
  double initLatency = 0.3;     // seconds from the start to the initialised event
  double bannerRefresh = 30;    // seconds between refreshes of a showing banner or rectangle
  std::string network = "Stand-in Exchange";
};

// The mediation banner's size on a phone, in dp.
constexpr float kMediationBannerWidthDp = 320;
constexpr float kMediationBannerHeightDp = 50;

class Mediation : public Service {
 public:
  // The fixed platform name the SDK reports for revenue.
  static constexpr const char* PlatformName = "Mediation";

  explicit Mediation(Context& ctx);
  ~Mediation() override;
  static Mediation& Get() { return Context::Current().Get<Mediation>(); }

  MediationSettings& settings() { return settings_; }
  AdOutcomes& outcomes() { return outcomes_; }

  // ---- start ----------------------------------------------------------------------------------
  Event<MediationSdkConfiguration> OnSdkInitializedEvent;
  void SetSdkKey(const std::string& key);
  // Needs a key; a second call does nothing.
  void InitializeSdk();
  bool IsInitialized() const { return initialized_; }

  // ---- full-screen formats --------------------------------------------------------------------
  struct FullScreenEvents {
    Event<std::string, MediationAdInfo> OnAdLoadedEvent;
    Event<std::string, MediationErrorInfo> OnAdLoadFailedEvent;
    Event<std::string, MediationAdInfo> OnAdDisplayedEvent;
    Event<std::string, MediationErrorInfo, MediationAdInfo> OnAdDisplayFailedEvent;
    Event<std::string, MediationAdInfo> OnAdClickedEvent;
    Event<std::string, MediationAdInfo> OnAdHiddenEvent;
    Event<std::string, MediationAdInfo> OnAdRevenuePaidEvent;
    Event<std::string, MediationReward, MediationAdInfo> OnAdReceivedRewardEvent;  // rewarded only
  };
  FullScreenEvents Interstitial;
  FullScreenEvents Rewarded;
  FullScreenEvents AppOpen;

  void LoadInterstitial(const std::string& unit) { Load("interstitial", unit); }
  bool IsInterstitialReady(const std::string& unit) const { return IsReady("interstitial", unit); }
  void ShowInterstitial(const std::string& unit, const std::string& placement = "") { Show("interstitial", unit, placement); }
  void LoadRewardedAd(const std::string& unit) { Load("rewarded", unit); }
  bool IsRewardedAdReady(const std::string& unit) const { return IsReady("rewarded", unit); }
  void ShowRewardedAd(const std::string& unit, const std::string& placement = "") { Show("rewarded", unit, placement); }
  void LoadAppOpenAd(const std::string& unit) { Load("app_open", unit); }
  bool IsAppOpenAdReady(const std::string& unit) const { return IsReady("app_open", unit); }
  void ShowAppOpenAd(const std::string& unit, const std::string& placement = "") { Show("app_open", unit, placement); }

  // ---- banner and medium rectangle ------------------------------------------------------------
  struct ViewEvents {
    Event<std::string, MediationAdInfo> OnAdLoadedEvent;
    Event<std::string, MediationErrorInfo> OnAdLoadFailedEvent;
    Event<std::string, MediationAdInfo> OnAdClickedEvent;
    Event<std::string, MediationAdInfo> OnAdRevenuePaidEvent;
    Event<std::string, MediationAdInfo> OnAdExpandedEvent;
    Event<std::string, MediationAdInfo> OnAdCollapsedEvent;
  };
  ViewEvents Banner;
  ViewEvents MRec;

  // Creating starts the first load; a showing view refreshes itself every `bannerRefresh` s.
  void CreateBanner(const std::string& unit, MediationBannerPosition position);
  void SetBannerBackgroundColor(const std::string& unit, const Color& colour);
  void ShowBanner(const std::string& unit) { SetViewVisible("banner", unit, true); }
  void HideBanner(const std::string& unit) { SetViewVisible("banner", unit, false); }
  void StartBannerAutoRefresh(const std::string& unit) { SetAutoRefresh("banner", unit, true); }
  void StopBannerAutoRefresh(const std::string& unit) { SetAutoRefresh("banner", unit, false); }
  // At `x`, `y` (density-independent points, top-left corner); 300 x 250 points.
  void CreateMRec(const std::string& unit, float x, float y);
  void ShowMRec(const std::string& unit) { SetViewVisible("mrec", unit, true); }
  void HideMRec(const std::string& unit) { SetViewVisible("mrec", unit, false); }

  void ShowMediationDebugger();
  void ShowCreativeDebugger();
  float GetScreenDensity() const;
  bool IsTablet() const;

  // ---- for tests and reviews ------------------------------------------------------------------
  struct LoadRecord {
    std::string format;
    std::string unit;
    double requestedAt = 0;     // game time
    double answeredAt = -1;     // game time; -1 while pending
    std::string outcome;        // "fill", "no_fill", ...
  };
  const std::vector<LoadRecord>& loads() const { return loads_; }
  std::vector<LoadRecord> LoadsOf(const std::string& format) const;
  // Every call in order ("SetSdkKey", "LoadInterstitial <unit>", "ShowInterstitial <unit> <placement>").
  const std::vector<std::string>& calls() const { return calls_; }
  bool IsShowing(const std::string& format) const;
  bool ViewVisible(const std::string& format) const;
  // The placeholder box of a banner ("banner") or rectangle ("mrec"); 0 when not created.
  int ViewBox(const std::string& format) const;
  // Presses the close button of the showing full-screen ad; false when there is none to press.
  bool PressClose();

 private:
  struct FullUnit {
    std::string format, unit;
    bool loading = false, ready = false, showing = false;
    int serial = 0;
    int screen = 0;
  };
  struct ViewUnit {
    std::string format, unit;
    bool loading = false, loaded = false, visible = false, impressed = false, autoRefresh = true;
    int serial = 0;
    int box = 0;
    double nextRefresh = 0;  // real time
  };

  FullScreenEvents& EventsOf(const std::string& format);
  ViewEvents& ViewEventsOf(const std::string& format);
  MediationAdInfo Info(const std::string& format, const std::string& unit, int serial,
                       const std::string& placement = "") const;
  static MediationErrorInfo Error(MediationErrorCode code, const std::string& message);
  void Load(const std::string& format, const std::string& unit);
  bool IsReady(const std::string& format, const std::string& unit) const;
  void Show(const std::string& format, const std::string& unit, const std::string& placement);
  void LoadView(ViewUnit& v);
  void SetViewVisible(const std::string& format, const std::string& unit, bool visible);
  void SetAutoRefresh(const std::string& format, const std::string& unit, bool on);
  void CountImpression(ViewUnit& v);
  void ClickView(const std::string& format, const std::string& unit);
  ViewUnit* FindView(const std::string& format, const std::string& unit);
  ViewUnit* CreateView(const std::string& format, const std::string& unit, const Rect& rect);
  void Tick();
  void Deliver(double latency, std::function<void()> fn) { delivery_.Schedule(latency, std::move(fn)); }
  static double GameTime();

  Context& ctx_;
  MediationSettings settings_;
  AdOutcomes outcomes_;
  DelayedDelivery delivery_;
  int hook_ = 0;
  std::string key_;
  bool initStarted_ = false;
  bool initialized_ = false;
  std::map<std::string, FullUnit> full_;  // by format + "/" + unit
  std::map<std::string, ViewUnit> views_;
  std::map<std::string, Color> bannerColours_;  // asked for before the banner was created
  std::vector<LoadRecord> loads_;
  std::vector<std::string> calls_;
};

}  // namespace Engine::Sdk
