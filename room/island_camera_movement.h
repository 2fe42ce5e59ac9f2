#pragma once
// A self-contained camera controller a scene may carry: one-finger pan (with a looser bound near
// the closest zoom that eases back when the finger lifts) and pinch zoom, without room input gate.
#include "platform/engine/engine.h"
#include "platform/render/camera.h"

namespace Scripts {

class IslandCameraMovement : public Engine::Component {
 public:
  Engine::Ref<Engine::Camera> mainCamera;
  Engine::Ref<Engine::Camera> moveCamera;
  float roomSize = 0;
  float defaultCameraSize = 0;
  Engine::Vector3 defaultCameraPosition{0};
  Engine::Vector3 originalPosition{0};
  Engine::Vector3 offset{0};
  float zoomLevel = 0;
  float minZoom = 3;
  float maxZoom = 1.5f;
  float initialCameraSize = 2.5f;
  static constexpr float DefaultRatio = 0.5625f;
  float horizontalExtent = 0;
  float minMapX = 0, maxMapX = 0, minMapY = 0, maxMapY = 0, minMapZ = 0, maxMapZ = 0;
  float minMapXMax = 0, maxMapXMax = 0, minMapYMax = 0, maxMapYMax = 0, minMapZMax = 0, maxMapZMax = 0;
  bool isZooming = false;
  bool twoTouch = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("mainCamera", &IslandCameraMovement::mainCamera);
    d.Field("roomSize", &IslandCameraMovement::roomSize);
    d.Field("minZoom", &IslandCameraMovement::minZoom);
    d.Field("maxZoom", &IslandCameraMovement::maxZoom);
    d.Field("initialCameraSize", &IslandCameraMovement::initialCameraSize);
  }

  Engine::Vector3 Clamp(Engine::Vector3 p, float size, bool wide) const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void HandlePan();
  void HandleZoom();
  bool NearClosest() const;
  Engine::Routine PanBack(float duration);
  Engine::Routine ZoomBack(float target, Engine::Vector3 targetPosition, float duration);
  Engine::RoutineHandle back_;
};

}  // namespace Scripts
