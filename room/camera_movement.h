#pragma once
// One room camera: fitted to the room's bounding box at every room load, panned with one finger,
// pinched to zoom and double-tapped to zoom in and out, within bounds.
#include <functional>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"

namespace Scripts {

class CameraMovement : public Engine::Component {
 public:
  Engine::Ref<Engine::Camera> mainCamera;
  Engine::Ref<Engine::Camera> moveCamera;
  Engine::Vector3 boundingBoxSize{0};
  Engine::Ref<Engine::BoxCollider> oldRoomCollider;
  float roomSize = 0;
  float defaultCameraSize = 0;
  Engine::Vector3 defaultCameraPosition{0};
  Engine::Vector3 originalPosition{0};
  Engine::Vector3 offset{0};
  float lastClickTime = -1000;
  float zoomLevel = 0;
  float maxZ = 0;
  float minZoom = 0;
  static constexpr float MaxZoom = 1.0f;
  static constexpr float InitialCameraSize = 1.7f;
  static constexpr float DoubleClickThreshold = 0.2f;
  static constexpr float DefaultRatio = 0.5625f;
  float horizontalExtent = 0;
  float minMapX = 0, maxMapX = 0, minMapY = 0, maxMapY = 0;
  bool isZooming = false;
  bool twoTouch = false;
  Engine::RoutineHandle zoomCoroutine;
  Engine::TweenHandle zoomTween;
  Engine::SequenceHandle seq;

  template <class D>
  static void Describe(D& d) {
    d.Field("mainCamera", &CameraMovement::mainCamera);
  }

  void Initialize();
  void SmoothZoomToDefault(float duration, std::function<void()> callback);
  void SmoothZoomToTarget(float duration, float zoom, Engine::Vector3 target);
  void ResetCamera();
  void EnableCamera(bool enable);
  // The position kept inside the pan bounds for an orthographic size.
  Engine::Vector3 ClampCameraPosition(Engine::Vector3 cameraPosition, float zoom) const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void StartCameraSize();
  void HandleZoom();
  // The desktop's pinch: one notch of the mouse wheel is one whole pinch of
  // kWheelPinchPixels, in (forward) or out.
  void HandleWheel();
  static constexpr float kWheelPinchPixels = 40;
  bool PinchAllowed();
  void Zoom(float deltaZoom);
  void HandlePanCamera();
  void HandleDoubleClick();
  void SmoothZoomTween(float targetZoom, Engine::Vector3 targetPosition, float duration, std::function<void()> callback);
  static bool IsInteractableTag(const std::string& tag);
  bool PerformRaycast(Engine::RaycastHit& hit) const;
  void CalculateBounds();
  static bool SomethingDragged();
  // The latest pinch step's move; a new step replaces it.
  Engine::TweenHandle pinchMove_;
};

}  // namespace Scripts
