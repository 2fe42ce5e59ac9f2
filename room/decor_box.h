#pragma once
// The decor delivery boxes: taps cut a box open with the knife and open its four flaps (queued
// when the taps outrun the animations); each further tap pops the next item out once the one
// before is in place; the tap after the last one hides the box. A guided box's items go to their
// own spots; a free-style box's items go anywhere on the room's grid areas.
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "room/decor_stuff.h"

namespace Scripts::Decor {

enum class BoxState { Default = 0, Closed = 1, Cutting = 2, Open1 = 3, Open2 = 4, Open3 = 5, Open4 = 6, Opened = 7, Removed = 8, Empty = 9 };

// What both kinds of box share: the opening, the tap ladder and the hiding.
class DecorBoxBase : public Engine::Component {
 public:
  Engine::Ref<Engine::Camera> mainCamera;
  BoxState boxState = BoxState::Default;
  Engine::Ref<Engine::Transform> insider;
  Engine::Ref<Engine::Transform> boxContent;
  Engine::Ref<Engine::ParticleSystem> fxPackaging;
  int decorationIndex = -1;
  Engine::Ref<Engine::BoxCollider> box;
  Engine::Vector3 boxTop{0};
  float distance = 0;
  Engine::Vector3 defaultScale{1};
  Engine::Ref<Engine::Animator> mAnimator;
  bool knifeDone = false, open1Done = false, open2Done = false, open3Done = false, open4Done = false;
  bool animationDone = false;
  bool spawned = false;

  BoxState GetBoxState() const { return boxState; }
  void SetBoxState(BoxState s) { boxState = s; }
  bool Spawned() const { return spawned; }
  void SetSpawned(bool s) { spawned = s; }
  int DecorationIndex() const { return decorationIndex; }

  void Init();
  void Scale();
  Engine::Routine OpenBox(std::string trigger);
  virtual void SpawnDecoration() = 0;
  void InsiderRemove();
  void PlayBoxClickSound();
  void PlayKnifeSound();
  void ZoomToDefault();

 protected:
  void Start() override;
  void Update() override;

  // The items in child order of `boxContent`.
  virtual void CollectItems() = 0;
  virtual int ItemCount() const = 0;
  virtual bool HasPopped() const = 0;
  virtual void ClearPopped() = 0;
  // The popped item is where it is to stay (in its spot, or on a grid area).
  virtual bool PoppedItemInPlace() const = 0;
  // The box of the same kind that comes next, when there is one.
  virtual bool NextBoxOfMyKind() const = 0;
  // Where a popped item lands above the box, from its collider.
  Engine::Vector3 PlacedPos(const Engine::BoxCollider* col) const;
  // The pop's move: from the box to above it, growing from nothing; `landed` when it ends.
  void PopOut(Engine::Transform* item, const Engine::BoxCollider* col, std::function<void()> onStart,
              std::function<void()> landed);
  bool MoreToCome() const;

 private:
  bool initialised_ = false;
  bool TapOnThisBox() const;
};

class DecorBox : public DecorBoxBase {
 public:
  std::vector<Engine::Ref<DecorStuff>> decorations;
  Engine::Ref<DecorStuff> decor;

  template <class D>
  static void Describe(D& d) {
    d.Field("boxContent", &DecorBox::boxContent);
    d.Field("fxPackaging", &DecorBox::fxPackaging);
    d.Method("PlayBoxClickSound", &DecorBox::PlayBoxClickSound);
    d.Method("PlayKnifeSound", &DecorBox::PlayKnifeSound);
    d.Method("ZoomToDefault", &DecorBox::ZoomToDefault);
  }

  void SpawnDecoration() override;
  Engine::Vector3 PlacedPos(DecorStuff* obj) const;

 protected:
  void CollectItems() override;
  int ItemCount() const override { return static_cast<int>(decorations.size()); }
  bool HasPopped() const override { return static_cast<bool>(decor); }
  void ClearPopped() override { decor.Reset(); }
  bool PoppedItemInPlace() const override;
  bool NextBoxOfMyKind() const override;
};

}  // namespace Scripts::Decor
