#pragma once
// The driver of the decor phase: drops the room's decor boxes in one after another; the last
// box's hiding brings the complete button back, which finishes the room.
#include <vector>

#include "frame/singleton.h"

namespace Scripts::Decor {

class DecorBox;

class NewDecoration : public Singleton<NewDecoration> {
 public:
  std::vector<Engine::Ref<DecorBox>> boxes;
  int boxCount = 0;
  // A room-set grid item is being pressed: the room camera does not pan.
  bool dragging = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("boxes", &NewDecoration::boxes);
  }

  std::vector<Engine::Ref<DecorBox>>& Boxes() { return boxes; }

  // One progress step per decor item of the room.
  void CalSliderStep();
  // Drops the next box in; nothing when none is left.
  void SpawnNewBoxDecoration();

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<NewDecoration>::Awake();
  }
  void Start() override;
};

}  // namespace Scripts::Decor
