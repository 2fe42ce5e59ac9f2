/*
 * Drags one guided item at a time from where it landed to its spot. Update turns mouse and touch
 * input into the same three steps: Press selects, DragStep moves the item and snaps it,
 * ReleaseObject keeps it or puts it back. The box calls SetTarget and clears placed at each pop;
 * placed then carries the result back to the box, which waits for it before the next pop.
 */
#include "room/decor_manager.h"

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "frame/ui_detection.h"
#include "platform/input/input.h"
#include "room/decor_stuff.h"
#include "room/my_outline.h"
#include "screens/ui_controller.h"
#include "screens/ui_slider.h"

namespace Scripts::Decor {

using namespace Engine;

void DecorManager::Awake() {
  KeepAlive(false);
  Singleton<DecorManager>::Awake();
  mainCamera.Reset(Camera::main());
  mask = LayerMask::GetMask({"UI", "Wall", "Decor", "Floor"});
}

void DecorManager::SetTarget(Vector3 mTarget, DecorStuff* mTargetObject) {
  targetObjet.Reset(mTargetObject);
  // Turned into world space once, so this object must not move between the pop and the drop.
  target = transform()->TransformPoint(mTarget);
}

bool DecorManager::Cast(RaycastHit& hit) const {
  if (Utils::UIDetection::IsPointerOverUIObject() || !mainCamera) return false;
  Vector3 p = Input::touchCount() > 0 ? Vec3(Input::GetTouch(0).position) : Input::mousePosition();
  return Physics::Raycast(mainCamera->ScreenPointToRay(p), hit, Physics::Infinity, Physics::AllLayers);
}

Vector3 DecorManager::GetMousePos() const {
  if (!mainCamera) return Vector3(0);
  Vector3 mouse = Input::mousePosition();
  float depth = mainCamera->WorldToScreenPoint(transform()->position()).z;
  return mainCamera->ScreenToWorldPoint(Vector3(mouse.x, mouse.y, depth));
}

void DecorManager::SelectObject(const RaycastHit& hit) {
  auto* item = hit.collider ? hit.collider->gameObject()->GetComponent<DecorStuff>() : nullptr;
  if (!item) return;
  AudioManager::instance()->PlaySoundBoxClick();
  selectedObject.Reset(item);
  item->SelectedObject(true);
  originPos = item->transform()->position();
  // Keeps the grabbed point under the finger, plus a lift of 0.5: an item at y 2 pressed at y 1.8
  // gets 0.7, so it rises to 2.5.
  offset = originPos - GetMousePos() + Vector3(0, 0.5f, 0);
  item->SetState(DecorState::Dragging);
}

bool DecorManager::Press() {
  RaycastHit hit;
  bool any = Cast(hit);
  if (!selectedObject && any && hit.collider) {
    // A press that hits nothing still returns true. Ghosts and finished items carry other tags, so
    // they can't be picked up.
    if (!hit.collider->CompareTag("decor")) return false;
    SelectObject(hit);
  }
  return true;
}

void DecorManager::DragStep() {
  DecorStuff* item = selectedObject.get();
  if (!item || !mainCamera) return;
  dragging = true;
  Vector3 screen = mainCamera->WorldToScreenPoint(item->transform()->position());
  RaycastHit hit;
  // The ray goes through the item's position, not the finger, and the item's own collider is off,
  // so it meets what lies behind.
  if (Physics::Raycast(mainCamera->ScreenPointToRay(screen), hit, Physics::Infinity, mask) && hit.collider &&
      (glm::distance(hit.point, target) < 0.3f || hit.collider->CompareTag("target")))
    PlacedObject();
  if (!placed) {
    int layer = LayerMask::NameToLayer("Decor");
    if (layer >= 0) item->gameObject()->SetLayer(layer);
    item->transform()->SetPosition(GetMousePos() + offset);
  }
}

void DecorManager::PlacedObject() {
  DecorStuff* item = selectedObject.get();
  if (!item) return;
  item->SelectedObject(false);
  item->transform()->SetPosition(target);
  placed = true;
  dragging = false;
  item->SetState(DecorState::Placed);
}

void DecorManager::ReleaseObject() {
  dragging = false;
  DecorStuff* item = selectedObject.get();
  if (!item) return;
  // The flag stays true after the release, so the box can tell that the item is done.
  if (placed) {
    if (DecorStuff* copy = targetObjet.get()) {
      if (MyOutline* o = copy->Outline()) o->SetEnabled(false);
      Destroy(copy->gameObject());
    }
    targetObjet.Reset();
    item->gameObject()->SetTag("decorated");
    selectedObject.Reset();
    if (auto* slider = UI::UIController::instance()->UISlider()) slider->UpdateSlider();
    return;
  }
  item->SelectedObject(false);
  item->transform()->SetPosition(originPos);
  item->SetState(DecorState::Spawned);
  selectedObject.Reset();
}

void DecorManager::Update() {
  if (!Manager::instance()->readyToPlay) return;
  if (Input::GetMouseButtonDown(0) && !Press()) return;
  if (Input::GetMouseButton(0) && selectedObject) DragStep();
  if (Input::GetMouseButtonUp(0)) ReleaseObject();
  // If a touch is also reported as a mouse button, both paths run in one frame: a second Press
  // keeps the selection and a second release finds none.
  if (Input::touchCount() > 0) {
    Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Began) {
      if (!Press()) return;
    } else if (touch.phase == TouchPhase::Moved && selectedObject) {
      DragStep();
    } else if (touch.phase == TouchPhase::Ended) {
      ReleaseObject();
    }
  }
}

}  // namespace Scripts::Decor

ENGINE_REGISTER_COMPONENT(Scripts::Decor::DecorManager, "_Scripts.Decor.DecorManager")
