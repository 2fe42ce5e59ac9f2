/*
 * Runs the daily challenge scene from saved progress to a finished site or room. Start loads the
 * progress and LoadCurrentRoom turns it into one live instance, a site or the whole room, while
 * startPlay sets the clock and opens input for a site. Drops, an emptied belt and time-outs come
 * in as calls and lead to the result, offer or fail screen; SiteComplete and RoomComplete then
 * finish the instance and save. The progress relies on a site's record sitting at the index equal
 * to its site id. A separate loop of timed interstitials pauses the clock and is guarded by
 * loopRun_.
 */
#include "minigame/minigame.h"

#include "minigame/ads_in.h"
#include "minigame/game_config.h"
#include "minigame/level_complete_ui.h"
#include "minigame/room_item_list.h"
#include "minigame/room_phase.h"
#include "minigame/save_load_system.h"
#include "minigame/site.h"
#include "minigame/taking_picture_effect.h"
#include "minigame/time_counter.h"
#include "minigame/view_controller.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "services/bridge_controller.h"

namespace Nolu {

template <class D>
void Minigame::Describe(D& d) {
  d.Field("gameConfig", &Minigame::gameConfig);
  d.Field("itemRT", &Minigame::itemRT);
  d.Field("viewController", &Minigame::viewController);
  d.Field("itemListUI", &Minigame::itemListUI);
  d.Field("takingPictureEffect", &Minigame::takingPictureEffect);
  d.Field("timeCounter", &Minigame::timeCounter);
  d.Field("levelCompleteUI", &Minigame::levelCompleteUI);
  d.Field("adsIn", &Minigame::adsIn);
  d.Field("timeShowInter", &Minigame::timeShowInter);
  d.Field("roomPrefabs", &Minigame::roomPrefabs);
  d.Method("Save", &Minigame::Save);
}

namespace {
// Has to match the key literal in MinigameData::Save, or Start would not find what was saved
// there.
constexpr const char* kSaveKey = "MinigameData";
}

void Minigame::Start() {
  minigameData = SaveLoadSystem::Load<MinigameData>(kSaveKey);
  // A progress in a room this build does not have, or with more sites than its room, would leave
  // the scene empty on every entry: it is kept aside and play starts afresh.
  if (minigameData) {
    // With 4 room templates the valid ids end at 3, so a saved 4 counts as damage. Having fewer
    // records than the room has sites is normal, since one is added as each site is first played.
    const int roomId = minigameData->currentPlayRoomId;
    const int rooms = static_cast<int>(roomPrefabs.size());
    std::string damage;
    if (roomId >= rooms) {
      damage = "the current room " + std::to_string(roomId) + " is not one of the " + std::to_string(rooms);
    } else if (roomPrefabs[roomId] && minigameData->currentPlayRoomData &&
               minigameData->currentPlayRoomData->siteDatas.Count() >
                   static_cast<int>(roomPrefabs[roomId]->sitePrefabs.size())) {
      damage = "room " + std::to_string(roomId) + " holds " +
               std::to_string(minigameData->currentPlayRoomData->siteDatas.Count()) + " sites, more than its " +
               std::to_string(roomPrefabs[roomId]->sitePrefabs.size());
    }
    if (!damage.empty()) {
      SaveLoadSystem::SetAside(kSaveKey, "", damage);
      minigameData.reset();
    }
  }
  if (!minigameData) {
    minigameData = std::make_shared<MinigameData>();
    minigameData->Save();
  }
  LoadCurrentRoom();
}

void Minigame::OnDestroy() {
  // A loop step still pending when the scene goes does nothing.
  Engine::Tween::Kill(kLoopTweenId, false);
  pendingReplaySpawn_.Kill();
  Nolu::Singleton<Minigame>::OnDestroy();
}

int Minigame::RoomTemplateSiteCount() const {
  return currentRoomPrefab ? static_cast<int>(currentRoomPrefab->sitePrefabs.size()) : 0;
}

// Returns null when there is no room template or no such site, leaving currentPlaySite as it was.
// No record is made here: callers pass GenerateSiteData to the room data themselves.
Site* Minigame::CreateSite(int siteId) {
  Site* prefab = currentRoomPrefab ? currentRoomPrefab->GetSitePrefab(siteId) : nullptr;
  if (!prefab) return nullptr;
  Site* site = Engine::Instantiate(prefab, transform());
  currentPlaySite.Reset(site);
  return site;
}

void Minigame::LoadCurrentRoom() {
  // A respawn still waiting from an earlier call would otherwise create a second site.
  pendingReplaySpawn_.Kill();
  if (currentPlaySite) {
    Engine::Destroy(currentPlaySite->gameObject());
    currentPlaySite.Reset();
  }
  if (currentPlayRoom) {
    Engine::Destroy(currentPlayRoom->gameObject());
    currentPlayRoom.Reset();
  }
  if (!minigameData) return;
  if (!minigameData->currentPlayRoomData) minigameData->currentPlayRoomData = std::make_shared<RoomData>();

  // A completed room moves play to the next template with empty room data. After the last one
  // nothing is spawned; the message says that all rooms are done.
  if (minigameData->currentPlayRoomData->completed) {
    if (minigameData->currentPlayRoomId >= static_cast<int>(roomPrefabs.size()) - 1) {
      Engine::Debug::LogWarning("Da hoan thanh het cac phong, h sao");
      return;
    }
    minigameData->currentPlayRoomId += 1;
    minigameData->currentPlayRoomData = std::make_shared<RoomData>();
  }
  const int roomId = minigameData->currentPlayRoomId;
  if (roomId < 0 || roomId >= static_cast<int>(roomPrefabs.size()) || !roomPrefabs[roomId]) {
    Engine::Debug::LogError("Minigame: no room template " + std::to_string(roomId));
    return;
  }
  currentRoomPrefab = roomPrefabs[roomId];
  currentRoomUnitLength = currentRoomPrefab->roomUnitLength;
  currentSiteUnitLength = currentRoomPrefab->siteUnitLength;

  std::shared_ptr<RoomData> room = minigameData->currentPlayRoomData;
  if (room->allSitesCompleted) {
    Room* instance = Engine::Instantiate(currentRoomPrefab.get(), transform());
    currentPlayRoom.Reset(instance);
    instance->SetData(room);
    if (timeCounter) timeCounter->Close();
    canPlay = true;
    return;
  }

  // -1 means no site has been played in this room, so site 0 comes first. Once the current site is
  // completed the next id follows: in a room of 3, after site 0 comes 1, and after site 2 the id 3
  // equals the count and nothing is spawned.
  int siteId = 0;
  if (room->currentPlaySiteId != -1) {
    std::shared_ptr<SiteData> current = room->GetCurrentSiteData();
    if (current && !current->completed) {
      // The same site again, with a fresh record in the old one's place. Its creation waits two
      // frames so the destroyed instance is gone first.
      const int replayId = room->currentPlaySiteId;
      Engine::Ref<Minigame> self(this);
      pendingReplaySpawn_ = Engine::Tween::DelayedCall(2.0f * Engine::Time::unscaledDeltaTime(), [self, replayId] {
                              if (!self) return;
                              Site* site = self->CreateSite(replayId);
                              if (!site) return;
                              self->minigameData->currentPlayRoomData->SiteReplay(site->GenerateSiteData());
                              self->startPlay();
                            }).SetTarget(this);
      return;
    }
    siteId = room->currentPlaySiteId + 1;
    if (siteId == RoomTemplateSiteCount()) {
      Engine::Debug::Log("hoan thanh het site roi ma");
      return;
    }
  }
  Site* site = CreateSite(siteId);
  if (!site) {
    Engine::Debug::LogError("Minigame: no site template " + std::to_string(siteId));
    return;
  }
  // Appended only once the site exists, so a missing template leaves no record behind to shift
  // later indices.
  room->PlayNewSite(site->GenerateSiteData());
  startPlay();
}

void Minigame::ReplayCurrentSite() {
  if (timeCounter) timeCounter->Close();
  LoadCurrentRoom();
}

void Minigame::startPlay() {
  if (timeCounter && currentPlaySite) timeCounter->SetTime(currentPlaySite->playTime);
  replayCounter = 0;
  canPlay = true;
}

// The first three time-outs of a play (replayCounter 0, 1, 2) offer extra time and the fourth
// fails it. Input is shut at once; the screen follows a second later.
void Minigame::TimeOut() {
  canPlay = false;
  Engine::Ref<Minigame> self(this);
  if (replayCounter <= 2) {
    replayCounter += 1;
    Engine::Tween::DelayedCall(1.0f, [self] {
      if (self && self->levelCompleteUI) self->levelCompleteUI->LevelReplay(false);
    }).SetTarget(this);
  } else {
    replayCounter = 0;
    Engine::Tween::DelayedCall(1.0f, [self] {
      if (self && self->levelCompleteUI) self->levelCompleteUI->LevelFail(false);
    }).SetTarget(this);
  }
}

// The granted time is set as the new countdown. replayCounter is kept, so the offers stay limited
// within one play.
void Minigame::Continue(int time) {
  if (timeCounter) {
    timeCounter->SetTime(static_cast<float>(time));
    timeCounter->Pause(false);
  }
  canPlay = true;
}

// Worked case: 40 items with 50 of 100 seconds left give r = 0.5, so 2 stars and 1.28 * 14 =
// 17.92, cut to 17. With no clock or no site, r is 0 and the lowest tier applies.
int Minigame::getSiteBonus(int& star) {
  const float remain = timeCounter ? timeCounter->remain : 0.0f;
  const float playTime = currentPlaySite ? currentPlaySite->playTime : 0.0f;
  const float r = playTime > 0 ? remain / playTime : 0.0f;
  float m;
  if (r < 0.3f) {
    star = 1;
    m = 1.12f;
  } else if (r < 0.6f) {
    star = 2;
    m = 1.28f;
  } else {
    star = 3;
    m = 1.85f;
  }
  const int items = currentPlaySite ? static_cast<int>(currentPlaySite->availableItems.size()) : 0;
  const float base = static_cast<float>(items) * 0.35f;
  return static_cast<int>(m * base);
}

// An emptied belt is not final: the site is finished later, from the result screen's _complete, so
// putting an item back closes that screen and lets the clock go on.
void Minigame::AllItemPlacedInSite(bool isItTrue) {
  if (isItTrue) {
    int star = 0;
    int bonus = getSiteBonus(star);
    if (levelCompleteUI) levelCompleteUI->Open(bonus, star, false);
    if (timeCounter) timeCounter->Pause(true);
    TimeCounterShowInter(false);
  } else {
    if (levelCompleteUI) levelCompleteUI->Close();
    if (timeCounter) timeCounter->Pause(false);
  }
}

// Finish runs before the record is stored. When the number of records reaches the template's site
// count, allSitesCompleted is set before Save, so the next LoadCurrentRoom starts the room phase.
void Minigame::SiteComplete() {
  if (currentPlaySite) {
    currentPlaySite->Finish();
    std::shared_ptr<RoomData> room = minigameData->currentPlayRoomData;
    room->FinishSite(currentPlaySite->siteData());
    if (room->siteDatas.Count() == RoomTemplateSiteCount()) room->allSitesCompleted = true;
  }
  Save();
  if (timeCounter) timeCounter->Close();
}

void Minigame::RoomComplete() {
  if (currentPlayRoom) currentPlayRoom->Finish();
  Save();
  if (timeCounter) timeCounter->Close();
}

void Minigame::AllItemPlacedInRoom() {
  // Both ends included.
  const int bonus = Engine::Random::Range(30, 51);
  if (levelCompleteUI) levelCompleteUI->Open(bonus, 0, true);
  if (timeCounter) timeCounter->Pause(true);
  TimeCounterShowInter(false);
}

// Cancels before arming, so repeated calls do not stack up loops. Raising loopRun_ disowns
// callbacks whose tween has already fired and that Kill can no longer reach.
void Minigame::TimeCounterShowInter(bool enable) {
  Engine::Tween::Kill(kLoopTweenId, false);
  ++loopRun_;
  // A step already under way (its "Ads in" count on screen) goes with the loop it belongs to.
  if (adsIn && adsIn->gameObject()->activeSelf()) adsIn->Cancel();
  if (!enable) return;
  Engine::Ref<Minigame> self(this);
  Engine::Tween::DelayedCall(static_cast<float>(timeShowInter), [self] {
    if (self) self->ShowLoopAdvertisement();
  }).SetId(kLoopTweenId);
}

void Minigame::ShowLoopAdvertisement() {
  // The clock stays paused through both the count and the advertisement; onClosed is where it
  // resumes and the next step is armed.
  if (timeCounter) timeCounter->Pause(true);
  Engine::Ref<Minigame> self(this);
  const int run = loopRun_;
  auto afterCount = [self, run] {
    if (!self || self->loopRun_ != run) return;
    if (self->adsIn) self->adsIn->gameObject()->SetActive(false);
    auto onClosed = [self, run] {
      // The play moved on while the advertisement was up (its belt emptied, a replay): the
      // countdown stays as that left it and no new step is armed.
      if (!self || self->loopRun_ != run) return;
      if (self->timeCounter) self->timeCounter->Pause(false);
      self->TimeCounterShowInter(true);
    };
    if (auto* bridge = Zelvane::Bridge::BridgeController::instance.get())
      bridge->ShowInterstitial("daily_challenge", onClosed, false);
    else
      onClosed();
  };
  if (adsIn) adsIn->ShowCounter(afterCount);
  else afterCount();
}

void Minigame::Save() {
  if (minigameData) minigameData->Save();
}

void Minigame::SetUnitLengths(float roomUL, float siteUL) {
  currentRoomUnitLength = roomUL;
  currentSiteUnitLength = siteUL;
}

// Room-sized drops are saved at once, after the list has been told. A drop in a site goes to the
// conveyor instead, and no save is made here.
void Minigame::OnItemDropped(Draggable* item, Area* area) {
  if (timeCounter) timeCounter->Play();
  if (!item) return;
  if (item->stats.isRoomSizeLevel) {
    if (itemListUI) itemListUI->AnItemPlaced(item);
    Save();
  } else if (currentPlaySite && currentPlaySite->conveyor) {
    currentPlaySite->conveyor->CheckScan(item, area);
  }
}

Engine::Transform* Minigame::StandRoot() { return transform(); }

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::Minigame, "Nolu.Minigame")
