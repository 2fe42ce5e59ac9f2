#pragma once
// The game's sound: music playlists and named effects.
#include "frame/singleton.h"

namespace Scripts {

class AudioManager : public Singleton<AudioManager> {
 public:
  void StopInGameMusic() {}
  void PlayInGameMusic() {}
  void SetMuteSounds() {}
  void SetMuteMusic(bool /*smooth*/) {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<AudioManager>::Awake();
  }
};

}  // namespace Scripts
