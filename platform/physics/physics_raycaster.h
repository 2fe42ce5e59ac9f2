#pragma once
// Put on a camera, it lets world colliders receive the interface's pointer events: each frame's
// pointer positions are cast from the camera into the world and the hits (colliders on the
// event mask, nearest first) join the interface's own. Interface elements sort above them.
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/event_system.h"

namespace Engine {

class Camera;

class PhysicsRaycaster : public Component, public BaseRaycaster {
 public:
  LayerMask eventMask;  // everything unless set

  template <class D>
  static void Describe(D& d) {
    d.Field("eventMask", &PhysicsRaycaster::eventMask);
  }

  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
  // Cameras drawn later (higher depth) answer first.
  int priority() const override;
  bool isActive() const override { return isActiveAndEnabled(); }
  Camera* eventCamera() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }
};

}  // namespace Engine
