#pragma once
// The older frame's player-data holder: the level and the three settings switches, read from and
// written to the preferences store at every access (the keys the current frame uses too).
#include "platform/engine/engine.h"

namespace Mirel {

class Manager : public Engine::Component {
 public:
  // The first one created; later ones are neither registered nor destroyed.
  static Manager* instance() { return instance_.get(); }

  // "PlayerData.Level": 1 when nothing is stored; never stores less than 1.
  static int Level();
  static void SetLevel(int value);
  static bool IsMuteSound();
  static void SetIsMuteSound(bool value);
  static bool IsMuteMusic();
  static void SetIsMuteMusic(bool value);
  static bool IsOffVibration();
  static void SetIsOffVibration(bool value);

  // Each flips its switch and returns the new value (true: muted or off).
  bool SetSound();
  bool SetMusic();
  bool SetVibration();

 protected:
  void Awake() override;

 private:
  static Engine::Ref<Manager> instance_;
};

}  // namespace Mirel
