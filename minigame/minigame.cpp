#include "minigame/minigame.h"

#include "minigame/save_load_system.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace Nolu {

template <class D>
void Minigame::Describe(D& d) {
  d.Field("itemRT", &Minigame::itemRT);
  d.Field("timeShowInter", &Minigame::timeShowInter);
  d.Method("Save", &Minigame::Save);
}

void Minigame::Start() {
  minigameData = SaveLoadSystem::Load<MinigameData>("MinigameData");
  if (!minigameData) {
    minigameData = std::make_shared<MinigameData>();
    minigameData->Save();
  }
  LoadCurrentRoom();
}

void Minigame::LoadCurrentRoom() {}
void Minigame::ReplayCurrentSite() { LoadCurrentRoom(); }
void Minigame::startPlay() {
  replayCounter = 0;
  canPlay = true;
}
void Minigame::TimeOut() { canPlay = false; }
void Minigame::Continue(int) { canPlay = true; }
void Minigame::AllItemPlacedInSite(bool) {}
int Minigame::getSiteBonus(int& star) {
  star = 0;
  return 0;
}
void Minigame::SiteComplete() {}
void Minigame::RoomComplete() {}
void Minigame::AllItemPlacedInRoom() {}
void Minigame::TimeCounterShowInter(bool enable) {
  if (!enable) Engine::Tween::Kill(kLoopTweenId, false);
}
void Minigame::Save() {
  if (minigameData) minigameData->Save();
}
void Minigame::SetUnitLengths(float roomUL, float siteUL) {
  currentRoomUnitLength = roomUL;
  currentSiteUnitLength = siteUL;
}
void Minigame::OnItemDropped(Draggable*, Area*) {}
Engine::Transform* Minigame::StandRoot() { return transform(); }
Site* Minigame::CreateSite(int) { return nullptr; }
int Minigame::RoomTemplateSiteCount() const { return 0; }

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::Minigame, "Nolu.Minigame")
