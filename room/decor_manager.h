#pragma once
// The drag of guided decor items. Only what the room camera reads is here so far.
#include "frame/singleton.h"

namespace Scripts::Decor {

class DecorManager : public Singleton<DecorManager> {
 public:
  bool dragging = false;

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<DecorManager>::Awake();
  }
};

}  // namespace Scripts::Decor
