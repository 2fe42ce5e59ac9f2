/*
 * Answers the placement templates' questions for a room: grid settings and play permission come
 * from the RoomConfig instance, while the stand root and the press state go through the registered
 * NewDecoration. Both are looked up on each call, so either may be absent. Draggable adds its own
 * start-up, and the end of the code instantiates the templates and registers the components by
 * name.
 */
#include "room/free_room.h"

#include "minigame/placement_impl.h"
#include "room/new_decoration.h"

namespace Scripts::FreeRoom {

// A room without a grid host: its defaults, and no taps for grid items.
Nolu::GameConfig* RoomSet::Config() {
  RoomConfig* c = RoomConfig::instance();
  return c ? c->gameConfig.get() : nullptr;
}
float RoomSet::RoomUnitLength() {
  RoomConfig* c = RoomConfig::instance();
  return c ? c->currentRoomUnitLength : 0.3f;
}
float RoomSet::SiteUnitLength() {
  RoomConfig* c = RoomConfig::instance();
  return c ? c->currentSiteUnitLength : 0.075f;
}
bool RoomSet::CanPlay() {
  RoomConfig* c = RoomConfig::instance();
  return c && c->canPlay;
}

Engine::Transform* RoomSet::StandRoot() {
  auto* decor = Scripts::Decor::NewDecoration::registered();
  return decor ? decor->transform() : nullptr;
}

void RoomSet::Pressed(bool held) {
  if (auto* decor = Scripts::Decor::NewDecoration::registered()) decor->dragging = held;
}

void Draggable::Start() {
  if (graphics) {
    float yaw = graphics->localEulerAngles().y;
    // Angles above 180 become negative, so the square measures the turn from zero on both sides:
    // 359.5 becomes -0.5 and counts as unturned, 350 becomes -10 and counts as turned.
    if (yaw > 180.0f) yaw -= 360.0f;
    bool turned = yaw * yaw > 1.0f;
    if (turned != stats.localRotated()) stats.SetInitRotate(turned);
  }
  Init();
  itemData_ = std::make_shared<Nolu::ItemData>(itemId);
  gameObject()->SetActive(false);
}

}  // namespace Scripts::FreeRoom

// The header declares these instantiations extern, so code that includes it links against the ones
// made here.
template class Placement::ObstacleT<Scripts::FreeRoom::RoomSet>;
template class Placement::ClickCheckT<Scripts::FreeRoom::RoomSet>;
template class Placement::DraggableT<Scripts::FreeRoom::RoomSet>;

ENGINE_REGISTER_COMPONENT(Scripts::FreeRoom::RoomConfig, "_Scripts.FreeRoom.RoomConfig")
ENGINE_REGISTER_COMPONENT(Scripts::FreeRoom::Area, "_Scripts.FreeRoom.Area")
ENGINE_REGISTER_COMPONENT(Scripts::FreeRoom::Placeable, "_Scripts.FreeRoom.Placeable")
ENGINE_REGISTER_COMPONENT(Scripts::FreeRoom::Obstacle, "_Scripts.FreeRoom.Obstacle")
ENGINE_REGISTER_COMPONENT(Scripts::FreeRoom::ClickCheck, "_Scripts.FreeRoom.ClickCheck")
ENGINE_REGISTER_COMPONENT(Scripts::FreeRoom::Draggable, "_Scripts.FreeRoom.Draggable")
