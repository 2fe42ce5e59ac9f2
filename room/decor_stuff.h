#pragma once
// A decor item of a guided box: hidden until its box pops it, dragged onto its own spot, where a
// see-through outlined copy of it waits as the target.
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace Scripts {

class MyOutline;

enum class DecorState { Default = 0, Spawned = 1, Dragging = 2, Placed = 3 };
// The kind of an outline's object; nothing reads it.
enum class DecorType { Decor = 0, Target = 1 };

class DecorStuff : public Engine::Component {
 public:
  DecorState state = DecorState::Default;
  Engine::Vector3 handPos{0};
  Engine::Ref<Engine::BoxCollider> col;
  Engine::Ref<Engine::MeshRenderer> rend;
  Engine::Ref<MyOutline> outline;
  float NormalAlpha = 1.0f;
  float BlurAlpha = 0.6f;
  bool selected = false;
  int opacity = 0;

  DecorStuff();

  template <class D>
  static void Describe(D& d) {
    d.Field("state", &DecorStuff::state);
    d.Field("NormalAlpha", &DecorStuff::NormalAlpha);
    d.Field("BlurAlpha", &DecorStuff::BlurAlpha);
  }

  DecorState State() const { return state; }
  void SetState(DecorState s) { state = s; }
  Engine::Vector3 HandPos() const { return handPos; }
  Engine::BoxCollider* Col() const { return col.get(); }
  void SetCol(Engine::BoxCollider* c) { col.Reset(c); }
  MyOutline* Outline() const { return outline.get(); }
  bool Selected() const { return selected; }

  // The collider's centre in world space.
  static Engine::Vector3 ConvertPos(const Engine::BoxCollider* decor);
  // "_Opacity" on every material of the renderer (its own copies).
  void BlurObject(float alpha);
  // Held: no collider, see-through, on the layer "Decor"; let go: the other way round.
  void SelectedObject(bool select);
  // Turns this object into the invisible, outlined target copy of an item.
  void TargetInit();

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace Scripts
