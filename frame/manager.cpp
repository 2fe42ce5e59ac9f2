/*
 * Keeps the player's stored progress and settings, offers rooms and swaps one room for another.
 * Numbers and switches go straight to PlayerPrefs at each read and write, while the rooms-done
 * flags are kept in memory and saved as one JSON text when the game loses the player or a broken
 * room is skipped. At start the flags are read before the level is repaired from them, and a
 * player at level 0 goes directly to the tutorial room. A room load runs as a coroutine behind the
 * loading screen.
 */
#include "frame/manager.h"

#include <algorithm>

#include "frame/audio_manager.h"
#include "frame/extension.h"
#include "frame/loading_screen.h"
#include "frame/main_background.h"
#include "platform/json/json_utility.h"
#include "platform/prefs/player_prefs.h"
#include "platform/tween/tween.h"
#include "room/camera_controller.h"
#include "room/room.h"
#include "screens/ui_controller.h"
#include "screens/ui_in_game.h"
#include "screens/ui_setting.h"
#include "services/bridge_controller.h"

namespace Scripts {

using Engine::PlayerPrefs;

namespace {
// These keys name data already stored on players' devices; a renamed key makes its value read as
// the default.
constexpr const char* kLevel = "PlayerData.Level";
constexpr const char* kTicket = "PlayerData.Ticket";
constexpr const char* kGold = "PlayerData.Gold";
constexpr const char* kGoldBefore = "PlayerData.GoldBeforeBuyNewRoom";
constexpr const char* kFirstGold = "PlayerData.FirstTimeGoldClaimed";
constexpr const char* kData = "PlayerData.Data";
constexpr const char* kMuteMusic = "IsMuteMusic";
constexpr const char* kMuteSound = "IsMuteSound";
constexpr const char* kOffVibration = "IsOffVibration";
}  // namespace

// ---- stored values --------------------------------------------------------------------------

int Manager::CurrentLevel() const { return PlayerPrefs::GetInt(kLevel, 0); }
void Manager::SetCurrentLevel(int value) { PlayerPrefs::SetInt(kLevel, std::max(value, 0)); }

int Manager::Ticket() const { return PlayerPrefs::GetInt(kTicket, 0); }
void Manager::SetTicket(int value) {
  // The calls below are given no number, so the new count has to be stored before they run.
  PlayerPrefs::SetInt(kTicket, std::max(value, 0));
  auto* hub = UI::UIController::instance();
  if (auto* hud = hub->UIInGame()) hud->CheckClean();
  hub->UpdateTicketCount();
}

int Manager::Gold() const { return PlayerPrefs::GetInt(kGold, 0); }
void Manager::SetGold(int value) {
  // The counter is told first, with the value as given, so it counts from the old gold.
  UI::UIController::instance()->UpdateGoldCount(value);
  PlayerPrefs::SetInt(kGold, std::max(value, 0));
}

int Manager::GoldBeforeBuyNewRoom() const { return PlayerPrefs::GetInt(kGoldBefore, 0); }
void Manager::SetGoldBeforeBuyNewRoom(int value) { PlayerPrefs::SetInt(kGoldBefore, std::max(value, 0)); }

bool Manager::FirstTimeGoldClaimed() const { return PlayerPrefs::GetInt(kFirstGold, 0) != 0; }
void Manager::SetFirstTimeGoldClaimed(bool value) { PlayerPrefs::SetInt(kFirstGold, value ? 1 : 0); }

bool Manager::IsMuteMusic() const { return PlayerPrefs::GetInt(kMuteMusic, 0) != 0; }
void Manager::SetIsMuteMusic(bool value) { PlayerPrefs::SetInt(kMuteMusic, value ? 1 : 0); }
bool Manager::IsMuteSound() const { return PlayerPrefs::GetInt(kMuteSound, 0) != 0; }
void Manager::SetIsMuteSound(bool value) { PlayerPrefs::SetInt(kMuteSound, value ? 1 : 0); }
bool Manager::IsOffVibration() const { return PlayerPrefs::GetInt(kOffVibration, 0) != 0; }
void Manager::SetIsOffVibration(bool value) { PlayerPrefs::SetInt(kOffVibration, value ? 1 : 0); }

// ---- lifecycle ------------------------------------------------------------------------------

void Manager::Awake() {
  KeepAlive(false);
  Singleton<Manager>::Awake();
  eventSystem.Reset();
  if (Engine::GameObject* es = Engine::GameObject::Find("EventSystem")) {
    // The component is found by its registered name. If there is none, the reference stays empty
    // and EnableEvenSystem does nothing.
    for (auto& c : es->components())
      if (c->TypeName() == "Engine.EventSystem") {
        eventSystem.Reset(c.get());
        break;
      }
  }
}

// With 100 gold now and 300 before the purchase, the player gets back to 300; with 500 now, the
// remembered amount rises to 500 instead.
void Manager::Start() {
  // A room paid for and left unfinished is refunded: both end at the larger value.
  if (Gold() < GoldBeforeBuyNewRoom()) SetGold(GoldBeforeBuyNewRoom());
  else if (GoldBeforeBuyNewRoom() < Gold()) SetGoldBeforeBuyNewRoom(Gold());

  // Must come before RepairStoredLevel, which counts the done flags filled in here.
  LoadData();
  RepairStoredLevel();
  // The resource is only a fallback for a price table that has not been set already.
  if (!levelPriceList) levelPriceList = Engine::Resources::Load<LevelPriceList>("Level/level_price2");
  if (!levelPriceList) Engine::Debug::LogError("Manager: the price table Level/level_price2 cannot be loaded");
  // The tutorial room is held apart in firstLevel and is not counted.
  maxLevel = static_cast<int>(levelList.levels.size());

  if (Zelvane::Bridge::BridgeController* bridge = Zelvane::Bridge::BridgeController::instance.get()) {
    bridge->isLoadGameSuccess = true;
    bridge->ShowBanner();
  }
  // Level 0 means the tutorial is not passed yet: the play button's handler is called from code
  // and the tutorial room loads without a choice of rooms.
  if (CurrentLevel() <= 0) {
    UI::UIController::instance()->OnTapToPlayButtonClick();
    LoadLevel(&firstLevel);
  }
}

void Manager::OnApplicationPause(bool paused) {
  // Mobile systems may end a paused app without a quit call, so the flags are saved here already.
  if (paused) SaveData(levels);
}

void Manager::OnApplicationFocus(bool focused) {
  if (!focused) SaveData(levels);
}

void Manager::OnApplicationQuit() {
  Singleton<Manager>::OnApplicationQuit();
  SaveData(levels);
}

// A level stored as another type, or below 0, reads as the tutorial again: the rooms-done list
// tells how far the player came (every room done is one level, the tutorial before them another).
void Manager::RepairStoredLevel() {
  // A new player has no key, and the default level 0 is already right.
  if (!PlayerPrefs::HasKey(kLevel)) return;
  // The default of -1 makes a value that does not read as a number fail the check below;
  // CurrentLevel, with its default of 0, would hide it.
  const int stored = PlayerPrefs::GetInt(kLevel, -1);
  if (stored >= 0) return;
  const auto done = std::count_if(levelList.levels.begin(), levelList.levels.end(), [](const Level& l) { return l.done; });
  // Four rooms done give level 5; none done gives 0, the tutorial.
  const int level = done > 0 ? static_cast<int>(done) + 1 : 0;
  Engine::Debug::LogError("The stored level does not read; it is taken from the rooms-done list: " +
                          std::to_string(level));
  SetCurrentLevel(level);
}

// ---- rooms-done list ------------------------------------------------------------------------

std::vector<Level>& Manager::LoadData() {
  // "0" stands for a list that was never saved, so the design flags stay as they are.
  std::string text = PlayerPrefs::GetString(kData, "0");
  if (text == "0") return levelList.levels;
  auto stored = Engine::JsonUtility::FromJson<LevelList>(text);
  if (!stored) {
    // Only SaveData writes this key; a damaged text loses the flags, not the game.
    Engine::Debug::LogError("The stored rooms-done list is damaged; the design flags stand.");
    return levelList.levels;
  }
  // Flags are matched by position and nothing else is taken from the stored text. With 10 stored
  // and 12 designed rooms, the last two keep their design flags; moving a room within the list
  // would hand it another room's flag.
  size_t n = std::min(stored->levels.size(), levelList.levels.size());
  for (size_t i = 0; i < n; ++i) levelList.levels[i].done = stored->levels[i].done;
  return levelList.levels;
}

void Manager::SaveData(const std::vector<Level>& dataList) {
  LevelList list;
  list.levels = dataList;
  PlayerPrefs::SetString(kData, Engine::JsonUtility::ToJson(list, true));
}

// The pointer leads into the list itself and holds only while the list is not resized. An index
// out of range gives null, which LoadLevel accepts.
Level* Manager::GetLevel(int index) {
  if (index < 0 || index >= static_cast<int>(levels.size())) return nullptr;
  return &levels[static_cast<size_t>(index)];
}

// ---- room offer -----------------------------------------------------------------------------

std::vector<Level*> Manager::RandomWithoutExit() {
  levelNonPlayed.clear();
  int level = CurrentLevel();
  // An index past the end gives null, which append drops, so a short list offers fewer rooms
  // instead of failing.
  auto at = [this](size_t i) { return i < levels.size() ? &levels[i] : nullptr; };
  auto append = [this](Level* l) {
    if (l) levelNonPlayed.push_back(l);
  };
  // Levels 1 and 2 get fixed offers in a fixed order, without a look at the done flags.
  if (level == 1) {
    append(at(0));
    append(at(1));
    append(at(2));
    return levelNonPlayed;
  }
  if (level == 2) {
    append(at(3));
    append(at(2));
    append(at(4));
    return levelNonPlayed;
  }
  for (auto& l : levels)
    if (!l.done) levelNonPlayed.push_back(&l);
  // Besides returning a short list whole, this guarantees that the draw below ends: it repeats
  // until it has three different rooms and would never finish with fewer.
  if (levelNonPlayed.size() <= 3) return levelNonPlayed;
  std::vector<Level*> picked;
  while (picked.size() < 3) {
    Level* draw = Utils::Extension::GetRandom(levelNonPlayed);
    if (std::find(picked.begin(), picked.end(), draw) == picked.end()) picked.push_back(draw);
  }
  return picked;
}

void Manager::ResetReward() {
  completePercent = 0;
  investment = 0;
  goldReward = 0;
}

void Manager::EnableEvenSystem(bool enable) {
  if (eventSystem && eventSystem->enabled() != enable) eventSystem->SetEnabled(enable);
}

// ---- settings toggles -----------------------------------------------------------------------

bool Manager::SetSound() {
  // Flips the stored switch and returns the new state, true for muted. It is stored first because
  // the audio manager is told without a value.
  bool muted = !IsMuteSound();
  SetIsMuteSound(muted);
  AudioManager::instance()->SetMuteSounds();
  return muted;
}

bool Manager::SetMusic() {
  bool muted = !IsMuteMusic();
  SetIsMuteMusic(muted);
  AudioManager::instance()->SetMuteMusic(true);
  return muted;
}

bool Manager::SetVibration() {
  bool off = !IsOffVibration();
  SetIsOffVibration(off);
  return off;
}

// ---- room loading ---------------------------------------------------------------------------

void Manager::LoadLevel(Level* level) {
  if (!level) return;
  currentRoom = level;
  // A load still under way would create its room beside this one: this load replaces it.
  if (loadRoutine_ && loadRoutine_->IsRunning()) StopCoroutine(loadRoutine_);
  // The coroutine keeps the level pointer across frames, so the level must stay in place until the
  // load ends.
  loadRoutine_ = StartCoroutine(LoadRoom(level));
}

Engine::Routine Manager::LoadRoom(Level* level) {
  if (loadingScreen) loadingScreen->Show();
  readyToPlay = false;
  AudioManager::instance()->StopInGameMusic();
  MainBackground::instance()->RandomColor();
  if (currentLevelObject) Engine::Destroy(currentLevelObject.get());
  // The other templates are let go before the new room is built, so they need not share memory
  // with it; the wanted one stays, which spares a reload when the same room is played again.
  UnloadRoomsBut(level);
  // Destruction completes at the end of the frame, so the wait keeps the old and new rooms from
  // existing side by side.
  co_await Engine::NextFrame{};

  Room* room = level->room.get();
  if (!room) {
    SkipBrokenRoom(level);
    co_return;
  }
  Engine::Transform* t = room->transform();
  currentLevelObject = Engine::Instantiate(room->gameObject(), t->position(), t->rotation());
  if (Zelvane::Bridge::BridgeController* bridge = Zelvane::Bridge::BridgeController::instance.get()) bridge->LogLevelStartWithParameter(CurrentLevel());
  // Keeps the loading screen up for at least a second while the new room settles.
  co_await Engine::Seconds{1};
  // The room left and the templates let go are long destroyed: the pictures only they used go too.
  Engine::Resources::UnloadUnusedAssets();

  // The camera is set up while the loading screen still covers the view.
  CameraController::instance()->Init();
  if (loadingScreen) loadingScreen->Hide();
  EnableEvenSystem(true);
  AudioManager::instance()->PlayInGameMusic();
  // This is the template's Room, not the copy just created; the sample appears half a second after
  // the screen lifts.
  Engine::Ref<Room> target(room);
  Engine::Tween::DelayedCall(0.5f, [target] {
    if (auto* hud = UI::UIController::instance()->UIInGame()) hud->ShowSample(target.get());
  });
}

// A room whose template does not build would hold the loading screen for good: it is logged,
// marked done so that it is not offered again (the tutorial counts as passed), and the player goes
// home, which gives back the gold paid for it.
void Manager::SkipBrokenRoom(Level* level) {
  const std::string& name = level->room.path();
  Engine::Debug::LogError("LoadLevel: the room template " + (name.empty() ? std::string("(none)") : name) +
                          " cannot be built; the room is skipped");
  // The tutorial is passed by level, not by flag. Left at level 0, the next start would load the
  // same broken room again.
  if (level == &firstLevel) {
    if (CurrentLevel() <= 0) SetCurrentLevel(1);
  } else {
    level->done = true;
    // Saved at once, so that the room stays skipped even if the game ends before the next pause.
    SaveData(levels);
  }
  if (loadingScreen) loadingScreen->Hide();
  EnableEvenSystem(true);
  if (auto* settings = UI::UIController::instance()->UISetting()) settings->GoHome();
}

// Rooms are compared by address, so keep must point at firstLevel or into levels; a pointer to a
// copy would match nothing and its template would be unloaded too.
void Manager::UnloadRoomsBut(const Level* keep) {
  auto unload = [keep](const Level& l) {
    if (&l != keep) l.room.Unload();
  };
  unload(firstLevel);
  for (const Level& l : levels) unload(l);
}

// The callback runs at once, behind the loading screen and before it lifts a second later, so it
// can change what lies underneath unseen.
void Manager::DestroyCurrentLevel(std::function<void()> callback) {
  if (loadingScreen) loadingScreen->Show();
  if (currentLevelObject) Engine::Destroy(currentLevelObject.get());
  if (callback) callback();
  // The delayed call holds the screen instead of this manager, so it does not need the manager to
  // be there a second later.
  Engine::Ref<LoadingScreen> screen = loadingScreen;
  Engine::Tween::DelayedCall(1.0f, [screen] {
    if (screen) screen->Hide();
  });
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::Manager, "_Scripts.Manager")
