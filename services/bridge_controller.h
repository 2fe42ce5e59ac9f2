#pragma once
// The services facade: every advertisement, banner and analytics call of the game goes through
// it. It keeps the advertising settings in the preferences store (remote configuration overrides
// them), decides which interstitial may show, and runs the start routine with the hidden debug
// mode. One instance for the whole run.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "services/ads_event.h"
#include "services/analytics_manager.h"

class MaxManager;
namespace OstraMobileAds {
class AdmobController;
class CommunityController;
class FacebookController;
}

namespace Zelvane::Bridge {

class BridgeController : public Engine::Component {
 public:
  BridgeController();

  // The single facade of the run (null before it exists and after it is gone).
  static inline Engine::Ref<BridgeController> instance;

  bool _isDeviceTest = true;
  bool testGame = false;
  Engine::Ref<AnalyticsManager> analytics;
  Engine::Ref<OstraMobileAds::AdmobController> Admob;
  Engine::Ref<::MaxManager> AdsManager;
  Engine::Ref<OstraMobileAds::CommunityController> Communnity;
  Engine::Ref<OstraMobileAds::FacebookController> Facebook;
  bool isLoadGameSuccess = false;
  bool isCheckFirebase = false;
  bool IsBannerShowing = false;
  bool IsMRECsShowing = false;
  bool canShowBanner = true;
  bool resumeFromAds = false;
  float lastTimeShowBannerCollap = 0;
  float lastTimeShowAd = 0;
  float lastTimeShowAdIngame = 0;
  std::vector<std::string> urls;
  int countAdsIngame = 0;
  bool adsingame = false;
  bool startShowBanner = false;
  bool startShow = false;

  // ---- settings (each read from and written to the preferences store on every use) --------
  bool CanShowAOA() const;
  void SetCanShowAOA(bool v);
  int CountShowAOA() const;
  void SetCountShowAOA(int v);
  bool OpenAdsOnAwake() const;
  void SetOpenAdsOnAwake(bool v);
  float TimeShowAds() const;
  void SetTimeShowAds(float v);
  int LevelShowAds() const;
  void SetLevelShowAds(int v);
  int LevelCountShowAds() const;
  void SetLevelCountShowAds(int v);
  bool CanShowAdsIngame() const;
  void SetCanShowAdsIngame(bool v);
  float TimeShowAdsIngame() const;
  void SetTimeShowAdsIngame(float v);
  bool AllowShowMRECAds() const;
  void SetAllowShowMRECAds(bool v);
  int LevelCountShowAdsBanner() const;
  void SetLevelCountShowAdsBanner(int v);
  bool IsFreeContinue() const;
  void SetIsFreeContinue(bool v);
  int RewardedLevelPlayToday() const;
  void SetRewardedLevelPlayToday(int v);
  float TaichiThreshold() const;
  void SetTaichiThreshold(float v);
  std::string LastLogin() const;
  void SetLastLogin(const std::string& v);
  bool IsNotification() const;
  void SetIsNotification(bool v);
  float TimeRefreshNative() const;
  void SetTimeRefreshNative(float v);
  bool InternetRequire() const;
  void SetInternetRequire(bool v);
  int LevelCheckInternet() const;
  void SetLevelCheckInternet(int v);
  int LevelShowAdsBanner() const;
  void SetLevelShowAdsBanner(int v);
  bool CanShowNative() const;
  void SetCanShowNative(bool v);
  bool CanShowBannerCollap() const;
  void SetCanShowBannerCollap(bool v);
  bool CanShowMRECAds() const;
  void SetCanShowMRECAds(bool v);
  float TimeRefreshBannerCollap() const;
  void SetTimeRefreshBannerCollap(float v);

  // Reads the remote values under `platform` + key into the settings, in a fixed order. A value
  // that does not read stops it there (the ones before it stay applied); false then.
  bool GetData(const std::string& platform);
  // The host of `urls[index mod 5]`.
  std::string GetHostNameOrAddress(int index) const;
  // The device reports a way to the internet.
  bool HasInternet() const;

  // ---- advertising --------------------------------------------------------------------------
  // `onClosed` fires exactly once: after the advertisement closed or failed, or at once when none
  // is shown.
  void ShowInterstitial(const std::string& placement, std::function<void()> onClosed,
                        bool skipCheckCappingTime = false);
  bool IsRewardReady() const;
  // `onRewarded` fires only when the reward is granted; `onFailed` never does.
  void ShowRewarded(const std::string& placement, std::function<void()> onRewarded,
                    std::function<void()> onFailed = nullptr);
  void ShowBanner();
  void HideBanner();
  void ShowBannerCollapsible();
  void HideBannerCollapsible();
  void ShowMRECs();
  void HideMRECs(bool activeBanner = false);
  bool IsMRECsAdsReady() const;
  float GetBannerHeightInPixels() const { return 150; }
  bool IsShowingBanner() const { return IsBannerShowing; }

  bool CheckLevelShowAds(int level) const;
  bool CheckTimeShowInter();
  bool IsInterReady();
  bool CheckStatusShowInter() const;
  bool IsCheckLevelShowInter() const;
  bool CheckTimeShowBannerCollap();
  void ShowInterIdle();

  // Top-left corner of the medium rectangle in density-independent points: centred, resting on
  // the bottom banner (728 x 90 on a tablet, 320 x 50 on a phone).
  static Engine::Vector2 MRECPosition(float safeWidthPixels, float safeHeightPixels, float density, bool tablet);

  // ---- rating and links --------------------------------------------------------------------
  // The rating prompt's accept: `onRateRewarded` fires at once, before any review flow answers.
  void RateGame(std::function<void()> onRateRewarded = nullptr);
  // Opens the maker's video channel; `onSubcribedYoutube` fires first, whatever the player does.
  void SubcribeYoutube(std::function<void()> onSubcribedYoutube = nullptr);
  void ShareGame(std::function<void()> onShareRewarded = nullptr);
  void PublishHighScore(int score);
  void ShowLeaderBoard();
  void ShowFacebook(std::function<void()> onOpenFBRewarded = nullptr);
  void ShowInstagram(std::function<void()> onInstaRewarded = nullptr);
  void Moregames();
  void ShowWebsite();
  void InstallGame();
  // Whether the package has a launch intent on this device; false when the question fails.
  bool CheckAppInstallation(const std::string& bundleId) const;

  // ---- analytics ----------------------------------------------------------------------------
  void LogEvent(const std::string& eventName);
  void LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue);
  void LogEvent(const std::string& eventName, const AnalyticsParameters& parameters);
  void LogAdsEvent(AdsEvent eventType, const std::optional<std::string>& placement = std::nullopt,
                   const std::optional<std::string>& errorMsg = std::nullopt);
  void SetUserProperty(const std::string& name, const std::string& value);
  void SetPropertyRetendDay(const std::string& value);
  void SetPropertyDayPlayed(const std::string& value);
  void SetPropertyLevel(const std::string& value);
  void SetPropertyAppVersion();
  void SetPropertyCoinSpend(const std::string& value);
  void SetPropertyCoinEarn(const std::string& value);
  void LogLevelStartWithParameter(int level);
  void LogLevelCompleteWithParameter(int level);
  void LogLevelFailWithParameter(int level);
  void LogEarnCurrency(const std::string& typeCurrency, int amountEarn, const std::string& source);
  void LogSpendCurrency(const std::string& typeCurrency, int amountSpend, const std::string& itemName);
  void LogLevelStartWithParameter(const std::string& gamename, int level);
  void LogLevelCompleteWithParameter(const std::string& gamename, int level);
  void LogLevelFailWithParameter(const std::string& gamename, int level);
  // Events really go out (the SDK is ready and the analytics layer is wired).
  bool AnalyticsReady() const;

  // "0007", "0042", "1234", "10000".
  static std::string LevelInFourDigits(int level);
  // "_007", "_042", "_123".
  static std::string LevelInThreeDigits(int level);
  // The revenue threshold event: "ads_revenue_" and the threshold's invariant text with every "."
  // as "_" (0.02 gives "ads_revenue_0_02" on every device).
  static std::string RevenueThresholdEventName(float threshold);

  bool isDeviceTest() const { return _isDeviceTest; }
  void ChangeTestMode();

  template <class D>
  static void Describe(D& d) {
    d.Field("testGame", &BridgeController::testGame);
    d.Field("analytics", &BridgeController::analytics);
    d.Field("Admob", &BridgeController::Admob);
    d.Field("AdsManager", &BridgeController::AdsManager);
    d.Field("Communnity", &BridgeController::Communnity);
    d.Field("Facebook", &BridgeController::Facebook);
    d.Field("urls", &BridgeController::urls);
    d.Method("ShowBanner", &BridgeController::ShowBanner);
    d.Method("HideBanner", &BridgeController::HideBanner);
    d.Method("ShowBannerCollapsible", &BridgeController::ShowBannerCollapsible);
    d.Method("HideBannerCollapsible", &BridgeController::HideBannerCollapsible);
    d.Method("ShowMRECs", &BridgeController::ShowMRECs);
    d.Method("HideMRECs", &BridgeController::HideMRECs);
    d.Method("ChangeTestMode", &BridgeController::ChangeTestMode);
    d.Method("RateGame", &BridgeController::RateGameFromButton);
    d.Method("SubcribeYoutube", &BridgeController::SubcribeYoutubeFromButton);
  }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Buttons bound in content call these (no callback).
  void RateGameFromButton() { RateGame(); }
  void SubcribeYoutubeFromButton() { SubcribeYoutube(); }
  Engine::Routine StartRoutine();
  static float Now();
  bool warnedNoAnalytics_ = false;
  AnalyticsManager* Analytics();
};

}  // namespace Zelvane::Bridge
