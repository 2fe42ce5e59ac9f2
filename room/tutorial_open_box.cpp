/*
 * Keeps a tapping hand over the decor box by polling the box's state in Update. Awake works out
 * the hand's target above the box and copies the hand; Update then shows or hides that copy
 * through mySequence. Outside the Default state, a level other than 0 makes the object destroy
 * itself.
 */
#include "room/tutorial_open_box.h"

#include "frame/manager.h"
#include "platform/physics/collider.h"
#include "room/decor_box.h"
#include "room/tutorial_hand.h"

namespace Scripts {

using namespace Engine;

void TutorialOpenBox::Awake() {
  KeepAlive(false);
  Singleton<TutorialOpenBox>::Awake();
  if (box) {
    boxPos = box->transform()->position();
    // Half the collider's height lifts the target: position y 1 with height 2 gives 2.
    if (auto* col = box->GetComponent<BoxCollider>()) boxPos.y += col->bounds().size().y * 0.5f;
  }
  if (GameObject* copy = TutorialHand::Copy(hand.get(), transform())) {
    handTutorial.Reset(copy->GetComponent<SpriteRenderer>());
    mAnimator.Reset(copy->GetComponent<Animator>());
  }
}

void TutorialOpenBox::ShowHand() { TutorialHand::ShowTapping(handTutorial.get(), mAnimator.get(), boxPos, mySequence); }

void TutorialOpenBox::HideHand() { TutorialHand::Hide(handTutorial.get(), mySequence); }

void TutorialOpenBox::ClearTutorial() { Destroy(gameObject()); }

void TutorialOpenBox::Update() {
  if (!box) return;
  switch (box->GetBoxState()) {
    case Decor::BoxState::Default:
      return;
    case Decor::BoxState::Closed:
    case Decor::BoxState::Open1:
    case Decor::BoxState::Empty:
      ShowHand();
      break;
    case Decor::BoxState::Cutting:
    case Decor::BoxState::Removed:
      HideHand();
      break;
    default:
      break;
  }
  if (Manager::instance()->CurrentLevel() != 0) ClearTutorial();
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::TutorialOpenBox, "_Scripts.TutorialOpenBox")
