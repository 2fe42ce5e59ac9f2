#pragma once
// The not-enough popup: opens when the ticket or the gold for a quick clean, a priced option or a
// room is missing, shows the missing price and offers a rewarded advertisement instead.
#include <functional>
#include <vector>

#include "platform/engine/engine.h"

namespace Engine {
class Text;
}

namespace Scripts::UI {

class ButtonSelected;
class ButtonSelectRoom;

enum class PopupType { QuickClean = 0, SelectFurniture = 1, SelectRoom = 2 };
enum class CurrencyType { Ticket = 0, Gold = 1 };

class UITicketPopup : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> pnlTicketPopup;
  Engine::Ref<Engine::Transform> popup;
  Engine::Ref<Engine::Transform> title;
  Engine::Ref<Engine::Transform> button;
  Engine::Ref<Engine::Transform> icon;
  Engine::Ref<Engine::Transform> description;
  std::vector<Engine::Ref<Engine::Transform>> titles;
  std::vector<Engine::Ref<Engine::Transform>> buttons;
  std::vector<Engine::Ref<Engine::Transform>> icons;
  std::vector<Engine::Ref<Engine::Transform>> descriptions;
  Engine::Ref<Engine::Text> ticketPrice;
  Engine::Ref<Engine::Text> goldPrice;
  PopupType pType = PopupType::QuickClean;
  CurrencyType cType = CurrencyType::Ticket;
  // What the popup was opened for. Handles, so an option or offer destroyed meanwhile reads as
  // none; both are let go when the popup closes.
  Engine::Ref<ButtonSelected> buttonSelected;
  Engine::Ref<ButtonSelectRoom> buttonSelectRoom;

  template <class D>
  static void Describe(D& d);

  // true opens the popup; false closes it and then runs `action`.
  void DisplayPanelTicket(bool enable, int price, PopupType mType, CurrencyType mCType, ButtonSelectRoom* btnSelectRoom,
                          ButtonSelected* btnSelected, std::function<void()> action);
  void DisplayPanelGold(bool enable, PopupType mType, CurrencyType mCType, ButtonSelectRoom* btnSelectRoom,
                        std::function<void()> action);
  void OnButtonClaimClick();
  void OnButtonCloseClick();
  void Show();
  void HideWithAnimation(std::function<void()> action);
  void SetVisible(PopupType mType);
  void SetVisibleButton(CurrencyType mType, int price);

  // Open, and not on its way out.
  bool IsOpen() const { return open_; }

 protected:
  void Awake() override;

 private:
  void Remember(ButtonSelectRoom* room, ButtonSelected* option, PopupType mType);
  bool open_ = false;
};

}  // namespace Scripts::UI
