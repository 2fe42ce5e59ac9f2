/*
 * Loads, shows and replaces three kinds of ad from the second network: app-open, interstitial and
 * collapsible banner. InitializeAds comes first; once the SDK answers, the interstitial load
 * starts, and app-open loads follow the connectivity check. SDK callbacks update the flags here,
 * and Update runs deferred work and schedules app-open retries. Closing a full-screen ad leads to
 * the next load, while failed loads wait for a delay that depends on the failure count. The
 * facade's resumeFromAds flag is shared by both full-screen formats, so returning from an ad is
 * not taken for a return to the game.
 */
#include "services/admob_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/prefs/player_prefs.h"
#include "platform/sdk/analytics_sdk.h"
#include "services/ads_revenue.h"
#include "services/bridge_controller.h"
#include "services/invariant_text.h"
#include "services/max_manager.h"
#include "services/remote_config.h"

using Engine::Sdk::SecondNetwork;
using Engine::Sdk::SnAdError;
using Engine::Sdk::SnAdValue;
using Engine::Sdk::SnLoadAdError;
using Zelvane::Bridge::AdsEvent;
using Zelvane::Bridge::BridgeController;

namespace OstraMobileAds {

namespace {

// Looked up anew on each use because the facade may be absent; callers test for null and skip
// their logging or fall back to a default.
BridgeController* Facade() { return BridgeController::instance.get(); }

MaxManager* Mediation() {
  BridgeController* f = Facade();
  return f ? f->AdsManager.get() : nullptr;
}

// Game time, used for the facade's "last shown" stamps. App-open expiry uses the device clock
// through Now() instead, so the two must not be compared.
float GameNow() { return Engine::Time::time(); }

// Prints the raw reported value, which is in micros: 25000 in USD reads "25000 USD" in the log
// although it stands for 0.025.
std::string Paid(const SnAdValue& v) { return std::to_string(v.Value) + " " + v.CurrencyCode; }

}  // namespace

AdmobController::AdmobController() : timed_(this) {
  Ad_Pub = "sn-app-7d41c0a9e2b35f86";
  openAdsId = "sn-unit-aoa-51c8e2a0";
  bannerAdsId = "sn-unit-banner-9a07f3c1";
  interAdsId = "sn-unit-inter-2be6d4f7";
  bannerAdsIdtest = SecondNetwork::SampleBannerUnit;
  // Days, hours, minutes, seconds: a loaded app-open ad counts as usable for four hours.
  APPOPEN_TIMEOUT = Engine::TimeSpan(0, 4, 0, 0);
  placementAOA = "";
  placementInter = "";
}

Engine::DateTime AdmobController::Now() { return Engine::DeviceClock::Get().Now(); }

void AdmobController::Awake() { instance.Reset(this); }

// Listeners and timed calls go before the ads, so nothing registered here calls back into a
// component that is being torn down. An id of 0 means that no listener is registered, which makes
// this work even when InitializeAds did not run.
void AdmobController::OnDestroy() {
  if (SecondNetwork* sdk = SecondNetwork::Find(); sdk && appStateListener_) sdk->RemoveAppStateListener(appStateListener_);
  appStateListener_ = 0;
  if (connectManager_ && connectListener_) connectManager_->onConnectInternet.RemoveListener(connectListener_);
  connectListener_ = 0;
  timed_.CancelAll();
  if (appOpenAd) appOpenAd->Destroy();
  if (interstitialAd) interstitialAd->Destroy();
  if (bannerAd) bannerAd->Destroy();
  appOpenAd.reset();
  interstitialAd.reset();
  bannerAd.reset();
}

// The frame number is stored with the action so that Update can tell work queued in the current
// frame from older work. SDK callbacks use this to leave their own call before changing state.
void AdmobController::NextFrame(std::function<void()> fn) {
  nextFrame_.emplace_back(Engine::Time::frameCount(), std::move(fn));
}

void AdmobController::Update() {
  if (!nextFrame_.empty()) {
    int64_t frame = Engine::Time::frameCount();
    std::vector<std::function<void()>> due;
    for (auto it = nextFrame_.begin(); it != nextFrame_.end();) {
      // Strictly older only: an action queued in frame 100 runs in the update of frame 101, even
      // if it was queued before frame 100's update.
      if (it->first < frame) {
        due.push_back(std::move(it->second));
        it = nextFrame_.erase(it);
      } else {
        ++it;
      }
    }
    // Run only after the loop, because an action may call NextFrame itself, and growing the vector
    // during the loop would invalidate the iterator. Anything queued here carries the current
    // frame and waits for the next update.
    for (auto& fn : due) fn();
  }
  // A failed app-open load is tried again once the device can reach the internet.
  if (failedToLoadAOA &&
      Engine::Application::internetReachability() != Engine::Application::NetworkReachability::NotReachable) {
    // Cleared before scheduling so that one failure gives one retry; left set, it would schedule
    // another on each frame the device is online. From here on the pending timed call marks the
    // retry.
    failedToLoadAOA = false;
    timed_.Invoke("RequestAndLoadAppOpenAd", MaxManager::RetryDelay(currentRetryAppOpenAds),
                  [this] { RequestAndLoadAppOpenAd(); });
  }
}

// Logs only when the facade exists and marks this as a test device; otherwise the text is dropped.
void AdmobController::DebugLog(const std::string& text) const {
  if (BridgeController* f = Facade(); f && f->_isDeviceTest) Engine::Debug::Log(text);
}

void AdmobController::DebugLogError(const std::string& text) const {
  if (BridgeController* f = Facade(); f && f->_isDeviceTest) Engine::Debug::LogError(text);
}

// ---- start ------------------------------------------------------------------------------------

void AdmobController::InitializeAds() {
  if (initStarted_) {
    Engine::Debug::LogWarning("AdmobController: the second network's SDK has been started already");
    return;
  }
  // Set before the SDK answers, so a second call during start-up is refused too. The separate
  // `initialized` flag turns true only after the SDK's callback and one more update.
  initStarted_ = true;
  SecondNetwork& sdk = SecondNetwork::Get();
  sdk.SetAppPauseOnBackground(true);
  sdk.SetRaiseAdEventsOnMainThread(true);
  Engine::Ref<AdmobController> self(this);
  sdk.Initialize([self](const Engine::Sdk::SnInitializationStatus&) {
    if (!self) return;
    self->NextFrame([self] {
      if (!self) return;
      self->initialized = true;
      self->LoadInterstitial();
      Engine::GameObject* g = Engine::GameObject::Create("Connect Internet Manager");
      // The singleton is read back through `instance` instead of using the component just added,
      // since that one gives way to an existing manager. The manager is then remembered so that
      // OnDestroy removes the listener from the same object.
      g->AddComponent<ConnectInternetManager>();  // gives way when one exists already
      if (ConnectInternetManager* net = ConnectInternetManager::instance.get()) {
        self->connectManager_.Reset(net);
        self->connectListener_ = net->onConnectInternet.AddListener([self] {
          if (self) self->RequestAndLoadAppOpenAd();
        });
        // A check that found the device online before we listened would leave the start's
        // app-open request to the next check, and the loader waiting its whole time-out.
        if (net->isOnline) self->RequestAndLoadAppOpenAd();
      }
    });
  });
  // Registered without waiting for the SDK to finish starting; OnAppStateChanged tests
  // `initialized` before it shows anything.
  appStateListener_ = sdk.AddAppStateListener([self](Engine::Sdk::SnAppState state) {
    if (self) self->OnAppStateChanged(state);
  });
}

void AdmobController::OnAppStateChanged(Engine::Sdk::SnAppState state) {
  Engine::Debug::Log(std::string("App State is ") + Engine::Sdk::SnAppStateName(state));
  if (state != Engine::Sdk::SnAppState::Foreground) return;
  // The conditions are read when the action runs, not when the state change arrives, so they
  // reflect the flags as they stand in the later frame. Capturing plain `this` is enough because
  // the queue belongs to this component and is run by its own Update.
  NextFrame([this] {
    BridgeController* f = Facade();
    // Coming back from one of our own full-screen ads shows nothing.
    if (initialized && f && !f->resumeFromAds && f->isLoadGameSuccess) ShowAppOpenAd("backtogame_aoa");
  });
}

// ---- app-open ---------------------------------------------------------------------------------

bool AdmobController::IsAppOpenAdAvailable() const {
  // The expiry test is strict: at exactly appOpenExpireTime the ad is no longer available, which
  // matches the >= test in ShowAppOpenAd.
  return appOpenAd && !isShowingAppOpenAd && appOpenAd->CanShowAd() && Now() < appOpenExpireTime;
}

void AdmobController::DestroyAppOpenAd() {
  if (appOpenAd) appOpenAd->Destroy();
  appOpenAd.reset();
}

// Marks the request as done one frame after the SDK's callback, for failure as well as success, so
// whoever polls isDoneRequest() also moves on when no ad came. `debugLine` limits the closing line
// to test devices.
void AdmobController::FinishAppOpenRequest(const std::string& lastLine, bool debugLine) {
  Engine::Ref<AdmobController> self(this);
  NextFrame([self, lastLine, debugLine] {
    if (!self) return;
    Engine::Debug::Log("Done Request.");
    self->isDoneRequest_ = true;
    if (debugLine) self->DebugLog(lastLine);
    else Engine::Debug::Log(lastLine);
  });
}

// Does nothing while a usable ad is held, and isDoneRequest_ then keeps its value. Otherwise an
// expired or used ad is dropped first and the flag goes back to false until the new load reports.
void AdmobController::RequestAndLoadAppOpenAd() {
  if (IsAppOpenAdAvailable()) return;
  if (appOpenAd) DestroyAppOpenAd();
  Engine::Debug::Log("Requesting App Open ad");
  isDoneRequest_ = false;
  aoaLoading_ = true;
  Engine::Ref<AdmobController> self(this);
  SecondNetwork::Get().LoadAppOpenAd(
      openAdsId, Engine::Sdk::SnAdRequest{},
      [self](std::shared_ptr<Engine::Sdk::SnAppOpenAd> ad, std::optional<SnLoadAdError> error) {
        if (!self) return;
        self->aoaLoading_ = false;
        BridgeController* f = Facade();
        if (ad) {
          Engine::Debug::Log("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
          self->appOpenAd = ad;
          // Counted from the moment of loading, not of the request: an ad that arrives at 09:00 is
          // usable until just before 13:00.
          self->appOpenExpireTime = Now() + self->APPOPEN_TIMEOUT;
          self->FinishAppOpenRequest("App Open ad loaded. Please background the app and return.", false);
          self->failedToLoadAOA = false;
          self->currentRetryAppOpenAds = 0;
          if (f) f->LogAdsEvent(AdsEvent::AoaLoad);
          self->RegisterAppOpenHandlers(ad);
          return;
        }
        if (!error) {
          Engine::Debug::LogError("Unexpected error: App open ad load event fired with  null ad and null error.");
          return;
        }
        self->FinishAppOpenRequest("App Open ad failed to load with error: " + error->Message, true);
        Engine::Debug::LogError("App open ad failed to load an ad with error : " + error->ToString());
        // No retry is scheduled here. Update picks the flag up once the network is reachable and
        // derives the delay from the count raised on the next line, which a successful load sets
        // back to 0.
        self->failedToLoadAOA = true;
        ++self->currentRetryAppOpenAds;
        if (f) f->LogAdsEvent(AdsEvent::AoaFail, self->placementAOA, "error_code_" + std::to_string(error->Code));
      });
}

// Has to run for each loaded ad, since the listeners belong to that ad object. Closing and failing
// to open both clear the showing flag and drop the ad, but closing requests the next one at once
// while a failure waits.
void AdmobController::RegisterAppOpenHandlers(const std::shared_ptr<Engine::Sdk::SnAppOpenAd>& ad) {
  Engine::Ref<AdmobController> self(this);
  ad->OnAdPaid.AddListener([](SnAdValue v) { Engine::Debug::Log("App open ad paid " + Paid(v) + "."); });
  ad->OnAdImpressionRecorded.AddListener([] { Engine::Debug::Log("App open ad recorded an impression."); });
  ad->OnAdClicked.AddListener([] { Engine::Debug::Log("App open ad was clicked."); });
  ad->OnAdFullScreenContentOpened.AddListener([self] {
    if (!self) return;
    Engine::Debug::Log("App open ad full screen content opened.");
    if (BridgeController* f = Facade()) {
      // Set while the ad covers the game so that the foreground change on return does not open
      // another app-open ad; the closed and failed handlers clear it.
      f->resumeFromAds = true;
      f->LogAdsEvent(AdsEvent::AoaShow, self->placementAOA);
    }
  });
  ad->OnAdFullScreenContentClosed.AddListener([self] {
    if (!self) return;
    Engine::Debug::Log("App open ad full screen content closed.");
    self->isShowingAppOpenAd = false;
    self->DestroyAppOpenAd();
    if (BridgeController* f = Facade()) f->resumeFromAds = false;
    // Comes after the ad is dropped, so the request cannot return early on the one just shown.
    self->RequestAndLoadAppOpenAd();
  });
  ad->OnAdFullScreenContentFailed.AddListener([self](SnAdError e) {
    if (!self) return;
    Engine::Debug::LogError("App open ad failed to open full screen content with error : " + e.ToString());
    self->isShowingAppOpenAd = false;
    self->DestroyAppOpenAd();
    BridgeController* f = Facade();
    if (f) f->resumeFromAds = false;
    // Replaces any retry already waiting under this name, so only one is pending. The delay is a
    // fixed 5 and does not grow with the failure count, because this was a failure to show, not to
    // load.
    self->timed_.Cancel("RequestAndLoadAppOpenAd");
    // The timed call may hold a plain pointer because OnDestroy cancels the calls in timed_; the
    // SDK callbacks, which this component does not own, need the checked reference.
    AdmobController* raw = self.get();
    self->timed_.Invoke("RequestAndLoadAppOpenAd", 5, [raw] { raw->RequestAndLoadAppOpenAd(); });
    if (f) f->LogAdsEvent(AdsEvent::AoaFail, self->placementAOA, "error_code_" + std::to_string(e.Code));
  });
}

// Returns silently when the configuration, the facade's checks or the connection do not allow an
// ad, and then requests nothing either. With no usable ad, it may start a load but does not show
// the result when it arrives; a later call has to do that.
void AdmobController::ShowAppOpenAd(const std::string& placement) {
  if (!RemoteConfig::instance) return;
  BridgeController* f = Facade();
  if (!f || !f->isCheckFirebase || !f->CanShowAOA()) return;
  ConnectInternetManager* net = ConnectInternetManager::instance.get();
  if (!net || !net->isOnline) return;
  if (IsAppOpenAdAvailable()) {
    // Stored before Show because the opened and failed handlers read it for their events.
    placementAOA = placement;
    Engine::Debug::Log("Show AOA");
    // Set ahead of the opened event, so a second call in between finds no available ad and cannot
    // show this one twice.
    isShowingAppOpenAd = true;
    appOpenAd->Show();
    return;
  }
  // None loaded yet, or the held one expired. A load that runs or waits for its retry is left to
  // finish, so the back-off between failed loads holds.
  if (Now() >= appOpenExpireTime) {
    // The three tests follow a load through its stages: in flight, failed and waiting for the
    // network, and retry scheduled. Before the first load the expiry is the smallest date, so the
    // enclosing test passes and these alone decide.
    bool pending = aoaLoading_ || failedToLoadAOA || timed_.IsInvoking("RequestAndLoadAppOpenAd");
    if (!pending) RequestAndLoadAppOpenAd();
  }
}

// ---- collapsible banner -----------------------------------------------------------------------

void AdmobController::LoadBanner() {
  if (isLoading) return;
  timed_.Cancel("LoadBanner");
  destroyBanner();
  // Must follow destroyBanner, which resets this flag when it removes an old view. From here until
  // the loaded or failed event, further calls return at the top.
  isLoading = true;
  // The mediation banner and rectangle show meanwhile, each when loaded and allowed.
  if (MaxManager* max = Mediation()) {
    max->ShowBanner();
    max->ShowMRECsAds();
  }
  Engine::Sdk::SnAdSize size = SecondNetwork::PortraitAnchoredAdaptiveBannerSize(SecondNetwork::FullWidthDp());
  bannerAd = SecondNetwork::Get().CreateBannerView(_testAds ? bannerAdsIdtest : bannerAdsId, size,
                                                    Engine::Sdk::SnAdPosition::Bottom);
  Engine::Sdk::SnAdRequest request;
  request.Extras["collapsible"] = "bottom";
  // Attached before LoadAd so that no load result can arrive without a listener.
  RegisterBannerHandlers(bannerAd);
  Engine::Debug::Log("Loading banner ad.");
  bannerAd->LoadAd(request);
}

// The flags tied to a view are reset only when one exists, while readiness is cleared either way,
// so calling this with no banner is harmless.
void AdmobController::destroyBanner() {
  if (bannerAd) {
    Engine::Debug::Log("Destroying banner view.");
    bannerAd->Destroy();
    bannerAd.reset();
    isShowing_ = false;
    isLoading = false;
    timed_.Cancel("LoadBanner");
  }
  isBannerAdsReady = false;
}

void AdmobController::RegisterBannerHandlers(const std::shared_ptr<Engine::Sdk::SnBannerView>& view) {
  Engine::Ref<AdmobController> self(this);
  // The view stores this listener, so capturing a shared pointer would make the view keep itself
  // alive after bannerAd is reset.
  std::weak_ptr<Engine::Sdk::SnBannerView> weak = view;
  view->OnBannerAdLoaded.AddListener([self, weak] {
    auto v = weak.lock();
    if (!self || !v) return;
    Engine::Debug::Log("Banner view loaded an ad with response : " + v->GetResponseInfo().ToString());
    self->isBannerAdsReady = true;
    self->isLoading = false;
    self->isShowing_ = true;
    self->retryAttemptBanner = 0;
    self->timed_.Cancel("LoadBanner");
    if (BridgeController* f = Facade()) f->lastTimeShowBannerCollap = GameNow();
    if (MaxManager* max = Mediation()) {
      // The mediation banner and rectangle were asked to show while this one loaded; both give way
      // now that it occupies the screen.
      max->HideBanner();
      max->HideMRECsAds();
    }
  });
  view->OnBannerAdLoadFailed.AddListener([self](SnLoadAdError e) {
    if (!self) return;
    Engine::Debug::LogError("Banner view failed to load an ad with error : " + e.ToString());
    self->isBannerAdsReady = false;
    self->isLoading = false;
    self->isShowing_ = false;
    // Dropping the failed view lets the next LoadBanner start from nothing. The mediation banner
    // is then asked for again as the substitute, and no retry is timed here.
    self->destroyBanner();
    if (MaxManager* max = Mediation()) max->ShowBanner();
  });
  view->OnAdPaid.AddListener([](SnAdValue v) { Engine::Debug::Log("Banner view paid " + Paid(v) + "."); });
  view->OnAdImpressionRecorded.AddListener([] { Engine::Debug::Log("Banner view recorded an impression."); });
  view->OnAdClicked.AddListener([] { Engine::Debug::Log("Banner view was clicked."); });
  view->OnAdFullScreenContentOpened.AddListener([] { Engine::Debug::Log("Banner view full screen content opened."); });
  view->OnAdFullScreenContentClosed.AddListener([] {
    Engine::Debug::Log("Banner view full screen content closed.");
    // The rectangle stays hidden while this banner is on screen.
    if (BridgeController* f = Facade()) f->ShowMRECs();
  });
}

// Destroys the view instead of keeping it hidden, so a following ShowBanner does nothing until
// LoadBanner has created a new one.
void AdmobController::HideBanner() {
  if (!bannerAd) return;
  Engine::Debug::Log("Hiding banner view.");
  destroyBanner();
}

void AdmobController::ShowBanner() {
  if (!bannerAd) return;
  Engine::Debug::Log("Showing banner view.");
  bannerAd->Show();
}

// ---- interstitial -----------------------------------------------------------------------------

void AdmobController::LoadInterstitial() {
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  // Lets CloseInterstitial see that a load is in flight and not start a second one.
  interLoading_ = true;
  Engine::Ref<AdmobController> self(this);
  SecondNetwork::Get().LoadInterstitialAd(
      interAdsId, Engine::Sdk::SnAdRequest{},
      [self](std::shared_ptr<Engine::Sdk::SnInterstitialAd> ad, std::optional<SnLoadAdError> error) {
        if (!self) return;
        self->interLoading_ = false;
        BridgeController* f = Facade();
        if (ad) {
          self->retryAttemptInter = 0;
          Engine::Debug::Log("Admob Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
          self->interstitialAd = ad;
          self->RegisterInterstitialHandlers(ad);
          if (f) f->LogAdsEvent(AdsEvent::InterAdmobLoad);
          return;
        }
        if (!error) {
          self->DebugLogError("Unexpected error: Interstitial load event fired with null ad and null error.");
          return;
        }
        self->DebugLogError("Interstitial ad failed to load an ad with error : " + error->ToString());
        if (f) f->LogAdsEvent(AdsEvent::InterAdmobFail, std::string(), "error_code_" + std::to_string(error->Code));
        // Raised before the delay is worked out, so the first failure asks for RetryDelay(1), the
        // second for RetryDelay(2); a success starts the count again from 0.
        ++self->retryAttemptInter;
        AdmobController* raw = self.get();
        self->timed_.Invoke("LoadInterstitial", MaxManager::RetryDelay(self->retryAttemptInter),
                            [raw] { raw->LoadInterstitial(); });
      });
}

bool AdmobController::IsInterAdsReady() const { return interstitialAd && interstitialAd->CanShowAd(); }

// `onClose` replaces any callback still stored. Whether the ad closes, fails to open or was not
// ready, control ends in CloseInterstitial, so the caller's flow continues in each case.
void AdmobController::ShowInterAds(const std::string& placement, std::function<void()> onClose) {
  onIntersitialClose = std::move(onClose);
  placementInter = placement;
  if (IsInterAdsReady()) {
    Engine::Debug::Log("Showing interstitial ad.");
    // Set before Show instead of in the opened handler, so a change of app state during opening is
    // already covered.
    if (BridgeController* f = Facade()) f->resumeFromAds = true;
    interstitialAd->Show();
    return;
  }
  Engine::Debug::LogError("Interstitial ad is not ready yet.");
  StartCoroutine(CloseInterstitial());
}

// The common end of an interstitial: continue the caller, wait a frame, then see to the next load.
Engine::Routine AdmobController::CloseInterstitial() {
  // Moved out and cleared before the call, so the callback runs once and may itself call
  // ShowInterAds without its new callback being wiped afterwards.
  std::function<void()> cb = std::move(onIntersitialClose);
  onIntersitialClose = nullptr;
  if (cb) cb();
  co_await Engine::NextFrame{};
  // A load that runs or waits for its retry is left alone, so the back-off holds.
  if (!interLoading_ && !timed_.IsInvoking("LoadInterstitial")) LoadInterstitial();
  // Cleared only after the wait, so a foreground check that runs before this point still counts as
  // a return from an ad.
  if (BridgeController* f = Facade()) f->resumeFromAds = false;
}

// Runs the waiting callback without loading or touching resumeFromAds. It empties the same slot as
// CloseInterstitial, so whichever comes first runs the callback and the other finds nothing.
void AdmobController::InvokeInterstitialCallbackOnMainThread() {
  std::function<void()> cb = std::move(onIntersitialClose);
  onIntersitialClose = nullptr;
  if (cb) cb();
}

void AdmobController::RegisterInterstitialHandlers(const std::shared_ptr<Engine::Sdk::SnInterstitialAd>& ad) {
  Engine::Ref<AdmobController> self(this);
  ad->OnAdPaid.AddListener([self](SnAdValue v) {
    if (!self) return;
    Engine::Debug::Log("Interstitial ad paid " + Paid(v) + ".");
    self->ImpressionSuccessEvent(v);
  });
  ad->OnAdImpressionRecorded.AddListener([] { Engine::Debug::Log("Interstitial ad recorded an impression."); });
  ad->OnAdClicked.AddListener([self] {
    if (!self) return;
    Engine::Debug::Log("Interstitial ad was clicked.");
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::InterAdmobClick, self->placementInter);
  });
  ad->OnAdFullScreenContentOpened.AddListener([self] {
    if (!self) return;
    Engine::Debug::Log("Interstitial ad full screen content opened.");
    if (BridgeController* f = Facade()) f->LogAdsEvent(AdsEvent::InterAdmobShow, self->placementInter);
  });
  ad->OnAdFullScreenContentClosed.AddListener([self] {
    if (!self) return;
    Engine::Debug::Log("Interstitial ad full screen content closed.");
    if (BridgeController* f = Facade()) {
      // Both stamps are written before the coroutine runs the caller's callback, so code reached
      // from there already sees this ad as the latest.
      f->lastTimeShowAd = GameNow();
      f->lastTimeShowAdIngame = GameNow();
    }
    self->StartCoroutine(self->CloseInterstitial());
  });
  ad->OnAdFullScreenContentFailed.AddListener([self](SnAdError e) {
    if (!self) return;
    Engine::Debug::LogError("Interstitial ad failed to open full screen content with error : " + e.ToString());
    if (BridgeController* f = Facade())
      f->LogAdsEvent(AdsEvent::InterAdmobFail, self->placementInter, "error_code_" + e.Message);
    self->StartCoroutine(self->CloseInterstitial());
  });
}

// ---- revenue ----------------------------------------------------------------------------------

double AdmobController::CurrencyUnits(const SnAdValue& adValue) { return static_cast<double>(adValue.Value) / 1e6; }

// Reports one paid impression twice, under a general and a network-specific name, then adds it to
// a sum kept in the preferences, which therefore carries over between runs of the game.
void AdmobController::ImpressionSuccessEvent(const SnAdValue& adValue) {
  using Engine::Sdk::Parameter;
  double value = CurrencyUnits(adValue);
  auto& analytics = Engine::Sdk::Analytics::Get();
  auto params = [value] {
    return std::vector<Parameter>{Parameter::Text("ad_platform", "Admob"),  Parameter::Text("ad_source", "admob"),
                                  Parameter::Text("ad_unit_name", "inter"), Parameter::Text("ad_format", "custom"),
                                  Parameter::Text("value", InvariantCulture::Fixed(value, 4)),
                                  Parameter::Text("currency", "USD")};
  };
  analytics.LogEvent("ad_impression", params());
  analytics.LogEvent("ad_admob_impression", params());

  BridgeController* f = Facade();
  float threshold = f ? f->TaichiThreshold() : 0.02f;
  // With a threshold of 0.02 and 0.015 stored, an impression of 3000 micros gives 0.018, which is
  // only saved. One of 8000 micros gives 0.023, which is sent.
  float cache = Engine::PlayerPrefs::GetFloat("TaichiTroasCache", 0) + static_cast<float>(value);
  if (cache >= threshold) {
    LogTaichiTroasFirebaseAdRevenueEvent(cache);
    // The whole sum was sent, including the part above the threshold, so nothing is carried over:
    // after 0.023 the next count starts at 0, not 0.003.
    cache = 0;
  }
  Engine::PlayerPrefs::SetFloat("TaichiTroasCache", cache);
}

// The threshold only selects the event's name here; the comparison has been made by the caller.
// Without a facade the same 0.02 fallback applies as there.
void AdmobController::LogTaichiTroasFirebaseAdRevenueEvent(float cache) {
  BridgeController* f = Facade();
  Zelvane::Bridge::SendRevenueThresholdEvents(f ? f->TaichiThreshold() : 0.02f, cache);
}

}  // namespace OstraMobileAds

ENGINE_REGISTER_COMPONENT(OstraMobileAds::AdmobController, "OstraMobileAds.AdmobController")
