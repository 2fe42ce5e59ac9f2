#pragma once
// The room's set of the placement engine: the same grid, drag, search and drop as the daily
// challenge's items, hosted by RoomConfig, with turning that areas and items may forbid.
#include <memory>

#include "minigame/placement.h"
#include "room/room_config.h"

namespace Scripts::FreeRoom {

class Area;
struct ObstacleStats;
class Obstacle;
class Placeable;
class Draggable;

// How a room hosts the engine.
struct RoomSet {
  using Area = FreeRoom::Area;
  using ObstacleStats = FreeRoom::ObstacleStats;
  using Obstacle = FreeRoom::Obstacle;
  using Placeable = FreeRoom::Placeable;
  using Draggable = FreeRoom::Draggable;
  static constexpr bool kRoomSet = true;

  static Nolu::GameConfig* Config();
  static float RoomUnitLength();
  static float SiteUnitLength();
  static bool CanPlay();
  // The decor driver's object.
  static Engine::Transform* StandRoot();
  // Holds the room camera still from the press to the release.
  static void Pressed(bool held);
  static void Dropped(Draggable*, Area*) {}
  // Room items always take the site cell size.
  static float StatsUnitLength(const ObstacleStats&) { return SiteUnitLength(); }
};

class Area : public Placement::AreaT<RoomSet> {
 public:
  // Without it, items keep their authored orientation on this area.
  bool canRotate = true;

  template <class D>
  static void Describe(D& d) {
    d.Field("canRotate", &Area::canRotate);
    AreaT::Describe(d);
  }
};

struct ObstacleStats : Placement::ObstacleStatsT<RoomSet> {
  template <class D>
  static void Describe(D& d) {
    ObstacleStatsT::Describe(d);
    ObstacleStatsT::DescribeTail(d);
  }
};

class Placeable : public Placement::PlaceableT<RoomSet> {};

class Obstacle : public Placement::ObstacleT<RoomSet> {
 public:
  // Authored: the item never turns.
  bool cantRotate = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("stats", &Obstacle::stats);
    d.Field("cantRotate", &Obstacle::cantRotate);
    d.Field("area", &Obstacle::area);
  }
  // The area it stands on, or null.
  FreeRoom::Area* Area() const { return area.get(); }
  Engine::BoxCollider* BoxCollider() { return boxCollider(); }
};

class ClickCheck : public Placement::ClickCheckT<RoomSet> {};

class Draggable : public Placement::DraggableT<RoomSet> {
 public:
  // Pressed and not yet released.
  bool Selected() const { return selected; }
  // Where the item goes back to when it has no area; the box sets it when it pops the item.
  void SetLimboPos(Engine::Vector3 pos) { limboPos = pos; }

 protected:
  // The first frame: turned state from the graphics, Init, a fresh record, then out of sight
  // until the box pops it.
  void Start() override;
};

}  // namespace Scripts::FreeRoom

extern template class Placement::ObstacleT<Scripts::FreeRoom::RoomSet>;
extern template class Placement::ClickCheckT<Scripts::FreeRoom::RoomSet>;
extern template class Placement::DraggableT<Scripts::FreeRoom::RoomSet>;
