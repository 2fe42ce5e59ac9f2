#pragma once
// The option bar with its three choice buttons and the complete button. Only what the screens
// call is here so far; room play fills it in.
#include "frame/singleton.h"
#include "room/button_selected.h"

namespace Scripts::UI {

class ButtonGroup : public Singleton<ButtonGroup> {
 public:
  void ResetButton() {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<ButtonGroup>::Awake();
  }
};

}  // namespace Scripts::UI
