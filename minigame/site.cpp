/*
 * Runs a site through a play and through its later life as a piece in the room. GenerateSiteData
 * starts a play with a new record, while ImportData rebuilds the pieces from a stored one and
 * leaves the items to a routine. The site, its drawers and its items each work on their own part
 * of that record. The belt tells the Minigame instance when its last item leaves and when an item
 * comes back. Finish and TimeOut close the site in the same way, but only Finish marks the record
 * completed.
 */
#include "minigame/site.h"

#include <algorithm>

#include "minigame/minigame.h"
#include "minigame/view_controller.h"
#include "room/game_ultils.h"

namespace Nolu {

using namespace Engine;

namespace {
// Null when there is no Minigame instance or it has no config, so each caller tests the result
// first.
GameConfig* Config() {
  Minigame* m = Minigame::instance();
  return m ? m->gameConfig.get() : nullptr;
}
void ApplyView(const ViewSettings& view) {
  Minigame* m = Minigame::instance();
  if (m && m->viewController) m->viewController->SetVisual(view);
}
}  // namespace

// ---- Site ------------------------------------------------------------------------------------------

void Site::Awake() {
  Draggable::Awake();
  meshRenderers.clear();
  originalMaterials_.clear();
  if (graphics)
    for (MeshRenderer* r : graphics->gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
      // Each renderer's material is saved at the renderer's own index, and Dim relies on that to
      // put it back.
      meshRenderers.emplace_back(r);
      originalMaterials_.push_back(r->sharedMaterial());
    }
  drawers.clear();
  for (Drawers* d : GetComponentsInChildren<Drawers>(true)) drawers.emplace_back(d);
  if (completeCamera) completeCamera->SetActive(false);
}

std::shared_ptr<SiteData> Site::GenerateSiteData() {
  // The belt is counted before the new record exists; if it is already empty, the game is told
  // here that all items are placed.
  if (conveyor) conveyor->GetHoldingItems();
  siteData_ = std::make_shared<SiteData>(itemId);
  itemData_ = siteData_;
  siteData_->currentSize = stats.sizeId;
  // Drawer records are added in the order of the drawers list, because ImportData pairs the two by
  // index.
  for (auto& d : drawers)
    if (d) siteData_->drawersDatas.Add(d->GenerateData());
  for (auto& item : availableItems)
    if (item) siteData_->AddItemData(item->GenerateItemData());
  ApplyView(viewSettings);
  return siteData_;
}

void Site::ImportData(std::shared_ptr<SiteData> data, int stt) {
  if (!data) return;
  siteData_ = data;
  itemData_ = data;
  // The site's own collider and the belt are never on together: a completed site is dragged as a
  // whole, an unfinished one is still being filled.
  boxCollider()->SetEnabled(data->completed);
  if (conveyor) conveyor->gameObject()->SetActive(!data->completed);
  // Stops at the shorter list: with three drawers and two records, the third drawer keeps the
  // state it has.
  for (int i = 0; i < static_cast<int>(drawers.size()) && i < data->drawersDatas.Count(); ++i)
    if (drawers[static_cast<size_t>(i)]) drawers[static_cast<size_t>(i)]->ImportData(data->drawersDatas[i]);
  // The routine reads siteData_, so it must be started after the assignment above.
  StartCoroutine(ImportItems());
  if (data->completed) {
    if (GameConfig* config = Config()) GameUltils::SetLayerToEntireObject(transform(), config->draggableLayer);
    // A completed site goes back to its recorded place if it was ever put down in the room;
    // otherwise stt chooses where it waits.
    if (data->placed) Draggable::ImportData(nullptr, data, false);
    else SetLimboPos(stt);
  } else {
    ApplyView(viewSettings);
  }
  Draggable::Init();
}

// Hands record i to item i. A completed site then loses the colliders under its graphics and the
// routine ends, so its items never reach Init; an unfinished site goes on one frame later and
// makes them ready for play.
Routine Site::ImportItems() {
  std::shared_ptr<SiteData> data = siteData_;
  const bool completed = data->completed;
  const std::vector<std::shared_ptr<ItemData>> records = data->itemDatas.Items();
  for (size_t i = 0; i < records.size(); ++i) {
    const std::shared_ptr<ItemData>& record = records[i];
    if (!record) continue;
    // A record past the end of the item list gives null, is logged and skipped: with five records
    // and four items, the last one is dropped and the others still load.
    Draggable* item = i < availableItems.size() ? availableItems[i].get() : nullptr;
    if (!item) {
      Debug::LogError("khong co item: " + record->itemId);
      continue;
    }
    item->ImportData(this, record, completed);
  }
  if (completed) {
    if (graphics)
      for (Collider* c : graphics->gameObject()->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
    co_return;
  }
  co_await NextFrame{};
  for (auto& item : availableItems) {
    if (!item) continue;
    item->GetArea();
    item->Init();
  }
  // The list is read from the belt's children, so it is refreshed only after the items were
  // imported. If none is left on the belt, the game hears that all are placed.
  if (conveyor) conveyor->GetHoldingItems();
}

// IsOpened changes only when a slide ends, so a drawer still sliding shut counts as open and is
// snapped closed by Switch. One still sliding open counts as closed and needs the second branch.
void Site::CloseDrawersAndBelt() {
  for (auto& d : drawers) {
    if (!d) continue;
    if (d->data() && d->data()->IsOpened) {
      d->Switch(true);
    } else if (d->tweener.IsActive()) {
      // An opening slide still under way would open the drawer after the end.
      d->tweener.Kill();
      if (d->drawerBox) d->drawerBox->SetLocalPosition(Vector3(0));
    }
  }
  if (conveyor) conveyor->gameObject()->SetActive(false);
  if (completeCamera) completeCamera->SetActive(true);
}

void Site::Finish() {
  if (siteData_) siteData_->completed = true;
  CloseDrawersAndBelt();
}

void Site::TimeOut() { CloseDrawersAndBelt(); }

void Site::OnPlacedNewPos() {
  // ImportData reads this flag later to choose between the recorded place and the waiting place.
  if (siteData_) siteData_->placed = true;
}

void Site::Dim(bool value) {
  Draggable::Dim(value);
  GameConfig* config = Config();
  for (size_t i = 0; i < meshRenderers.size(); ++i) {
    MeshRenderer* r = meshRenderers[i].get();
    if (!r) continue;
    if (value) r->SetSharedMaterial(config ? config->funitureTransparentMat : nullptr);
    else r->SetSharedMaterial(i < originalMaterials_.size() ? originalMaterials_[i] : nullptr);
  }
}

void Site::ShowShadow(bool value) {
  for (auto& r : meshRenderers)
    if (r) r->shadowCastingMode = value ? ShadowCastingMode::On : ShadowCastingMode::Off;
}

// ---- Conveyor -------------------------------------------------------------------------------------

void Conveyor::Awake() {
  // Builds the probe for the gap scan: a box one column wide and as tall as the belt, or one row
  // tall when there is no area. CheckScan moves only its x.
  checkStats = ObstacleStats{};
  if (GameConfig* config = Config()) obstacleLM = config->obstableLM;
  int rows = area ? area->size.y : 1;
  checkStats.sizeId = {1, rows};
  checkStats.boxSize.y = 0.2f;
  checkStats.GetUnitLength();
  checkStats.RefreshSize();
  // Positions are centres, so four rows, 0 to 3, give 1.5, the middle of the column.
  checkStats.posId.y = static_cast<float>(rows - 1) * 0.5f;
}

bool Conveyor::Holds(Draggable* item) const {
  return std::any_of(holdingItems.begin(), holdingItems.end(), [item](const Ref<Draggable>& d) { return d.get() == item; });
}

// Rebuilds the list from the area's children. Only the empty result is reported, and a belt
// without an area counts as empty.
void Conveyor::GetHoldingItems() {
  holdingItems.clear();
  if (area)
    for (Draggable* d : area->gameObject()->GetComponentsInChildren<Draggable>(true)) holdingItems.emplace_back(d);
  if (holdingItems.empty())
    if (Minigame* m = Minigame::instance()) m->AllItemPlacedInSite(true);
}

// Call after a drop, with the area the item landed on. On the belt the item joins the list once
// and no gap is closed. Anywhere else it leaves the list, and the scan runs unless that emptied
// the belt.
void Conveyor::CheckScan(Draggable* item, Area* anItemPlaceArea) {
  Minigame* game = Minigame::instance();
  if (area && anItemPlaceArea == area.get()) {
    if (!Holds(item)) {
      holdingItems.emplace_back(item);
      if (game) game->AllItemPlacedInSite(false);
    }
    return;
  }
  if (Holds(item)) {
    // Destroyed items are removed as well, so they cannot keep the belt from counting as empty.
    std::erase_if(holdingItems, [item](const Ref<Draggable>& d) { return !d || d.get() == item; });
    if (holdingItems.empty()) {
      if (game) game->AllItemPlacedInSite(true);
      return;
    }
  }
  if (!area) return;
  // The first run of free columns, closed by moving everything right of it to the left.
  int c = 0, b = 0;
  bool foundFree = false;
  for (int i = scanXRange.x; i <= scanXRange.y; ++i) {
    checkStats.posId.x = static_cast<float>(i);
    checkStats.UpdatePositions(*area);
    bool occupied =
        !Physics::OverlapBox(checkStats.pos, checkStats.boxExtents, area->transform()->rotation(), obstacleLM).empty();
    if (!occupied) {
      if (!foundFree) {
        foundFree = true;
        c = i;
      }
      b = i;
    } else if (foundFree) {
      break;
    }
  }
  if (!foundFree) return;
  // With columns 3 and 4 free, c is 3, b is 4 and the shift is 2. An item on columns 5 and 6 has
  // its centre at 5.5 and its left edge at 4.5, beyond 4, so it moves two columns left. One on
  // columns 1 and 2 has its edge at 0.5 and stays.
  const int shift = b - c + 1;
  for (auto& d : holdingItems) {
    if (!d) continue;
    float leftEdge = d->stats.posId.x - static_cast<float>(d->stats.sizeId.x) / 2.0f;
    if (leftEdge > static_cast<float>(b)) d->TranslateX(-shift);
  }
}

// ---- Drawers --------------------------------------------------------------------------------------

void Drawers::Click(Vector3) { Switch(false); }

// Moves the box to the other end; the record flips only on arrival. A tap during a slide therefore
// restarts the move towards the same end instead of turning back.
void Drawers::Switch(bool instant) {
  if (!data_) data_ = std::make_shared<DrawersData>();
  tweener.Kill();
  if (!drawerBox) return;
  const bool open = data_->IsOpened;
  if (instant) {
    drawerBox->SetLocalPosition(open ? Vector3(0) : Vector3(0, 0, -openLength));
    Flipped();
    return;
  }
  // The slide may outlast the drawer, so the callback holds a ref it can test, not a bare pointer.
  Ref<Drawers> self(this);
  tweener = DOLocalMoveZ(drawerBox.get(), open ? 0.0f : -openLength, 0.3f).SetEase(Ease::InSine).OnComplete([self] {
    if (self) self->Flipped();
  });
}

// Must run after the box has reached its end, since the items' place data is refreshed from where
// they are now. Switch makes sure data_ exists first.
void Drawers::Flipped() {
  data_->IsOpened = !data_->IsOpened;
  for (auto& g : blockAreas)
    if (g) g->SetActive(!data_->IsOpened);
  // The items inside moved with the box.
  for (Draggable* d : GetComponentsInChildren<Draggable>(true)) d->UpdatePlaceData();
}

std::shared_ptr<DrawersData> Drawers::GenerateData() {
  data_ = std::make_shared<DrawersData>();
  return data_;
}

void Drawers::ImportData(std::shared_ptr<DrawersData> record) {
  data_ = std::move(record);
  if (!drawerBox || !data_) return;
  // Sets the box to match the record without flipping it, which Switch would do.
  drawerBox->SetLocalPosition(data_->IsOpened ? Vector3(0, 0, -openLength) : Vector3(0));
}

void Drawers::OnEnable() {
  if (data_ && data_->IsOpened) Switch(true);
}

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::Site, "Nolu.Site")
ENGINE_REGISTER_COMPONENT(Nolu::Conveyor, "Nolu.Conveyor")
ENGINE_REGISTER_COMPONENT(Nolu::Drawers, "Nolu.Drawers")
