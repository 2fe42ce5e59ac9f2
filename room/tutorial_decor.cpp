/*
 * Leads the player through listDecor by checking the current item's state each frame. Awake
 * records the target spots, and Start makes the copies of the arc and the hand. While the item is
 * spawned or dragged, the hint shows and the open-box hand is hidden. Once it is placed, the index
 * moves on and the open-box hand returns, or the tutorial destroys itself after the last item.
 */
#include "room/tutorial_decor.h"

#include "room/decor_stuff.h"
#include "room/trajectory_line.h"
#include "room/tutorial_hand.h"
#include "room/tutorial_open_box.h"

namespace Scripts {

using namespace Engine;

void TutorialDecor::Awake() {
  currentStuffIndex = 0;
  listTarget.clear();
  // Taken while the items still stand at their spots.
  for (auto& item : listDecor) {
    // An empty slot still gets a target, which keeps listTarget in step with the indexes of
    // listDecor.
    Vector3 p = item ? item->transform()->position() : Vector3(0);
    // Aims at the height of the collider's centre: an item at y 1 with a centre of 0.3 gets a
    // target at 1.3.
    if (item)
      if (auto* col = item->GetComponent<BoxCollider>()) p.y += col->center().y;
    listTarget.push_back(p);
  }
}

void TutorialDecor::Start() {
  if (GameObject* copy = TutorialHand::Copy(line.get(), transform())) trajectoryLine.Reset(copy->GetComponent<TrajectoryLine>());
  if (GameObject* copy = TutorialHand::Copy(hand.get(), transform())) handTutorial.Reset(copy->GetComponent<SpriteRenderer>());
  if (handTutorial && currentStuffIndex < static_cast<int>(listDecor.size()) && listDecor[static_cast<size_t>(currentStuffIndex)])
    handTutorial->transform()->SetPosition(listDecor[static_cast<size_t>(currentStuffIndex)]->HandPos());
  // The copies must stay out of sight until the first item is spawned.
  HideAll();
}

void TutorialDecor::HideAll() {
  if (trajectoryLine) trajectoryLine->HideLine();
  TutorialHand::Hide(handTutorial.get(), mySequence);
  if (handTutorial) handTutorial->SetEnabled(false);
}

void TutorialDecor::ClearTutorial() { Destroy(gameObject()); }

// Runs every frame, so the arc follows the item, while the hand's loop keeps its first start point
// because ShowSliding ignores a hand that is already visible.
void TutorialDecor::Show(DecorStuff* item) {
  Vector3 from = item->HandPos();
  Vector3 to = listTarget[static_cast<size_t>(currentStuffIndex)];
  if (trajectoryLine) {
    trajectoryLine->ShowLine();
    trajectoryLine->SimulateTrajectory(from, to);
  }
  TutorialHand::ShowSliding(handTutorial.get(), from, to, mySequence);
  // ShowSliding may just have switched the hand on, so hiding has to come after it; the arc stays.
  if (item->State() == DecorState::Dragging) TutorialHand::Hide(handTutorial.get(), mySequence);
}

void TutorialDecor::Update() {
  if (currentStuffIndex >= static_cast<int>(listDecor.size())) {
    ClearTutorial();
    return;
  }
  DecorStuff* item = listDecor[static_cast<size_t>(currentStuffIndex)].get();
  if (!item) return;
  switch (item->State()) {
    case DecorState::Placed:
      HideAll();
      ++currentStuffIndex;
      if (currentStuffIndex < static_cast<int>(listDecor.size())) {
        if (TutorialOpenBox* boxHand = TutorialOpenBox::registered()) boxHand->ShowHand();
      } else {
        ClearTutorial();
      }
      break;
    case DecorState::Spawned:
    case DecorState::Dragging:
      Show(item);
      if (TutorialOpenBox* boxHand = TutorialOpenBox::registered()) boxHand->HideHand();
      break;
    default:
      break;
  }
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::TutorialDecor, "_Scripts.TutorialDecor")
