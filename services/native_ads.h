#pragma once
// One native advertisement view: it loads its own ad from the second network, fills its picture
// and texts, refreshes every `TimeRefreshNative` seconds while a screen wants it, and shows
// itself only while wanted and when the ad has a picture. The component stays on its slot; the
// view it switches is the `nativeAds` object (a child, so switching it off never stops this).
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/second_network_sdk.h"
#include "services/ads_timed_calls.h"

namespace Engine {
class RawImage;
class Text;
}  // namespace Engine

namespace Scripts {

enum class NativeAdsType { Main = 0, Home = 1, EndGame = 2, InGame = 3, Default = 4 };

// Anchored positions of a screen's first and second view.
struct NativeIconPosition {
  Engine::Vector2 native1{0, 0};
  Engine::Vector2 native2{0, 0};

  template <class D>
  static void Describe(D& d) {
    d.Field("native1", &NativeIconPosition::native1);
    d.Field("native2", &NativeIconPosition::native2);
  }
};

class NativeAds : public Engine::Component {
 public:
  NativeAds();

  // The first view created; nothing reads it.
  static inline Engine::Ref<NativeAds> instance;

  std::string adUnitId;
  std::string idTest;
  bool isIconNative = false;
  Engine::Ref<Engine::GameObject> nativeAds;
  Engine::Ref<Engine::RawImage> rawMainImage;
  Engine::Ref<Engine::RawImage> rawIconImage;
  Engine::Ref<Engine::Text> txtTitle;
  Engine::Ref<Engine::Text> txtDescription;
  Engine::Ref<Engine::Text> txtButton;
  std::shared_ptr<Engine::Sdk::SnNativeAd> nativeAdAdmob;
  bool nativeAdLoaded = false;
  bool isShowNativeAds = false;
  int retryAttemptNative = 0;
  bool nativeAdsIsShowing = false;

  void DisplayNativeAds(bool enable);
  void LoadNativeAds();
  // Cancels the view's pending retries and refreshes.
  void StopRequest();
  // The picture this view shows holds a texture.
  bool HasPicture() const;

  template <class D>
  static void Describe(D& d) {
    d.Field("adUnitId", &NativeAds::adUnitId);
    d.Field("isIconNative", &NativeAds::isIconNative);
    d.Field("nativeAds", &NativeAds::nativeAds);
    d.Field("rawMainImage", &NativeAds::rawMainImage);
    d.Field("rawIconImage", &NativeAds::rawIconImage);
    d.Field("txtTitle", &NativeAds::txtTitle);
    d.Field("txtDescription", &NativeAds::txtDescription);
    d.Field("txtButton", &NativeAds::txtButton);
    d.Method("LoadNativeAds", &NativeAds::LoadNativeAds);
    d.Method("StopRequest", &NativeAds::StopRequest);
  }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ApplyAd();
  void ViewOn(bool on);

  std::shared_ptr<Engine::Sdk::SnNativeAdLoader> loader_;
  Zelvane::Bridge::TimedCalls timed_;
};

}  // namespace Scripts
