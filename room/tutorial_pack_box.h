#pragma once
// The drag hint of the packing: once the pinch hint is done, a dotted arc from the next piece of
// trash to the trash box and a hand sliding along it, piece after piece.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"

namespace Scripts {

class TrashStuff;
class TrajectoryLine;

class TutorialPackBox : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> line;
  Engine::Ref<Engine::GameObject> hand;
  Engine::Ref<Engine::Transform> recycle;
  Engine::Ref<TrajectoryLine> trajectoryLine;
  Engine::Ref<Engine::SpriteRenderer> handTutorial;
  Engine::TweenHandle tween;
  Engine::SequenceHandle mySequence;
  int currentStuffIndex = 0;
  Engine::Vector3 handInitialPosition{0};
  Engine::Vector3 recyclePos{0};
  std::vector<Engine::Ref<TrashStuff>> listTrash;

  template <class D>
  static void Describe(D& d) {
    d.Field("line", &TutorialPackBox::line);
    d.Field("hand", &TutorialPackBox::hand);
    d.Field("recycle", &TutorialPackBox::recycle);
    d.Field("listTrash", &TutorialPackBox::listTrash);
  }

  void ClearTutorial();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void HideAll();
};

}  // namespace Scripts
