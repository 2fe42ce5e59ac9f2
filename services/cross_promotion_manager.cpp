/*
 * Chooses which app and address each slot kind promotes and remembers the choice between runs.
 * Awake hangs SetUp on a remote-configuration hook; SetUp reads the switches, then per kind parses
 * the map, restores or creates the cursor, and starts the icon and banner downloads. SlotOf ties a
 * kind to its map, cursor and keys, so the three kinds share one code path. The static step
 * functions change only the cursor they are given, and Next writes the result to the preferences
 * store. A map has to be in place before its cursor is stepped.
 */
#include "services/cross_promotion_manager.h"

#include <nlohmann/json.hpp>

#include "frame/my_time.h"
#include "platform/json/json_utility.h"
#include "platform/prefs/player_prefs.h"
#include "platform/sdk/remote_config_sdk.h"
#include "services/remote_config.h"
#include "platform/json/json_limits.h"
#include "platform/web/web_request.h"

namespace Zelvane::CrossPromotion {

using Engine::PlayerPrefs;

// A second component destroys its own game object and returns before touching the hook, so the
// first one stays in charge.
void CrossPromotionManager::Awake() {
  if (instance && instance.get() != this) {
    Engine::Destroy(gameObject());
    return;
  }
  instance.Reset(this);
  Engine::DontDestroyOnLoad(gameObject());
  // The hook looks up the instance at each call instead of capturing this, so it does nothing once
  // the instance is gone.
  RemoteConfig::crossPromotionSetUp = [](const std::string& platform) {
    if (instance) instance->SetUp(platform);
  };
}

// Only the registered instance clears the hook. Without the check, a duplicate being destroyed
// would disconnect the one still in use.
void CrossPromotionManager::OnDestroy() {
  if (instance.get() != this) return;
  instance.Reset();
  RemoteConfig::crossPromotionSetUp = nullptr;
}

// ---- maps and cursors -----------------------------------------------------------------------

std::optional<CrossPromotionManager::CrossMap> CrossPromotionManager::ParseCrossMap(const std::string& text) {
  // Ordered: the apps take turns in the order the text lists them.
  nlohmann::ordered_json j = Engine::JsonLimits::Parse<nlohmann::ordered_json>(text);
  if (j.is_discarded() || !j.is_object() || j.empty()) return std::nullopt;
  CrossMap map;
  for (auto& [app, addresses] : j.items()) {
    // One malformed entry rejects the whole text, so a map is never half filled. An empty array is
    // accepted: that app then has an empty current address.
    if (!addresses.is_array()) return std::nullopt;
    std::vector<std::string> list;
    for (auto& a : addresses) {
      if (!a.is_string()) return std::nullopt;
      list.push_back(a.get<std::string>());
    }
    map.emplace_back(app, std::move(list));
  }
  return map;
}

// For a map of A with addresses x, y and B with address z, the cursor is A, x, both indexes 0,
// countContent 2 and countCross 2. An empty map gives a default cursor with zero counts.
CrossPromotionManager::CrossInfo CrossPromotionManager::NewCursor(const CrossMap& map) {
  CrossInfo info;
  if (map.empty()) return info;
  info.crossApp = map.front().first;
  const auto& list = map.front().second;
  info.contentUrl = list.empty() ? std::string() : list.front();
  info.countContent = static_cast<int>(list.size());
  info.countCross = static_cast<int>(map.size());
  return info;
}

namespace {

// The cursor's app is still where the cursor says it is, and its numbers (read from the store)
// are indexes and counts of that map.
bool Fits(const CrossPromotionManager::CrossMap& map, const CrossPromotionManager::CrossInfo& info) {
  // The sign is tested before the cast, as a negative index would become a huge size_t. This must
  // precede the lookup in the next statement.
  if (info.indexCross < 0 || static_cast<size_t>(info.indexCross) >= map.size()) return false;
  const auto& [app, list] = map[static_cast<size_t>(info.indexCross)];
  const auto count = [](int n, size_t most) { return n >= 0 && static_cast<size_t>(n) <= most; };
  // The content index may be at most the last position, or 0 for an app without addresses. The
  // counts may be smaller than the map's sizes but not larger, which keeps the stepping code
  // inside the lists.
  return app == info.crossApp && count(info.indexContent, list.empty() ? 0 : list.size() - 1) &&
         count(info.countContent, list.size()) && count(info.countCross, map.size());
}

// Wraps to the first app by the cursor's own countCross: with a count of 3, index 2 leads to 3 and
// so back to 0. With a single app it returns to that app's first address. countContent is
// refreshed for the new app, while countCross stays. Nothing is written before the range check has
// passed.
bool ToNextApp(const CrossPromotionManager::CrossMap& map, CrossPromotionManager::CrossInfo& info) {
  int next = info.indexCross + 1;
  if (next >= info.countCross) next = 0;
  if (static_cast<size_t>(next) >= map.size()) return false;
  const auto& [app, list] = map[static_cast<size_t>(next)];
  info.indexContent = 0;
  info.indexCross = next;
  info.crossApp = app;
  info.contentUrl = list.empty() ? std::string() : list.front();
  info.countContent = static_cast<int>(list.size());
  return true;
}

}  // namespace

// With A holding x, y and B holding z, successive days give x, y, z and then x again. The work is
// done on a copy that replaces the cursor only on success, so a false result leaves it untouched.
bool CrossPromotionManager::StepByDay(const CrossMap& map, CrossInfo& info) {
  if (!Fits(map, info)) return false;
  CrossInfo moved = info;
  // An app without addresses has countContent 0, so this test fails and the step goes straight to
  // the next app.
  if (moved.indexContent + 1 < moved.countContent) {
    const auto& list = map[static_cast<size_t>(moved.indexCross)].second;
    size_t next = static_cast<size_t>(moved.indexContent + 1);
    if (next >= list.size()) return false;
    moved.indexContent = static_cast<int>(next);
    moved.contentUrl = list[next];
  } else if (!ToNextApp(map, moved)) {
    return false;
  }
  info = moved;
  return true;
}

// Leaves the app at once, whatever addresses it has left: from A at x the next is B at z, and y is
// passed over.
bool CrossPromotionManager::StepByClick(const CrossMap& map, CrossInfo& info) {
  if (!Fits(map, info)) return false;
  CrossInfo moved = info;
  if (!ToNextApp(map, moved)) return false;
  info = moved;
  return true;
}

void CrossPromotionManager::Store(const char* key, const CrossInfo& info) {
  PlayerPrefs::SetString(key, Engine::JsonUtility::ToJson(info));
}

// A missing key and text that cannot be read give the same empty result, on which SetUpKind starts
// a new cursor. A partly filled info is dropped.
std::optional<CrossPromotionManager::CrossInfo> CrossPromotionManager::Load(const char* key) {
  if (!PlayerPrefs::HasKey(key)) return std::nullopt;
  CrossInfo info;
  if (!Engine::JsonUtility::FromJsonOverwrite(PlayerPrefs::GetString(key), info)) return std::nullopt;
  return info;
}

// The pointers refer to this component's own members, so writing through a Slot changes the public
// maps and cursors directly.
CrossPromotionManager::Slot CrossPromotionManager::SlotOf(Kind kind) {
  switch (kind) {
    case Kind::Icon: return {&CrossIcons, &CurrentCrossIconInfo, kIconKey, ConstRemoteConfig::iconUrls, "icon"};
    case Kind::Video: return {&CrossVideos, &CurrentCrossVideoInfo, kVideoKey, ConstRemoteConfig::videoUrls, "video"};
    case Kind::Banner:
      return {&CrossBanners, &CurrentCrossBannerInfo, kBannerKey, ConstRemoteConfig::bannerUrls, "banner"};
  }
  // Reached only for a value outside the enumerators; it falls back to the icon slot.
  return {&CrossIcons, &CurrentCrossIconInfo, kIconKey, ConstRemoteConfig::iconUrls, "icon"};
}

// A cursor that no longer fits is replaced by a new one, and that replacement counts as the step:
// the first app's first address becomes current. With an empty map neither the cursor nor the
// store changes.
void CrossPromotionManager::Next(Kind kind, bool byClick) {
  Slot s = SlotOf(kind);
  bool moved = byClick ? StepByClick(*s.map, *s.info) : StepByDay(*s.map, *s.info);
  if (!moved) {
    if (s.map->empty()) {
      Engine::Debug::LogWarning(std::string("Cross-promotion: no ") + s.label + " map to move the cursor along");
      return;
    }
    // The map changed under the stored cursor (its app left, or moved): start again at its first app.
    Engine::Debug::LogWarning(std::string("Cross-promotion: the stored ") + s.label +
                              " cursor no longer fits its map; it starts again at the first app");
    *s.info = NewCursor(*s.map);
  }
  Store(s.storeKey, *s.info);
}

void CrossPromotionManager::NextCrossIconByDay() { Next(Kind::Icon, false); }
void CrossPromotionManager::NextCrossVideoByDay() { Next(Kind::Video, false); }
void CrossPromotionManager::NextCrossBannerByDay() { Next(Kind::Banner, false); }
// The click variants change the cursor and its stored text only; the pictures come from the
// downloads that SetUp starts.
void CrossPromotionManager::NextCrossIconByClick() { Next(Kind::Icon, true); }
void CrossPromotionManager::NextCrossVideoByClick() { Next(Kind::Video, true); }
void CrossPromotionManager::NextCrossBannerByClick() { Next(Kind::Banner, true); }

// ---- set-up ---------------------------------------------------------------------------------

bool CrossPromotionManager::SetUpKind(const std::string& platform, Kind kind, bool newDay) {
  Slot s = SlotOf(kind);
  std::string key = platform + s.remoteKey;
  std::optional<CrossMap> map = ParseCrossMap(Engine::Sdk::RemoteConfigSdk::Get().GetValue(key).StringValue());
  // Returning here leaves the kind's earlier map, cursor and stored text as they were, and tells
  // SetUp to start no download.
  if (!map) {
    Engine::Debug::LogWarning("Cross-promotion: the remote value " + key +
                              " is not a map of apps to addresses; the " + s.label + " stays as it was");
    return false;
  }
  *s.map = std::move(*map);
  // The new map is already in place, because Next checks and steps the stored cursor against it.
  // Without a readable stored cursor, the new one is saved unstepped, even on a new day, so the
  // first address gets its turn.
  if (std::optional<CrossInfo> stored = Load(s.storeKey)) {
    *s.info = *stored;
    if (newDay) Next(kind, false);
  } else {
    *s.info = NewCursor(*s.map);
    Store(s.storeKey, *s.info);
  }
  return true;
}

void CrossPromotionManager::SetUp(const std::string& platform) {
  // Without a MyTime instance the day counts as not new, and stored cursors stay where they are.
  bool newDay = MyTime::instance && MyTime::instance->isFirstLoginNewDay;
  auto& sdk = Engine::Sdk::RemoteConfigSdk::Get();
  struct Switch {
    const char* key;
    bool* target;
  };
  const Switch switches[] = {
      {ConstRemoteConfig::enableCrossPromotion, &EnableCrossPromotion},
      {ConstRemoteConfig::menuShowIcon, &EnableIconOnMenu},
      {ConstRemoteConfig::endgameShowIcon, &EnableIconOnEndgame},
      {ConstRemoteConfig::startShowVideo, &EnableVideoOnStart},
      {ConstRemoteConfig::endgameShowVideo, &EnableVideoOnEndgame},
      {ConstRemoteConfig::settingShowBanner, &EnableBannerOnSetting},
      {ConstRemoteConfig::endgameShowBanner, &EnableBannerOnEndGame},
  };
  // Each switch is written as soon as it is read. The first value that is not a boolean ends the
  // set-up: switches before it have their new values, those after it keep the old ones, and no map
  // is read.
  for (const Switch& s : switches) {
    Engine::Sdk::ConfigValue v = sdk.GetValue(platform + s.key);
    std::optional<bool> b = v.BooleanValue();
    if (!b) {
      Engine::Debug::LogWarning("Remote value " + platform + s.key + " \"" + v.StringValue() +
                                "\" is not a boolean; cross-promotion is not set up further");
      return;
    }
    *s.target = *b;
  }

  // Captured by the download callbacks, which may run after this component is gone; they test it
  // before storing the picture.
  Engine::Ref<CrossPromotionManager> self(this);
  if (SetUpKind(platform, Kind::Icon, newDay)) {
    // Stops the previous download, so that an older picture arriving late cannot replace the newer
    // one. The address is read after SetUpKind, which may have moved the cursor. If it is empty,
    // LoadTexture ends without calling back and appIcon stays as it is.
    if (coroutineIcon) StopCoroutine(coroutineIcon);
    coroutineIcon = GetImage(CurrentCrossIconInfo.contentUrl, [self](std::shared_ptr<Engine::Texture2D> t) {
      if (self) self->appIcon = std::move(t);
    });
  }
  // The result is not needed, as no video is fetched during set-up; GetVideo does that when asked.
  SetUpKind(platform, Kind::Video, newDay);
  if (SetUpKind(platform, Kind::Banner, newDay)) {
    if (coroutineBanner) StopCoroutine(coroutineBanner);
    coroutineBanner = GetImage(CurrentCrossBannerInfo.contentUrl, [self](std::shared_ptr<Engine::Texture2D> t) {
      if (self) self->appBanner = std::move(t);
    });
  }
}

// ---- queries and downloads ------------------------------------------------------------------

std::string CrossPromotionManager::GetCurrentUrlStoreCrossAppByVideo() const {
  // The app's name comes from the remote configuration: it may not add parts to the address.
  return storeWebHost + "/store/apps/details?id=" + Engine::Web::EscapeQueryValue(CurrentCrossVideoInfo.crossApp);
}

// Any index outside the list, negative ones included, gives no value instead of reading past the
// end.
std::optional<std::string> CrossPromotionManager::GetKey(const std::vector<std::string>& keys, int index) {
  if (index >= 0 && static_cast<size_t>(index) < keys.size()) return keys[static_cast<size_t>(index)];
  return std::nullopt;
}

// Returns the handle so that SetUp can stop this download when a later one replaces it.
Engine::RoutineHandle CrossPromotionManager::GetImage(const std::string& url, Downloads::TextureCallback callback) {
  return StartCoroutine(loadTexture2DFileFromURL(url, std::move(callback)));
}

void CrossPromotionManager::GetText(const std::string& url, Downloads::TextCallback callback) {
  StartCoroutine(loadStringFileFromURL(url, std::move(callback)));
}

// Passes this component as the owner, on which the download routine is started if there is no
// local copy.
void CrossPromotionManager::GetVideo(const std::string& url, Downloads::TextCallback callback) {
  Downloads::GetVideo(this, url, std::move(callback));
}

bool CrossPromotionManager::CheckAppInstallation(const std::string& bundleId) const {
  return Downloads::CheckAppInstallation(bundleId);
}

// Not a coroutine itself: it passes on the routine made by the shared loader, for StartCoroutine
// or a co_await to run. The three loaders below work the same way.
Engine::Routine CrossPromotionManager::loadTexture2DFileFromURL(std::string url, Downloads::TextureCallback callback) {
  return Downloads::LoadTexture(std::move(url), std::move(callback));
}

Engine::Routine CrossPromotionManager::loadStringFileFromURL(std::string url, Downloads::TextCallback callback) {
  return Downloads::LoadString(std::move(url), std::move(callback));
}

Engine::Routine CrossPromotionManager::loadArrayByteFileFromURL(std::string url, Downloads::BytesCallback callback) {
  return Downloads::LoadBytes(std::move(url), std::move(callback));
}

Engine::Routine CrossPromotionManager::loadFileFromURL(std::string url, Downloads::RequestCallback callback) {
  return Downloads::LoadFile(std::move(url), std::move(callback));
}

}  // namespace Zelvane::CrossPromotion

ENGINE_REGISTER_COMPONENT(Zelvane::CrossPromotion::CrossPromotionManager, "Zelvane.CrossPromotion.CrossPromotionManager")
