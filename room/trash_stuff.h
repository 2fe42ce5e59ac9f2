#pragma once
// One piece of old stuff lying about the room, to be dragged onto its trash box.
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace Scripts {

enum class TrashState { Default = 0, Dragging = 2, Placed = 3 };

class TrashStuff : public Engine::Component {
 public:
  TrashState state = TrashState::Default;
  Engine::Vector3 handPos{0};
  Engine::Vector3 oriPos{0};
  Engine::Ref<Engine::BoxCollider> col;
  Engine::Ref<Engine::MeshRenderer> rend;
  static constexpr float NormalAlpha = 1.0f;
  static constexpr float BlurAlpha = 0.6f;
  int opacity = 0;

  // Held: on the layer "Trash" (rays looking for boxes pass through it) and see-through.
  void Selected(bool selected);

  TrashState State() const { return state; }
  void SetState(TrashState s) { state = s; }
  Engine::Vector3 HandPos() const { return handPos; }
  Engine::Vector3 OriPos() const { return oriPos; }
  Engine::BoxCollider* Col() const { return col.get(); }

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace Scripts
