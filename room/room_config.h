#pragma once
// The host of free-style placement in a room. Only the switch the option bar sets is here so
// far; free placement comes with the decor phase.
#include "frame/singleton.h"

namespace Scripts::FreeRoom {

class RoomConfig : public Singleton<RoomConfig> {
 public:
  bool canPlay = false;

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<RoomConfig>::Awake();
  }
};

}  // namespace Scripts::FreeRoom
