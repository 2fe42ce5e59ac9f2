#pragma once
// The drag of guided decor items: a press on an item picks it up, it follows the finger, snaps
// into its spot when it comes close and stays there at the release (or goes back where the
// press found it). The room camera does not pan while `dragging` is set.
#include "frame/singleton.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace Scripts {
class DecorStuff;
}

namespace Scripts::Decor {

class DecorManager : public Singleton<DecorManager> {
 public:
  // Part of a room's content: never made by a read.
  static constexpr bool kCreateOnDemand = false;
  Engine::Ref<Engine::Camera> mainCamera;
  Engine::Ref<DecorStuff> selectedObject;
  Engine::Ref<Engine::GameObject> box;
  Engine::Vector3 offset{0};
  Engine::Vector3 originPos{0};
  int mask = 0;
  Engine::Vector3 target{0};
  Engine::Ref<DecorStuff> targetObjet;
  bool placed = false;
  bool dragging = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("box", &DecorManager::box);
  }

  bool Dragging() const { return dragging; }
  // The spot is given in the frame of this object's transform.
  void SetTarget(Engine::Vector3 mTarget, DecorStuff* mTargetObject);
  bool GetPlace() const { return placed; }
  void SetPlace(bool isPlaced) { placed = isPlaced; }

  bool Cast(Engine::RaycastHit& hit) const;
  void SelectObject(const Engine::RaycastHit& hit);
  void PlacedObject();
  Engine::Vector3 GetMousePos() const;
  void ReleaseObject();

 protected:
  void Awake() override;
  void Update() override;

 private:
  // One frame's press; false when the press ends the frame's handling.
  bool Press();
  void DragStep();
};

}  // namespace Scripts::Decor
