#pragma once
// The publisher kit's earlier cross-promotion: set up with plain texts (one icon address, one
// banner address, a "-"-separated list of videos with a parallel list of Android packages) and
// six switches kept in the preferences store; the video list turns once per day of the year.
// Nothing in the game creates it.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"
#include "services/cross_promotion_downloads.h"

namespace Zelvane::CrossPromotion {

class CrossPromotionController : public Engine::Component {
 public:
  static inline Engine::Ref<CrossPromotionController> instance;

  std::string iconURL;
  std::string bannerURL;
  std::string videoURL;
  std::vector<std::string> videoURLList;
  std::vector<std::string> AndroidAppPackageList;
  // Nothing fills it.
  std::vector<std::string> IOSAppIdList;
  std::string AndroidAppPackage;
  std::string IOSAppID;
  std::shared_ptr<Engine::Texture2D> appIcon;
  std::shared_ptr<Engine::Texture2D> appBanner;
  bool EnableCrossPromotion = false;
  int isReadyVideo = 0;

  // Day of the year of the device's local date (1 to 366).
  int day() const;
  // The day of the last rotation; today when none is stored.
  int lastCheck() const;
  void SetLastCheck(int value);
  int indexVideoOnList() const;
  void SetIndexVideoOnList(int value);

  bool EnableVideoOnStart() const;
  void SetEnableVideoOnStart(bool v);
  bool EnableVideoOnEndgame() const;
  void SetEnableVideoOnEndgame(bool v);
  bool EnableIconOnMenu() const;
  void SetEnableIconOnMenu(bool v);
  bool EnableIconOnEndgame() const;
  void SetEnableIconOnEndgame(bool v);
  bool EnableBannerOnSetting() const;
  void SetEnableBannerOnSetting(bool v);
  bool EnableBannerOnEndGame() const;
  void SetEnableBannerOnEndGame(bool v);

  void SetUrl(const std::string& icon, const std::string& banner, const std::string& videoList,
              const std::string& androidList, const std::string& iosList, int startVideo, int endVideo, int menuIcon,
              int endIcon, int settingBanner, int endgameBanner, int enable);
  // The current video, turning the list on the first call of a new day.
  std::string GetVideoURL();
  void SetIndexVideoOnList();

  void GetImage(const std::string& url, Downloads::TextureCallback callback);
  void GetText(const std::string& url, Downloads::TextCallback callback);
  void GetVideo(const std::string& url, Downloads::TextCallback callback);
  bool CheckAppInstallation(const std::string& bundleId) const;
  Engine::Routine loadTexture2DFileFromURL(std::string url, Downloads::TextureCallback callback);
  Engine::Routine loadStringFileFromURL(std::string url, Downloads::TextCallback callback);
  Engine::Routine loadArrayByteFileFromURL(std::string url, Downloads::BytesCallback callback);
  Engine::Routine loadFileFromURL(std::string url, Downloads::RequestCallback callback);

  template <class D>
  static void Describe(D&) {}

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Zelvane::CrossPromotion
