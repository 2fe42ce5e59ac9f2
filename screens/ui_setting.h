#pragma once
// The settings popup (music, sound, vibration, restart, go home). Only what the other screens
// call is here so far; the settings screen fills it in.
#include "platform/engine/engine.h"

namespace Scripts::UI {

class UISetting : public Engine::Component {
 public:
  void Show() {}
  // Button layouts of the popup on the home screen, in a room and on room selection.
  void SettingOnHome() {}
  void SettingInGame() {}
  void SettingSelectRoom() {}
};

}  // namespace Scripts::UI
