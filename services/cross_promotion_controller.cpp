/*
 * Keeps the cross-promotion settings and picks the promoted video, moving to the next one when the
 * day changes. SetUrl stores the placement flags in the preferences, splits the video and package
 * lists and starts the two image downloads, whose textures arrive later. GetVideoURL then compares
 * today's day number with the stored one, advances the stored index if they differ, and returns
 * that entry together with its app identifiers. SetUrl has to come first, since an empty list
 * makes GetVideoURL return videoURL as it stands. The download methods pass their work on to
 * Downloads.
 */
#include "services/cross_promotion_controller.h"

#include <charconv>

#include "frame/clock_date_time.h"
#include "platform/prefs/player_prefs.h"

namespace Zelvane::CrossPromotion {

using Engine::PlayerPrefs;

namespace {

// Splits at every dash, so an entry cannot contain one itself. "a-b" gives "a" and "b", "a--b" has
// an empty part in the middle, and an empty text gives one empty part.
std::vector<std::string> SplitDash(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t dash = text.find('-', start);
    // For the last part dash is npos, and the oversized length makes substr take the rest of the
    // text.
    parts.push_back(text.substr(start, dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  return parts;
}

// Only a stored 1 counts as true; a missing key or any other number reads as false.
bool StoredFlag(const char* key) { return PlayerPrefs::GetInt(key, 0) == 1; }
void StoreFlag(const char* key, bool v) { PlayerPrefs::SetInt(key, v ? 1 : 0); }

}  // namespace

void CrossPromotionController::Awake() {
  // A second instance takes its whole game object with it, and the first stays registered.
  if (instance && instance.get() != this) {
    Engine::Destroy(gameObject());
    return;
  }
  instance.Reset(this);
  Engine::DontDestroyOnLoad(gameObject());
}

void CrossPromotionController::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

// Day of the year counted from 1. On 1 February, 31 whole days have passed since New Year, so the
// result is 32; on 1 January it is 1.
int CrossPromotionController::day() const {
  Engine::DateTime today = Engine::DeviceClock::Get().Now().Date();
  Engine::DateTime newYear = Engine::DateTime::At(today.Year(), 1, 1);
  return static_cast<int>((today.Ticks() - newYear.Ticks()) / Engine::TimeSpan::TicksPerDay) + 1;
}

int CrossPromotionController::lastCheck() const {
  // With nothing stored the answer is today, which means no rotation is due.
  if (!PlayerPrefs::HasKey("last_check_cross")) return day();
  std::string text = PlayerPrefs::GetString("last_check_cross");
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "45x" stops before its end and is refused, as is an empty
  // text. The 0 returned then matches no day, because day() starts at 1.
  if (ec != std::errc() || end != text.data() + text.size()) {
    // A damaged value counts as a rotation long ago, so today's rotation happens.
    Engine::Debug::LogWarning("last_check_cross \"" + text + "\" is not a whole number");
    return 0;
  }
  return value;
}

void CrossPromotionController::SetLastCheck(int value) { PlayerPrefs::SetString("last_check_cross", std::to_string(value)); }

int CrossPromotionController::indexVideoOnList() const { return PlayerPrefs::GetInt("indexVideoOnList", 0); }
void CrossPromotionController::SetIndexVideoOnList(int value) { PlayerPrefs::SetInt("indexVideoOnList", value); }

bool CrossPromotionController::EnableVideoOnStart() const { return StoredFlag("EnableVideoOnStart"); }
void CrossPromotionController::SetEnableVideoOnStart(bool v) { StoreFlag("EnableVideoOnStart", v); }
bool CrossPromotionController::EnableVideoOnEndgame() const { return StoredFlag("EnableVideoOnEndgame"); }
void CrossPromotionController::SetEnableVideoOnEndgame(bool v) { StoreFlag("EnableVideoOnEndgame", v); }
bool CrossPromotionController::EnableIconOnMenu() const { return StoredFlag("EnableIconOnMenu"); }
void CrossPromotionController::SetEnableIconOnMenu(bool v) { StoreFlag("EnableIconOnMenu", v); }
bool CrossPromotionController::EnableIconOnEndgame() const { return StoredFlag("EnableIconOnEndgame"); }
void CrossPromotionController::SetEnableIconOnEndgame(bool v) { StoreFlag("EnableIconOnEndgame", v); }
bool CrossPromotionController::EnableBannerOnSetting() const { return StoredFlag("EnableBannerOnSetting"); }
void CrossPromotionController::SetEnableBannerOnSetting(bool v) { StoreFlag("EnableBannerOnSetting", v); }
bool CrossPromotionController::EnableBannerOnEndGame() const { return StoredFlag("EnableBannerOnEndGame"); }
void CrossPromotionController::SetEnableBannerOnEndGame(bool v) { StoreFlag("EnableBannerOnEndGame", v); }

void CrossPromotionController::SetUrl(const std::string& icon, const std::string& banner, const std::string& videoList,
                                      const std::string& androidList, const std::string& /*iosList*/, int startVideo,
                                      int endVideo, int menuIcon, int endIcon, int settingBanner, int endgameBanner,
                                      int enable) {
  // Only an argument of exactly 1 turns a placement on. These six flags go to the preferences and
  // last beyond this run, while EnableCrossPromotion below is a plain member.
  SetEnableVideoOnStart(startVideo == 1);
  SetEnableVideoOnEndgame(endVideo == 1);
  SetEnableIconOnMenu(menuIcon == 1);
  SetEnableIconOnEndgame(endIcon == 1);
  SetEnableBannerOnSetting(settingBanner == 1);
  SetEnableBannerOnEndGame(endgameBanner == 1);
  EnableCrossPromotion = enable == 1;
  iconURL = icon;
  bannerURL = banner;
  // The test for an empty text matters because SplitDash would return one empty entry, and the
  // list would then no longer count as empty.
  if (!videoList.empty())
    for (auto& v : SplitDash(videoList)) videoURLList.push_back(v);
  if (!androidList.empty())
    for (auto& p : SplitDash(androidList)) AndroidAppPackageList.push_back(p);
  // The downloads may finish after this object is gone, so each callback tests the reference
  // before storing its texture.
  Engine::Ref<CrossPromotionController> self(this);
  GetImage(iconURL, [self](std::shared_ptr<Engine::Texture2D> t) {
    if (self) self->appIcon = std::move(t);
  });
  GetImage(bannerURL, [self](std::shared_ptr<Engine::Texture2D> t) {
    if (self) self->appBanner = std::move(t);
  });
}

std::string CrossPromotionController::GetVideoURL() {
  if (videoURLList.empty()) return videoURL;
  int today = day();
  // Nothing stored reads as today; without writing it down, no later day would ever differ.
  if (!PlayerPrefs::HasKey("last_check_cross")) SetLastCheck(today);
  // Compared for difference, not for a later day, so the turn of the year works: a stored 365
  // against today's 1 still rotates. However many days were missed, the index moves by one.
  if (today != lastCheck()) {
    SetLastCheck(today);
    SetIndexVideoOnList();
  }
  int index = indexVideoOnList();
  // A stored index past the list (the list is shorter this run) starts the list again.
  if (index < 0 || static_cast<size_t>(index) >= videoURLList.size()) {
    index = 0;
    SetIndexVideoOnList(0);
  }
  // The correction above guarantees an index from 0 to size - 1, so the cast keeps its value and
  // the access stays inside the list.
  auto i = static_cast<size_t>(index);
  videoURL = videoURLList[i];
  // A package list shorter than the video list leaves the video without a package.
  if (!AndroidAppPackageList.empty()) AndroidAppPackage = i < AndroidAppPackageList.size() ? AndroidAppPackageList[i] : "";
  // An empty list leaves the identifier as it was, while a list that is merely too short clears
  // it. With two entries and index 2 the result is an empty text.
  if (!IOSAppIdList.empty()) IOSAppID = i < IOSAppIdList.size() ? IOSAppIdList[i] : "";
  return videoURL;
}

// Moves the stored index one step and wraps at the end. With three videos, 0 becomes 1, 1 becomes
// 2 and 2 becomes 0; a stored 5 or -1 also becomes 0.
void CrossPromotionController::SetIndexVideoOnList() {
  const int stored = indexVideoOnList();
  // A stored index outside the list (an edited store) starts it again.
  int next = stored < 0 || static_cast<size_t>(stored) >= videoURLList.size() ? 0 : stored + 1;
  if (next >= static_cast<int>(videoURLList.size())) next = 0;
  SetIndexVideoOnList(next);
}

void CrossPromotionController::GetImage(const std::string& url, Downloads::TextureCallback callback) {
  StartCoroutine(loadTexture2DFileFromURL(url, std::move(callback)));
}

void CrossPromotionController::GetText(const std::string& url, Downloads::TextCallback callback) {
  StartCoroutine(loadStringFileFromURL(url, std::move(callback)));
}

// Unlike GetImage and GetText, this starts no coroutine here but hands the component itself to
// Downloads.
void CrossPromotionController::GetVideo(const std::string& url, Downloads::TextCallback callback) {
  Downloads::GetVideo(this, url, std::move(callback));
}

bool CrossPromotionController::CheckAppInstallation(const std::string& bundleId) const {
  return Downloads::CheckAppInstallation(bundleId);
}

// Not a coroutine itself: it returns the routine made by Downloads, and nothing is started on this
// component until a caller such as GetImage passes it to StartCoroutine.
Engine::Routine CrossPromotionController::loadTexture2DFileFromURL(std::string url, Downloads::TextureCallback callback) {
  return Downloads::LoadTexture(std::move(url), std::move(callback));
}

Engine::Routine CrossPromotionController::loadStringFileFromURL(std::string url, Downloads::TextCallback callback) {
  return Downloads::LoadString(std::move(url), std::move(callback));
}

Engine::Routine CrossPromotionController::loadArrayByteFileFromURL(std::string url, Downloads::BytesCallback callback) {
  return Downloads::LoadBytes(std::move(url), std::move(callback));
}

Engine::Routine CrossPromotionController::loadFileFromURL(std::string url, Downloads::RequestCallback callback) {
  return Downloads::LoadFile(std::move(url), std::move(callback));
}

}  // namespace Zelvane::CrossPromotion

ENGINE_REGISTER_COMPONENT(Zelvane::CrossPromotion::CrossPromotionController, "Zelvane.CrossPromotion.CrossPromotionController")
