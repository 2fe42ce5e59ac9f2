#pragma once
// The daily challenge's controller: loads the progress, chooses what to play next (a site of the
// current room, or the room phase once every site is done), holds the rules of one site play and
// hosts the grid placement engine (its configuration, cell sizes, input gate and drop hooks).
#include <memory>
#include <vector>

#include "frame/singleton.h"
#include "minigame/minigame_data.h"
#include "platform/render/render_texture.h"
#include "platform/tween/tween.h"

class TimeCounter;
class TakingPictureEffect;

namespace Nolu {

class GameConfig;
class ViewController;
class ItemListUI;
class LevelCompleteUI;
class Room;
class Site;
class Draggable;
class Area;
namespace UI {
class AdsIn;
}

class Minigame : public Nolu::Singleton<Minigame> {
 public:
  // Scene values and wiring.
  std::shared_ptr<GameConfig> gameConfig;
  std::shared_ptr<Engine::RenderTexture> itemRT;  // the list thumbnails copy its description
  Engine::Ref<ViewController> viewController;
  Engine::Ref<ItemListUI> itemListUI;
  Engine::Ref<TakingPictureEffect> takingPictureEffect;
  Engine::Ref<TimeCounter> timeCounter;
  Engine::Ref<LevelCompleteUI> levelCompleteUI;
  Engine::Ref<UI::AdsIn> adsIn;
  int timeShowInter = 30;  // seconds between mid-play interstitials
  std::vector<Engine::Ref<Room>> roomPrefabs;

  // Cell sizes of the placement engine: room-sized items and areas take the room value, all others
  // the site value. Copied from the current room template.
  float currentRoomUnitLength = 0.3f;
  float currentSiteUnitLength = 0.075f;
  int replayCounter = 0;  // time-outs so far in the current site play
  std::shared_ptr<MinigameData> minigameData;
  Engine::Ref<Room> currentRoomPrefab;
  Engine::Ref<Room> currentPlayRoom;  // the room instance during the room phase
  Engine::Ref<Site> currentPlaySite;  // the site instance being played
  bool canPlay = false;               // the engine's tap check ignores taps while false

  template <class D>
  static void Describe(D& d);

  // Destroys the current site or room instance and loads what the progress says comes next.
  void LoadCurrentRoom();
  void ReplayCurrentSite();
  void startPlay();
  // The countdown reached 0.
  void TimeOut();
  // Extra time granted after a time-out.
  void Continue(int time);
  // The belt is empty (true) or an item went back onto it (false).
  void AllItemPlacedInSite(bool isItTrue);
  int getSiteBonus(int& star);
  void SiteComplete();
  void RoomComplete();
  // The room phase's last item left the list.
  void AllItemPlacedInRoom();
  // Arms (true) or cancels (false) the mid-play interstitial loop.
  void TimeCounterShowInter(bool enable);
  void Save();
  void SetUnitLengths(float roomUL, float siteUL);

  // The placement engine's drop hook, called after a successful drop (the item's record refreshed
  // and its OnPlacedNewPos run) with the item and the area it now lies on: starts the countdown,
  // then tells the room phase's list and saves (room-sized items) or the current site's belt.
  void OnItemDropped(Draggable* item, Area* area);
  // Items dropped on Stand areas are parented here: the controller's own object.
  Engine::Transform* StandRoot();

  // Tween id of the mid-play interstitial loop.
  static constexpr const char* kLoopTweenId = "timeCounter";

 protected:
  // Scene entry: after every Awake of the scene, so the view controller has its defaults applied.
  void Start() override;
  void OnDestroy() override;

 private:
  // Creates a site instance from the current room template and stores it in currentPlaySite.
  Site* CreateSite(int siteId);
  int RoomTemplateSiteCount() const;
  // The loop's step: the "Ads in 3..." count, then the interstitial, then the loop again.
  void ShowLoopAdvertisement();
  Engine::TweenHandle pendingReplaySpawn_;
  // Every arming or cancelling of the loop starts a new run: a step of an older run that has
  // already fired (its count on screen, its advertisement up) ends without touching the play.
  int loopRun_ = 0;
};

}  // namespace Nolu
