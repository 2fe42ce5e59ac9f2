#pragma once
// The second ad network's wrapper as far as the facade reaches it. This build has no SDK behind
// it yet: it never initialises and never holds an interstitial or a banner.
#include <functional>
#include <string>

#include "platform/engine/engine.h"

namespace OstraMobileAds {

class AdmobController : public Engine::Component {
 public:
  // Only recorded: the last one created.
  static inline Engine::Ref<AdmobController> instance;

  bool initialized = false;
  // The last app-open request has finished (loaded or failed); none is made in this build.
  bool isDoneRequest() const { return isDoneRequest_; }
  bool isDoneRequest_ = false;

  void InitializeAds() {}
  void ShowAppOpenAd(const std::string& /*placement*/) {}

  bool IsInterAdsReady() const { return false; }
  // With none ready `onClose` fires at once.
  void ShowInterAds(const std::string& placement, std::function<void()> onClose);
  // Loads a new collapsible banner.
  void LoadBanner();
  // Removes the collapsible banner.
  void HideBanner();

  template <class D>
  static void Describe(D&) {}

 protected:
  void Awake() override { instance.Reset(this); }
};

}  // namespace OstraMobileAds
