/*
 * Leads the player through listTrash one piece at a time, with an arc and a sliding hand from the
 * piece to recyclePos. Awake makes the copies and hides them; Update waits for the manager and the
 * pinch hint, then acts on the current piece's state. The index moves on only when that piece is
 * gone, and running past the end of the list destroys the object.
 */
#include "room/tutorial_pack_box.h"

#include "frame/manager.h"
#include "platform/physics/collider.h"
#include "room/trajectory_line.h"
#include "room/trash_stuff.h"
#include "room/tutorial_hand.h"
#include "room/zoom_tutorial.h"

namespace Scripts {

using namespace Engine;

void TutorialPackBox::Awake() {
  if (recycle) {
    recyclePos = recycle->position();
    // The whole collider height is added here, not half: y 1 with height 2 gives 3.
    if (auto* col = recycle->gameObject()->GetComponent<BoxCollider>()) recyclePos.y += col->bounds().size().y;
  }
  currentStuffIndex = 0;
  if (GameObject* copy = TutorialHand::Copy(line.get(), transform())) trajectoryLine.Reset(copy->GetComponent<TrajectoryLine>());
  if (GameObject* copy = TutorialHand::Copy(hand.get(), transform())) handTutorial.Reset(copy->GetComponent<SpriteRenderer>());
  if (handTutorial && !listTrash.empty() && listTrash.front())
    handTutorial->transform()->SetPosition(listTrash.front()->HandPos());
  HideAll();
}

void TutorialPackBox::HideAll() {
  if (trajectoryLine) trajectoryLine->HideLine();
  TutorialHand::Hide(handTutorial.get(), mySequence);
  if (handTutorial) handTutorial->SetEnabled(false);
}

void TutorialPackBox::ClearTutorial() { Destroy(gameObject()); }

void TutorialPackBox::Update() {
  if (!Manager::instance()->readyToPlay) return;
  UI::ZoomTutorial* zoom = UI::ZoomTutorial::registered();
  if (!zoom || !zoom->DoneHint()) return;
  if (currentStuffIndex >= static_cast<int>(listTrash.size())) {
    ClearTutorial();
    return;
  }
  TrashStuff* item = listTrash[static_cast<size_t>(currentStuffIndex)].get();
  // Packed and gone: the next piece.
  if (!item || item->gameObject()->IsDestroyRequested()) {
    HideAll();
    ++currentStuffIndex;
    return;
  }
  // A placed piece keeps the index; a later frame that finds it gone moves to the next one.
  if (item->State() == TrashState::Placed) {
    HideAll();
    return;
  }
  Vector3 from = item->HandPos();
  if (trajectoryLine) {
    trajectoryLine->ShowLine();
    trajectoryLine->SimulateTrajectory(from, recyclePos);
  }
  if (item->State() == TrashState::Default) TutorialHand::ShowSliding(handTutorial.get(), from, recyclePos, mySequence);
  else if (item->State() == TrashState::Dragging) TutorialHand::Hide(handTutorial.get(), mySequence);
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::TutorialPackBox, "_Scripts.TutorialPackBox")
