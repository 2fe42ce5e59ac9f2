#pragma once
// The ad-mediation wrapper as far as the facade reaches it. This build has no mediation SDK
// behind it yet: nothing is ever loaded, so interstitials close at once, rewarded requests grant
// nothing and banners stay hidden.
#include <functional>
#include <string>

#include "platform/engine/engine.h"

class MaxManager : public Engine::Component {
 public:
  void InitializedMax() {}
  bool IsInterstitialAvailable() const { return false; }
  // True when an advertisement was shown; with none loaded `callbackInter` fires at once.
  bool ShowInterstitial(const std::string& placement, std::function<void()> callbackInter);
  bool IsRewardVideoAvailable() const { return false; }
  // With none loaded nothing fires.
  void ShowRewarded(const std::string& placement, std::function<void()> callbackEarn,
                    std::function<void()> callbackFail);
  void ShowBanner();
  void HideBanner();
  bool IsBannerAdsReady() const { return false; }
  void ShowMRECsAds();
  void HideMRECsAds();
  bool IsMRECsAdsReady() const { return false; }

  template <class D>
  static void Describe(D&) {}
};
