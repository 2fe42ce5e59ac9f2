#pragma once
// The tapping hand over the decor box while it waits for a tap (closed, cut, or empty).
#include "frame/singleton.h"
#include "platform/anim/animator.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"

namespace Scripts::Decor {
class DecorBox;
}

namespace Scripts {

class TutorialOpenBox : public Singleton<TutorialOpenBox> {
 public:
  // Part of a room's content: never made by a read.
  static constexpr bool kCreateOnDemand = false;
  Engine::Ref<Engine::GameObject> hand;
  Engine::Ref<Engine::SpriteRenderer> handTutorial;
  Engine::Ref<Decor::DecorBox> box;
  Engine::Ref<Engine::Animator> mAnimator;
  Engine::SequenceHandle mySequence;
  int Press = Engine::Animator::StringToHash("Press");
  int Up = Engine::Animator::StringToHash("Up");
  Engine::Vector3 boxPos{0};

  template <class D>
  static void Describe(D& d) {
    d.Field("hand", &TutorialOpenBox::hand);
    d.Field("box", &TutorialOpenBox::box);
  }

  void ShowHand();
  void HideHand();
  void ClearTutorial();

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace Scripts
