#pragma once
// The user-interface hub: hands out the screens and refreshes the counters.
#include "frame/singleton.h"
#include "screens/ui_in_game.h"

namespace Scripts::UI {

class UIController : public Singleton<UIController> {
 public:
  void UpdateGoldCount(int /*target*/) {}
  void UpdateGoldCount() {}
  void UpdateTicketCount() {}
  void OnTapToPlayButtonClick() {}

  // The first screen of its type on an active object under the hub, looked up on every call.
  ::Scripts::UI::UIInGame* UIInGame() const { return GetComponentInChildren<::Scripts::UI::UIInGame>(); }

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<UIController>::Awake();
  }
};

}  // namespace Scripts::UI
