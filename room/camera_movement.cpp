/*
 * Fits an orthographic camera to the room and moves it by drag, double tap, pinch and wheel.
 * Initialize measures the room's collider and derives the fitted size and the pan limits that the
 * later moves use. Each frame Update runs the three touch handlers, which share isZooming and
 * twoTouch so that a drag does not start during a zoom or from the finger left over after a pinch.
 * Double taps, spring-backs and outside zoom calls go through SmoothZoomTween, while a pinch sets
 * the size directly in Zoom.
 */
#include "room/camera_movement.h"

#include <cmath>

#include "frame/manager.h"
#include "frame/ui_detection.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "room/decor_manager.h"
#include "room/new_decoration.h"
#include "room/trash_manager.h"
#include "room/zoom_tutorial.h"

namespace Scripts {

using namespace Engine;

void CameraMovement::Awake() {
  // Taken before any zoom or pan has moved the camera; it is the centre of the pan limits and the
  // position a reset returns to.
  if (mainCamera) defaultCameraPosition = mainCamera->transform()->position();
}

// ---- fit --------------------------------------------------------------------------------------

void CameraMovement::Initialize() {
  if (!mainCamera) return;
  oldRoomCollider.Reset();
  if (GameObject* g = GameObject::FindWithTag("old_room")) oldRoomCollider.Reset(g->GetComponent<BoxCollider>());
  if (!oldRoomCollider) {
    Debug::LogError("CameraMovement: the room has no object tagged \"old_room\" with a box collider");
    return;
  }
  boundingBoxSize = oldRoomCollider->size();
  oldRoomCollider->SetEnabled(true);
  CalculateBounds();
  zoomLevel = mainCamera->orthographicSize;
  maxZ = mainCamera->transform()->position().z;
  StartCameraSize();
}

void CameraMovement::CalculateBounds() {
  Vector3 s = oldRoomCollider->transform()->localScale();
  float aspect = mainCamera->aspect();
  if (aspect < 1) {
    // Below an aspect of 1 the floor's diagonal counts. A box of 3 by 4 in x and z at scale 1
    // gives 5; at aspect 0.5625 the divisor is about 1, so the fitted size is 5.
    roomSize = s.x * std::sqrt(boundingBoxSize.z * boundingBoxSize.z + boundingBoxSize.x * boundingBoxSize.x);
    defaultCameraSize = roomSize / (aspect * 1.7777778f);
  } else {
    roomSize = s.y * boundingBoxSize.y;
    defaultCameraSize = roomSize / (aspect * DefaultRatio);
  }
  // Despite its name this is the largest size: a pinch may go 0.1 past the fit, to 5.1 for a fit
  // of 5, before it springs back.
  minZoom = defaultCameraSize + 0.1f;
  horizontalExtent = 2 * aspect * defaultCameraSize;
  float h = horizontalExtent / 2;
  // Both axes take the half width: the camera pans as far up and down as sideways.
  minMapX = defaultCameraPosition.x - h;
  maxMapX = defaultCameraPosition.x + h;
  minMapY = defaultCameraPosition.y - h;
  maxMapY = defaultCameraPosition.y + h;
  // It only measures; it never blocks taps.
  oldRoomCollider->SetEnabled(false);
}

void CameraMovement::StartCameraSize() {
  // Not yet the fitted size: that is applied by ResetCamera or a zoom to default.
  mainCamera->orthographicSize = InitialCameraSize;
  mainCamera->transform()->SetPosition(defaultCameraPosition);
}

Vector3 CameraMovement::ClampCameraPosition(Vector3 p, float zoom) const {
  float aspect = mainCamera ? mainCamera->aspect() : DefaultRatio;
  // m is half the visible width at this zoom. With aspect 0.5625 and a fitted size of 5 the limits
  // lie 2.8125 either side of the centre: at size 5 the camera is held at the centre, at size 1 it
  // may move 2.25 each way.
  float m = aspect * zoom;
  Vector3 out = p;
  if (p.x > maxMapX - m) out.x = maxMapX - m;
  if (p.x < minMapX + m) out.x = minMapX + m;
  if (p.y > maxMapY - m) out.y = maxMapY - m;
  if (p.y < minMapY + m) out.y = minMapY + m;
  out.z = maxZ;
  return out;
}

// ---- touches ----------------------------------------------------------------------------------

bool CameraMovement::IsInteractableTag(const std::string& tag) {
  return tag == "trash" || tag == "decor" || tag == "pin" || tag == "box_decor" || tag == "box";
}

bool CameraMovement::PerformRaycast(RaycastHit& hit) const {
  return Physics::Raycast(mainCamera->ScreenPointToRay(Input::mousePosition()), hit);
}

bool CameraMovement::SomethingDragged() {
  if (auto* trash = Trash::TrashManager::registered(); trash && trash->Dragging()) return true;
  if (auto* decor = Decor::DecorManager::registered(); decor && decor->dragging) return true;
  if (auto* deco = Decor::NewDecoration::registered(); deco && deco->dragging) return true;
  return false;
}

void CameraMovement::Update() {
  if (!mainCamera || !Manager::instance()->readyToPlay) return;
  HandlePanCamera();
  HandleDoubleClick();
  HandleZoom();
}

void CameraMovement::HandlePanCamera() {
  if (Input::touchCount() != 1 || isZooming || twoTouch || Utils::UIDetection::IsPointerOverUIObject()) return;
  Touch touch = Input::GetTouch(0);
  Transform* cam = mainCamera->transform();
  if (touch.phase == TouchPhase::Began) {
    if (SomethingDragged()) return;
    RaycastHit hit;
    if (PerformRaycast(hit) && !IsInteractableTag(hit.collider->tag())) {
      moveCamera = mainCamera;
      originalPosition = mainCamera->ScreenToWorldPoint(Vec3(touch.position, 0));
    }
  } else if (touch.phase == TouchPhase::Moved && moveCamera) {
    if (SomethingDragged()) return;
    Vector3 now = mainCamera->ScreenToWorldPoint(Vec3(touch.position, 0));
    // Keeps the grabbed world point under the finger: grabbed at x 2 and now over x 3, the camera
    // moves by -1, after which the finger is over 2 again. At the limits the clamp wins.
    cam->SetPosition(ClampCameraPosition(originalPosition - now + cam->position(), mainCamera->orthographicSize));
  } else if (touch.phase == TouchPhase::Ended) {
    moveCamera.Reset();
  }
}

void CameraMovement::HandleDoubleClick() {
  if (Input::touchCount() != 1 || Utils::UIDetection::IsPointerOverUIObject()) return;
  if (Input::GetTouch(0).phase != TouchPhase::Ended) return;
  RaycastHit hit;
  if (!PerformRaycast(hit) || IsInteractableTag(hit.collider->tag()) || isZooming) return;
  float now = Time::time();
  if (now - lastClickTime < DoubleClickThreshold) {
    float size = mainCamera->orthographicSize;
    // Sizes below 1.5 count as zoomed in and go back to the fit; from 1.5 up the double tap zooms
    // to 1 around the hit point.
    if (size - 1 < 0.5f)
      SmoothZoomTween(defaultCameraSize, ClampCameraPosition(defaultCameraPosition, defaultCameraSize), 0.8f, nullptr);
    else
      SmoothZoomTween(1.0f, ClampCameraPosition(hit.point, 1.0f), 0.8f, nullptr);
  }
  // Taps during a running zoom returned above and are not remembered as a first tap.
  lastClickTime = now;
}

// At level 0 the pinch tutorial's hand gives way to the first pinch, wherever it starts;
// otherwise a pinch over the interface is the interface's.
bool CameraMovement::PinchAllowed() {
  if (Manager::instance()->CurrentLevel() > 0) return !Utils::UIDetection::IsPointerOverUIObject();
  UI::ZoomTutorial* tut = UI::ZoomTutorial::registered();
  if (tut && tut->HintShowing()) {
    tut->HideHand();
    return true;
  }
  return !Utils::UIDetection::IsPointerOverUIObject();
}

void CameraMovement::HandleWheel() {
  float notches = Input::mouseScrollDelta().y;
  // The zero test comes first because PinchAllowed can hide the tutorial hand, which an idle frame
  // must not do.
  if (notches == 0 || !PinchAllowed()) return;
  Zoom(notches * kWheelPinchPixels * 0.003f);
  // A pinch that ends above the fitted size springs back, and so does a notch.
  if (mainCamera->orthographicSize > defaultCameraSize) SmoothZoomToDefault(0.2f, nullptr);
}

void CameraMovement::HandleZoom() {
  int count = Input::touchCount();
  if (count == 0) HandleWheel();
  if (count == 2) {
    if (!PinchAllowed()) return;
    // isZooming ends when either finger lifts, twoTouch only when the remaining one does, so the
    // leftover finger does not pan.
    isZooming = twoTouch = true;
    Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    if (a.phase == TouchPhase::Moved && b.phase == TouchPhase::Moved) {
      float current = glm::length(a.position - b.position);
      float previous = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
      // Fingers 300 pixels apart in the last frame and 400 now give 0.3, so a size of 5 becomes
      // 4.7.
      Zoom((current - previous) * 0.003f);
    }
    if (a.phase == TouchPhase::Ended || b.phase == TouchPhase::Ended) {
      if (mainCamera->orthographicSize > defaultCameraSize) SmoothZoomToDefault(0.2f, nullptr);
      isZooming = false;
    }
  } else if (count == 1 && twoTouch && !Utils::UIDetection::IsPointerOverUIObject()) {
    if (Input::GetTouch(0).phase == TouchPhase::Ended) twoTouch = false;
  }
}

void CameraMovement::Zoom(float deltaZoom) {
  float size = Mathf::Clamp(mainCamera->orthographicSize - deltaZoom, MaxZoom, minZoom);
  mainCamera->orthographicSize = size;
  // Above the fitted size half the view is wider than the limits and the clamp has no valid range,
  // so the position is left alone.
  if (size <= defaultCameraSize) {
    Transform* cam = mainCamera->transform();
    pinchMove_.Kill();
    pinchMove_ = DOMove(cam, ClampCameraPosition(cam->position(), size), 0.1f);
  }
}

// ---- smooth zoom ------------------------------------------------------------------------------

void CameraMovement::SmoothZoomTween(float targetZoom, Vector3 targetPosition, float duration, std::function<void()> callback) {
  if (!mainCamera) return;
  isZooming = true;
  seq.Kill();
  Camera* cam = mainCamera.get();
  Ref<CameraMovement> self(this);
  seq = Tween::Sequence();
  seq.Append(Tween::To([cam] { return cam->orthographicSize; }, [cam](float v) { cam->orthographicSize = v; }, targetZoom, duration)
                 .SetTarget(cam)
                 .SetEase(Ease::OutQuart));
  seq.Join(DOMove(cam->transform(), targetPosition, duration).SetEase(Ease::OutQuart));
  seq.SetTarget(cam);
  seq.OnComplete([self, callback] {
    if (self) self->isZooming = false;
    if (callback) callback();
  });
}

void CameraMovement::SmoothZoomToDefault(float duration, std::function<void()> callback) {
  SmoothZoomTween(defaultCameraSize, ClampCameraPosition(defaultCameraPosition, defaultCameraSize), duration, std::move(callback));
}

void CameraMovement::SmoothZoomToTarget(float duration, float zoom, Vector3 target) {
  SmoothZoomTween(zoom, ClampCameraPosition(target, zoom), duration, nullptr);
}

void CameraMovement::ResetCamera() {
  if (!mainCamera) return;
  seq.Kill();
  // The sequence's completion normally clears this; as it has been killed, panning and double taps
  // would stay blocked without the reset.
  isZooming = false;
  mainCamera->orthographicSize = defaultCameraSize;
  mainCamera->transform()->SetPosition(defaultCameraPosition);
}

void CameraMovement::EnableCamera(bool enable) {
  if (mainCamera) mainCamera->gameObject()->SetActive(enable);
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::CameraMovement, "_Scripts.CameraMovement")
