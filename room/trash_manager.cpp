/*
 * Turns touches into packing and drives the room from there to the choice of new furniture. A
 * touch picks up an item, movement snaps it onto a box or lets it follow the finger, and the
 * release packs it or puts it back; selectedObject, box and placed carry this between frames. When
 * packing ends, a box calls InteriorAvailableToRemove, which makes the old pieces available and
 * opens the choice phase once none is left. CleanRoutine is the short cut: it destroys the
 * manager's children one by one and opens the choice itself.
 */
#include "room/trash_manager.h"

#include <algorithm>

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "frame/ui_detection.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"
#include "room/interior_remove.h"
#include "room/interstitial.h"
#include "room/new_furniture.h"
#include "room/trash_box.h"
#include "room/trash_stuff.h"
#include "screens/guide.h"
#include "screens/hint_notice.h"
#include "screens/spotlight_hints.h"
#include "screens/ui_controller.h"
#include "screens/ui_in_game.h"
#include "screens/ui_slider.h"

namespace Scripts::Trash {

using namespace Engine;

namespace {
UI::UIController* Hub() { return UI::UIController::instance(); }
int Level() { return Manager::instance()->CurrentLevel(); }
}  // namespace

void TrashManager::Awake() {
  KeepAlive(false);
  Singleton<TrashManager>::Awake();
  mainCamera.Reset(Camera::main());
  trashRemoved = false;
  // The layers a drag ray can hit. "Trash" and "Default" are left out, so the held item does not
  // block the ray to the box in either of its two layers.
  maskWall = LayerMask::GetMask({"Box", "Wall", "Floor", "Obstacle"});
  interiorsTrash.clear();
  for (Transform* child : transform()->children())
    if (child->gameObject()->CompareTag("trash_interior"))
      if (auto* piece = child->gameObject()->GetComponent<InteriorRemove>()) interiorsTrash.emplace_back(piece);
}

void TrashManager::Start() {
  if (auto* slider = Hub()->UISlider()) slider->CalculateStep("trash");
}

// ---- dragging ---------------------------------------------------------------------------------

bool TrashManager::Ray(RaycastHit& hit, int layerMask) const {
  // A pointer over the interface counts as no hit, so the caller must test the result before it
  // reads `hit`.
  if (Utils::UIDetection::IsPointerOverUIObject() || !mainCamera) return false;
  Vector3 p = Input::touchCount() > 0 ? Vec3(Input::GetTouch(0).position) : Input::mousePosition();
  return Physics::Raycast(mainCamera->ScreenPointToRay(p), hit, Physics::Infinity, layerMask);
}

Vector3 TrashManager::FingerWorldPosition() const {
  if (!mainCamera) return Vector3(0);
  Vector3 mouse = Input::mousePosition();
  // The manager's own distance from the camera sets the depth, so the finger is projected onto a
  // plane parallel to the screen through the manager.
  float depth = mainCamera->WorldToScreenPoint(transform()->position()).z;
  return mainCamera->ScreenToWorldPoint(Vector3(mouse.x, mouse.y, depth));
}

void TrashManager::Update() {
  if (!Manager::instance()->readyToPlay) return;
  float now = Time::time();
  // Picking up, snapping, unsnapping and releasing all restart the 15 seconds. With the last of
  // these at 40, the notice comes just after 55, and storing the time spaces the next one equally.
  if (Level() >= 3 && !trashRemoved && now - lastTimeTrashPack > 15.0f) {
    UI::HintNotice::instance()->ShowNotice("Pack old stuff into box");
    lastTimeTrashPack = now;
  }
  if (Input::touchCount() == 0) return;
  Touch touch = Input::GetTouch(0);
  if (touch.phase == TouchPhase::Began) {
    RaycastHit hit;
    // A new touch is ignored while an item is held, so there is never a second item to put back.
    if (!selectedObject && Ray(hit, Physics::AllLayers) && hit.collider->CompareTag("trash")) {
      auto* item = hit.collider->gameObject()->GetComponent<TrashStuff>();
      if (!item) return;
      AudioManager::instance()->PlaySoundBoxClick();
      lastTimeTrashPack = now;
      selectedObject.Reset(item);
      item->Selected(true);
      dragging = true;
      // Keeps the grip point: an item at x 2 touched at x 1.8 stays 0.2 to the right of the
      // finger. The extra 0.5 lifts it while it is carried.
      offset = item->transform()->position() - FingerWorldPosition() + Vector3(0, 0.5f, 0);
      item->SetState(TrashState::Dragging);
    }
  } else if (touch.phase == TouchPhase::Moved && selectedObject) {
    RaycastHit hit;
    bool hitSomething = Ray(hit, maskWall);
    bool overBox = hitSomething && hit.collider->CompareTag("box_trash");
    if (box) {
      // A snapped item leaves the box only when the ray hits something else; a ray that hits
      // nothing, or a finger over the interface, keeps it there.
      if (overBox) PlaceOver(hit.collider->gameObject());
      else if (hitSomething) Unplace();
    } else if (overBox) {
      PlaceOver(hit.collider->gameObject());
    }
    // A snapped item must not follow the finger, or it would be pulled off the box in the same
    // frame.
    if (!placed && selectedObject) selectedObject->transform()->SetPosition(FingerWorldPosition() + offset);
  } else if (touch.phase == TouchPhase::Ended) {
    Release();
  }
}

void TrashManager::PlaceOver(GameObject* boxObject) {
  lastTimeTrashPack = Time::time();
  Transform* bt = boxObject->transform();
  // The TrashBox component is looked for on the third child of the hit object, so the order of
  // children in the box matters. If it is not there, the item simply goes on being dragged.
  TrashBox* target = bt->childCount() > 2 ? bt->GetChild(2)->gameObject()->GetComponent<TrashBox>() : nullptr;
  if (!target || !selectedObject) return;
  box.Reset(target);
  TrashStuff* item = selectedObject.get();
  Vector3 bottom(0);
  if (BoxCollider* c = item->Col()) bottom = (c->center() - Vector3(0, c->size().y * 0.5f, 0)) * item->transform()->localScale().y;
  // The gap between the box top and the item's bottom, plus a quarter of the top's height. A top
  // at y 2 and a bottom at -0.5, both centred, give 2.5 + 0.5 = 3.
  float lift = glm::distance(target->BoxTop(), bottom) + target->BoxTop().y / 4.0f;
  // Box and item positions are both local, so their parents need to share one frame.
  item->transform()->SetLocalPosition(bt->localPosition() + Vector3(0, lift, 0));
  item->Selected(false);
  placed = true;
  item->SetState(TrashState::Placed);
}

// Ends the snap but not the drag: selectedObject stays, and the item follows the finger again.
void TrashManager::Unplace() {
  lastTimeTrashPack = Time::time();
  if (selectedObject) {
    selectedObject->Selected(true);
    selectedObject->SetState(TrashState::Dragging);
  }
  placed = false;
  box.Reset();
}

void TrashManager::PutBack() {
  if (TrashStuff* item = selectedObject.get()) {
    item->Selected(false);
    item->transform()->SetPosition(item->OriPos());
    item->SetState(TrashState::Default);
  }
  selectedObject.Reset();
}

void TrashManager::Release() {
  lastTimeTrashPack = Time::time();
  if (!selectedObject) return;
  dragging = false;
  // Copied before the fields are cleared, so every way out below leaves no snap behind for the
  // next drag.
  TrashStuff* item = selectedObject.get();
  TrashBox* target = box.get();
  bool wasPlaced = placed;
  placed = false;
  box.Reset();
  if (!wasPlaced || !target) {
    PutBack();
    return;
  }
  // Any box lets an item snap to it; whether the item belongs there is decided only here, on
  // release.
  if (!target->CheckBoxContent(item)) {
    UI::HintNotice::instance()->ShowNotice("Should be somewhere else");
    PutBack();
    return;
  }
  // Packed: it shrinks into the box and is gone.
  if (BoxCollider* c = item->Col()) c->SetEnabled(false);
  Transform* it = item->transform();
  Ref<GameObject> itemObject(item->gameObject());
  // Without a parent box the item keeps its own height and just shrinks in place.
  float boxHeight = target->transform()->parent() ? target->transform()->parent()->position().y : it->position().y;
  SequenceHandle pack = Tween::Sequence();
  pack.Append(DOScale(it, 0.0f, 0.3f).SetEase(Ease::InBack)).Join(DOMoveY(it, boxHeight, 0.3f).SetEase(Ease::InBack));
  pack.SetTarget(it);
  // The quick clean can destroy the item during these 0.3 seconds, so the callback holds a Ref and
  // tests it.
  pack.OnComplete([itemObject] {
    if (itemObject) Destroy(itemObject.get());
    if (Manager::instance()->CurrentLevel() == 1 && !FindObjectOfType<UI::CleanButtonHint>())
      UI::UIController::instance()->ShowCleanButtonHint();
  });
  target->Scale();
  // Relies on the collider switched off above: that leaves this item out of the count. Otherwise
  // the last item would keep its own box open.
  target->CheckBoxFull();
  selectedObject.Reset();
  if (auto* slider = Hub()->UISlider()) slider->UpdateSlider();
}

// ---- removal ----------------------------------------------------------------------------------

void TrashManager::InteriorAvailableToRemove(InteriorRemove* obj) {
  // Empty entries go together with the removed piece, because a leftover one would keep the list
  // from ever becoming empty.
  if (obj)
    interiorsTrash.erase(std::remove_if(interiorsTrash.begin(), interiorsTrash.end(),
                                        [obj](const Ref<InteriorRemove>& r) { return !r || r.get() == obj; }),
                         interiorsTrash.end());
  else
    interiorsTrash.erase(std::remove_if(interiorsTrash.begin(), interiorsTrash.end(), [](const Ref<InteriorRemove>& r) { return !r; }),
                         interiorsTrash.end());
  if (!interiorsTrash.empty()) {
    // Repeated for all remaining pieces after each removal: with three pieces, the first removal
    // calls this on the other two again.
    for (auto& piece : interiorsTrash)
      if (piece) piece->AvailableToClean();
    return;
  }
  int level = Level();
  if (level >= 2) {
    ShowInterstitial("clean_all", [] {
      // The room may be gone when the interstitial ends, so the manager is looked up again instead
      // of captured.
      if (TrashManager* m = TrashManager::registered()) m->StartChoicePhase();
    });
  } else {
    StartChoicePhase();
    if (level == 0 && !FindObjectOfType<UI::HintButtonHint>()) Hub()->ShowHintButtonHint();
  }
  SetEnabled(false);
}

void TrashManager::StartChoicePhase() {
  UI::UIController* hub = Hub();
  int level = Level();
  if (auto* hud = hub->UIInGame()) {
    hud->ButtonCleanHide();
    hud->ButtonHintShow();
  }
  UI::UISlider* slider = hub->UISlider();
  if (slider) slider->ResetUI(UI::IconType::Paint);
  if (level == 2 || level == 3)
    if (auto* guide = hub->UIGuide()) guide->Show("Choose floor, wall and new furniture", 0.1f);
  if (Decor::NewFurniture* driver = Decor::NewFurniture::instance()) {
    driver->ShowPinWithType();
    // The bar's share for one piece of furniture: a counter of 4 gives 0.25.
    if (slider) slider->step = 1.0f / static_cast<float>(driver->FurnitureCounter());
  }
}

// ---- quick clean ------------------------------------------------------------------------------

void TrashManager::CleanAll() { Clean(); }

RoutineHandle TrashManager::Clean() {
  // A second request joins the running clean; two loops would destroy children side by side. A
  // finished run does not block a new one.
  if (cleaning_ && cleaning_->IsRunning()) return cleaning_;
  cleaning_ = StartCoroutine(CleanRoutine());
  return cleaning_;
}

Routine TrashManager::CleanRoutine() {
  // Stops Update first, as it could otherwise pick up an item during one of the waits below.
  SetEnabled(false);
  // An item held now is let go: nothing would ever release it, and the camera waits for it.
  dragging = false;
  placed = false;
  selectedObject.Reset();
  box.Reset();
  AudioManager::instance()->PlaySoundPop();
  while (true) {
    GameObject* first = nullptr;
    // Searched afresh on each pass, because the children can change during the wait. Those already
    // marked for destruction are skipped, or the same one could be chosen again.
    for (Transform* child : transform()->children())
      if (!child->gameObject()->IsDestroyRequested()) {
        first = child->gameObject();
        break;
      }
    if (!first) break;
    float wait = 0;
    if (cleanFx) {
      // Created without the manager as parent, so the loop does not take the puff for another
      // piece to clear.
      GameObject* puff = Instantiate(cleanFx->gameObject(), first->transform()->position(), QuaternionIdentity());
      auto* ps = puff->GetComponent<ParticleSystem>();
      if (ps) {
        ps->Play();
        // Spaces the pieces out: an effect of 0.2 seconds gives a wait of 0.4. Without an effect
        // the wait stays 0.
        wait = ps->duration * 2.0f;
        // Each puff goes once it has played out, so a whole room's worth does not pile up.
        Destroy(puff, ps->duration + ps->startDelay + ps->startLifetime);
      } else {
        Destroy(puff);
      }
    }
    Destroy(first);
    co_await Seconds{wait};
  }
  AudioManager::instance()->StopSound();
  UI::UIController* hub = Hub();
  // This does not go through StartChoicePhase: the routine shows no interstitial, and its guide
  // appears on all levels up to 3, not just on 2 and 3.
  if (auto* hud = hub->UIInGame()) hud->ButtonHintShow();
  UI::UISlider* slider = hub->UISlider();
  if (slider) slider->ResetUI(UI::IconType::Paint);
  if (Decor::NewFurniture* driver = Decor::NewFurniture::instance()) {
    driver->ShowPinWithType();
    if (slider) slider->step = 1.0f / static_cast<float>(driver->FurnitureCounter());
  }
  if (Level() <= 3)
    if (auto* guide = hub->UIGuide()) guide->Show("Choose floor, wall and new furniture", 0.1f);
}

}  // namespace Scripts::Trash

ENGINE_REGISTER_COMPONENT(Scripts::Trash::TrashManager, "_Scripts.Trash.TrashManager")
