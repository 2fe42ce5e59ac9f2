#pragma once
// The daily challenge's set of the placement engine: grid surfaces, items on them, the tap entry
// and the items the player drags, hosted by the minigame controller.
#include <memory>

#include "minigame/placement.h"

namespace Nolu {

class Area;
struct ObstacleStats;
class Obstacle;
class Placeable;
class Draggable;

// How the minigame hosts the engine.
struct MinigameSet {
  using Area = Nolu::Area;
  using ObstacleStats = Nolu::ObstacleStats;
  using Obstacle = Nolu::Obstacle;
  using Placeable = Nolu::Placeable;
  using Draggable = Nolu::Draggable;
  static constexpr bool kRoomSet = false;

  static GameConfig* Config();
  static float RoomUnitLength();
  static float SiteUnitLength();
  static bool CanPlay();
  static Engine::Transform* StandRoot();
  static void Pressed(bool) {}
  // The controller's drop hooks: countdown, then the room phase's list and save, or the belt.
  static void Dropped(Draggable* item, Area* area);
  static float StatsUnitLength(const ObstacleStats& s);
};

class Area : public Placement::AreaT<MinigameSet> {};

struct ObstacleStats : Placement::ObstacleStatsT<MinigameSet> {
  // Authored: the item takes the room cell size.
  bool isRoomSizeLevel = false;

  template <class D>
  static void Describe(D& d) {
    ObstacleStatsT::Describe(d);
    d.Field("isRoomSizeLevel", &ObstacleStats::isRoomSizeLevel);
    ObstacleStatsT::DescribeTail(d);
  }
};

class Placeable : public Placement::PlaceableT<MinigameSet> {};

class Obstacle : public Placement::ObstacleT<MinigameSet> {};

class ClickCheck : public Placement::ClickCheckT<MinigameSet> {};

class Draggable : public Placement::DraggableT<MinigameSet> {
 public:
  // Parks the item in numbered slot `stt` far above the play.
  void SetLimboPos(int stt);
  // Takes a saved placement; with `freeze` the item becomes part of the site's graphics for good.
  void ImportData(class Site* site, std::shared_ptr<ItemData> data, bool freeze);
};

}  // namespace Nolu

extern template class Placement::ObstacleT<Nolu::MinigameSet>;
extern template class Placement::ClickCheckT<Nolu::MinigameSet>;
extern template class Placement::DraggableT<Nolu::MinigameSet>;
