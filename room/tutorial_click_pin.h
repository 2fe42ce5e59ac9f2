#pragma once
// The tapping hand over the next pin to tap in the tutorial room; each hide moves it on to the
// next pin of the list.
#include <vector>

#include "frame/singleton.h"
#include "platform/anim/animator.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"

namespace Scripts {

class Pin;

class TutorialClickPin : public Singleton<TutorialClickPin> {
 public:
  // Part of a room's content: never made by a read.
  static constexpr bool kCreateOnDemand = false;
  Engine::Ref<Engine::GameObject> hand;
  Engine::Ref<Engine::SpriteRenderer> handTutorial;
  // The pins in the order the player is to tap them.
  std::vector<Engine::Ref<Pin>> pin;
  Engine::Ref<Engine::Animator> mAnimator;
  Engine::SequenceHandle mySequence;
  int Press = Engine::Animator::StringToHash("Press");
  int Up = Engine::Animator::StringToHash("Up");
  bool handShowing = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("hand", &TutorialClickPin::hand);
    d.Field("pin", &TutorialClickPin::pin);
  }

  const std::vector<Engine::Ref<Pin>>& Pins() const { return pin; }
  bool HandShowing() const { return handShowing; }
  // At the first pin of the list.
  void ShowHand();
  void ShowHand(Engine::Vector3 pos);
  void HideHand();
  void ClearTutorial();

 protected:
  void Awake() override;
};

}  // namespace Scripts
