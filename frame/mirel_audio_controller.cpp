/*
 * Plays the older frame's music and effects through two audio sources, obeying mute switches kept
 * in the preferences store. Start applies both switches to the sources; after that SetMuteMusic
 * and SetMuteSounds re-read the store when called, so a new value must be stored first. Effects
 * pass through PlaySFX, mostly followed by a vibration, while music passes through PlayRandom,
 * which swaps the clip on the music source.
 */
#include "frame/mirel_audio_controller.h"

#include "frame/manager.h"
#include "frame/mirel_manager.h"
#include "frame/mirel_vibration.h"
#include "platform/prefs/player_prefs.h"
#include "platform/audio/audio_tween.h"

namespace Mirel {

using Engine::AudioSource;

Engine::Ref<AudioController> AudioController::instance_;

namespace {
// The current frame's player-data switches; the same keys read directly where there is no manager.
bool MuteMusicStored() {
  if (Scripts::Manager* m = Scripts::Manager::registered()) return m->IsMuteMusic();
  return Engine::PlayerPrefs::GetInt("IsMuteMusic", 0) != 0;
}
bool MuteSoundStored() {
  if (Scripts::Manager* m = Scripts::Manager::registered()) return m->IsMuteSound();
  return Engine::PlayerPrefs::GetInt("IsMuteSound", 0) != 0;
}
constexpr float kMusicVolume = 0.5f;
}  // namespace

void AudioController::Awake() {
  if (!instance_) instance_.Reset(this);
}

void AudioController::Start() {
  // Without smoothing, so muted music is silent at once instead of fading out at start-up.
  SetMuteMusic(false);
  SetMuteSounds();
}

void AudioController::SetMuteMusic(bool smooth) {
  // Updated before the source check, so the field follows the store even when no music source is
  // set.
  isMuteMusic = MuteMusicStored();
  AudioSource* music = musicSource.get();
  if (!music) return;
  if (smooth) {
    // Either object may be destroyed during the 0.2 s fade, so the completion holds references and
    // tests both.
    Engine::Ref<AudioController> self(this);
    Engine::Ref<AudioSource> source(music);
    Engine::DOFade(music, isMuteMusic ? 0.0f : kMusicVolume, 0.2f)
        .SetUpdate(true)
        .OnComplete([self, source] {
          // Mute is set after the fade, so the music is heard going down first. The field is read
          // at that moment, so a switch flipped during the fade ends in its latest state.
          if (self && source) source->mute = self->isMuteMusic;
        });
  } else {
    music->mute = isMuteMusic;
    music->volume = isMuteMusic ? 0.0f : kMusicVolume;
  }
}

void AudioController::SetMuteSounds() {
  if (soundSource) soundSource->mute = MuteSoundStored();
}

void AudioController::PlaySFX(const Clip& audioClip) {
  // Manager here is the one in this namespace, whose static getter works without an instance.
  if (Manager::IsMuteSound() || !audioClip || !soundSource) return;
  soundSource->PlayOneShot(audioClip);
}

void AudioController::PlaySoundButtonClick() {
  PlaySFX(buttonClick);
  // Runs even when PlaySFX returned early, so a muted or missing clip still vibrates.
  Vibration::Vibrate(int64_t{28});
}
void AudioController::PlaySoundToggleClick() {
  PlaySFX(toggleClick);
  Vibration::Vibrate(int64_t{28});
}
void AudioController::PlaySoundBoxClick() {
  PlaySFX(boxClick);
  Vibration::Vibrate(int64_t{28});
}
void AudioController::PlaySoundBoxClose() {
  PlaySFX(boxClose);
  Vibration::Vibrate(int64_t{28});
}
void AudioController::PlaySoundBoxHide() {
  PlaySFX(boxHide);
  Vibration::Vibrate(int64_t{28});
}
void AudioController::PlaySoundStuffPack() {
  PlaySFX(stuffPack);
  Vibration::Vibrate(int64_t{28});
}
void AudioController::PlaySoundBoxKnife() {
  PlaySFX(boxKnife);
  Vibration::Vibrate(int64_t{28});
}
void AudioController::PlaySoundSkocth() {
  PlaySFX(skotch);
  Vibration::Vibrate(int64_t{28});
}
void AudioController::PlaySoundRemoveFurniture() {
  PlaySFX(removeFurniture);
  Vibration::Vibrate(int64_t{28});
}
void AudioController::PlaySoundBoxFurniture() {
  PlaySFX(boxFurniture);
  Vibration::Vibrate(int64_t{28});
}
void AudioController::PlaySoundWin() { PlaySFX(win); }
void AudioController::PlaySoundLose() { PlaySFX(lose); }

void AudioController::PlayRandom(const std::vector<Clip>& list) {
  if (!musicSource || list.empty()) return;
  // Relies on the upper bound being excluded: three tracks give index 0, 1 or 2. The empty list
  // has already returned above.
  const Clip& track = list[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(list.size())))];
  // An empty slot in the list leaves the current track playing.
  if (!track) return;
  musicSource->clip = track;
  musicSource->Play();
}

void AudioController::PlayMenuMusic() { PlayRandom(menu); }
void AudioController::PlayInGameMusic() { PlayRandom(inGame); }

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::AudioController, "Mirel.AudioController")
