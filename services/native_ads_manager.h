#pragma once
// Places the three native views at a screen's positions and switches them; the screens' only way
// to native advertisements. Lives with the main scene. The views draw with the screens, under
// every popup; a popup that shows the main view (type Main) has it lifted above itself.
#include <vector>

#include "frame/singleton.h"
#include "services/native_ads.h"

namespace Scripts {

class NativeAdsManager : public Singleton<NativeAdsManager> {
 public:
  Engine::Ref<NativeAds> mainNativeAds;
  Engine::Ref<NativeAds> nativeIcon1;
  Engine::Ref<NativeAds> nativeIcon2;
  Engine::Ref<Engine::RectTransform> mainNativeAdsRct;
  Engine::Ref<Engine::RectTransform> nativeIcon1Rct;
  Engine::Ref<Engine::RectTransform> nativeIcon2Rct;
  NativeIconPosition mainNativePosition;
  NativeIconPosition nativePositionHome;
  NativeIconPosition nativePositionInGame;
  NativeIconPosition nativePositionEndGame;

  // `nativeIndex` is read by InGame only ([1], [2] or [1, 2]); none (empty) shows nothing there.
  void DisplayNativeAds(bool enable, NativeAdsType type, const std::vector<int>& nativeIndex = {});
  // Every view that shows or waits to show goes off.
  void HideAll();

  template <class D>
  static void Describe(D& d) {
    d.Field("mainNativeAds", &NativeAdsManager::mainNativeAds);
    d.Field("nativeIcon1", &NativeAdsManager::nativeIcon1);
    d.Field("nativeIcon2", &NativeAdsManager::nativeIcon2);
    d.Field("mainNativeAdsRct", &NativeAdsManager::mainNativeAdsRct);
    d.Field("nativeIcon1Rct", &NativeAdsManager::nativeIcon1Rct);
    d.Field("nativeIcon2Rct", &NativeAdsManager::nativeIcon2Rct);
    d.Field("mainNativePosition", &NativeAdsManager::mainNativePosition);
    d.Field("nativePositionHome", &NativeAdsManager::nativePositionHome);
    d.Field("nativePositionInGame", &NativeAdsManager::nativePositionInGame);
    d.Field("nativePositionEndGame", &NativeAdsManager::nativePositionEndGame);
    d.Method("HideAll", &NativeAdsManager::HideAll);
  }

 protected:
  void Awake() override;

 private:
  static void Show(NativeAds* view);
  // Over every popup of the canvas (and the settings), or back among the screens.
  static void LiftOverPopups(NativeAds* view, bool over);
  static constexpr int kOverPopupsOrder = 4;
  static void Place(Engine::RectTransform* rect, Engine::Vector2 at);
};

}  // namespace Scripts
