/*
 * Plays effects and music through two audio sources and keeps both in line with the stored mute
 * switches. The named effects all pass through PlaySfx, which reads the sound switch on each call
 * and drops the effect when it is set. The playlist methods pass through PlayRandom, which looks
 * at no switch: music is silenced by the mute flag and volume that SetMuteMusic puts on its
 * source. Start applies both switches once; after a later change SetMuteMusic or SetMuteSounds has
 * to be called for the sources to follow.
 */
#include "frame/audio_manager.h"

#include "frame/manager.h"
#include "frame/mirel_vibration.h"
#include "platform/prefs/player_prefs.h"
#include "platform/audio/audio_tween.h"

namespace Scripts {

using Engine::AudioSource;

namespace {
// The player-data manager's stored switches, read at every use. Where no manager is registered
// the same keys are read directly, so that reading never creates one.
bool MuteMusicStored() {
  // A key that was never stored reads as 0, which means not muted.
  if (Manager* m = Manager::registered()) return m->IsMuteMusic();
  return Engine::PlayerPrefs::GetInt("IsMuteMusic", 0) != 0;
}
bool MuteSoundStored() {
  if (Manager* m = Manager::registered()) return m->IsMuteSound();
  return Engine::PlayerPrefs::GetInt("IsMuteSound", 0) != 0;
}
}  // namespace

void AudioManager::Awake() {
  // Comes first so that the setting is in place when the base Awake runs.
  KeepAlive(false);
  Singleton<AudioManager>::Awake();
}

void AudioManager::Start() {
  SetMuteMusic(false);
  SetMuteSounds();
}

void AudioManager::SetMuteMusic(bool smooth) {
  // Refreshed before the source is tested, so the field is right even with no music source.
  isMuteMusic = MuteMusicStored();
  AudioSource* music = musicSource.get();
  if (!music) return;
  if (smooth) {
    // The volume moves first; the mute switch follows when the fade ends, with the state of then.
    Engine::Ref<AudioManager> self(this);
    // The callback runs 0.2 s later, when either object may be gone, so it holds references it can
    // test.
    Engine::Ref<AudioSource> source(music);
    Engine::DOFade(music, isMuteMusic ? 0.0f : 1.0f, 0.2f)
        .SetUpdate(true)
        .OnComplete([self, source] {
          if (self && source) source->mute = self->isMuteMusic;
        });
  } else {
    // Volume is set along with mute so that a later fade starts from the matching end: unmuting
    // rises from 0, muting falls from 1.
    music->mute = isMuteMusic;
    music->volume = isMuteMusic ? 0.0f : 1.0f;
  }
}

void AudioManager::SetMuteSounds() {
  if (soundSource) soundSource->mute = MuteSoundStored();
}

void AudioManager::PlaySfx(const Clip& audioClip, bool repeat) {
  // Reading the switch here lets a new setting count for the next effect even before SetMuteSounds
  // is called.
  if (MuteSoundStored() || !audioClip) return;
  AudioSource* source = soundSource.get();
  if (!source) return;
  if (repeat) {
    source->loop = true;
    source->clip = audioClip;
    source->Play();
  } else {
    // The source is shared, so this also takes the loop off a repeating effect that is still
    // playing on it.
    source->loop = false;
    source->PlayOneShot(audioClip);
  }
}

void AudioManager::PlaySoundButtonClick() {
  PlaySfx(buttonClick, false);
  // Called even when PlaySfx returned early for a muted switch or an empty clip.
  Mirel::Vibration::Vibrate(int64_t{28});
}
void AudioManager::PlaySoundToggleClick() {
  PlaySfx(toggleClick, false);
  Mirel::Vibration::Vibrate(int64_t{28});
}
void AudioManager::PlaySoundBoxClick() { PlaySfx(boxClick, false); }
void AudioManager::PlaySoundBoxClose() { PlaySfx(boxClose, false); }
void AudioManager::PlaySoundBoxHide() { PlaySfx(boxHide, false); }
void AudioManager::PlaySoundBoxKnife() { PlaySfx(boxKnife, false); }
void AudioManager::PlaySoundBoxPlank() { PlaySfx(boxPlank, false); }
void AudioManager::PlaySoundSkocth() { PlaySfx(skotch, false); }
void AudioManager::PlaySoundRemoveFurniture() {
  PlaySfx(removeFurniture, false);
  Mirel::Vibration::Vibrate(int64_t{28});
}
void AudioManager::PlaySoundNewFurniture() { PlaySfx(newFurniture, false); }
void AudioManager::PlaySoundBoxFurniture() { PlaySfx(boxFurniture, false); }
void AudioManager::PlaySoundGiftFillerAppear() { PlaySfx(giftFillerAppear, false); }
void AudioManager::PlaySoundGiftFillerFill() { PlaySfx(giftFillerFill, false); }
void AudioManager::PlaySoundGiftFillerGone() { PlaySfx(giftFillerGone, false); }
void AudioManager::PlaySoundStuffPack() { PlaySfx(stuffPack, false); }
void AudioManager::PlaySoundCoin() { PlaySfx(coin, false); }
void AudioManager::PlaySoundCoin2() { PlaySfx(coin2, false); }
void AudioManager::PlaySoundCoin3() { PlaySfx(coin3, false); }
void AudioManager::PlayCashRegister() { PlaySfx(cashRegister, false); }
// Repeats until StopSound is called or a non-repeating effect clears the loop flag.
void AudioManager::PlayDisplayDigits() { PlaySfx(displayDigits, true); }
void AudioManager::PlaySoundKeyPress() { PlaySfx(keyPress, true); }
void AudioManager::PlaySoundPop() { PlaySfx(pop, false); }
void AudioManager::PlaySoundMessage() { PlaySfx(message, false); }
void AudioManager::PlaySoundReceive() { PlaySfx(receive, false); }
void AudioManager::PlaySoundSend() { PlaySfx(send, false); }
void AudioManager::PlaySoundStar1() { PlaySfx(star1, false); }
void AudioManager::PlaySoundStar2() { PlaySfx(star2, false); }
void AudioManager::PlaySoundStar3() { PlaySfx(star3, false); }
void AudioManager::PlaySoundRubberStamp() { PlaySfx(rubberStamp, false); }
void AudioManager::PlaySoundWrong() { PlaySfx(wrong, false); }
void AudioManager::PlaySoundWin() { PlaySfx(win, false); }
void AudioManager::PlaySoundLose() { PlaySfx(lose, false); }

void AudioManager::PlayRandom(const std::vector<Clip>& playlist) {
  AudioSource* music = musicSource.get();
  // A track that is playing is left alone, so changing playlists takes a StopInGameMusic first.
  if (!music || music->isPlaying()) return;
  if (playlist.empty()) return;
  // The index must stay below the size, so Range is relied on to leave out its upper bound: three
  // tracks give 0, 1 or 2.
  const Clip& track = playlist[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(playlist.size())))];
  // An empty slot is not drawn again; the call ends with no music started.
  if (!track) return;
  music->clip = track;
  music->Play();
}

void AudioManager::PlayMenuMusic() { PlayRandom(menu); }
void AudioManager::PlayInGameMusic() { PlayRandom(inGame); }
void AudioManager::PlayDailyMusic() { PlayRandom(daily); }

void AudioManager::StopInGameMusic() {
  if (musicSource && musicSource->isPlaying()) musicSource->Stop();
}

void AudioManager::StopSound() {
  AudioSource* source = soundSource.get();
  if (!source || !source->isPlaying()) return;
  // Cleared before stopping so that the flag does not outlast the effect that set it.
  if (source->loop) source->loop = false;
  source->Stop();
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::AudioManager, "_Scripts.AudioManager")
