#pragma once
// The host of free-style placement in a room: the engine's configuration, the two cell sides and
// the switch that lets taps reach the room's grid items once a decor phase has started.
#include <memory>

#include "frame/singleton.h"
#include "minigame/game_config.h"

namespace Scripts::FreeRoom {

class RoomConfig : public Singleton<RoomConfig> {
 public:
  // Part of a room's content: never made by a read.
  static constexpr bool kCreateOnDemand = false;
  std::shared_ptr<Nolu::GameConfig> gameConfig;
  // Cell side of areas marked as room-sized.
  float currentRoomUnitLength = 0.3f;
  // Cell side of every other area and of every item.
  float currentSiteUnitLength = 0.075f;
  // Taps reach items only while set; the option bar sets it when a decor phase starts.
  bool canPlay = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("gameConfig", &RoomConfig::gameConfig);
    d.Field("currentRoomUnitLength", &RoomConfig::currentRoomUnitLength);
    d.Field("currentSiteUnitLength", &RoomConfig::currentSiteUnitLength);
    d.Field("canPlay", &RoomConfig::canPlay);
  }

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<RoomConfig>::Awake();
  }
};

}  // namespace Scripts::FreeRoom
