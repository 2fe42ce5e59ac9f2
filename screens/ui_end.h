#pragma once
// The end-of-room screen. Only what room play calls is here so far; the screens fill it in.
#include "platform/engine/engine.h"

namespace Scripts::UI {

class UIEnd : public Engine::Component {
 public:
  void DisplayPanelEnd(bool /*enable*/) {}
};

}  // namespace Scripts::UI
