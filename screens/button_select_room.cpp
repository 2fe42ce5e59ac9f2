/*
 * Sells one room and starts it. SetRoom fills the offer; a press on either button pays with a
 * ticket or gold, depending on bType, or opens the popup when the player is short. A paid offer
 * goes through SelectedEvents, which waits, hides the screen and loads the level. taken_ is set on
 * payment and makes further presses do nothing until a reset or unselect clears it. The remaining
 * methods mostly pick the icon and background for a ButtonType.
 */
#include "screens/button_select_room.h"

#include "frame/audio_manager.h"
#include "frame/my_button.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "room/room.h"
#include "screens/claim_coin.h"
#include "screens/screen_util.h"
#include "screens/spotlight_hints.h"
#include "screens/ui_controller.h"
#include "screens/ui_select_room.h"
#include "screens/ui_ticket_popup.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

// The body is in the source file, where Image, Text and MyButton are complete types, so code that
// instantiates it belongs here too.
template <class D>
void ButtonSelectRoom::Describe(D& d) {
  d.Field("internalIcons", &ButtonSelectRoom::internalIcons);
  d.Field("button", &ButtonSelectRoom::button);
  d.Field("buttonSelect", &ButtonSelectRoom::buttonSelect);
  d.Field("preview", &ButtonSelectRoom::preview);
  d.Field("price", &ButtonSelectRoom::price);
  d.Field("roomName", &ButtonSelectRoom::roomName);
  d.Field("bgPreview", &ButtonSelectRoom::bgPreview);
  d.Field("bgSelect", &ButtonSelectRoom::bgSelect);
  d.Field("selectedSprite", &ButtonSelectRoom::selectedSprite);
  d.Field("specialUnSelectedSprite", &ButtonSelectRoom::specialUnSelectedSprite);
  d.Field("unSelectedSprite", &ButtonSelectRoom::unSelectedSprite);
  d.Field("adsSprite", &ButtonSelectRoom::adsSprite);
  d.Field("normalSprite", &ButtonSelectRoom::normalSprite);
  d.Method("OnSelectedButtonClick", &ButtonSelectRoom::OnSelectedButtonClick);
  d.Method("OnPreviewButtonClick", &ButtonSelectRoom::OnPreviewButtonClick);
}

namespace {
UISelectRoom* Screen() { return UIController::instance()->UISelectRoom(); }
}  // namespace

void ButtonSelectRoom::Awake() {
  if (auto* m = Existing<Manager>()) currentGold = m->Gold();
  defaultScale = transform()->localScale();
  // The listener holds a Ref and checks it, so a click after the offer is destroyed does nothing.
  Ref<ButtonSelectRoom> self(this);
  auto buy = [self] {
    if (self) self->OnSelectedButtonClick();
  };
  if (button) button->onClick().AddListener(buy);
  if (buttonSelect) buttonSelect->onClick().AddListener(buy);
}

void ButtonSelectRoom::SetRoom(Level* room) {
  _room = room;
  Room* r = room ? room->room.get() : nullptr;
  if (r) {
    SetText(roomName.get(), r->roomName);
    // A room without a picture keeps the frame's placeholder.
    if (preview && r->oldSample) preview->SetSprite(r->oldSample);
    SetText(price.get(), std::to_string(r->price));
  }
  // Comes after _room is set, because the background depends on the room's isSpecial.
  SetVisibleBg(ButtonType::Selecting);
}

void ButtonSelectRoom::OnSelectedButtonClick() {
  // A room has been paid for and is on its way: no press pays again, on this offer or another.
  UISelectRoom* screen = Screen();
  if (taken_ || (screen && screen->RoomTaken())) return;
  Room* r = _room ? _room->room.get() : nullptr;
  if (!r) return;
  Manager* m = Mgr();
  UITicketPopup* popup = UIController::instance()->UITicketPopup();
  if (bType == ButtonType::Ads) {
    if (m->Ticket() > 0) {
      // Marked before paying, so a second press cannot spend another ticket.
      taken_ = true;
      m->SetTicket(m->Ticket() - 1);
      m->SetGoldBeforeBuyNewRoom(m->Gold());
      // No gold is spent on this path, so before and after are equal.
      m->goldAfterBuyNewRoom = m->Gold();
      SelectedEvents(0);
    } else if (popup) {
      popup->DisplayPanelTicket(true, 1, PopupType::SelectRoom, CurrencyType::Ticket, this, nullptr, nullptr);
    }
    return;
  }
  int cost = r->price;
  // Having exactly the price is enough. With 500 gold and a price of 120, 500 is recorded as
  // before and 380 as after, so the first record must precede SetGold.
  if (m->Gold() >= cost) {
    taken_ = true;
    m->SetGoldBeforeBuyNewRoom(m->Gold());
    m->SetGold(m->Gold() - cost);
    if (preview) ClaimCoin::instance()->CustomClaim(preview->transform(), "-", cost);
    AudioManager::instance()->PlayCashRegister();
    m->goldAfterBuyNewRoom = m->Gold();
    SelectedEvents(2.5f);
  } else if (popup) {
    // taken_ stays false on this path, so the offer can be pressed again.
    popup->DisplayPanelTicket(true, cost, PopupType::SelectRoom, CurrencyType::Gold, this, nullptr, nullptr);
  }
}

void ButtonSelectRoom::SelectedEvents(float delay) {
  taken_ = true;
  if (auto* screen = Screen()) screen->SelectedButton(this);
  if (buttonSelect) buttonSelect->SetEnabled(false);
  Mgr()->EnableEvenSystem(false);
  if (CurrentLevel() == 1) {
    if (auto* spot = FindObjectOfType<SelectButtonHint>(); spot && spot->HintShowing()) spot->CleanHint();
  }
  Ref<ButtonSelectRoom> self(this);
  Tween::DelayedCall(delay, [self] {
    if (!self) return;
    UISelectRoom* screen = Screen();
    if (!screen) return;
    // The level loads from the hide callback, not at once. The offer and the screen are checked
    // again there, since either may be gone by then.
    screen->Hide([self] {
      if (!self) return;
      UISelectRoom* s = Screen();
      if (s) {
        s->DisplayPanelSelectRoom(false);
        s->UnSelectedButton();
      }
      Mgr()->LoadLevel(self->_room);
      UIController::instance()->OnTapToPlayButtonClick();
    });
  });
}

void ButtonSelectRoom::OnPreviewButtonClick() {
  Scale();
  AudioManager::instance()->PlaySoundNewFurniture();
  if (auto* screen = Screen()) screen->SelectedButton(this);
}

void ButtonSelectRoom::Scale() {
  Transform* t = transform();
  Tween::Kill(t, true);
  SequenceHandle seq = Tween::Sequence();
  // Both targets are multiples of defaultScale, not of the current scale, so repeated taps do not
  // shrink the button for good.
  seq.Append(DOScale(t, defaultScale * 0.95f, 0.05f)).Append(DOScale(t, defaultScale, 0.05f)).SetUpdate(true);
}

// The icon whose index equals the state's number is shown and the others hidden, so internalIcons
// must follow ButtonType's value order.
void ButtonSelectRoom::SetVisibleIcon(ButtonType mState) {
  for (size_t i = 0; i < internalIcons.size(); ++i)
    if (internalIcons[i]) internalIcons[i]->gameObject()->SetActive(static_cast<int>(i) == static_cast<int>(mState));
}

// Only Selecting and Selected have a background; another state leaves the picture as it was, so
// ResetButtonAds passes Selecting here.
void ButtonSelectRoom::SetVisibleBg(ButtonType mState) {
  if (!bgPreview) return;
  if (mState == ButtonType::Selecting) {
    Room* r = _room ? _room->room.get() : nullptr;
    bool special = r && r->isSpecial;
    bgPreview->SetSprite(special ? specialUnSelectedSprite : unSelectedSprite);
  } else if (mState == ButtonType::Selected) {
    bgPreview->SetSprite(selectedSprite);
  }
}

void ButtonSelectRoom::ResetButtonAds() {
  taken_ = false;
  bType = ButtonType::Ads;
  if (bgSelect) bgSelect->SetSprite(adsSprite);
  SetVisibleIcon(ButtonType::Ads);
  SetVisibleBg(ButtonType::Selecting);
}

void ButtonSelectRoom::ResetButton() {
  taken_ = false;
  bType = ButtonType::Selecting;
  // Also puts normalSprite back in place of the adsSprite set by ResetButtonAds.
  SelectButtonAds(ButtonType::Selecting);
}

void ButtonSelectRoom::SelectButtonAds(ButtonType mState) {
  SetVisibleIcon(mState);
  SetVisibleBg(mState);
  if (bgSelect) bgSelect->SetSprite(normalSprite);
}

void ButtonSelectRoom::SelectButton(ButtonType mState) {
  // An advertisement offer keeps its icon.
  if (bType != ButtonType::Ads) SetVisibleIcon(mState);
  SetVisibleBg(mState);
}

void ButtonSelectRoom::UnSelectButton() {
  taken_ = false;
  // Undoes the disabling in SelectedEvents; the reset methods leave this button as it is.
  if (buttonSelect) buttonSelect->SetEnabled(true);
  bType = ButtonType::Selecting;
  SetVisibleIcon(ButtonType::Selecting);
  SetVisibleBg(ButtonType::Selecting);
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::ButtonSelectRoom, "_Scripts.UI.ButtonSelectRoom")
