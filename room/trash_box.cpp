/*
 * Takes one box from its first packed item to its removal. Awake caches the items and the box
 * geometry, then the drag code calls Scale and CheckBoxFull for each packed item. An empty box
 * fires the Full trigger, a click on the pin fires the Clean trigger, and the Clean method slides
 * the box away and may end the packing phase. The component sits on a child of the box, so
 * scaling, moving and destroying act on the parent.
 */
#include "room/trash_box.h"

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "platform/tween/tween.h"
#include "room/pin.h"
#include "room/trash_manager.h"
#include "room/trash_stuff.h"
#include "screens/guide.h"
#include "screens/ui_controller.h"
#include "screens/ui_slider.h"

namespace Scripts::Trash {

using namespace Engine;

int TrashBox::Full() {
  static const int id = Animator::StringToHash("Full");
  return id;
}

int TrashBox::CleanTrigger() {
  static const int id = Animator::StringToHash("Clean");
  return id;
}

void TrashBox::Awake() {
  Ref<TrashBox> self(this);
  if (btn) btn->OnClickTrash.AddListener([self] {
    if (self) self->ButtonClicked();
  });
  mAnimator.Reset(GetComponent<Animator>());
  Transform* boxObject = transform()->parent();
  if (boxObject) {
    // Taken once from the resting place, in the space of the box's own parent; Clean later slides
    // the box here.
    newPos = boxObject->localPosition() + dir;
    col.Reset(boxObject->gameObject()->GetComponent<BoxCollider>());
    // The centre of the collider's top face, scaled by y alone: centre y 0.5, size y 1 and scale 2
    // give a top at 2.
    if (col) boxTop = (col->center() + Vector3(0, col->size().y * 0.5f, 0)) * boxObject->localScale().y;
  }
  trash.clear();
  if (boxContent)
    for (Transform* child : boxContent->children())
      if (auto* item = child->gameObject()->GetComponent<TrashStuff>()) trash.emplace_back(item);
  // The rise per packed item: a filling at y 0.9 with 4 items climbs (1.9 - 0.9) / 4 = 0.25 each
  // time. Without items the distance stays 0 and nothing is divided by zero.
  if (insider && !trash.empty())
    distance = (MaxInsider - insider->localPosition().y) / static_cast<float>(trash.size());
}

bool TrashBox::CheckBoxContent(const TrashStuff* trashStuff) const {
  for (auto& t : trash)
    if (t.get() == trashStuff) return true;
  return false;
}

int TrashBox::ItemsLeft() const {
  int n = 0;
  if (!boxContent) return 0;
  for (Transform* child : boxContent->children()) {
    GameObject* g = child->gameObject();
    // An object marked for destruction can still be listed as a child, so it must be skipped or it
    // would hold the box open.
    if (g->IsDestroyRequested()) continue;
    // An item on its way in has its collider off already.
    auto* item = g->GetComponent<TrashStuff>();
    if (item && item->Col() && !item->Col()->enabled()) continue;
    // A child without a TrashStuff or without a collider counts too, and keeps the box from
    // closing.
    ++n;
  }
  return n;
}

void TrashBox::Scale() {
  AudioManager::instance()->PlaySoundStuffPack();
  if (Transform* boxObject = transform()->parent()) DOPunchScale(boxObject, Vector3(0.3f), 0.3f, 2, 1);
  if (insider && insider->localPosition().y < MaxInsider)
    DOLocalMoveY(insider.get(), insider->localPosition().y + distance, 0.5f);
}

void TrashBox::CheckBoxFull() {
  // Counted after the item being packed: two items packed within one pack animation still close it.
  if (ItemsLeft() == 0) {
    CloseBox();
    SetEnabled(false);
  }
}

bool TrashBox::TrashAvailableToRemove() const { return !boxContent || boxContent->childCount() < 2; }

void TrashBox::CloseBox() {
  if (mAnimator) mAnimator->SetTrigger(Full());
}

void TrashBox::Packing() {
  if (mAnimator) mAnimator->SetTrigger(CleanTrigger());
}

void TrashBox::ButtonClicked() {
  if (btn) btn->HidePin();
  Packing();
}

void TrashBox::ShowPin() {
  if (btn) btn->ShowPin(Pin::PinType::Skotch, 0.03f);
}

void TrashBox::PlayCloseSound() { AudioManager::instance()->PlaySoundBoxClose(); }
void TrashBox::PlaySkotchSound() { AudioManager::instance()->PlaySoundSkocth(); }

void TrashBox::Clean() {
  // A repeated animation event would otherwise step the bar and start the slide a second time.
  if (cleaned_) return;
  cleaned_ = true;
  UI::UIController* hub = UI::UIController::instance();
  // Stepped before the slide starts, so the completion below reads the bar with this box already
  // reported.
  if (auto* slider = hub->UISlider()) slider->UpdateSlider();
  Transform* boxObject = transform()->parent();
  if (!boxObject) return;
  Ref<GameObject> boxRef(boxObject->gameObject());
  DOLocalMove(boxObject, newPos, 0.5f).SetEase(Ease::InBack, 1.1f).OnComplete([boxRef] {
    UI::UIController* ui = UI::UIController::instance();
    UI::UISlider* slider = ui->UISlider();
    // The flag lets only one box end the phase, even if several slides finish with the bar full:
    // 0.995 passes, 0.95 leaves the phase to a later box.
    TrashManager* manager = TrashManager::registered();
    // Full once within 0.01 of the end; a step past it (a delivery crate opened during the
    // packing steps the bar too) still ends the packing, and only once.
    if (slider && manager && !manager->trashRemoved && slider->newValue >= 1.0f - 0.01f) {
      slider->ResetUI(UI::IconType::Furniture);
      slider->CalculateStep("trash_interior");
      if (Manager::instance()->CurrentLevel() <= 3)
        if (auto* guide = ui->UIGuide()) guide->Show("Remove old furniture", 0.1f);
      // Null means that no piece was removed: the old pieces left are made available, or, if there
      // are none, the choice phase follows at once.
      manager->InteriorAvailableToRemove(nullptr);
      manager->trashRemoved = true;
    }
    if (boxRef) Destroy(boxRef.get());
  });
}

}  // namespace Scripts::Trash

ENGINE_REGISTER_COMPONENT(Scripts::Trash::TrashBox, "_Scripts.Trash.TrashBox")
