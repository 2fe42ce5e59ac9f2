#pragma once
// The not-enough popup. Only what room play calls is here so far; the screens fill it in.
#include <functional>

#include "platform/engine/engine.h"

namespace Scripts::UI {

class ButtonSelected;
class ButtonSelectRoom;

enum class PopupType { QuickClean = 0, SelectFurniture = 1, SelectRoom = 2 };
enum class CurrencyType { Ticket = 0, Gold = 1 };

class UITicketPopup : public Engine::Component {
 public:
  void DisplayPanelTicket(bool /*enable*/, int /*price*/, PopupType /*mType*/, CurrencyType /*mCType*/,
                          ButtonSelectRoom* /*btnSelectRoom*/, ButtonSelected* /*btnSelected*/,
                          std::function<void()> /*action*/) {}
};

}  // namespace Scripts::UI
