/*
 * Shows a copied hand over the front entry of the pin list; hiding removes that entry, so
 * alternate show and hide calls walk through the pins in order.
 */
#include "room/tutorial_click_pin.h"

#include "room/pin.h"
#include "room/tutorial_hand.h"

namespace Scripts {

using namespace Engine;

void TutorialClickPin::Awake() {
  KeepAlive(false);
  Singleton<TutorialClickPin>::Awake();
  if (GameObject* copy = TutorialHand::Copy(hand.get(), transform())) {
    handTutorial.Reset(copy->GetComponent<SpriteRenderer>());
    mAnimator.Reset(copy->GetComponent<Animator>());
  }
}

// Drops empty entries only up to the first live pin; with none left, no hand appears.
void TutorialClickPin::ShowHand() {
  while (!pin.empty() && !pin.front()) pin.erase(pin.begin());
  if (pin.empty()) return;
  ShowHand(pin.front()->transform()->position());
}

void TutorialClickPin::ShowHand(Vector3 pos) {
  handShowing = true;
  TutorialHand::ShowTapping(handTutorial.get(), mAnimator.get(), pos, mySequence);
}

void TutorialClickPin::HideHand() {
  handShowing = false;
  TutorialHand::Hide(handTutorial.get(), mySequence);
  // Happens even if the hand was already hidden, so every call uses up one pin.
  if (!pin.empty()) pin.erase(pin.begin());
}

void TutorialClickPin::ClearTutorial() { Destroy(gameObject()); }

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::TutorialClickPin, "_Scripts.TutorialClickPin")
