/*
 * Connects the placement templates to the running minigame and restores saved items. MinigameSet
 * looks up the Minigame instance on each call, so nothing is cached across scenes, and falls back
 * to a default when there is none.
 */
#include "minigame/draggable.h"

#include "minigame/minigame.h"
#include "minigame/placement_impl.h"
#include "minigame/site.h"

namespace Nolu {

GameConfig* MinigameSet::Config() {
  Minigame* m = Minigame::instance();
  return m ? m->gameConfig.get() : nullptr;
}
float MinigameSet::RoomUnitLength() {
  Minigame* m = Minigame::instance();
  // Without a minigame the fixed length keeps size calculations working.
  return m ? m->currentRoomUnitLength : 0.3f;
}
float MinigameSet::SiteUnitLength() {
  Minigame* m = Minigame::instance();
  return m ? m->currentSiteUnitLength : 0.075f;
}
bool MinigameSet::CanPlay() {
  Minigame* m = Minigame::instance();
  return m && m->canPlay;
}
Engine::Transform* MinigameSet::StandRoot() {
  Minigame* m = Minigame::instance();
  return m ? m->StandRoot() : nullptr;
}
void MinigameSet::Dropped(Draggable* item, Area* area) {
  if (Minigame* m = Minigame::instance()) m->OnItemDropped(item, area);
}
float MinigameSet::StatsUnitLength(const ObstacleStats& s) {
  return s.isRoomSizeLevel ? RoomUnitLength() : SiteUnitLength();
}

void Draggable::SetLimboPos(int stt) {
  // Spreads items 10 units apart, far above the origin, keeping their depth: index 2 goes to x 20,
  // y 1000.
  limboPos = {10.0f * static_cast<float>(stt), 1000.0f, limboPos.z};
  transform()->SetPosition(limboPos);
}

void Draggable::ImportData(Site* site, std::shared_ptr<ItemData> data, bool freeze) {
  // Null data leaves the item untouched.
  if (!data) return;
  itemData_ = data;
  stats.sizeId = data->currentSize;
  stats.pos = data->worldPos;
  stats.SetInitRotate(data->selfRotated);
  currentPlaceStatus = data->placeStatus;
  transform()->SetPosition(stats.pos);
  transform()->SetEulerAngles(data->angles);
  if (graphics) graphics->SetLocalEulerAngles(stats.graphicsLocalAngles);
  // abilities and placeEvts are matched by position: a status found at index 1 fires placeEvts[1].
  // A shorter event list is allowed and simply fires nothing.
  auto it = std::find(abilities.begin(), abilities.end(), currentPlaceStatus);
  if (it != abilities.end()) {
    size_t i = static_cast<size_t>(it - abilities.begin());
    if (i < placeEvts.size()) placeEvts[i].Invoke();
  }
  if (freeze && site) {
    Engine::Transform* into = site->graphics ? site->graphics.get() : site->transform();
    // Keeps the world pose just restored while changing the parent.
    transform()->SetParent(into, true);
    // Destroys only this component; the object stays in the site as a fixed piece that can no
    // longer be dragged.
    Engine::Destroy(this);
  }
}

}  // namespace Nolu

// Instantiates the templates for MinigameSet here, where placement_impl.h is included.
template class Placement::ObstacleT<Nolu::MinigameSet>;
template class Placement::ClickCheckT<Nolu::MinigameSet>;
template class Placement::DraggableT<Nolu::MinigameSet>;

ENGINE_REGISTER_COMPONENT(Nolu::Area, "Nolu.Area")
ENGINE_REGISTER_COMPONENT(Nolu::Placeable, "Nolu.Placeable")
ENGINE_REGISTER_COMPONENT(Nolu::Obstacle, "Nolu.Obstacle")
ENGINE_REGISTER_COMPONENT(Nolu::ClickCheck, "Nolu.ClickCheck")
ENGINE_REGISTER_COMPONENT(Nolu::Draggable, "Nolu.Draggable")
