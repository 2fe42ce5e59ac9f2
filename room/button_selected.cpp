/*
 * Drives one choice button: it takes a furniture piece or a material, shows it in the room on a
 * tap, and charges for it on a confirm. SetFurniture and SetMaterial store the option and its
 * slot, then Fill works out the button's kind, price and face. OnPreview only shows; OnConfirm
 * settles gold or a ticket, and each way that succeeds ends in SelectedEvents, which records the
 * choice on the option, the pin and the slot. The slot, held as parent, is shared state: it keeps
 * the gold paid for the current choice and whether its advertisement has been watched.
 */
#include "room/button_selected.h"

#include <string>

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "frame/my_button.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "room/button_group.h"
#include "room/customizable_object.h"
#include "room/furniture.h"
#include "room/material_change.h"
#include "room/material_object.h"
#include "room/new_furniture.h"
#include "room/pin.h"
#include "screens/claim_coin.h"
#include "screens/currency_sum.h"
#include "screens/ui_controller.h"
#include "screens/ui_slider.h"
#include "screens/ui_ticket_popup.h"

namespace Scripts::UI {

using namespace Engine;

namespace {
int Level() { return Manager::instance()->CurrentLevel(); }
}  // namespace

void ButtonSelected::Awake() {
  Ref<ButtonSelected> self(this);
  if (button) button->onClick().AddListener([self] {
    if (self) self->OnPreview();
  });
  if (buttonSelect) buttonSelect->onClick().AddListener([self] {
    if (self) self->OnConfirm();
  });
  defaultScale = transform()->localScale();
  bgPreview.Reset(GetComponent<Image>());
  internalIcons.clear();
  if (buttonSelect) {
    bgSelect.Reset(buttonSelect->GetComponent<Image>());
    // Child order matters: SetVisibleIcon uses the ButtonType value as an index, so the children
    // must stand as Selecting, Selected, Ads, SelectText.
    for (Transform* child : buttonSelect->transform()->children()) internalIcons.emplace_back(child);
  }
  // An Ads button waking at level 0 or 1 becomes a plain one here; from level 1 on, ResetButton
  // can still make the third an Ads button again.
  if (bType == ButtonType::Ads) {
    int level = Level();
    if (level == 0) {
      bType = ButtonType::SelectText;
      SelectButtonAds(ButtonType::SelectText);
    } else if (level == 1) {
      bType = ButtonType::Selecting;
      SelectButtonAds(ButtonType::Selecting);
    }
  }
}

// ---- filling ----------------------------------------------------------------------------------

void ButtonSelected::SetPicture(const std::shared_ptr<Sprite>& picture) {
  if (!picture || !button) return;
  Transform* face = button->transform();
  if (face->childCount() < 2) return;
  if (auto* img = face->GetChild(1)->gameObject()->GetComponent<Image>()) img->SetSprite(picture);
}

void ButtonSelected::Fill(int cPrice, Pin* mPin, ParticleSystem* fxMagic, bool isAds, int optionPrice) {
  fx.Reset(fxMagic);
  int level = Level();
  if (level == 0) {
    bType = ButtonType::SelectText;
  } else if (level >= 2) {
    // For example, an advertisement option in a slot not yet watched gives Ads; once AdsWatched is
    // true the same option gives Selecting. Other options give Selecting at once.
    bType = !isAds || (parent && parent->AdsWatched()) ? ButtonType::Selecting : ButtonType::Ads;
  } else if (bType == ButtonType::SelectText) {
    // Level 1 keeps the kinds its reset gave, but not level 0's free "Select": that face would
    // hide the price a confirm takes.
    bType = ButtonType::Selecting;
  }
  newPrice = isAds ? 0 : optionPrice;
  currentPrice = cPrice;
  // The face shows what a confirm takes: a locked Ads button its ticket, any other its gold,
  // 0 when the confirm is free (an advertisement option, or an Ads button already paid for).
  const bool locked = bType == ButtonType::Ads && !(parent && parent->AdsWatched());
  if (level == 0) SelectButtonAds(ButtonType::SelectText);
  else if (locked) UnSelectButton();
  else SelectButtonAds(ButtonType::Selecting);
  // Ads buttons read 0 even when the option has a gold price: at level 1 an Ads button holding a
  // 150 option keeps newPrice at 150, but OnConfirm takes the Ads branch and does not charge it.
  if (price) price->SetText(std::to_string(bType == ButtonType::Ads ? 0 : newPrice));
  // Refilling the bar for a slot already decided marks its bought option again, since the chosen
  // flag lives on the option, not on the button.
  if (HeldIsChosen()) ButtonGroup::instance()->SelectedButton(this);
  pin.Reset(mPin);
}

void ButtonSelected::SetFurniture(Decor::Furniture* newFur, int cPrice, GameObject* trash, Pin* mPin,
                                  ParticleSystem* fxMagic) {
  if (!newFur) return;
  SetPicture(newFur->Image());
  furnitureObject.Reset(newFur);
  mat.Reset();
  trashMaterial.Reset();
  trashFurniture.Reset(trash);
  Transform* slot = newFur->transform()->parent();
  // Fill reads the slot's AdsWatched, so parent has to be set before it.
  parent.Reset(slot ? slot->gameObject()->GetComponent<CustomizableObject>() : nullptr);
  Fill(cPrice, mPin, fxMagic, newFur->IsAds(), newFur->Price());
}

void ButtonSelected::SetMaterial(Decor::MaterialObject* newMat, int cPrice, Decor::MaterialChange* trash, Pin* mPin,
                                 ParticleSystem* fxMagic) {
  if (!newMat) return;
  SetPicture(newMat->Image());
  mat.Reset(newMat);
  furnitureObject.Reset();
  trashFurniture.Reset();
  trashMaterial.Reset(trash);
  Transform* slot = newMat->transform()->parent();
  parent.Reset(slot ? slot->gameObject()->GetComponent<CustomizableObject>() : nullptr);
  Fill(cPrice, mPin, fxMagic, newMat->IsAds(), newMat->Price());
}

// ---- visuals ----------------------------------------------------------------------------------

void ButtonSelected::SetVisibleIcon(ButtonType mState) {
  for (size_t i = 0; i < internalIcons.size(); ++i)
    if (internalIcons[i]) internalIcons[i]->gameObject()->SetActive(static_cast<int>(i) == static_cast<int>(mState));
}

void ButtonSelected::SetVisibleBg(ButtonType mState) {
  if (!bgPreview) return;
  std::shared_ptr<Sprite> want;
  switch (mState) {
    case ButtonType::Selected: want = selectedSprite; break;
    // Ads is no background state: the sprite stays as it is. UnSelectButton therefore passes
    // Selecting to get the plain background on an Ads button.
    case ButtonType::Ads: return;
    default: want = unSelectedSprite; break;
  }
  if (bgPreview->sprite() != want) bgPreview->SetSprite(want);
}

void ButtonSelected::SelectButton(ButtonType mState) {
  if (bType != ButtonType::Ads) {
    SetVisibleIcon(mState);
    SetVisibleBg(mState);
  } else if (parent && parent->AdsWatched()) {
    SelectButtonAds(mState);
  } else {
    // A locked Ads button changes only its background, so the advertisement icon stays visible
    // whatever is selected.
    SetVisibleBg(mState);
  }
}

void ButtonSelected::SelectButtonAds(ButtonType mState) {
  SetVisibleIcon(mState);
  SetVisibleBg(mState);
  // Puts the plain sprite back in case an Ads face from UnSelectButton was there before.
  if (bgSelect) bgSelect->SetSprite(normalSprite);
}

void ButtonSelected::UnSelectButton() {
  if (bType == ButtonType::Ads) {
    if (bgSelect) bgSelect->SetSprite(adsSprite);
    SetVisibleIcon(ButtonType::Ads);
  } else {
    SetVisibleIcon(Level() == 0 ? ButtonType::SelectText : ButtonType::Selecting);
  }
  SetVisibleBg(ButtonType::Selecting);
}

void ButtonSelected::ResetButtonAds() {
  bType = ButtonType::Ads;
  UnSelectButton();
}

void ButtonSelected::SelectedFX() {
  if (fx) fx->Play();
}

// ---- preview and purchase ---------------------------------------------------------------------

bool ButtonSelected::HeldIsChosen() const {
  if (type == Decor::Type::MaterialObject) return mat && mat->Selected();
  return furnitureObject && furnitureObject->Selected();
}

void ButtonSelected::ShowInRoom() {
  if (type == Decor::Type::MaterialObject) {
    if (trashMaterial && mat) trashMaterial->Change(mat.get());
    return;
  }
  if (trashFurniture) Destroy(trashFurniture.get());
  // The loop hides this button's own piece as well, so switching it on has to come last.
  for (ButtonSelected* b : ButtonGroup::instance()->ChoiceButtons())
    if (b->furnitureObject) b->furnitureObject->gameObject()->SetActive(false);
  if (furnitureObject) furnitureObject->gameObject()->SetActive(true);
}

void ButtonSelected::OnPreview() {
  Tween::Kill(transform());
  SequenceHandle pulse = Tween::Sequence();
  // Scales to 95 percent and back in 0.1 s, from the scale stored in Awake rather than the present
  // one, so quick taps do not shrink the button step by step.
  pulse.Append(DOScale(transform(), defaultScale * 0.95f, 0.05f)).Append(DOScale(transform(), defaultScale, 0.05f));
  pulse.SetTarget(transform());
  ShowInRoom();
  if (fx) fx->Play();
  AudioManager* audio = AudioManager::instance();
  audio->PlaySfx(audio->newFurniture, false);
  ButtonGroup::instance()->SelectedButton(this);
}

namespace {
// Gives back the gold paid for the slot's current choice, as its pop shows.
void GiveBack(CustomizableObject* slot) {
  // Must run before SelectedEvents, which overwrites the slot's currentPrice with the new payment;
  // afterwards the old amount is lost.
  if (!slot || slot->currentPrice <= 0) return;
  Manager* m = Manager::instance();
  m->SetGold(AddCurrency(m->Gold(), slot->currentPrice));
  ClaimCoin::instance()->TxtAmount("+", slot->currentPrice);
}

void OpenPopup(int amount, CurrencyType currency, ButtonSelected* btn) {
  if (auto* popup = UIController::instance()->UITicketPopup())
    popup->DisplayPanelTicket(true, amount, PopupType::SelectFurniture, currency, nullptr, btn, nullptr);
}
}  // namespace

void ButtonSelected::OnConfirm() {
  if (!parent) return;
  Manager* m = Manager::instance();
  if (HeldIsChosen()) {
    // Confirming the option already bought costs nothing and keeps what was paid for it.
    SelectedEvents(parent->currentPrice);
    return;
  }
  if (bType == ButtonType::Ads) {
    if (!parent->AdsWatched()) {
      if (m->Ticket() <= 0) {
        OpenPopup(1, CurrencyType::Ticket, this);
        return;
      }
      m->SetTicket(m->Ticket() - 1);
      // Kept on the slot, so one ticket covers later confirms of its Ads options.
      parent->SetAdsWatched(true);
    }
    GiveBack(parent.get());
    SelectedEvents(0);
    return;
  }
  bool adOption = type == Decor::Type::MaterialObject ? (mat && mat->IsAds()) : (furnitureObject && furnitureObject->IsAds());
  if (adOption) {
    m->SetGold(AddCurrency(m->Gold(), currentPrice));
    ClaimCoin::instance()->TxtAmount("+", currentPrice);
    SelectedEvents(0);
    return;
  }
  // The test leaves the refund out: 60 gold does not buy a 150 option over a 100 one.
  if (m->Gold() < newPrice) {
    OpenPopup(newPrice, CurrencyType::Gold, this);
    return;
  }
  if (newPrice != 0) {
    // Refund and price in one sum: with 200 gold, 100 paid before and a 150 option, the change is
    // -50 and 150 remains. The label shows the full 150.
    m->SetGold(AddCurrency(m->Gold(), currentPrice - newPrice));
    ClaimCoin::instance()->TxtAmount("-", newPrice);
    SelectedEvents(newPrice);
    return;
  }
  GiveBack(parent.get());
  SelectedEvents(0);
}

void ButtonSelected::SetWatchAds(bool watched) {
  if (!watched || !parent) return;
  parent->SetAdsWatched(true);
  GiveBack(parent.get());
  SelectedEvents(0);
}

// Nothing is marked as watched here, so the slot's advertisement options stay as they were; and as
// 0 is recorded as paid, a later change refunds nothing.
void ButtonSelected::SetWatchAds() {
  if (!parent) return;
  GiveBack(parent.get());
  SelectedEvents(0);
}

void ButtonSelected::SelectedEvents(int paidGold) {
  ShowInRoom();
  if (pin) {
    if (type == Decor::Type::MaterialObject) {
      // Clear the flag on all options of the pin first, so just one is left selected.
      for (auto& o : pin->materialObject)
        if (o) o->SetSelected(false);
      if (mat) mat->SetSelected(true);
    } else {
      for (auto& o : pin->furniture)
        if (o) o->SetSelected(false);
      if (furnitureObject) furnitureObject->SetSelected(true);
    }
    // Swapping the choice on a finished pin leaves the slider alone; it is updated only when a pin
    // turns Done.
    if (pin->Type() != Pin::PinType::Done) {
      pin->ShowPin(Pin::PinType::Done, 0.03f);
      if (auto* slider = UIController::instance()->UISlider()) slider->UpdateSlider();
    }
  }
  if (parent) parent->currentPrice = paidGold;
  ButtonGroup* bar = ButtonGroup::instance();
  bar->UnSelectedButton();
  bar->Hide();
  if (Decor::NewFurniture* driver = Decor::NewFurniture::instance()) {
    driver->Check();
    driver->ShowPin();
  }
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::ButtonSelected, "_Scripts.UI.ButtonSelected")
