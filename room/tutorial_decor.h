#pragma once
// The drag hint of the decor items: a dotted arc from the popped item to its spot and a hand
// sliding along it (only the arc while the item is held), item after item.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"

namespace Scripts {

class DecorStuff;
class TrajectoryLine;

class TutorialDecor : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> line;
  Engine::Ref<Engine::GameObject> hand;
  std::vector<Engine::Ref<DecorStuff>> listDecor;
  std::vector<Engine::Vector3> listTarget;
  Engine::Ref<TrajectoryLine> trajectoryLine;
  Engine::Ref<Engine::SpriteRenderer> handTutorial;
  Engine::SequenceHandle mySequence;
  int currentStuffIndex = 0;
  Engine::Ref<Engine::GameObject> box;
  Engine::Vector3 handInitialPosition{0};

  template <class D>
  static void Describe(D& d) {
    d.Field("line", &TutorialDecor::line);
    d.Field("hand", &TutorialDecor::hand);
    d.Field("listDecor", &TutorialDecor::listDecor);
    d.Field("box", &TutorialDecor::box);
  }

  void ClearTutorial();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Show(DecorStuff* item);
  void HideAll();
};

}  // namespace Scripts
