#pragma once
// The two-hand pinch overlay of the tutorial room: the room dims, two hands pinch and the guide
// says how to zoom; the first pinch takes it away and lets the packing hint begin.
#include "frame/singleton.h"
#include "platform/anim/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace Scripts::UI {

class ZoomTutorial : public Singleton<ZoomTutorial> {
 public:
  // Part of a room's content: never made by a read.
  static constexpr bool kCreateOnDemand = false;
  Engine::Ref<Engine::GameObject> hand1, hand2;
  // The guide bubble's object, handed over by the hub when it creates the overlay.
  Engine::Ref<Engine::GameObject> guide;
  Engine::Ref<Engine::Animator> animator;
  Engine::Ref<Engine::Image> dime;
  int Zoom = Engine::Animator::StringToHash("Zoom");
  Engine::Ref<Engine::Canvas> canvas1;
  bool hintShowing = false;
  bool doneHint = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("hand1", &ZoomTutorial::hand1);
    d.Field("hand2", &ZoomTutorial::hand2);
    d.Field("guide", &ZoomTutorial::guide);
    d.Field("animator", &ZoomTutorial::animator);
    d.Field("dime", &ZoomTutorial::dime);
  }

  bool HintShowing() const { return hintShowing; }
  bool DoneHint() const { return doneHint; }
  void ShowTutorial();
  void HideHand();
  void SetGuide(Engine::GameObject* mGuide) { guide.Reset(mGuide); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool showing_ = false;
};

}  // namespace Scripts::UI
