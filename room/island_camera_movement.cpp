/*
 * Drives an orthographic camera with one-finger panning and two-finger zooming. Awake derives the
 * default size and two sets of bounds from the aspect ratio, and Clamp uses them to hold the view
 * near its starting place. Update handles the pan before the zoom, and the two share flags: a
 * pinch sets isZooming and twoTouch, which keep panning off until it is over. Both easing
 * coroutines use one handle, so a new touch can stop the one still running.
 */
#include "room/island_camera_movement.h"

#include <cmath>

#include "frame/ui_detection.h"
#include "platform/input/input.h"
#include "room/zoom_tutorial.h"

namespace Scripts {

using namespace Engine;

void IslandCameraMovement::Awake() {
  if (!mainCamera) return;
  defaultCameraPosition = mainCamera->transform()->position();
  float aspect = mainCamera->aspect();
  // In portrait the half width of the view becomes a fixed share of roomSize: an aspect of 0.5625
  // gives a size of roomSize, an aspect of 0.5 gives 1.125 times roomSize.
  defaultCameraSize = roomSize / (aspect * (aspect <= 1 ? 1.7777778f : DefaultRatio));
  // minZoom is the largest size and maxZoom the smallest. This line replaces the value set through
  // Describe.
  minZoom = defaultCameraSize + 0.3f;
  float h = aspect * defaultCameraSize;
  horizontalExtent = 2 * h;
  const Vector3& d = defaultCameraPosition;
  minMapX = d.x - h, maxMapX = d.x + h, minMapY = d.y - h, maxMapY = d.y + h, minMapZ = d.z - h, maxMapZ = d.z + h;
  float w = h + 0.5f;
  minMapXMax = d.x - w, maxMapXMax = d.x + w, minMapYMax = d.y - w, maxMapYMax = d.y + w;
  minMapZMax = d.z - w, maxMapZMax = d.z + w;
  mainCamera->orthographicSize = initialCameraSize;
}

Vector3 IslandCameraMovement::Clamp(Vector3 p, float size, bool wide) const {
  // m is half the view's width, so the room to move shrinks as the camera zooms out. At the
  // default size the narrow bounds meet at the default position.
  float m = size * (mainCamera ? mainCamera->aspect() : DefaultRatio);
  auto c = [m](float v, float lo, float hi) { return std::min(std::max(v, lo + m), hi - m); };
  if (wide) return {c(p.x, minMapXMax, maxMapXMax), c(p.y, minMapYMax, maxMapYMax), c(p.z, minMapZMax, maxMapZMax)};
  return {c(p.x, minMapX, maxMapX), c(p.y, minMapY, maxMapY), c(p.z, minMapZ, maxMapZ)};
}

bool IslandCameraMovement::NearClosest() const { return mainCamera->orthographicSize - maxZoom <= 1.1f; }

void IslandCameraMovement::Update() {
  if (!mainCamera) return;
  HandlePan();
  HandleZoom();
}

void IslandCameraMovement::HandlePan() {
  // twoTouch outlasts the pinch itself, so the finger still down after it does not start dragging
  // the view.
  if (Input::touchCount() != 1 || isZooming || twoTouch || Utils::UIDetection::IsPointerOverUIObject()) return;
  Touch touch = Input::GetTouch(0);
  Transform* cam = mainCamera->transform();
  if (touch.phase == TouchPhase::Began) {
    if (back_) StopCoroutine(back_);
    moveCamera = mainCamera;
    originalPosition = mainCamera->ScreenToWorldPoint(Vec3(touch.position, 0));
  } else if (touch.phase == TouchPhase::Moved && moveCamera) {
    Vector3 now = mainCamera->ScreenToWorldPoint(Vec3(touch.position, 0));
    // The camera moves by as much as the grabbed point has slid: grabbed at x 2 and now reading
    // 1.5 under the finger, it shifts by 0.5 and the point is back under the finger.
    cam->SetPosition(Clamp(originalPosition - now + cam->position(), mainCamera->orthographicSize, NearClosest()));
  } else if (touch.phase == TouchPhase::Ended) {
    moveCamera.Reset();
    if (NearClosest()) back_ = StartCoroutine(PanBack(1.0f));
  }
}

Routine IslandCameraMovement::PanBack(float duration) {
  float elapsed = 0;
  while (mainCamera) {
    co_await EndOfFrame{};
    if (!mainCamera) co_return;
    Transform* cam = mainCamera->transform();
    float size = mainCamera->orthographicSize;
    Vector3 target = Clamp(cam->position(), size, false);
    if (NearlyEqual(cam->position(), target)) co_return;
    elapsed += Time::deltaTime();
    if (size <= defaultCameraSize) {
      // The fraction applies to the distance still left, not to the starting distance, so the
      // return gathers speed and can end before the full duration.
      Vector3 p = glm::mix(cam->position(), target, Mathf::Clamp01(elapsed / duration));
      cam->SetPosition(Clamp(p, size, true));
    }
  }
}

void IslandCameraMovement::HandleZoom() {
  if (Input::touchCount() == 2) {
    if (UI::ZoomTutorial* tut = UI::ZoomTutorial::registered(); tut && tut->HintShowing()) tut->HideHand();
    if (back_) StopCoroutine(back_);
    isZooming = twoTouch = true;
    Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    if (a.phase == TouchPhase::Moved && b.phase == TouchPhase::Moved) {
      float current = glm::length(a.position - b.position);
      float previous = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
      // Spreading the fingers shrinks the size, which zooms in: 100 pixels further apart take off
      // 0.3.
      float size = Mathf::Clamp(mainCamera->orthographicSize - (current - previous) * 0.003f, maxZoom, minZoom);
      mainCamera->orthographicSize = size;
      // Above the default size the narrow bounds cross, so the position is left alone there.
      if (size <= defaultCameraSize) {
        Transform* cam = mainCamera->transform();
        cam->SetPosition(Clamp(cam->position(), size, NearClosest()));
      }
    }
    if (a.phase == TouchPhase::Ended || b.phase == TouchPhase::Ended) {
      // isZooming stays set until ZoomBack reaches the target, which holds panning off meanwhile.
      if (mainCamera->orthographicSize > defaultCameraSize) back_ = StartCoroutine(ZoomBack(defaultCameraSize, Vector3(0), 10));
      else isZooming = false;
    }
  } else if (Input::touchCount() == 1 && twoTouch && Input::GetTouch(0).phase == TouchPhase::Ended) {
    twoTouch = false;
  }
}

Routine IslandCameraMovement::ZoomBack(float target, Vector3 targetPosition, float duration) {
  // A target of the origin stands for the default position.
  if (targetPosition == Vector3(0)) targetPosition = defaultCameraPosition;
  float elapsed = 0;
  while (mainCamera) {
    co_await EndOfFrame{};
    if (!mainCamera) co_return;
    elapsed += Time::deltaTime();
    // Here too the fraction works on what is left: from 0.3 above the target at 60 frames a
    // second, the size is within 0.01 after about one second, not ten.
    float t = Mathf::Clamp01(elapsed / duration);
    float size = mainCamera->orthographicSize;
    size += (target - size) * t;
    mainCamera->orthographicSize = size;
    if (size <= defaultCameraSize) {
      Transform* cam = mainCamera->transform();
      cam->SetPosition(cam->position() + (targetPosition - cam->position()) * t);
    }
    if (std::fabs(size - target) < 0.01f) {
      mainCamera->orthographicSize = target;
      isZooming = false;
      co_return;
    }
  }
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::IslandCameraMovement, "_Scripts.IslandCameraMovement")
