/*
 * Runs the option bar of room play: three choice buttons that pop in for a slot's furniture or
 * materials, and a complete button that moves the room on. Show fills the buttons and PopIn brings
 * them up; SelectedButton and UnSelectedButton repaint their faces as choices are previewed and
 * confirmed. A press on the complete button goes through CompleteSetup, which either opens the end
 * panel or lets PhaseStep bring the next furniture box or start the decoration phase. Two flags
 * named allDone steer this: the bar's own picks the end panel, the furniture driver's picks
 * decoration.
 */
#include "room/button_group.h"

#include "frame/manager.h"
#include "frame/my_button.h"
#include "platform/tween/tween.h"
#include "room/decor_manager.h"
#include "room/furniture.h"
#include "room/interstitial.h"
#include "room/material_change.h"
#include "room/material_object.h"
#include "room/new_decoration.h"
#include "room/new_furniture.h"
#include "room/pin.h"
#include "room/room_config.h"
#include "screens/ui_controller.h"
#include "screens/ui_end.h"
#include "screens/ui_in_game.h"
#include "screens/ui_slider.h"

namespace Scripts::UI {

using namespace Engine;

namespace {
int Level() { return Manager::instance()->CurrentLevel(); }
}  // namespace

void ButtonGroup::Start() {
  Ref<ButtonGroup> self(this);
  if (btnComplete) btnComplete->onClick().AddListener([self] {
    if (self) self->CompleteSetup();
  });
  Hide();
}

std::vector<ButtonSelected*> ButtonGroup::ChoiceButtons() const {
  std::vector<ButtonSelected*> out;
  for (Transform* child : transform()->children())
    if (auto* b = child->gameObject()->GetComponent<ButtonSelected>()) out.push_back(b);
  return out;
}

void ButtonGroup::Show(const std::vector<Ref<Decor::Furniture>>& furnitures, int cPrice, GameObject* trash, Pin* mPin,
                       ParticleSystem* fx) {
  HideCompleteButton();
  Ref<ButtonSelected> buttons[3] = {btn1, btn2, btn3};
  for (size_t i = 0; i < 3; ++i) {
    if (!buttons[i]) continue;
    // The type has to be set before the fill: Fill ends by asking HeldIsChosen, which looks at the
    // furniture or the material depending on it.
    buttons[i]->SetType(Decor::Type::Furniture);
    if (i < furnitures.size()) buttons[i]->SetFurniture(furnitures[i].get(), cPrice, trash, mPin, fx);
  }
  if (Decor::NewFurniture* driver = Decor::NewFurniture::instance()) driver->HideWithAnimation();
  PopIn();
}

void ButtonGroup::Show(const std::vector<Ref<Decor::MaterialObject>>& materials, int cPrice, Decor::MaterialChange* trash,
                       Pin* mPin, ParticleSystem* fx) {
  HideCompleteButton();
  Ref<ButtonSelected> buttons[3] = {btn1, btn2, btn3};
  for (size_t i = 0; i < 3; ++i) {
    if (!buttons[i]) continue;
    buttons[i]->SetType(Decor::Type::MaterialObject);
    if (i < materials.size()) buttons[i]->SetMaterial(materials[i].get(), cPrice, trash, mPin, fx);
  }
  if (Decor::NewFurniture* driver = Decor::NewFurniture::instance()) driver->HideWithAnimation();
  PopIn();
}

void ButtonGroup::PopIn() {
  Ref<ButtonSelected> buttons[3] = {btn1, btn2, btn3};
  std::vector<Ref<GameObject>> objects;
  SequenceHandle seq = Tween::Sequence();
  float at = 0;
  for (auto& b : buttons) {
    if (b) {
      Tween::Kill(b->transform());
      b->transform()->SetLocalScale(Vector3(0));
      // Each button starts 0.1 s after the one before and takes 0.7 s, so the third begins at 0.2
      // s and the whole pop-in ends at 0.9 s.
      seq.Insert(at, DOScale(b->transform(), 1.0f, 0.7f).SetEase(Ease::OutBack));
      objects.emplace_back(b->gameObject());
    }
    at += 0.1f;
  }
  // Hide kills the tweens of this transform, so with the sequence tied to it a bar hidden early is
  // not switched on again by OnStart.
  seq.SetTarget(transform());
  seq.OnStart([objects] {
    for (auto& g : objects)
      if (g) g->SetActive(true);
  });
}

void ButtonGroup::SelectedButton(ButtonSelected* btn) {
  ButtonType others = Level() == 0 ? ButtonType::SelectText : ButtonType::Selecting;
  for (ButtonSelected* b : ChoiceButtons())
    if (b != btn) b->SelectButton(others);
  if (btn) btn->SelectButton(ButtonType::Selected);
}

void ButtonGroup::UnSelectedButton() {
  for (ButtonSelected* b : ChoiceButtons()) b->UnSelectButton();
}

void ButtonGroup::Hide() {
  Tween::Kill(transform());
  for (auto* b : {btn1.get(), btn2.get(), btn3.get()})
    if (b) b->gameObject()->SetActive(false);
}

void ButtonGroup::ShowCompleteButton() {
  if (!btnComplete) return;
  Transform* t = btnComplete->transform();
  Tween::Kill(t);
  btnComplete->gameObject()->SetActive(true);
  // Back to exactly 1 first, since a pulse killed midway leaves the scale anywhere up to 1.1, and
  // the new one would swing from there.
  t->SetLocalScale(Vector3(1));
  DOScale(t, 1.1f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

void ButtonGroup::HideCompleteButton() {
  if (!btnComplete) return;
  Tween::Kill(btnComplete->transform(), true);
  btnComplete->gameObject()->SetActive(false);
}

void ButtonGroup::ResetButton() {
  Hide();
  HideCompleteButton();
  allDone = false;
  if (Level() >= 1 && btn3) {
    // From level 1 on the third button starts as an advertisement button; Fill keeps that at level
    // 1 and decides anew from the option at level 2 and above. UnSelectButton reads the type, so
    // it comes after.
    btn3->bType = ButtonType::Ads;
    btn3->UnSelectButton();
  }
}

void ButtonGroup::CompleteSetup() {
  Ref<ButtonGroup> self(this);
  bool ads = Level() >= 2;
  if (allDone) {
    auto finish = [self] {
      if (UIEnd* end = UIController::instance()->UIEnd()) end->DisplayPanelEnd(true);
      if (self) self->HideCompleteButton();
    };
    if (ads) ShowInterstitial("complete_room", finish);
    else finish();
    return;
  }
  if (UIInGame* hud = UIController::instance()->UIInGame()) hud->ButtonHintHide();
  // The step is handed to the interstitial and may outlive the bar, so it holds a Ref and checks
  // it.
  auto step = [self] {
    if (!self) return;
    self->PhaseStep();
    self->HideCompleteButton();
  };
  if (ads) ShowInterstitial("complete_furniture", step);
  else step();
}

void ButtonGroup::PhaseStep() {
  Decor::NewFurniture* driver = Decor::NewFurniture::instance();
  if (!driver) return;
  if (driver->allDone) {
    if (UISlider* slider = UIController::instance()->UISlider()) slider->ResetUI(IconType::Pack);
    driver->RemoveUselessFurniture();
    driver->LoadFurnitureActive();
    if (Decor::NewDecoration* decor = Decor::NewDecoration::instance()) {
      decor->CalSliderStep();
      decor->SpawnNewBoxDecoration();
    }
    // Only a free-style room has a grid host.
    if (FreeRoom::RoomConfig* config = FreeRoom::RoomConfig::instance()) config->canPlay = true;
    driver->Hide();
    return;
  }
  driver->HideWithAnimation();
  driver->SpawnNewBoxFurniture();
  driver->furnitureBoxUnpacking = true;
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::ButtonGroup, "_Scripts.UI.ButtonGroup")
