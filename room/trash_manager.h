#pragma once
// The driver of a room's first two phases: packing (drag each piece of old stuff onto its trash
// box) and removal of the old interior (tap each old piece's Trash pin), and the quick clean that
// sweeps both away at once.
#include <vector>

#include "frame/singleton.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"

namespace Scripts {
class TrashStuff;
}

namespace Scripts::Trash {

class TrashBox;
class InteriorRemove;

class TrashManager : public Singleton<TrashManager> {
 public:
  // Part of a room's content: never made by a read.
  static constexpr bool kCreateOnDemand = false;
  Engine::Ref<Engine::Camera> mainCamera;
  int maskWall = 0;
  Engine::Ref<Engine::ParticleSystem> cleanFx;
  std::vector<Engine::Ref<InteriorRemove>> interiorsTrash;
  Engine::Ref<TrashStuff> selectedObject;
  Engine::Ref<TrashBox> box;
  Engine::Ref<Engine::Renderer> rend;
  Engine::Vector3 boxTop{0};
  Engine::Vector3 offset{0};
  float lastTimeTrashPack = 0;
  bool placed = false;
  bool dragging = false;
  bool trashRemoved = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("cleanFx", &TrashManager::cleanFx);
    d.Method("CleanAll", &TrashManager::CleanAll);
  }

  Engine::ParticleSystem* CleanFX() const { return cleanFx.get(); }
  bool Dragging() const { return dragging; }

  // Starts the quick clean on the manager.
  void CleanAll();
  // The quick clean, started on the manager (once; a second call returns the running one).
  Engine::RoutineHandle Clean();
  // A piece was removed (none: the packing is over); the last one opens the choice phase.
  void InteriorAvailableToRemove(InteriorRemove* obj);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Engine::Routine CleanRoutine();
  bool Ray(Engine::RaycastHit& hit, int layerMask) const;
  Engine::Vector3 FingerWorldPosition() const;
  void PlaceOver(Engine::GameObject* boxObject);
  void Unplace();
  void Release();
  void PutBack();
  void StartChoicePhase();
  Engine::RoutineHandle cleaning_;
};

}  // namespace Scripts::Trash
