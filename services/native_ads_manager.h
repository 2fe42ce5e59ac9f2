#pragma once
// Native advertisement slots per screen. The screens ask for a screen type and the manager places
// and switches its views. Only the screens' entry is here so far; the native advertisements fill
// it in.
#include <vector>

#include "frame/singleton.h"

namespace Scripts {

enum class NativeAdsType { Main = 0, Home = 1, EndGame = 2, InGame = 3, Default = 4 };

class NativeAdsManager : public Singleton<NativeAdsManager> {
 public:
  // `nativeIndex` is read for InGame only.
  void DisplayNativeAds(bool /*enable*/, NativeAdsType /*type*/, std::vector<int> /*nativeIndex*/ = {}) {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<NativeAdsManager>::Awake();
  }
};

}  // namespace Scripts
