/*
 * Rebuilds a room from its saved records and offers what is left to place. SetData stores the
 * records and starts Loading, which copies the site prefabs and the saved bonus items into the
 * room's scene, then has the item list build buttons for the unplaced sites and the remaining
 * bonus items. A frame later it sets up the pieces that were already placed. Each copy Loading
 * makes is kept in spawned_, which OnDestroy empties.
 */
#include "minigame/room_phase.h"

#include "minigame/minigame.h"
#include "minigame/room_item_list.h"
#include "minigame/site.h"
#include "minigame/view_controller.h"

namespace Nolu {

Engine::GameObject* InstantiateInSceneOf(const Engine::GameObject* original, const Engine::Component* owner) {
  Engine::GameObject* copy = Engine::Instantiate(original, nullptr);
  if (copy && owner && owner->gameObject()->scene() && copy->scene() != owner->gameObject()->scene())
    Engine::Context::Current().MoveToScene(copy, owner->gameObject()->scene());
  return copy;
}

void Room::SetData(std::shared_ptr<RoomData> data) {
  roomData = std::move(data);
  // Loading reads roomData without a check, so the data must be stored first and must not be null.
  StartCoroutine(Loading());
  if (auto* game = Minigame::instance())
    if (game->viewController) game->viewController->SetVisual(viewSettings);
  if (completeCamera) completeCamera->SetActive(false);
}

Site* Room::GetSitePrefab(int id) const {
  if (id < 0 || id >= static_cast<int>(sitePrefabs.size())) return nullptr;
  return sitePrefabs[id].get();
}

Draggable* Room::bonusItemAlreadyPlaced(const std::string& itemId) {
  for (auto it = bonusItemPrefabs.begin(); it != bonusItemPrefabs.end(); ++it) {
    if (!it->item || it->item->itemId != itemId) continue;
    Draggable* prefab = it->item.get();
    // Each saved record uses up one: an amount of 3 with two matching records leaves 1 for the
    // list.
    it->amount -= 1;
    // Erasing invalidates `it`, so the prefab was fetched beforehand and the loop ends here.
    if (it->amount <= 0) bonusItemPrefabs.erase(it);
    return prefab;
  }
  return nullptr;
}

void Room::PlaceBonusItem(std::shared_ptr<ItemData> itemData) {
  if (!roomData || !itemData) return;
  if (!roomData->bonusItemDatas.Contains(itemData)) roomData->bonusItemDatas.Add(std::move(itemData));
}

void Room::OnDestroy() {
  for (auto& g : spawned_)
    if (g) Engine::Destroy(g.get());
  spawned_.clear();
}

void Room::Finish() {
  if (roomData) roomData->completed = true;
  if (completeCamera) completeCamera->SetActive(true);
}

Engine::Routine Room::Loading() {
  std::vector<Engine::Ref<Site>> sitesToPlace;
  std::vector<Engine::Ref<Draggable>> placed;
  int stt = 0;
  const std::vector<std::shared_ptr<SiteData>> siteRecords = roomData->siteDatas.Items();
  for (size_t i = 0; i < siteRecords.size(); ++i) {
    // A record's position is its prefab's id, so the order of sitePrefabs must match the saved
    // records.
    Site* prefab = GetSitePrefab(static_cast<int>(i));
    if (!prefab) {
      Engine::Debug::LogError("khong co site");
      continue;
    }
    Engine::GameObject* copy = InstantiateInSceneOf(prefab->gameObject(), this);
    spawned_.emplace_back(copy);
    Site* site = copy->GetComponent<Site>();
    const std::shared_ptr<SiteData>& record = siteRecords[i];
    // stt counts only the unplaced sites so far: for placed, unplaced, placed, unplaced the sites
    // receive 0, 0, 1, 1.
    site->ImportData(record, stt);
    if (record && record->placed) {
      placed.emplace_back(site);
    } else {
      sitesToPlace.emplace_back(site);
      ++stt;
    }
  }
  ItemListUI* list = nullptr;
  if (auto* game = Minigame::instance()) list = game->itemListUI.get();
  if (list) {
    std::vector<Site*> sites;
    for (auto& s : sitesToPlace)
      if (s) sites.push_back(s.get());
    list->CreateSiteBtns(sites);
  }
  const std::vector<std::shared_ptr<ItemData>> bonusRecords = roomData->bonusItemDatas.Items();
  for (const auto& record : bonusRecords) {
    if (!record) continue;
    Draggable* prefab = bonusItemAlreadyPlaced(record->itemId);
    if (!prefab) continue;
    Engine::GameObject* copy = InstantiateInSceneOf(prefab->gameObject(), this);
    spawned_.emplace_back(copy);
    Draggable* item = copy->GetComponent<Draggable>();
    item->ImportData(nullptr, record, false);
    placed.emplace_back(item);
  }
  // Must follow the loop above, which has already taken the placed items off bonusItemPrefabs;
  // earlier, the buttons would offer them again.
  if (list) list->CreateBonusItemBtns(bonusItemPrefabs);
  co_await Engine::NextFrame{};
  for (auto& p : placed) {
    if (!p) continue;
    p->GetArea();
    p->Init();
  }
}

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::Room, "Nolu.Room")
