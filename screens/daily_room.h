#pragma once
// One room block of the daily-challenge board: the room's name label, its site tiles in play
// order and, for the room being played, the room tile of its room phase.
#include <vector>

#include "minigame/minigame_data.h"
#include "platform/engine/engine.h"
#include "screens/daily_challenge_data.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Scripts::UI {

class ChildDailyChallenge;

class DailyRoom : public Engine::Component {
 public:
  DailyChallengeData::RoomData roomData;
  Engine::Ref<Engine::Image> roomNameLabel;
  Engine::Ref<Engine::Text> roomName;
  Engine::Ref<ChildDailyChallenge> childDailyChallengePrefab;
  Engine::Ref<ChildDailyChallenge> roomDailyChallengePrefab;
  Engine::Ref<Engine::Transform> childParent;
  Engine::Ref<Engine::Transform> d7Parent;
  // The site tiles in order; in the current room's block the room tile follows them.
  std::vector<Engine::Ref<ChildDailyChallenge>> childDailyChallenges;

  template <class D>
  static void Describe(D& d);

  void Init(const DailyChallengeData::RoomData& dailyData, int roomId, const Nolu::MinigameData& miniGameData,
            bool isDone);
  void SpawnChildSite(int roomId, const Nolu::MinigameData& miniGameData, bool isDone);

  // The room tile (only the current room's block lists it).
  ChildDailyChallenge* roomTile() const { return roomTile_.get(); }

 private:
  Engine::Ref<ChildDailyChallenge> roomTile_;
};

}  // namespace Scripts::UI
