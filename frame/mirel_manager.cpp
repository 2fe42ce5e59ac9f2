/*
 * Keeps the level and three settings switches in the preferences store with no cached copy, so a
 * change is seen by the next read from anywhere. The static accessors need no instance. The three
 * toggles are instance methods, and those for sound and music also tell the AudioController to
 * apply the new value.
 */
#include "frame/mirel_manager.h"

#include <algorithm>

#include "frame/mirel_audio_controller.h"
#include "platform/prefs/player_prefs.h"

namespace Mirel {

using Engine::PlayerPrefs;

Engine::Ref<Manager> Manager::instance_;

void Manager::Awake() {
  if (!instance_) instance_.Reset(this);
}

// Not clamped on reading: a value below 1 stored under this key by other code is returned as it
// is.
int Manager::Level() { return PlayerPrefs::GetInt("PlayerData.Level", 1); }
void Manager::SetLevel(int value) { PlayerPrefs::SetInt("PlayerData.Level", std::max(value, 1)); }
bool Manager::IsMuteSound() { return PlayerPrefs::GetInt("IsMuteSound", 0) != 0; }
void Manager::SetIsMuteSound(bool value) { PlayerPrefs::SetInt("IsMuteSound", value ? 1 : 0); }
bool Manager::IsMuteMusic() { return PlayerPrefs::GetInt("IsMuteMusic", 0) != 0; }
void Manager::SetIsMuteMusic(bool value) { PlayerPrefs::SetInt("IsMuteMusic", value ? 1 : 0); }
bool Manager::IsOffVibration() { return PlayerPrefs::GetInt("IsOffVibration", 0) != 0; }
void Manager::SetIsOffVibration(bool value) { PlayerPrefs::SetInt("IsOffVibration", value ? 1 : 0); }

bool Manager::SetSound() {
  SetIsMuteSound(!IsMuteSound());
  // Must follow the store write, because the controller reads the switch from there.
  if (AudioController* audio = AudioController::instance()) audio->SetMuteSounds();
  return IsMuteSound();
}

bool Manager::SetMusic() {
  SetIsMuteMusic(!IsMuteMusic());
  // True asks for the 0.2 s fade instead of a sudden cut.
  if (AudioController* audio = AudioController::instance()) audio->SetMuteMusic(true);
  return IsMuteMusic();
}

bool Manager::SetVibration() {
  // No object is notified here; the new value is only stored.
  SetIsOffVibration(!IsOffVibration());
  return IsOffVibration();
}

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::Manager, "Mirel.Manager")
