#pragma once
// Tells the room's touch handlers that the pointer is over the user interface.
#include "platform/engine/engine.h"

namespace Scripts::Utils {

class UIDetection : public Engine::Component {
 public:
  // True when a user-interface element lies under the pointer; false whenever the game has its
  // event system switched off.
  static bool IsPointerOverUIObject();
};

}  // namespace Scripts::Utils
