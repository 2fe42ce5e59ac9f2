#pragma once
// The driver of the decor phase. Only what the earlier phases call is here so far; the decor
// boxes come with the decor phase.
#include "frame/singleton.h"

namespace Scripts::Decor {

class NewDecoration : public Singleton<NewDecoration> {
 public:
  // A room-set grid item is being pressed: the room camera does not pan.
  bool dragging = false;

  void CalSliderStep() {}
  void SpawnNewBoxDecoration() {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<NewDecoration>::Awake();
  }
};

}  // namespace Scripts::Decor
