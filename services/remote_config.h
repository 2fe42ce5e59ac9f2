#pragma once
// Checks the analytics SDK's dependencies at start, then fetches the remote configuration and
// hands it to the facade and to cross-promotion. One instance for the whole run.
#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/remote_config_sdk.h"

// Names of the remote keys (after the platform prefix).
namespace ConstRemoteConfig {
inline constexpr const char* enableCrossPromotion = "enableCrossPromotion";
inline constexpr const char* videoUrls = "videoUrls";
inline constexpr const char* startShowVideo = "startShowVideo";
inline constexpr const char* endgameShowVideo = "endgameShowVideo";
inline constexpr const char* iconUrls = "iconUrls";
inline constexpr const char* menuShowIcon = "menuShowIcon";
inline constexpr const char* endgameShowIcon = "endgameShowIcon";
inline constexpr const char* bannerUrls = "bannerUrls";
inline constexpr const char* settingShowBanner = "settingShowBanner";
inline constexpr const char* endgameShowBanner = "endgameShowBanner";
inline constexpr const char* firstTime = "firstTime";
inline constexpr const char* levelAllowADS = "levelAllowADS";
inline constexpr const char* timeIntersitialDefault = "timeIntersitialDefault";
inline constexpr const char* levelCountShowAds = "levelCountShowAds";
inline constexpr const char* showAdsIngame = "showAdsIngame";
inline constexpr const char* timeShowAdsIngame = "timeShowAdsIngame";
inline constexpr const char* levelAllowADSbanner = "levelAllowAdsBanner";
inline constexpr const char* timeRefreshBanner = "timeRefreshBanner";
inline constexpr const char* timeRefreshNative = "timeRefreshNative";
inline constexpr const char* showadsAOA = "showadsAOA";
inline constexpr const char* countShowAOA = "countShowAOA";
inline constexpr const char* showInstallGame = "showinstallgame";
inline constexpr const char* TaichiThreshold = "taichithreshold";
inline constexpr const char* internetRequire = "internetRequire";
inline constexpr const char* levelCheckInternet = "levelCheckInternet";
inline constexpr const char* showAdsNative = "showadsNative";
inline constexpr const char* showBannerCollapAds = "showBannerCollapAds";
inline constexpr const char* showMRECAds = "showMrecAdS";
}  // namespace ConstRemoteConfig

class RemoteConfig : public Engine::Component {
 public:
  RemoteConfig();

  static inline Engine::Ref<RemoteConfig> instance;

  std::string platform;
  bool isloadDataComplete = false;
  Engine::Sdk::DependencyStatus dependencyStatus;

  // Cross-promotion sets itself up from the applied remote values; it puts its set-up here.
  static inline std::function<void(const std::string& platform)> crossPromotionSetUp;

  // The device's identifier for analytics: random, made once and kept in the data folder.
  static std::string DeviceUniqueIdentifier();

  template <class D>
  static void Describe(D& d) {
    d.Field("platform", &RemoteConfig::platform);
  }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnDependencies(Engine::Sdk::DependencyStatus status);
  void InitializeServices();
  void FetchDataAsync();
  void FetchComplete(const Engine::Sdk::FetchTask& task);
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const Engine::Sdk::MessagingMessage& message);

  int tokenListener_ = 0;
  int messageListener_ = 0;
};
