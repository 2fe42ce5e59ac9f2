#pragma once
// The driver of the packing and removal phases: the screens start its quick clean and set its
// idle timer. Only the operations the screens call are here so far; room play fills it in.
#include "frame/singleton.h"

namespace Scripts::Trash {

class TrashManager : public Singleton<TrashManager> {
 public:
  // Time of the last packing action (game time), for the idle hint.
  float lastTimeTrashPack = 0;

  // Sweeps what is left of the packing and of the old interior away at once.
  void Clean() {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<TrashManager>::Awake();
  }
};

}  // namespace Scripts::Trash
