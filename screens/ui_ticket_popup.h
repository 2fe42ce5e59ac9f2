#pragma once
// The not-enough popup. Only what room play calls is here so far (what it is open for, no panel);
// the screens fill it in.
#include <functional>

#include "platform/engine/engine.h"
#include "room/button_selected.h"

namespace Scripts::UI {

class ButtonSelected;
class ButtonSelectRoom;

enum class PopupType { QuickClean = 0, SelectFurniture = 1, SelectRoom = 2 };
enum class CurrencyType { Ticket = 0, Gold = 1 };

class UITicketPopup : public Engine::Component {
 public:
  PopupType pType = PopupType::QuickClean;
  CurrencyType cType = CurrencyType::Ticket;
  Engine::Ref<ButtonSelected> buttonSelected;

  // true opens the popup for what is missing; false closes it and then runs `action`.
  void DisplayPanelTicket(bool enable, int /*price*/, PopupType mType, CurrencyType /*mCType*/,
                          ButtonSelectRoom* /*btnSelectRoom*/, ButtonSelected* btnSelected, std::function<void()> action) {
    if (!enable) {
      if (action) action();
      return;
    }
    if (btnSelected) buttonSelected.Reset(btnSelected);
    pType = mType;
  }
};

}  // namespace Scripts::UI
