#pragma once
// The second ad network's wrapper: the app-open ads (at launch through the loader and on every
// return to the foreground), the collapsible banner that stands in for the mediation banner and
// medium rectangle while it shows, and the fallback interstitial. Paid interstitial impressions
// build up "TaichiTroasCache" towards the revenue threshold event.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/clock_date_time.h"
#include "platform/engine/engine.h"
#include "platform/sdk/second_network_sdk.h"
#include "services/ads_timed_calls.h"
#include "services/connect_internet_manager.h"

namespace OstraMobileAds {

class AdmobController : public Engine::Component {
 public:
  AdmobController();

  // Every wrapper records itself when created; the last one wins.
  static inline Engine::Ref<AdmobController> instance;

  std::string Ad_Pub;
  std::string openAdsId;
  std::string bannerAdsId;
  std::string interAdsId;
  std::string bannerAdsIdtest;
  bool _testAds = false;
  bool initialized = false;
  Engine::TimeSpan APPOPEN_TIMEOUT;
  Engine::DateTime appOpenExpireTime;  // the smallest date until the first load
  std::shared_ptr<Engine::Sdk::SnAppOpenAd> appOpenAd;
  std::string placementAOA;
  int currentRetryAppOpenAds = 0;
  bool isShowingAppOpenAd = false;
  bool failedToLoadAOA = false;
  std::function<void()> onIntersitialClose;
  std::shared_ptr<Engine::Sdk::SnInterstitialAd> interstitialAd;
  int retryAttemptInter = 0;
  std::string placementInter;
  std::shared_ptr<Engine::Sdk::SnBannerView> bannerAd;
  bool isBannerAdsReady = false;
  bool isLoading = false;
  int retryAttemptBanner = 0;

  // The last app-open load has finished (loaded or failed); the start-up loader waits on it.
  bool isDoneRequest() const { return isDoneRequest_; }
  // The collapsible banner is on screen.
  bool isShowing() const { return isShowing_; }

  // Starts the SDK; called by the start-up loader. A second call does nothing.
  void InitializeAds();
  bool initStarted() const { return initStarted_; }

  // An app-open ad is loaded, not on screen, showable and not expired.
  bool IsAppOpenAdAvailable() const;
  void ShowAppOpenAd(const std::string& placement);
  void RequestAndLoadAppOpenAd();
  void DestroyAppOpenAd();

  void LoadBanner();
  void HideBanner();
  void ShowBanner();
  bool IsBannerAdsReady() const { return isBannerAdsReady; }
  void destroyBanner();

  void LoadInterstitial();
  bool IsInterAdsReady() const;
  // With none ready `onClose` fires at once.
  void ShowInterAds(const std::string& placement, std::function<void()> onClose);
  void InvokeInterstitialCallbackOnMainThread();

  // Reported values are micros of the currency; they are turned into currency units once, here,
  // before they are sent or added to the cache the threshold is compared with.
  void ImpressionSuccessEvent(const Engine::Sdk::SnAdValue& adValue);
  void LogTaichiTroasFirebaseAdRevenueEvent(float cache);
  static double CurrencyUnits(const Engine::Sdk::SnAdValue& adValue);

  void DebugLog(const std::string& text) const;
  void DebugLogError(const std::string& text) const;

  template <class D>
  static void Describe(D& d) {
    d.Field("Ad_Pub", &AdmobController::Ad_Pub);
    d.Field("openAdsId", &AdmobController::openAdsId);
    d.Field("bannerAdsId", &AdmobController::bannerAdsId);
    d.Field("interAdsId", &AdmobController::interAdsId);
    d.Field("_testAds", &AdmobController::_testAds);
    d.Method("InitializeAds", &AdmobController::InitializeAds);
    d.Method("ShowAppOpenAd", &AdmobController::ShowAppOpenAd);
    d.Method("RequestAndLoadAppOpenAd", &AdmobController::RequestAndLoadAppOpenAd);
    d.Method("LoadBanner", &AdmobController::LoadBanner);
    d.Method("HideBanner", &AdmobController::HideBanner);
    d.Method("LoadInterstitial", &AdmobController::LoadInterstitial);
  }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnAppStateChanged(Engine::Sdk::SnAppState state);
  void RegisterAppOpenHandlers(const std::shared_ptr<Engine::Sdk::SnAppOpenAd>& ad);
  void RegisterInterstitialHandlers(const std::shared_ptr<Engine::Sdk::SnInterstitialAd>& ad);
  void RegisterBannerHandlers(const std::shared_ptr<Engine::Sdk::SnBannerView>& view);
  Engine::Routine CloseInterstitial();
  void FinishAppOpenRequest(const std::string& lastLine, bool debugLine);
  // Runs `fn` in the next frame's update.
  void NextFrame(std::function<void()> fn);
  static Engine::DateTime Now();

  bool isDoneRequest_ = false;
  bool isShowing_ = false;
  bool initStarted_ = false;
  bool aoaLoading_ = false;
  bool interLoading_ = false;
  int appStateListener_ = 0;
  int connectListener_ = 0;
  Engine::Ref<ConnectInternetManager> connectManager_;
  std::vector<std::pair<int64_t, std::function<void()>>> nextFrame_;  // frame queued, action
  Zelvane::Bridge::TimedCalls timed_;
};

}  // namespace OstraMobileAds
