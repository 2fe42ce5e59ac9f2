#pragma once
// The in-room heads-up display.
#include "platform/engine/engine.h"

namespace Scripts {
class Room;
}

namespace Scripts::UI {

class UIInGame : public Engine::Component {
 public:
  void CheckClean() {}
  void ShowSample(Room* /*room*/) {}
  void ButtonCleanHide() {}
  void ButtonHintShow() {}
  void ButtonHintHide() {}
};

}  // namespace Scripts::UI
