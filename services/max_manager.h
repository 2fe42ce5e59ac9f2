#pragma once
// The ad-mediation wrapper: starts the mediation SDK, keeps its five formats (app-open, bottom
// banner, medium rectangle, interstitial, rewarded) loaded, reports their events and paid
// impressions, and hands close and reward results back to the facade's callers. Gating is the
// facade's; this only checks readiness and the facade's display flags.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/mediation_sdk.h"
#include "services/ads_timed_calls.h"

class MaxManager : public Engine::Component {
 public:
  MaxManager();

  std::string MaxSdkKey;
  std::string AoaAdUnitId;
  std::string MrecAdUnitId;
  std::string BannerAdUnitId;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::function<void()> callbackVideoEarn;
  std::function<void()> callbackVideoFail;
  std::function<void()> callbackVideoInter;
  bool isDebugger = false;
  bool initialized = false;
  bool isMRECsAdsReady = false;
  bool isBannerAdsReady = false;
  int retryAttemptAOA = 0;
  int retryAttemptInter = 0;
  int retryAttemptReward = 0;
  std::string placementInter;
  std::string placementReward;
  bool isFirstShowBanner = false;
  bool IsFirstLoadInter = true;
  bool IsFirstLoadReward = true;

  // The last app-open load has finished (loaded or failed).
  bool isDoneRequest() const { return isDoneRequest_; }

  // Starts the SDK; called by the start-up loader. A second call does nothing.
  void InitializedMax();
  bool initStarted() const { return initStarted_; }

  bool IsInterstitialAvailable() const;
  // True when an advertisement was shown; with none ready `callbackInter` fires at once.
  bool ShowInterstitial(const std::string& placement, std::function<void()> callbackInter);
  void LoadInterstitial();

  bool IsRewardVideoAvailable() const;
  // With none ready nothing fires and a load is asked for.
  void ShowRewarded(const std::string& placement, std::function<void()> callbackEarn,
                    std::function<void()> callbackFail);
  void LoadRewardedAd();

  void ShowBanner();
  void HideBanner();
  bool IsBannerAdsReady() const { return isBannerAdsReady; }
  void LoadBanner();
  float GetHeightBanner() const { return 150; }

  void ShowMRECsAds();
  void HideMRECsAds();
  bool IsMRECsAdsReady() const { return isMRECsAdsReady; }

  void LoadAOA();
  void ShowAppOpenAd(const std::string& placement);

  void TrackAdRevenue(const Engine::Sdk::MediationAdInfo& info);
  void LogTaichiTroasFirebaseAdRevenueEvent(float cache);
  void InitMaxAds();
  void InvokeInterstitialCallbackOnMainThread();
  void InvokeRewardedFailVideoCallbackOnMainThread();

  // The delay before the next try after `failures` failed loads in a row: 2^min(6, n) seconds.
  static float RetryDelay(int failures);

  template <class D>
  static void Describe(D& d) {
    d.Field("MaxSdkKey", &MaxManager::MaxSdkKey);
    d.Field("AoaAdUnitId", &MaxManager::AoaAdUnitId);
    d.Field("MrecAdUnitId", &MaxManager::MrecAdUnitId);
    d.Field("BannerAdUnitId", &MaxManager::BannerAdUnitId);
    d.Field("InterstitialAdUnitId", &MaxManager::InterstitialAdUnitId);
    d.Field("RewardedAdUnitId", &MaxManager::RewardedAdUnitId);
    d.Field("isDebugger", &MaxManager::isDebugger);
    d.Method("InitializedMax", &MaxManager::InitializedMax);
    d.Method("LoadInterstitial", &MaxManager::LoadInterstitial);
    d.Method("LoadRewardedAd", &MaxManager::LoadRewardedAd);
    d.Method("LoadAOA", &MaxManager::LoadAOA);
    d.Method("ShowBanner", &MaxManager::ShowBanner);
    d.Method("HideBanner", &MaxManager::HideBanner);
    d.Method("ShowMRECsAds", &MaxManager::ShowMRECsAds);
    d.Method("HideMRECsAds", &MaxManager::HideMRECsAds);
  }

 protected:
  void OnDestroy() override;

 private:
  void OnSdkInitialized();
  void InitializeAOA();
  void InitializeBanner();
  void InitializeMREC();
  void InitializeInterstitial();
  void InitializeRewarded();
  void FinishAOARequest();
  Engine::Routine CloseInterstitial();
  // A show with nothing ready asks for a load only when none is running or waiting for its retry.
  bool LoadPending(const std::string& timedCall, bool loading) const;
  bool SecondNetworkBannerShowing() const;
  template <class E, class F>
  void Listen(E& event, F&& fn);

  bool isDoneRequest_ = false;
  bool initStarted_ = false;
  bool interLoading_ = false;
  bool rewardLoading_ = false;
  bool aoaLoading_ = false;
  Zelvane::Bridge::TimedCalls timed_;
  std::vector<std::function<void()>> unsubscribe_;
};
