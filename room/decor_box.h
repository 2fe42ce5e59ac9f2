#pragma once
// A guided decor delivery box: taps cut it open with the knife and open its four flaps (queued
// when the taps outrun the animations); each further tap pops the next item out once the one
// before is in its spot; the tap after the last one hides the box.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"

namespace Scripts {
class DecorStuff;
}

namespace Scripts::Decor {

enum class BoxState { Default = 0, Closed = 1, Cutting = 2, Open1 = 3, Open2 = 4, Open3 = 5, Open4 = 6, Opened = 7, Removed = 8, Empty = 9 };

class DecorBox : public Engine::Component {
 public:
  Engine::Ref<Engine::Camera> mainCamera;
  BoxState boxState = BoxState::Default;
  Engine::Ref<Engine::Transform> insider;
  Engine::Ref<Engine::Transform> boxContent;
  Engine::Ref<Engine::ParticleSystem> fxPackaging;
  std::vector<Engine::Ref<DecorStuff>> decorations;
  int decorationIndex = -1;
  Engine::Ref<Engine::BoxCollider> box;
  Engine::Vector3 boxTop{0};
  float distance = 0;
  Engine::Vector3 defaultScale{1};
  Engine::Ref<DecorStuff> decor;
  Engine::Ref<Engine::Animator> mAnimator;
  bool knifeDone = false, open1Done = false, open2Done = false, open3Done = false, open4Done = false;
  bool animationDone = false;
  bool spawned = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("boxContent", &DecorBox::boxContent);
    d.Field("fxPackaging", &DecorBox::fxPackaging);
    d.Method("PlayBoxClickSound", &DecorBox::PlayBoxClickSound);
    d.Method("PlayKnifeSound", &DecorBox::PlayKnifeSound);
    d.Method("ZoomToDefault", &DecorBox::ZoomToDefault);
  }

  BoxState GetBoxState() const { return boxState; }
  void SetBoxState(BoxState s) { boxState = s; }
  bool Spawned() const { return spawned; }
  void SetSpawned(bool s) { spawned = s; }
  int DecorationIndex() const { return decorationIndex; }

  void Init();
  void Scale();
  Engine::Routine OpenBox(std::string trigger);
  void SpawnDecoration();
  void InsiderRemove();
  Engine::Vector3 PlacedPos(DecorStuff* obj) const;
  void PlayBoxClickSound();
  void PlayKnifeSound();
  void ZoomToDefault();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool initialised_ = false;
  bool TapOnThisBox() const;
  bool MoreToCome() const;
  bool ItemPlaced() const;
  Engine::Routine WaitForState(std::string state);
  Engine::Routine FlapStep(bool* flag, BoxState waitFor, std::string state, BoxState after);
};

}  // namespace Scripts::Decor
