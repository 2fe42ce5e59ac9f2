#pragma once
// Stand-in for the second ad network's SDK: a start (with the switches that pause the app in the
// background and raise ad events on the main thread), app state changes (the app going to the
// background and back, from the window's minimise and restore), app-open and interstitial loads
// that answer with an ad or an error (or, as the real one sometimes does, with neither), ads that
// can be shown once and destroyed, with their paid (a 64-bit value in micros and a currency),
// impression, click, opened, closed and failed-to-open events; an anchored adaptive banner view
// that may be collapsible; and a native ad loader whose ads carry a headline, a body, a call to
// action, a price and their textures (possibly none).
//
// Loads asked for before the start has finished fail. Every answer comes on the main thread at a
// later frame, never inside the call that asked for it. Full-screen ads and banners are drawn by
// the placeholder (ad_placeholder.h). Outcomes follow ad_placeholder_outcomes.h: the
// "second_network" section of sdk_settings.json (formats "app_open", "interstitial", "banner",
// "native"; also "init_latency", "collapse_after" seconds before an expanded collapsible banner
// folds itself in auto-close mode, and "native_images", the images of a native ad) and
// RR_SECOND_NETWORK_* (with RR_SECOND_NETWORK_INIT_LATENCY and RR_SECOND_NETWORK_NATIVE_IMAGES).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/context.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/render/texture.h"
#include "platform/sdk/ad_placeholder_outcomes.h"
#include "platform/sdk/analytics_delivery.h"

namespace Engine::Sdk {

enum class SnAppState { Background, Foreground };
const char* SnAppStateName(SnAppState s);

// Error codes: 0 internal error, 1 invalid request, 2 network error, 3 no fill; showing: 4 the ad
// could not be shown, 5 the ad was used already, 6 another ad is showing.
struct SnAdError {
  int Code = 0;
  std::string Domain = "stand-in.ads";
  std::string Message;
  std::string ToString() const;
};

struct SnResponseInfo {
  std::string ResponseId;
  std::string AdapterClassName = "StandInAdapter";
  std::string ToString() const;
};

struct SnLoadAdError : SnAdError {
  SnResponseInfo Response;
  std::string ToString() const;
};

// What an impression paid: micros of the currency.
struct SnAdValue {
  int64_t Value = 0;
  std::string CurrencyCode = "USD";
  int Precision = 1;  // estimated
};

struct SnAdRequest {
  std::map<std::string, std::string> Extras;
};

struct SnAdSize {
  int Width = 320;  // density-independent points
  int Height = 50;
  bool Adaptive = false;
};

enum class SnAdPosition { Top, Bottom };

struct SnInitializationStatus {
  bool Ready = true;
};

// An app-open or interstitial ad: shown once, then done.
class SnFullScreenAd : public std::enable_shared_from_this<SnFullScreenAd> {
 public:
  virtual ~SnFullScreenAd() = default;

  Event<SnAdValue> OnAdPaid;
  Event<> OnAdImpressionRecorded;
  Event<> OnAdClicked;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<SnAdError> OnAdFullScreenContentFailed;

  bool CanShowAd() const { return !shown_ && !destroyed_; }
  void Show();
  void Destroy();
  SnResponseInfo GetResponseInfo() const;

  const std::string& unit() const { return unit_; }
  const std::string& format() const { return format_; }
  bool destroyed() const { return destroyed_; }

 protected:
  SnFullScreenAd(std::string format, std::string unit, int serial)
      : format_(std::move(format)), unit_(std::move(unit)), serial_(serial) {}

 private:
  friend class SecondNetwork;
  std::string format_;
  std::string unit_;
  int serial_ = 0;
  bool shown_ = false;
  bool destroyed_ = false;
  bool showing_ = false;
  int screen_ = 0;
};

class SnAppOpenAd : public SnFullScreenAd {
 public:
  SnAppOpenAd(std::string unit, int serial) : SnFullScreenAd("app_open", std::move(unit), serial) {}
};

class SnInterstitialAd : public SnFullScreenAd {
 public:
  SnInterstitialAd(std::string unit, int serial) : SnFullScreenAd("interstitial", std::move(unit), serial) {}
};

// A banner drawn at the top or bottom of the screen once it has loaded. A request with the extra
// "collapsible" shows the ad expanded first (opened) with a button that folds it (closed).
class SnBannerView : public std::enable_shared_from_this<SnBannerView> {
 public:
  SnBannerView(std::string unit, SnAdSize size, SnAdPosition position);
  ~SnBannerView();

  Event<> OnBannerAdLoaded;
  Event<SnLoadAdError> OnBannerAdLoadFailed;
  Event<SnAdValue> OnAdPaid;
  Event<> OnAdImpressionRecorded;
  Event<> OnAdClicked;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;

  void LoadAd(const SnAdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  SnResponseInfo GetResponseInfo() const;

  const std::string& unit() const { return unit_; }
  bool loaded() const { return loaded_; }
  bool visible() const { return visible_; }
  bool expanded() const { return expanded_; }
  bool destroyed() const { return destroyed_; }
  int box() const { return box_; }
  // The height of a collapsible banner while expanded, for its collapsed height (dp).
  static int ExpandedHeightDp(int collapsedDp) { return std::max(collapsedDp * 4, 280); }
  // Folds an expanded collapsible banner, as its button does.
  bool Collapse();

 private:
  friend class SecondNetwork;
  void Place();
  std::string unit_;
  SnAdSize size_;
  SnAdPosition position_;
  int box_ = 0;
  int serial_ = 0;
  bool loading_ = false, loaded_ = false, visible_ = true, expanded_ = false, destroyed_ = false;
  double expandedAt_ = 0;
};

class SnNativeAd {
 public:
  std::vector<std::shared_ptr<Texture2D>> GetImageTextures() const { return images_; }
  std::shared_ptr<Texture2D> GetIconTexture() const { return icon_; }
  const std::string& GetHeadlineText() const { return headline_; }
  const std::string& GetBodyText() const { return body_; }
  const std::string& GetCallToActionText() const { return callToAction_; }
  const std::string& GetPrice() const { return price_; }
  const std::string& GetStore() const { return store_; }
  const std::string& GetAdvertiserText() const { return advertiser_; }
  // The object that takes the ad's taps; refused (false) unless it is alive and draws something
  // that can be tapped.
  bool RegisterCallToActionObject(GameObject* object);
  GameObject* callToActionObject() const;
  int serial() const { return serial_; }

 private:
  friend class SecondNetwork;
  int serial_ = 0;
  std::vector<std::shared_ptr<Texture2D>> images_;
  std::shared_ptr<Texture2D> icon_;
  std::string headline_, body_, callToAction_, price_, store_, advertiser_;
  Ref<GameObject> clickTarget_;
};

class SnNativeAdLoader : public std::enable_shared_from_this<SnNativeAdLoader> {
 public:
  explicit SnNativeAdLoader(std::string unit) : unit_(std::move(unit)) {}
  Event<std::shared_ptr<SnNativeAd>> OnNativeAdLoaded;
  Event<SnLoadAdError> OnAdFailedToLoad;
  void LoadAd(const SnAdRequest& request);
  const std::string& unit() const { return unit_; }

 private:
  std::string unit_;
};

// Pictures of one native advertisement: a real one carries one or two.
constexpr int kMaxNativeImages = 8;

struct SecondNetworkSettings {
  double initLatency = 0.3;
  double collapseAfter = 3;  // auto-close mode: seconds an expanded collapsible banner stays open
  int nativeImages = 1;  // up to kMaxNativeImages
};

class SecondNetwork : public Service {
 public:
  // The network's public sample units: they always fill.
  static constexpr const char* SampleBannerUnit = "sn-sample-banner-0000000001";
  static constexpr const char* SampleNativeUnit = "sn-sample-native-0000000002";

  explicit SecondNetwork(Context& ctx);
  ~SecondNetwork() override;
  static SecondNetwork& Get() { return Context::Current().Get<SecondNetwork>(); }
  // The service of the current world, when there is one.
  static SecondNetwork* Find();

  SecondNetworkSettings& settings() { return settings_; }
  AdOutcomes& outcomes() { return outcomes_; }

  void SetAppPauseOnBackground(bool pause);
  void SetRaiseAdEventsOnMainThread(bool raise);
  void Initialize(std::function<void(const SnInitializationStatus&)> onComplete);
  bool initialized() const { return initialized_; }

  // Background and foreground, from the app's pause (the window minimised and restored).
  int AddAppStateListener(std::function<void(SnAppState)> fn);
  void RemoveAppStateListener(int id);
  // Tells the listeners at a later frame (the watcher calls it; tests may too).
  void NotifyAppState(SnAppState state);

  using AppOpenLoaded = std::function<void(std::shared_ptr<SnAppOpenAd>, std::optional<SnLoadAdError>)>;
  using InterstitialLoaded = std::function<void(std::shared_ptr<SnInterstitialAd>, std::optional<SnLoadAdError>)>;
  void LoadAppOpenAd(const std::string& unit, const SnAdRequest& request, AppOpenLoaded onLoaded);
  void LoadInterstitialAd(const std::string& unit, const SnAdRequest& request, InterstitialLoaded onLoaded);
  std::shared_ptr<SnBannerView> CreateBannerView(const std::string& unit, SnAdSize size, SnAdPosition position);
  // The anchored adaptive size for a portrait screen `widthDp` points wide.
  static SnAdSize PortraitAnchoredAdaptiveBannerSize(int widthDp);
  // The screen's full width in density-independent points.
  static int FullWidthDp();

  // ---- for tests and reviews ------------------------------------------------------------------
  struct LoadRecord {
    std::string format;
    std::string unit;
    double requestedAt = 0;  // game time
    double answeredAt = -1;
    std::string outcome;
    SnAdRequest request;
  };
  const std::vector<LoadRecord>& loads() const { return loads_; }
  std::vector<LoadRecord> LoadsOf(const std::string& format) const;
  const std::vector<std::string>& calls() const { return calls_; }
  bool raiseOnMainThread() const { return raiseOnMainThread_; }
  bool pauseOnBackground() const { return pauseOnBackground_; }
  bool fullScreenShowing() const { return showing_ != nullptr; }
  // Presses the close button of the showing full-screen ad.
  bool PressClose();
  // The live banner views.
  std::vector<std::shared_ptr<SnBannerView>> bannerViews() const;

 private:
  friend class SnFullScreenAd;
  friend class SnBannerView;
  friend class SnNativeAdLoader;

  void ShowFullScreen(const std::shared_ptr<SnFullScreenAd>& ad);
  void LoadBannerView(const std::shared_ptr<SnBannerView>& view, const SnAdRequest& request);
  void LoadNative(const std::shared_ptr<SnNativeAdLoader>& loader, const SnAdRequest& request);
  std::shared_ptr<SnNativeAd> MakeNativeAd(bool withImages);
  size_t Record(const std::string& format, const std::string& unit, const SnAdRequest& request);
  void Answer(size_t record, const std::string& outcome);
  // The outcome of a load asked for now (a failure before the start has finished).
  LoadOutcome NextLoad(const std::string& format, bool& notStarted);
  // Records a full-screen load and answers it after the format's latency with its next outcome.
  template <class Ad>
  void LoadFullScreen(const std::string& format, const std::string& unit, const SnAdRequest& request,
                      std::function<void(std::shared_ptr<Ad>, std::optional<SnLoadAdError>)> onLoaded);
  static SnLoadAdError LoadError(LoadOutcome outcome, bool notStarted, int serial);
  SnAdValue PaidValue(const std::string& format) const;
  void Tick();
  void Deliver(double latency, std::function<void()> fn) { delivery_.Schedule(latency, std::move(fn)); }

  Context& ctx_;
  SecondNetworkSettings settings_;
  AdOutcomes outcomes_;
  DelayedDelivery delivery_;
  int hook_ = 0;
  bool initStarted_ = false;
  bool initialized_ = false;
  bool raiseOnMainThread_ = false;
  bool pauseOnBackground_ = false;
  int serial_ = 0;
  std::vector<std::pair<int, std::function<void(SnAppState)>>> appStateListeners_;
  int nextListener_ = 1;
  Ref<GameObject> watcher_;
  std::shared_ptr<SnFullScreenAd> showing_;
  std::vector<std::weak_ptr<SnBannerView>> banners_;
  std::vector<LoadRecord> loads_;
  std::vector<std::string> calls_;
};

}  // namespace Engine::Sdk
