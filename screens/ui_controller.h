#pragma once
// The user-interface hub: hands out the screens and refreshes the counters.
#include "frame/singleton.h"
#include "screens/guide.h"
#include "screens/ui_end.h"
#include "screens/ui_in_game.h"
#include "screens/ui_slider.h"
#include "screens/ui_ticket_popup.h"

namespace Scripts::UI {

class UIController : public Singleton<UIController> {
 public:
  void UpdateGoldCount(int /*target*/) {}
  void UpdateGoldCount() {}
  void UpdateTicketCount() {}
  void OnTapToPlayButtonClick() {}
  void ShowCleanButtonHint() {}
  void ShowHintButtonHint() {}

  // The first screen of its type on an active object under the hub, looked up on every call.
  ::Scripts::UI::UIInGame* UIInGame() const { return GetComponentInChildren<::Scripts::UI::UIInGame>(); }
  ::Scripts::UI::UISlider* UISlider() const { return GetComponentInChildren<::Scripts::UI::UISlider>(); }
  ::Scripts::UI::Guide* UIGuide() const { return GetComponentInChildren<::Scripts::UI::Guide>(); }
  ::Scripts::UI::UITicketPopup* UITicketPopup() const { return GetComponentInChildren<::Scripts::UI::UITicketPopup>(); }
  ::Scripts::UI::UIEnd* UIEnd() const { return GetComponentInChildren<::Scripts::UI::UIEnd>(); }

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<UIController>::Awake();
  }
};

}  // namespace Scripts::UI
