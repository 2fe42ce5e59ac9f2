#pragma once
// A room of the daily challenge: its sites in play order and its bonus items. In the room phase it
// rebuilds what has been placed from the progress and lists what is still to place.
#include <memory>
#include <string>
#include <vector>

#include "minigame/minigame_data.h"
#include "minigame/view_settings.h"
#include "platform/engine/engine.h"

namespace Nolu {

class Site;
class Draggable;

// A bonus item of a room and how many of it there are (at least one).
struct BonusItem {
  Engine::Ref<Draggable> item;
  int amount = 1;

  template <class D>
  static void Describe(D& d) {
    d.Field("item", &BonusItem::item);
    d.Field("amount", &BonusItem::amount);
  }
};

class Room : public Engine::Component {
 public:
  float roomUnitLength = 0.3f;
  float siteUnitLength = 0.075f;
  ViewSettings viewSettings;
  Engine::Ref<Engine::GameObject> completeCamera;
  std::vector<Engine::Ref<Site>> sitePrefabs;
  // Each room instance counts down its own copy.
  std::vector<BonusItem> bonusItemPrefabs;
  std::shared_ptr<RoomData> roomData;

  template <class D>
  static void Describe(D& d) {
    d.Field("roomUnitLength", &Room::roomUnitLength);
    d.Field("siteUnitLength", &Room::siteUnitLength);
    d.Field("viewSettings", &Room::viewSettings);
    d.Field("completeCamera", &Room::completeCamera);
    d.Field("sitePrefabs", &Room::sitePrefabs);
    d.Field("bonusItemPrefabs", &Room::bonusItemPrefabs);
  }

  void SetData(std::shared_ptr<RoomData> data);
  Site* GetSitePrefab(int id) const;
  // Takes one of the first entry with this item id off the list and returns its template.
  Draggable* bonusItemAlreadyPlaced(const std::string& itemId);
  void PlaceBonusItem(std::shared_ptr<ItemData> itemData);
  void Finish();

 protected:
  // The sites and bonus items it put at the top of the scene go with it, so that a room phase
  // loaded again (a restart) does not find the old ones still standing.
  void OnDestroy() override;

 private:
  Engine::Routine Loading();
  std::vector<Engine::Ref<Engine::GameObject>> spawned_;
};

// Makes a copy of `original` at the top level of the scene that `owner` belongs to.
Engine::GameObject* InstantiateInSceneOf(const Engine::GameObject* original, const Engine::Component* owner);

}  // namespace Nolu
