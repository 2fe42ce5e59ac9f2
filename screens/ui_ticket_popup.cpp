/*
 * Offers a rewarded advertisement in place of a missing price and carries out what the player
 * wanted once the reward comes. Opening picks the texts for the popup type, remembers the room or
 * option concerned and scales the popup in; closing forgets them and scales it out. The claim
 * handler therefore copies the remembered type and handles before it closes the popup, and the
 * reward callbacks work on those copies. open_ turns false as soon as closing begins, which makes
 * presses during the closing animation do nothing.
 */
#include "screens/ui_ticket_popup.h"

#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "room/button_selected.h"
#include "room/trash_manager.h"
#include "screens/button_select_room.h"
#include "screens/screen_util.h"
#include "screens/text_notice.h"
#include "screens/ui_controller.h"
#include "screens/ui_in_game.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

template <class D>
void UITicketPopup::Describe(D& d) {
  d.Field("pnlTicketPopup", &UITicketPopup::pnlTicketPopup);
  d.Field("popup", &UITicketPopup::popup);
  d.Field("title", &UITicketPopup::title);
  d.Field("button", &UITicketPopup::button);
  d.Field("icon", &UITicketPopup::icon);
  d.Field("description", &UITicketPopup::description);
  d.Field("ticketPrice", &UITicketPopup::ticketPrice);
  d.Field("goldPrice", &UITicketPopup::goldPrice);
  d.Method("OnButtonClaimClick", &UITicketPopup::OnButtonClaimClick);
  d.Method("OnButtonCloseClick", &UITicketPopup::OnButtonCloseClick);
}

void UITicketPopup::Awake() {
  auto collect = [](const Ref<Transform>& parent, std::vector<Ref<Transform>>& out) {
    out.clear();
    if (parent)
      for (Transform* child : parent->children()) out.emplace_back(child);
  };
  // The children are addressed by position: titles, icons and descriptions follow the PopupType
  // values, while button 0 is the ticket button and button 1 the gold one. Reordering them in the
  // scene changes what is shown.
  collect(title, titles);
  collect(button, buttons);
  collect(icon, icons);
  collect(description, descriptions);
}

void UITicketPopup::Remember(ButtonSelectRoom* room, ButtonSelected* option, PopupType mType) {
  // A null argument leaves the handle as it was instead of clearing it; clearing is left to
  // HideWithAnimation.
  if (option) buttonSelected.Reset(option);
  if (room) buttonSelectRoom.Reset(room);
  pType = mType;
}

void UITicketPopup::DisplayPanelTicket(bool enable, int price, PopupType mType, CurrencyType mCType,
                                       ButtonSelectRoom* btnSelectRoom, ButtonSelected* btnSelected,
                                       std::function<void()> action) {
  if (!enable) {
    // The action belongs to closing alone; a call that opens the popup drops it.
    HideWithAnimation(std::move(action));
    return;
  }
  SetVisible(mType);
  SetVisibleButton(mCType, price);
  Remember(btnSelectRoom, btnSelected, mType);
  Show();
}

void UITicketPopup::DisplayPanelGold(bool enable, PopupType mType, CurrencyType /*mCType*/,
                                     ButtonSelectRoom* btnSelectRoom, std::function<void()> action) {
  if (!enable) {
    HideWithAnimation(std::move(action));
    return;
  }
  SetVisible(mType);
  // No option and no price are passed on this path, so the price buttons and labels stay as they
  // were last set.
  Remember(btnSelectRoom, nullptr, mType);
  Show();
}

void UITicketPopup::SetVisible(PopupType mType) {
  int k = static_cast<int>(mType);
  // Passing the type as an index leaves one entry active per list: SelectRoom is 2, so the third
  // title, icon and description show and the others are switched off. A list too short for the
  // index shows nothing.
  for (auto* list : {&titles, &icons, &descriptions})
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i]) (*list)[i]->gameObject()->SetActive(static_cast<int>(i) == k);
}

void UITicketPopup::SetVisibleButton(CurrencyType mType, int price) {
  bool ticket = mType == CurrencyType::Ticket;
  if (buttons.size() > 0 && buttons[0]) buttons[0]->gameObject()->SetActive(ticket);
  if (buttons.size() > 1 && buttons[1]) buttons[1]->gameObject()->SetActive(!ticket);
  SetText(ticket ? ticketPrice.get() : goldPrice.get(), std::to_string(price));
  // A description that says it per currency holds one child for each, named after it: the
  // popup then says which of the two is missing.
  for (auto& d : descriptions) {
    if (!d) continue;
    for (Transform* c : d->children()) {
      const std::string& name = c->gameObject()->name();
      if (name == "Ticket") c->gameObject()->SetActive(ticket);
      else if (name == "Gold") c->gameObject()->SetActive(!ticket);
    }
  }
}

void UITicketPopup::Show() {
  open_ = true;
  SetActive(pnlTicketPopup.get(), true);
  if (popup) DOScale(popup.get(), 1.0f, 0.5f).From(Vector3(0)).SetEase(Ease::OutBack).SetUpdate(true);
  DisplayNativeAds(true, NativeAdsType::Main);
}

void UITicketPopup::HideWithAnimation(std::function<void()> action) {
  open_ = false;
  // Nothing the popup was opened for outlives its closing.
  buttonSelected.Reset();
  buttonSelectRoom.Reset();
  DisplayNativeAds(false, NativeAdsType::Main);
  // The completion step holds the panel by its own handle, so it doesn't depend on this component
  // still existing half a second later. The panel stays active until then, otherwise the shrinking
  // wouldn't be seen.
  Ref<GameObject> panel = pnlTicketPopup;
  auto done = [panel, action] {
    SetActive(panel.get(), false);
    if (action) action();
  };
  // With nothing to animate, the panel is switched off and the action runs before this method
  // returns.
  if (!popup) {
    done();
    return;
  }
  DOScale(popup.get(), 0.0f, 0.5f).SetEase(Ease::InBack).SetUpdate(true).OnComplete(done);
}

void UITicketPopup::OnButtonCloseClick() {
  if (!open_) return;
  HideWithAnimation(nullptr);
}

void UITicketPopup::OnButtonClaimClick() {
  // A second press while the popup closes would ask for (and pay out) a second advertisement.
  if (!open_) return;
  // These copies must come before HideWithAnimation, which resets both handles; taken afterwards,
  // the reward would find no option or room to act on.
  PopupType type = pType;
  Ref<ButtonSelected> option = buttonSelected;
  Ref<ButtonSelectRoom> offer = buttonSelectRoom;
  HideWithAnimation(nullptr);
  // The popup is already closing here, so when no advertisement is ready the player gets the
  // notice and has to open it again.
  if (!RewardReady()) {
    TextNotice::instance()->ActiveNotice("Ad is not ready!");
    return;
  }
  switch (type) {
    case PopupType::QuickClean:
      ShowRewarded("clean_all", [] {
        if (auto* trash = Existing<Trash::TrashManager>()) trash->Clean();
        if (auto* hud = UIController::instance()->UIInGame()) hud->ButtonCleanHide();
      });
      break;
    case PopupType::SelectFurniture:
      ShowRewarded("select_furniture", [option] {
        // The option may have been destroyed while the advertisement was up; the reward then does
        // nothing.
        if (!option) return;
        if (option->GetButtonType() == ButtonType::Ads) option->SetWatchAds(true);
        else option->SetWatchAds();
      });
      break;
    case PopupType::SelectRoom:
      ShowRewarded("select_room", [offer] {
        if (!offer) return;
        // Taken as if paid by ticket: both restore points keep the gold held now.
        Manager* m = Mgr();
        m->SetGoldBeforeBuyNewRoom(m->Gold());
        m->goldAfterBuyNewRoom = m->Gold();
        offer->SelectedEvents(0.7f);
      });
      break;
  }
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UITicketPopup, "_Scripts.UI.UITicketPopup")
