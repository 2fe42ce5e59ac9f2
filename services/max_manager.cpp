/*
 * Drives one mediation SDK for five ad formats through event listeners. InitializedMax subscribes
 * and starts the SDK; its initialized event then sets up the formats, each registering its
 * listeners before asking for a first load. App-open, interstitial and rewarded ads are loaded
 * again after they close, and their failed loads are retried after a growing delay. Showing one of
 * these three raises the facade's resumeFromAds, and its close or display-failure event leads to
 * the flag being lowered. Interstitial and rewarded callbacks are held here between the show and
 * the event that uses them.
 */
#include "services/max_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/sdk/analytics_sdk.h"
#include "services/admob_controller.h"
#include "services/ads_revenue.h"
#include "services/bridge_controller.h"

using Engine::Sdk::Mediation;
using Engine::Sdk::MediationAdInfo;
using Engine::Sdk::MediationErrorInfo;
using Zelvane::Bridge::AdsEvent;
using Zelvane::Bridge::BridgeController;

namespace {

// Null while no facade exists, so each use checks the result; ads can still load and report
// revenue without it.
BridgeController* Facade() { return BridgeController::instance.get(); }

// The SDK once something has started it; queries before that find nothing loaded.
Mediation* Sdk() {
  Engine::Context* c = Engine::Context::CurrentOrNull();
  return c ? c->Find<Mediation>() : nullptr;
}

// Builds the event value from the code's name, not from the free-form message, so equal failures
// give equal text.
std::string ErrorText(const MediationErrorInfo& e) { return "error_code_" + Engine::Sdk::MediationErrorCodeName(e.Code); }

float Now() { return Engine::Time::time(); }

}  // namespace

// An empty unit id switches its format off, because the format's setup and load methods return
// early on it. The ids are also exposed as fields in Describe.
MaxManager::MaxManager() : timed_(this) {
  MaxSdkKey = "D1B0tz6ntJQjLns6euyts16OLM0ZPSfc98mvZhR8QZxex99KS9msmuex5TxTJdv4UhlkICZYoiJZygsL4nigK3";
  AoaAdUnitId = "f38e49fbd1df4738";
  MrecAdUnitId = "fe5793fc652d3acb";
  BannerAdUnitId = "3d56f4ea4baab06c";
  InterstitialAdUnitId = "d0091bd0c157c367";
  RewardedAdUnitId = "24e184b671c6301b";
  placementInter = "";
  placementReward = "";
}

// One failure gives 2 s, three give 8 s, and six or more stay at 64 s. The lower clamp makes a
// negative count behave as 0, which gives 1 s.
float MaxManager::RetryDelay(int failures) {
  return static_cast<float>(std::pow(2.0, std::min(6, std::max(0, failures))));
}

// Subscribes and stores the matching removal. The stored function holds the event by reference, so
// the event must still exist when OnDestroy runs the list. Use this for handlers that capture this
// object; a bare AddListener would leave them attached after it is gone.
template <class E, class F>
void MaxManager::Listen(E& event, F&& fn) {
  int id = event.AddListener(std::forward<F>(fn));
  unsubscribe_.push_back([&event, id] { event.RemoveListener(id); });
}

// Listeners and timed retries both capture this object, so both are dropped here. Otherwise a late
// SDK event or a waiting retry would call into a destroyed component.
void MaxManager::OnDestroy() {
  for (auto& u : unsubscribe_) u();
  unsubscribe_.clear();
  timed_.CancelAll();
}

// A load is pending from the request until its result, which the flag covers, and from a failure
// until the retry, which the timed call covers. The name must be spelled exactly as in the
// matching Invoke, or the waiting retry goes unnoticed and a second load starts.
bool MaxManager::LoadPending(const std::string& timedCall, bool loading) const {
  return loading || timed_.IsInvoking(timedCall);
}

// The facade's own AdMob controller takes precedence over the global instance. With neither
// present the answer is false, so the second network does not block banners here.
bool MaxManager::SecondNetworkBannerShowing() const {
  BridgeController* f = Facade();
  OstraMobileAds::AdmobController* admob = f && f->Admob ? f->Admob.get() : OstraMobileAds::AdmobController::instance.get();
  return admob && admob->isShowing();
}

// ---- start ------------------------------------------------------------------------------------

void MaxManager::InitializedMax() {
  if (initStarted_) {
    Engine::Debug::LogWarning("MaxManager: the mediation SDK has been started already");
    return;
  }
  // Set before the SDK is touched, so a repeated call cannot subscribe a second time and set up
  // every format twice.
  initStarted_ = true;
  Mediation& sdk = Mediation::Get();
  // Subscribed before InitializeSdk, so the event cannot be missed even if the SDK raises it
  // during that call.
  Listen(sdk.OnSdkInitializedEvent, [this](Engine::Sdk::MediationSdkConfiguration) { OnSdkInitialized(); });
  sdk.SetSdkKey(MaxSdkKey);
  sdk.InitializeSdk();
}

// Runs when the SDK reports that it is initialized. The initialized flag goes up last, so whoever
// sees it true can rely on the format setup having been gone through.
void MaxManager::OnSdkInitialized() {
  Engine::Debug::Log("MAX SDK Initialized");
  InitializeAOA();
  InitializeBanner();
  InitializeMREC();
  InitializeInterstitial();
  InitializeRewarded();
  Engine::Debug::LogError("Init Adjust Complete!");
  if (isDebugger) {
    Engine::Debug::Log("MAX SDK Debugger");
    Mediation::Get().ShowMediationDebugger();
    Mediation::Get().ShowCreativeDebugger();
  }
  initialized = true;
}

// Starts the AdMob controller, not the mediation SDK; that one is started by InitializedMax.
// Without a controller this does nothing.
void MaxManager::InitMaxAds() {
  if (OstraMobileAds::AdmobController* admob = OstraMobileAds::AdmobController::instance.get()) admob->InitializeAds();
}

// ---- app-open ---------------------------------------------------------------------------------

void MaxManager::InitializeAOA() {
  if (AoaAdUnitId.empty()) return;
  auto& ev = Mediation::Get().AppOpen;
  // Once the ad closes, the next one is requested and resumeFromAds is lowered, which lets
  // ShowAppOpenAd work again.
  Listen(ev.OnAdHiddenEvent, [this](std::string, MediationAdInfo) {
    LoadAOA();
    if (BridgeController* f = Facade()) f->resumeFromAds = false;
    Engine::Debug::Log("App Open ad MAX Close");
  });
  Listen(ev.OnAdLoadedEvent, [this](std::string, MediationAdInfo) {
    aoaLoading_ = false;
    Engine::Debug::Log("App Open ad MAX Loaded");
    FinishAOARequest();
    Engine::Debug::Log("App Open ad loaded. Please background the app and return.");
    retryAttemptAOA = 0;
  });
  // The counter goes up before the delay is computed, so the first retry waits 2 s, not 1 s. A
  // successful load sets it back to 0.
  Listen(ev.OnAdLoadFailedEvent, [this](std::string, MediationErrorInfo e) {
    aoaLoading_ = false;
    FinishAOARequest();
    Engine::Debug::Log("App Open ad failed to load with error: " + e.Message);
    ++retryAttemptAOA;
    timed_.Invoke("LoadAOA", RetryDelay(retryAttemptAOA), [this] { LoadAOA(); });
  });
  Listen(ev.OnAdRevenuePaidEvent, [this](std::string, MediationAdInfo info) {
    Engine::Debug::Log("App Open revenue paid");
    TrackAdRevenue(info);
  });
  Listen(ev.OnAdDisplayFailedEvent, [this](std::string, MediationErrorInfo, MediationAdInfo) {
    LoadAOA();
    if (BridgeController* f = Facade()) f->resumeFromAds = false;
  });
  Listen(ev.OnAdDisplayedEvent, [](std::string, MediationAdInfo) { Engine::Debug::Log("App Open ad MAX Show"); });
  LoadAOA();
}

// Called for a failed load as well as a successful one, so code waiting on isDoneRequest is not
// held up by a failure. It says nothing about whether an ad is ready.
void MaxManager::FinishAOARequest() {
  Engine::Debug::Log("Done Request.");
  isDoneRequest_ = true;
}

// Lowers isDoneRequest again for each new request, including reloads and retries, so the flag
// describes the latest request and can go from true back to false.
void MaxManager::LoadAOA() {
  if (AoaAdUnitId.empty()) return;
  isDoneRequest_ = false;
  Engine::Debug::Log("Requesting App Open ad MAX");
  aoaLoading_ = true;
  Mediation::Get().LoadAppOpenAd(AoaAdUnitId);
}

void MaxManager::ShowAppOpenAd(const std::string& /*placement*/) {
  BridgeController* f = Facade();
  // Interstitial and rewarded shows raise the same flag, so returning to the app from one of them
  // does not put an app-open ad on top.
  if (f && f->resumeFromAds) return;
  Mediation* sdk = Sdk();
  if (!sdk || AoaAdUnitId.empty() || !sdk->IsAppOpenAdReady(AoaAdUnitId)) {
    // A call with no ad ready only prepares a later one. While a retry is waiting, repeated calls
    // do not shorten its delay.
    if (!LoadPending("LoadAOA", aoaLoading_)) LoadAOA();
    return;
  }
  Engine::Debug::Log("Show AOA");
  sdk->ShowAppOpenAd(AoaAdUnitId);
  if (f) f->resumeFromAds = true;
}

// ---- banner -----------------------------------------------------------------------------------

void MaxManager::InitializeBanner() {
  if (BannerAdUnitId.empty()) return;
  Mediation& sdk = Mediation::Get();
  sdk.SetBannerBackgroundColor(BannerAdUnitId, {0.5f, 0.5f, 0.5f, 1});
  auto& ev = sdk.Banner;
  // The first load can finish after the facade already wanted a banner, so the display is
  // triggered from here too. It goes through the facade's ShowBanner, not this class's own method.
  Listen(ev.OnAdLoadedEvent, [this](std::string, MediationAdInfo) {
    Engine::Debug::Log("banner loaded");
    isBannerAdsReady = true;
    BridgeController* f = Facade();
    if (!f) return;
    f->LogAdsEvent(AdsEvent::BannerLoaded, std::string("placement"));
    if (f->canShowBanner) {
      // This flag is shared with ShowBanner below, so load_banner_first is logged once, whichever
      // path gets there first.
      if (!isFirstShowBanner) {
        isFirstShowBanner = true;
        f->LogEvent("load_banner_first");
      }
      f->ShowBanner();
    }
  });
  Listen(ev.OnAdLoadFailedEvent, [](std::string, MediationErrorInfo e) {
    Engine::Debug::Log("Error: " + e.AdLoadFailureInfo);
  });
  Listen(ev.OnAdClickedEvent, [](std::string, MediationAdInfo) {});
  Listen(ev.OnAdRevenuePaidEvent, [this](std::string, MediationAdInfo info) {
    Engine::Debug::Log("Banner ad revenue paid");
    TrackAdRevenue(info);
  });
  Listen(ev.OnAdExpandedEvent, [](std::string, MediationAdInfo) {});
  Listen(ev.OnAdCollapsedEvent, [](std::string, MediationAdInfo) {});
  LoadBanner();
}

void MaxManager::LoadBanner() {
  if (BannerAdUnitId.empty()) return;
  Mediation::Get().CreateBanner(BannerAdUnitId, Engine::Sdk::MediationBannerPosition::BottomCenter);
}

// Shows the banner only when the facade allows it, a load has succeeded, and neither this banner
// nor the second network's is already up. A refused call is dropped, not queued; a later loaded
// event or another call has to try again.
void MaxManager::ShowBanner() {
  BridgeController* f = Facade();
  if (!f || f->IsBannerShowing || SecondNetworkBannerShowing() || !isBannerAdsReady) return;
  if (!f->canShowBanner) return;
  if (!isFirstShowBanner) {
    isFirstShowBanner = true;
    f->LogEvent("load_banner_first");
  }
  Mediation::Get().ShowBanner(BannerAdUnitId);
  f->IsBannerShowing = true;
}

// Looks the SDK up through Sdk(), so hiding before the start does not bring it up. The facade's
// flag is lowered in any case, because ShowBanner refuses to work while it is set.
void MaxManager::HideBanner() {
  if (Mediation* sdk = Sdk(); sdk && !BannerAdUnitId.empty()) sdk->HideBanner(BannerAdUnitId);
  if (BridgeController* f = Facade()) f->IsBannerShowing = false;
}

// ---- medium rectangle -------------------------------------------------------------------------

void MaxManager::InitializeMREC() {
  if (MrecAdUnitId.empty()) return;
  Mediation& sdk = Mediation::Get();
  auto& ev = sdk.MRec;
  // Only marks the rectangle as ready; unlike the banner, it is not shown from its loaded event,
  // so ShowMRECsAds has to be called.
  Listen(ev.OnAdLoadedEvent, [this](std::string, MediationAdInfo) { isMRECsAdsReady = true; });
  Listen(ev.OnAdLoadFailedEvent, [](std::string, MediationErrorInfo) {});
  Listen(ev.OnAdClickedEvent, [](std::string, MediationAdInfo) {});
  Listen(ev.OnAdRevenuePaidEvent, [this](std::string, MediationAdInfo info) {
    Engine::Debug::Log("MRECs ad revenue paid");
    TrackAdRevenue(info);
  });
  Listen(ev.OnAdExpandedEvent, [](std::string, MediationAdInfo) {});
  Listen(ev.OnAdCollapsedEvent, [](std::string, MediationAdInfo) {});
  // Placed once, from the safe area and density of this moment.
  Engine::Vector2 at = BridgeController::MRECPosition(static_cast<float>(Engine::Screen::width()),
                                                      static_cast<float>(Engine::Screen::height()),
                                                      sdk.GetScreenDensity(), sdk.IsTablet());
  sdk.CreateMRec(MrecAdUnitId, at.x, at.y);
}

// The facade's IsMRECsShowing keeps repeated calls from logging ad_mrec_show again; HideMRECsAds
// must lower it before the next show can count.
void MaxManager::ShowMRECsAds() {
  BridgeController* f = Facade();
  if (!f || SecondNetworkBannerShowing() || f->IsMRECsShowing || !f->CanShowMRECAds() || !isMRECsAdsReady) return;
  Mediation::Get().ShowMRec(MrecAdUnitId);
  f->IsMRECsShowing = true;
  f->LogEvent("ad_mrec_show");
}

void MaxManager::HideMRECsAds() {
  if (Mediation* sdk = Sdk(); sdk && !MrecAdUnitId.empty()) sdk->HideMRec(MrecAdUnitId);
  if (BridgeController* f = Facade()) f->IsMRECsShowing = false;
}

// ---- interstitial -----------------------------------------------------------------------------

void MaxManager::InitializeInterstitial() {
  if (InterstitialAdUnitId.empty()) return;
  auto& ev = Mediation::Get().Interstitial;
  Listen(ev.OnAdLoadedEvent, [this](std::string, MediationAdInfo) {
    interLoading_ = false;
    Engine::Debug::Log("Inter Loaded");
    retryAttemptInter = 0;
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::InterLoad);
  });
  // The flag is lowered before the retry is scheduled. From then on the waiting timed call is what
  // makes LoadPending true, so a show attempt in between does not start a load of its own.
  Listen(ev.OnAdLoadFailedEvent, [this](std::string, MediationErrorInfo e) {
    interLoading_ = false;
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::InterFail, std::string(), ErrorText(e));
    ++retryAttemptInter;
    timed_.Invoke("LoadInterstitial", RetryDelay(retryAttemptInter), [this] { LoadInterstitial(); });
  });
  Listen(ev.OnAdRevenuePaidEvent, [this](std::string, MediationAdInfo info) {
    Engine::Debug::Log("Interstitial revenue paid");
    TrackAdRevenue(info);
  });
  Listen(ev.OnAdClickedEvent, [](std::string, MediationAdInfo) {
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::InterClick, std::string());
  });
  Listen(ev.OnAdHiddenEvent, [this](std::string, MediationAdInfo) {
    Engine::Debug::Log("Ads Hidden");
    // Only an ad that was really closed restarts the facade's time stamp and in-game count. A
    // display failure leaves both as they were.
    if (BridgeController* f = Facade()) {
      f->lastTimeShowAd = Now();
      f->countAdsIngame = 0;
    }
    StartCoroutine(CloseInterstitial());
  });
  // Takes the same closing path as a normal close, so the caller's callback still runs and the
  // game is not left waiting for an ad that did not appear.
  Listen(ev.OnAdDisplayFailedEvent, [this](std::string, MediationErrorInfo e, MediationAdInfo) {
    StartCoroutine(CloseInterstitial());
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::InterFail, std::string(), ErrorText(e));
  });
  Listen(ev.OnAdDisplayedEvent, [this](std::string, MediationAdInfo) {
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::InterShow, placementInter);
  });
  LoadInterstitial();
}

void MaxManager::LoadInterstitial() {
  if (InterstitialAdUnitId.empty()) return;
  // Raised before the SDK call, so a result delivered during that call can lower it without being
  // overwritten afterwards.
  interLoading_ = true;
  Mediation::Get().LoadInterstitial(InterstitialAdUnitId);
  if (IsFirstLoadInter) {
    IsFirstLoadInter = false;
    if (BridgeController* f = Facade()) f->LogEvent("load_inter_first");
  }
}

bool MaxManager::IsInterstitialAvailable() const {
  Mediation* sdk = Sdk();
  return sdk && !InterstitialAdUnitId.empty() && sdk->IsInterstitialReady(InterstitialAdUnitId);
}

// inter_attempt counts requests, whether or not an ad is ready. The placement is kept because the
// displayed event reports it later.
bool MaxManager::ShowInterstitial(const std::string& placement, std::function<void()> callbackInter) {
  BridgeController* f = Facade();
  if (f) f->LogEvent("inter_attempt");
  placementInter = placement;
  if (IsInterstitialAvailable()) {
    Engine::Debug::Log("Show inter");
    Mediation::Get().ShowInterstitial(InterstitialAdUnitId, placement);
    callbackVideoInter = std::move(callbackInter);
    if (f) f->resumeFromAds = true;
    return true;
  }
  // Nothing ready: a load is asked for unless one is running or its retry is waiting, so the
  // back-off between failed loads holds.
  if (!LoadPending("LoadInterstitial", interLoading_)) LoadInterstitial();
  if (callbackInter) callbackInter();
  return false;
}

// Finishes an interstitial: runs the caller's callback, waits a frame, then asks for the next ad
// and lowers resumeFromAds. The flag thus stays up while the callback runs, which keeps
// ShowAppOpenAd from acting inside it.
Engine::Routine MaxManager::CloseInterstitial() {
  // The callback is taken out of the member before it runs. It therefore runs at most once, and if
  // it shows another interstitial, the callback stored for that one is not wiped here.
  std::function<void()> cb = std::move(callbackVideoInter);
  callbackVideoInter = nullptr;
  if (cb) cb();
  co_await Engine::NextFrame{};
  if (!LoadPending("LoadInterstitial", interLoading_)) LoadInterstitial();
  if (BridgeController* f = Facade()) f->resumeFromAds = false;
}

// Runs the stored callback without the reload and flag handling of CloseInterstitial. Whichever of
// the two comes first empties the member, so the other finds nothing to call.
void MaxManager::InvokeInterstitialCallbackOnMainThread() {
  std::function<void()> cb = std::move(callbackVideoInter);
  callbackVideoInter = nullptr;
  if (cb) cb();
}

// ---- rewarded ---------------------------------------------------------------------------------

void MaxManager::InitializeRewarded() {
  if (RewardedAdUnitId.empty()) return;
  auto& ev = Mediation::Get().Rewarded;
  Listen(ev.OnAdLoadedEvent, [this](std::string, MediationAdInfo) {
    rewardLoading_ = false;
    Engine::Debug::Log("Rewarded ad loaded");
    retryAttemptReward = 0;
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::RewardLoad);
  });
  Listen(ev.OnAdLoadFailedEvent, [this](std::string, MediationErrorInfo e) {
    rewardLoading_ = false;
    ++retryAttemptReward;
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::RewardFail, std::string("placement"), ErrorText(e));
    timed_.Invoke("LoadRewardedAd", RetryDelay(retryAttemptReward), [this] { LoadRewardedAd(); });
  });
  Listen(ev.OnAdDisplayedEvent, [this](std::string, MediationAdInfo) {
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::RewardShow, placementReward);
  });
  Listen(ev.OnAdClickedEvent, [](std::string, MediationAdInfo) {
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::RewardClick, std::string("placement"));
  });
  Listen(ev.OnAdRevenuePaidEvent, [this](std::string, MediationAdInfo info) { TrackAdRevenue(info); });
  // Closing only prepares the next ad and lowers the flag. The reward is granted in the
  // received-reward handler, so an ad closed early does not pay out.
  Listen(ev.OnAdHiddenEvent, [this](std::string, MediationAdInfo) {
    Engine::Debug::Log("Ads Reward Hidden");
    if (!LoadPending("LoadRewardedAd", rewardLoading_)) LoadRewardedAd();
    if (BridgeController* f = Facade()) f->resumeFromAds = false;
  });
  Listen(ev.OnAdDisplayFailedEvent, [this](std::string, MediationErrorInfo e, MediationAdInfo) {
    if (!LoadPending("LoadRewardedAd", rewardLoading_)) LoadRewardedAd();
    if (BridgeController* f = Facade()) {
      f->LogAdsEvent(AdsEvent::RewardFail, std::string("placement"), ErrorText(e));
      f->resumeFromAds = false;
    }
  });
  Listen(ev.OnAdReceivedRewardEvent, [this](std::string, Engine::Sdk::MediationReward, MediationAdInfo) {
    Engine::Debug::Log("Ads Reward Earn");
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::RewardComplete, std::string("placement"));
    // Both callbacks are cleared before the reward is granted: a repeated event cannot grant it
    // twice, a later fail call finds nothing, and a callback that starts another rewarded ad keeps
    // its new pair.
    std::function<void()> earn = std::move(callbackVideoEarn);
    callbackVideoEarn = nullptr;
    callbackVideoFail = nullptr;
    if (earn) earn();
  });
  LoadRewardedAd();
}

void MaxManager::LoadRewardedAd() {
  if (RewardedAdUnitId.empty()) return;
  rewardLoading_ = true;
  Mediation::Get().LoadRewardedAd(RewardedAdUnitId);
  // Logs load_reward_first for the first request, not for the first ad that arrives; reloads and
  // retries skip it.
  if (IsFirstLoadReward) {
    IsFirstLoadReward = false;
    if (BridgeController* f = Facade()) f->LogEvent("load_reward_first");
  }
}

bool MaxManager::IsRewardVideoAvailable() const {
  Mediation* sdk = Sdk();
  return sdk && !RewardedAdUnitId.empty() && sdk->IsRewardedAdReady(RewardedAdUnitId);
}

// Takes over both callbacks only when an ad is ready. Otherwise they are dropped unused and
// earlier stored ones stay, so callers that need an answer should check IsRewardVideoAvailable
// first.
void MaxManager::ShowRewarded(const std::string& placement, std::function<void()> callbackEarn,
                              std::function<void()> callbackFail) {
  bool ready = IsRewardVideoAvailable();
  Engine::Debug::Log(std::string("Can Show Reward: ") + (ready ? "True" : "False"));
  BridgeController* f = Facade();
  if (f) f->LogEvent("reward_attempt");
  placementReward = placement;
  if (ready) {
    Engine::Debug::Log("Show reward");
    Mediation::Get().ShowRewardedAd(RewardedAdUnitId, placement);
    callbackVideoEarn = std::move(callbackEarn);
    callbackVideoFail = std::move(callbackFail);
    if (f) f->resumeFromAds = true;
    return;
  }
  if (!LoadPending("LoadRewardedAd", rewardLoading_)) LoadRewardedAd();
}

// Does nothing once the reward has been earned, because the reward handler has already emptied the
// fail callback.
void MaxManager::InvokeRewardedFailVideoCallbackOnMainThread() {
  std::function<void()> fail = std::move(callbackVideoFail);
  callbackVideoFail = nullptr;
  if (fail) fail();
}

// ---- revenue ----------------------------------------------------------------------------------

void MaxManager::TrackAdRevenue(const MediationAdInfo& info) {
  using Engine::Sdk::Parameter;
  auto& analytics = Engine::Sdk::Analytics::Get();
  // Builds the list anew for each of the two events, so both carry the same fields and a change
  // here affects both. The reference to info is used only within this call.
  auto params = [&info] {
    return std::vector<Parameter>{
        Parameter::Text("ad_platform", Mediation::PlatformName), Parameter::Text("ad_source", info.NetworkName),
        Parameter::Text("ad_unit_name", info.AdUnitIdentifier),  Parameter::Text("ad_format", info.AdFormat),
        Parameter::Double("value", info.Revenue),                Parameter::Text("currency", "USD")};
  };
  analytics.LogEvent("ad_impression", params());
  analytics.LogEvent("ad_impression_pindle", params());
}

// Falls back to a threshold of 0.02 when no facade can supply one. The cached amount is only
// passed on, so keeping and resetting it is up to the caller.
void MaxManager::LogTaichiTroasFirebaseAdRevenueEvent(float cache) {
  BridgeController* f = Facade();
  Zelvane::Bridge::SendRevenueThresholdEvents(f ? f->TaichiThreshold() : 0.02f, cache);
}

ENGINE_REGISTER_COMPONENT(MaxManager, "MaxManager")
