#pragma once
// Cross-promotion of the maker's other apps in three kinds of slot: icon, video and banner.
// Remote configuration gives, per kind, the apps (store ids, in order) with their content
// addresses, and seven switches. Each kind keeps a cursor in the preferences store: the current
// app and address. The first launch of a new calendar day moves each cursor on by one address,
// and to the next app when the current app's addresses are used up. The current icon and banner
// pictures are downloaded once per set-up. One instance for the whole run.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"
#include "services/cross_promotion_downloads.h"

namespace Zelvane::CrossPromotion {

class CrossPromotionManager : public Engine::Component {
 public:
  // Which app and which of its addresses is current.
  struct CrossInfo {
    std::string crossApp;
    int indexContent = 0;
    int indexCross = 0;
    std::string contentUrl;
    // Apps in the map when the cursor was made: the rotation wraps by it.
    int countCross = 0;
    int countContent = 0;

    bool operator==(const CrossInfo&) const = default;

    template <class D>
    static void Describe(D& d) {
      d.Field("crossApp", &CrossInfo::crossApp);
      d.Field("indexContent", &CrossInfo::indexContent);
      d.Field("indexCross", &CrossInfo::indexCross);
      d.Field("contentUrl", &CrossInfo::contentUrl);
      d.Field("countCross", &CrossInfo::countCross);
      d.Field("countContent", &CrossInfo::countContent);
    }
  };

  // App store ids with their addresses, in the order of the remote text.
  using CrossMap = std::vector<std::pair<std::string, std::vector<std::string>>>;

  static inline Engine::Ref<CrossPromotionManager> instance;

  std::shared_ptr<Engine::Texture2D> appIcon;
  std::shared_ptr<Engine::Texture2D> appBanner;
  Engine::RoutineHandle coroutineIcon;
  Engine::RoutineHandle coroutineBanner;

  // The switches: in memory only, off until the set-up has run.
  bool EnableCrossPromotion = false;
  bool EnableVideoOnStart = false;
  bool EnableVideoOnEndgame = false;
  bool EnableIconOnMenu = false;
  bool EnableIconOnEndgame = false;
  bool EnableBannerOnSetting = false;
  bool EnableBannerOnEndGame = false;

  CrossMap CrossIcons;
  CrossInfo CurrentCrossIconInfo;
  CrossMap CrossVideos;
  CrossInfo CurrentCrossVideoInfo;
  CrossMap CrossBanners;
  CrossInfo CurrentCrossBannerInfo;

  // The store's web host of an app's listing page.
  std::string storeWebHost = "https://play.google.com";

  // Reads the switches and maps under `platform` + key and moves the cursors on a new day.
  void SetUp(const std::string& platform);

  std::string GetIconURL() const { return CurrentCrossIconInfo.contentUrl; }
  std::string GetVideoURL() const { return CurrentCrossVideoInfo.contentUrl; }
  std::string GetBannerURL() const { return CurrentCrossBannerInfo.contentUrl; }
  std::string GetCurrentCrossAppByIcon() const { return CurrentCrossIconInfo.crossApp; }
  std::string GetCurrentCrossAppByVideo() const { return CurrentCrossVideoInfo.crossApp; }
  std::string GetCurrentCrossAppByBanner() const { return CurrentCrossBannerInfo.crossApp; }
  // The store listing of the current video's app.
  std::string GetCurrentUrlStoreCrossAppByVideo() const;

  void NextCrossIconByDay();
  void NextCrossVideoByDay();
  void NextCrossBannerByDay();
  void NextCrossIconByClick();
  void NextCrossVideoByClick();
  void NextCrossBannerByClick();

  static std::optional<std::string> GetKey(const std::vector<std::string>& keys, int index);

  Engine::RoutineHandle GetImage(const std::string& url, Downloads::TextureCallback callback);
  void GetText(const std::string& url, Downloads::TextCallback callback);
  void GetVideo(const std::string& url, Downloads::TextCallback callback);
  bool CheckAppInstallation(const std::string& bundleId) const;

  Engine::Routine loadTexture2DFileFromURL(std::string url, Downloads::TextureCallback callback);
  Engine::Routine loadStringFileFromURL(std::string url, Downloads::TextCallback callback);
  Engine::Routine loadArrayByteFileFromURL(std::string url, Downloads::BytesCallback callback);
  Engine::Routine loadFileFromURL(std::string url, Downloads::RequestCallback callback);

  // The remote text of a map; none when it is not an object of apps to arrays of address texts,
  // or holds no app.
  static std::optional<CrossMap> ParseCrossMap(const std::string& text);
  // A cursor at the map's first app and first address.
  static CrossInfo NewCursor(const CrossMap& map);
  // One step by day; false when the cursor no longer fits the map (it is then unchanged).
  static bool StepByDay(const CrossMap& map, CrossInfo& info);
  // To the first address of the next app; false when the cursor no longer fits the map.
  static bool StepByClick(const CrossMap& map, CrossInfo& info);

  static constexpr const char* kIconKey = "CrossIconInfo";
  static constexpr const char* kVideoKey = "CrossVideoInfo";
  static constexpr const char* kBannerKey = "CrossBannerInfo";

  template <class D>
  static void Describe(D& d) {
    d.Field("storeWebHost", &CrossPromotionManager::storeWebHost);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  enum class Kind { Icon, Video, Banner };
  struct Slot {
    CrossMap* map;
    CrossInfo* info;
    const char* storeKey;
    const char* remoteKey;
    const char* label;
  };
  Slot SlotOf(Kind kind);
  // Sets one kind up; false when its map is unusable (the kind is then skipped).
  bool SetUpKind(const std::string& platform, Kind kind, bool newDay);
  void Next(Kind kind, bool byClick);
  static void Store(const char* key, const CrossInfo& info);
  static std::optional<CrossInfo> Load(const char* key);
};

}  // namespace Zelvane::CrossPromotion
