/*
 * Builds a room block from the board's design data and the minigame's progress. Init sets the
 * room's label, then SpawnChildSite compares roomId with the room being played to choose a state
 * for each tile, creates and lists the tiles, and asks the board for a new layout. Tiles are
 * appended and earlier ones are not removed, so a second Init on the same block would double them.
 */
#include "screens/daily_room.h"

#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/child_daily_challenge.h"
#include "screens/screen_util.h"
#include "screens/ui_controller.h"
#include "screens/ui_daily_challenge.h"

namespace Scripts::UI {

using namespace Engine;

template <class D>
void DailyRoom::Describe(D& d) {
  d.Field("roomNameLabel", &DailyRoom::roomNameLabel);
  d.Field("roomName", &DailyRoom::roomName);
  d.Field("childDailyChallengePrefab", &DailyRoom::childDailyChallengePrefab);
  d.Field("roomDailyChallengePrefab", &DailyRoom::roomDailyChallengePrefab);
  d.Field("childParent", &DailyRoom::childParent);
  d.Field("d7Parent", &DailyRoom::d7Parent);
}

void DailyRoom::Init(const DailyChallengeData::RoomData& dailyData, int roomId, const Nolu::MinigameData& miniGameData,
                     bool isDone) {
  roomData = dailyData;
  if (roomNameLabel) roomNameLabel->SetColor(dailyData.roomColor);
  ScreenUtil::SetText(roomName.get(), dailyData.roomName);
  SpawnChildSite(roomId, miniGameData, isDone);
}

void DailyRoom::SpawnChildSite(int roomId, const Nolu::MinigameData& miniGameData, bool isDone) {
  const int c = miniGameData.currentPlayRoomId;
  // This is read for every block, not just the current room's, so currentPlayRoomData must be set.
  const Nolu::RoomData& current = *miniGameData.currentPlayRoomData;
  const int s = current.currentPlaySiteId;
  const int sites = static_cast<int>(roomData.siteSprites.size());
  // The state of the next thing to play: it waits when isDone is set, otherwise it is open now.
  const SiteStat today = isDone ? SiteStat::Unlocked : SiteStat::Available;

  auto makeTile = [](const Ref<ChildDailyChallenge>& prefab, Transform* parent) -> ChildDailyChallenge* {
    if (!prefab) return nullptr;
    return Instantiate<ChildDailyChallenge>(prefab.get(), parent);
  };

  std::vector<ChildDailyChallenge*> siteTiles;
  for (int i = 0; i < sites; ++i) {
    SiteStat stat = SiteStat::Lock;
    if (roomId < c) {
      stat = SiteStat::Done;
    } else if (roomId == c) {
      // With s at 2 and isDone set, sites 0 and 1 are Done, site 2 is Done if completed, site 3 is
      // Unlocked, and site 4 onward stays Lock.
      if (i < s) {
        stat = SiteStat::Done;
      } else if (i == s) {
        auto site = current.GetCurrentSiteData();
        stat = site && site->completed ? SiteStat::Done : SiteStat::Available;
      } else if (i == s + 1) {
        // With s at -1 this is site 0, which is Available even when isDone is set.
        stat = s != -1 && isDone ? SiteStat::Unlocked : SiteStat::Available;
      }
    }
    ChildDailyChallenge* tile = makeTile(childDailyChallengePrefab, childParent.get());
    if (!tile) break;
    const auto& site = roomData.siteSprites[i];
    tile->Init(site.nameSite, site.siteSprite, stat);
    siteTiles.push_back(tile);
  }
  // The room after a finished room opens with today's state.
  if (roomId == c + 1 && current.completed && !siteTiles.empty())
    siteTiles[0]->Init(roomData.siteSprites[0].nameSite, roomData.siteSprites[0].siteSprite, today);

  SiteStat roomStat = SiteStat::Lock;
  // In the current room the room tile stays locked until allSitesCompleted, then takes today's
  // state, and is Done once the room is completed.
  if (roomId < c) roomStat = SiteStat::Done;
  else if (roomId == c) roomStat = current.completed ? SiteStat::Done : current.allSitesCompleted ? today : SiteStat::Lock;
  ChildDailyChallenge* room = makeTile(roomDailyChallengePrefab, d7Parent.get());
  if (room) {
    // s counts from 0, so with 7 sites a value of 2 reads "3/7" and -1 reads "0/7".
    room->Init(roomData.bigRoomName, roomData.roomSprite, roomStat,
               std::to_string(s + 1) + "/" + std::to_string(sites));
    roomTile_.Reset(room);
  }

  for (ChildDailyChallenge* t : siteTiles) childDailyChallenges.emplace_back(t);
  if (roomId == c && room) childDailyChallenges.emplace_back(room);

  // The new tiles are measured first, then the board lays itself out again.
  Tween::DelayedCall(2 * Time::deltaTime(), [] {
    // The board is looked up when the call fires, not captured earlier, as it may be gone by then.
    if (auto* board = UIController::instance()->UIDailyChallenge()) board->ReloadLayout();
  });
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::DailyRoom, "_Scripts.UI.DailyRoom")
