/*
 * Offers one shared object for the older frame's sounds, so callers ask for a named sound and do
 * not handle clips. Sources and clips are filled in through Describe, Awake registers the shared
 * instance, and Start brings the sources in line with the stored mute switches. Whoever changes a
 * switch later must call the matching SetMute method, because the sources do not watch the store.
 */
#pragma once
// The older frame's sound controller: menu and in-game playlists and twelve effects, all one-shots.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"

namespace Mirel {

// Callers must test instance() for null, since it stays empty until an Awake has run.
class AudioController : public Engine::Component {
 public:
  using Clip = std::shared_ptr<Engine::AudioClip>;

  // The first one created; later ones are neither registered nor destroyed.
  static AudioController* instance() { return instance_.get(); }

  // When unset, the playlists do nothing and SetMuteMusic only updates isMuteMusic.
  Engine::Ref<Engine::AudioSource> musicSource;
  // Separate from the music source, so each can be muted without touching the other. When unset,
  // effects are silent but their vibrations still run.
  Engine::Ref<Engine::AudioSource> soundSource;
  // An empty playlist leaves whatever is playing untouched.
  std::vector<Clip> menu;
  std::vector<Clip> inGame;
  // Each effect clip may stay null: PlaySFX then skips it.
  Clip buttonClick;
  Clip toggleClick;
  Clip boxClick;
  Clip boxClose;
  Clip boxHide;
  Clip boxKnife;
  Clip skotch;
  Clip removeFurniture;
  Clip boxFurniture;
  Clip stuffPack;
  Clip win;
  Clip lose;
  // The stored switch as of the last SetMuteMusic call, not a live value. It is not listed in
  // Describe, and the end of a fade reads it.
  bool isMuteMusic = false;

  // Like the current sound manager's, with 0.5 as the unmuted music volume.
  void SetMuteMusic(bool smooth);
  // Acts at once, with no fade, on the effects source alone.
  void SetMuteSounds();
  // Tests the stored switch itself on every call, so a new effect obeys it even before
  // SetMuteSounds has run.
  void PlaySFX(const Clip& audioClip);
  void PlaySoundButtonClick();
  void PlaySoundToggleClick();
  void PlaySoundBoxClick();
  void PlaySoundBoxClose();
  void PlaySoundBoxHide();
  void PlaySoundStuffPack();
  void PlaySoundBoxKnife();
  void PlaySoundSkocth();
  void PlaySoundRemoveFurniture();
  void PlaySoundBoxFurniture();
  // Unlike the ten effects above, winning and losing do not vibrate.
  void PlaySoundWin();
  void PlaySoundLose();
  // A random track of the list, even while music plays.
  void PlayMenuMusic();
  void PlayInGameMusic();

  template <class D>
  static void Describe(D& d) {
    // The strings are the names by which fields and methods are reached from outside the class, so
    // renaming a member must leave its string alone.
    d.Field("musicSource", &AudioController::musicSource);
    d.Field("soundSource", &AudioController::soundSource);
    d.Field("menu", &AudioController::menu);
    d.Field("inGame", &AudioController::inGame);
    d.Field("buttonClick", &AudioController::buttonClick);
    d.Field("toggleClick", &AudioController::toggleClick);
    d.Field("boxClick", &AudioController::boxClick);
    d.Field("boxClose", &AudioController::boxClose);
    d.Field("boxHide", &AudioController::boxHide);
    d.Field("boxKnife", &AudioController::boxKnife);
    d.Field("skotch", &AudioController::skotch);
    d.Field("removeFurniture", &AudioController::removeFurniture);
    d.Field("boxFurniture", &AudioController::boxFurniture);
    d.Field("stuffPack", &AudioController::stuffPack);
    d.Field("win", &AudioController::win);
    d.Field("lose", &AudioController::lose);
    // The bound caller supplies the flag that chooses between a fade and an immediate change.
    d.Method("SetMuteMusic", &AudioController::SetMuteMusic);
    d.Method("SetMuteSounds", &AudioController::SetMuteSounds);
    d.Method("PlaySoundButtonClick", &AudioController::PlaySoundButtonClick);
    d.Method("PlaySoundToggleClick", &AudioController::PlaySoundToggleClick);
    d.Method("PlaySoundBoxClick", &AudioController::PlaySoundBoxClick);
    d.Method("PlaySoundBoxClose", &AudioController::PlaySoundBoxClose);
    d.Method("PlaySoundBoxHide", &AudioController::PlaySoundBoxHide);
    d.Method("PlaySoundStuffPack", &AudioController::PlaySoundStuffPack);
    d.Method("PlaySoundBoxKnife", &AudioController::PlaySoundBoxKnife);
    d.Method("PlaySoundSkocth", &AudioController::PlaySoundSkocth);
    d.Method("PlaySoundRemoveFurniture", &AudioController::PlaySoundRemoveFurniture);
    d.Method("PlaySoundBoxFurniture", &AudioController::PlaySoundBoxFurniture);
    d.Method("PlaySoundWin", &AudioController::PlaySoundWin);
    d.Method("PlaySoundLose", &AudioController::PlaySoundLose);
    d.Method("PlayMenuMusic", &AudioController::PlayMenuMusic);
    d.Method("PlayInGameMusic", &AudioController::PlayInGameMusic);
  }

 protected:
  void Awake() override;
  void Start() override;

 private:
  // Shared by both playlists; it sets the clip but leaves mute and volume alone, so a track
  // started while muted stays silent.
  void PlayRandom(const std::vector<Clip>& list);
  static Engine::Ref<AudioController> instance_;
};

}  // namespace Mirel
