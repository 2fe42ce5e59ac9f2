/*
 * Builds the buttons from which items are dragged into the room, gives each a thumbnail, and
 * removes a button once its items are placed. CreateSiteBtns goes before CreateBonusItemBtns,
 * because the first clears the list and the second counts the site buttons and decides whether
 * anything is left. A mostly vertical drag on a pressed button turns scrolling off and passes the
 * press to that button's first item. AnItemPlaced finds the button by the same item, and bonus
 * buttons open when no site buttons remain.
 */
#include "minigame/room_item_list.h"

#include <cmath>
#include <string>

#include "minigame/minigame.h"
#include "minigame/site.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Nolu {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

Engine::Transform* GraphicsOf(Draggable* item) {
  return item->graphics ? item->graphics.get() : item->transform();
}
}  // namespace

// ---- thumbnail rig ------------------------------------------------------------------------------

void SiteReporter::Awake() {
  Engine::RenderTextureDescriptor d;
  if (auto* game = Minigame::instance())
    if (game->itemRT) d = game->itemRT->descriptor();
  // Each reporter gets a texture of its own, with the format of the game's itemRT if there is one,
  // so thumbnails do not overwrite each other.
  shareRT = Engine::RenderTexture::Create(d);
  if (cam) cam->targetTexture = shareRT;
}

// Fits the camera to the item's box as seen at the tilt of the rig's first child. A 2 x 1 x 2 item
// at 30 degrees gives 3.46 across and 1.5 up, so the size is 1.73; an orthographic size is half
// the view's height.
void SiteReporter::CalculateSize(Engine::Vector3 itemSize) {
  if (!cam) return;
  float a = 0;
  if (transform()->childCount() > 0) a = transform()->GetChild(0)->eulerAngles().x * kDegToRad;
  const float across = (itemSize.x + itemSize.z) * std::cos(a);
  const float up = (itemSize.x + itemSize.y) * std::sin(a);
  cam->orthographicSize = std::max(across, up) / 2;
}

// ---- scroll view --------------------------------------------------------------------------------

void SiteScrollRect::OnBeginDrag(Engine::PointerEventData& e) {
  Engine::ScrollRect::OnBeginDrag(e);
  beginDragPos = e.position;
}

void SiteScrollRect::OnDrag(Engine::PointerEventData& e) {
  Engine::ScrollRect::OnDrag(e);
  dragPos = e.position;
  dragVector = dragPos - beginDragPos;
  if (aBtnSelected || !tapBtn) return;
  const bool longEnough = std::sqrt(dragVector.x * dragVector.x + dragVector.y * dragVector.y) >= sensitivity;
  // Sideways drags stay with the scroll view. A drag of (10, 40) is vertical and 41.2 long, so it
  // picks the item up if sensitivity is no more than that.
  const bool vertical = dragVector.x * dragVector.x < dragVector.y * dragVector.y;
  if (!longEnough || !vertical) return;
  // Set until Restore, so one gesture selects the button only once.
  aBtnSelected = true;
  StopMovement();
  SetEnabled(false);
  tapBtn->Select();
}

void SiteScrollRect::Restore() {
  aBtnSelected = false;
  SetEnabled(true);
}

void SiteScrollRect::Tap2Btn(ItemBtn* btn) { tapBtn.Reset(btn); }

// ---- buttons ------------------------------------------------------------------------------------

void ItemBtn::ShowCount() {
  if (!numberText) return;
  numberText->SetText(std::to_string(amount()));
  if (auto* badge = numberText->transform()->parent()) badge->gameObject()->SetActive(amount() > 1);
}

void ItemBtn::Init(SiteScrollRect* scrollRect, SiteReporter* siteReporter, const std::vector<Draggable*>& entryItems) {
  siteScrollRect.Reset(scrollRect);
  reporter.Reset(siteReporter);
  // The camera is sized from the first item's box, so that item must have its stats before the
  // button is set up.
  if (reporter && !entryItems.empty() && entryItems.front()) reporter->CalculateSize(entryItems.front()->stats.boxSize);
  items.clear();
  for (Draggable* d : entryItems) items.emplace_back(d);
  if (renderImg && reporter) renderImg->SetTexture(reporter->shareRT);
  gameObject()->SetName("site btn");
  ShowCount();
}

void ItemBtn::Init(SiteScrollRect* scrollRect, SiteReporter* siteReporter, Draggable* item) {
  Init(scrollRect, siteReporter, std::vector<Draggable*>{item});
  if (numberText)
    if (auto* badge = numberText->transform()->parent()) badge->gameObject()->SetActive(false);
  // A button for a single item shows at once; those made from a list stay inactive until
  // openBonusItemBtns reaches them.
  gameObject()->SetActive(true);
}

void ItemBtn::PlaceOne() {
  // Copies leave from the front, so the next one becomes the item this button offers.
  if (!items.empty()) items.erase(items.begin());
  ShowCount();
}

void ItemBtn::OnPointerDown(Engine::PointerEventData&) {
  // The thumbnail keeps its last picture.
  if (reporter) reporter->gameObject()->SetActive(false);
  // The scroll view sees the drag that follows, and needs to know which button it began on.
  if (siteScrollRect) siteScrollRect->tapBtn.Reset(this);
}

void ItemBtn::Select() {
  // Set even when no item is left, so the release still gives scrolling back.
  drag = true;
  Draggable* item = first();
  if (!item) return;
  Engine::Vector3 forward(0, 0, 1);
  if (auto* cam = Engine::Camera::main()) forward = cam->transform()->forward();
  // A click point 20 units behind the item makes its hitOffset 20 forward and 0.5 up, with no
  // sideways part, so the item comes to the pointer and not to its old distance from it.
  item->Click(item->transform()->position() - forward * 20.0f);
  item->StartDrag();
}

void ItemBtn::Update() {
  if (drag && Engine::Input::GetMouseButtonUp(0)) {
    drag = false;
    if (siteScrollRect) siteScrollRect->Restore();
  }
}

// ---- the list -----------------------------------------------------------------------------------

SiteReporter* ItemListUI::MakeReporter(Draggable* under) {
  if (!itemReporterPrefab || !under) return nullptr;
  Engine::GameObject* g = InstantiateInSceneOf(itemReporterPrefab->gameObject(), this);
  Engine::Transform* t = g->transform();
  // Hung under the item's graphics so that the camera moves with it; the world angles are then
  // zeroed so that the item's turn does not tilt the picture.
  t->SetParent(GraphicsOf(under), false);
  t->SetLocalPosition(Engine::Vector3(0));
  t->SetEulerAngles(Engine::Vector3(0));
  return g->GetComponent<SiteReporter>();
}

ItemBtn* ItemListUI::MakeButton() {
  if (!originSiteBtn) return nullptr;
  Engine::GameObject* g = Engine::Instantiate(originSiteBtn->gameObject(), originSiteBtn->transform()->parent());
  g->SetActive(false);
  return g->GetComponent<ItemBtn>();
}

void ItemListUI::Clear() {
  // Bonus copies were created by this list and are destroyed with it. The sites were passed in and
  // stay.
  for (auto& g : created_)
    if (g) Engine::Destroy(g.get());
  created_.clear();
  for (auto& b : bonusItemBtns)
    if (b) Engine::Destroy(b->gameObject());
  for (auto& b : siteBtns)
    if (b) Engine::Destroy(b->gameObject());
  siteBtns.clear();
  bonusItemBtns.clear();
  StopAllCoroutines();
}

void ItemListUI::CreateSiteBtns(const std::vector<Site*>& sites) {
  Clear();
  for (Site* site : sites) {
    if (!site) continue;
    SiteReporter* reporter = MakeReporter(site);
    ItemBtn* btn = MakeButton();
    if (!btn) continue;
    btn->Init(siteScrollRect.get(), reporter, static_cast<Draggable*>(site));
    siteBtns.emplace_back(btn);
  }
}

void ItemListUI::CreateBonusItemBtns(const std::vector<BonusItem>& itemPrefabs) {
  for (const BonusItem& entry : itemPrefabs) {
    if (!entry.item) continue;
    // All copies of one entry share a slot, counted after the buttons made so far: three sites and
    // one bonus button give slot 4.
    const int slot = static_cast<int>(siteBtns.size() + bonusItemBtns.size());
    std::vector<Draggable*> instances;
    for (int i = 0; i < entry.amount; ++i) {
      Engine::GameObject* g = InstantiateInSceneOf(entry.item->gameObject(), this);
      created_.emplace_back(g);
      Draggable* d = g->GetComponent<Draggable>();
      d->SetLimboPos(slot);
      d->Init();
      instances.push_back(d);
    }
    if (instances.empty()) continue;
    SiteReporter* reporter = MakeReporter(instances.back());
    ItemBtn* btn = MakeButton();
    if (!btn) continue;
    btn->Init(siteScrollRect.get(), reporter, instances);
    bonusItemBtns.emplace_back(btn);
  }
  // With nothing to place, the game is told at once and the list is not activated here.
  if (siteBtns.empty() && bonusItemBtns.empty()) {
    if (auto* game = Minigame::instance()) game->AllItemPlacedInRoom();
  } else {
    gameObject()->SetActive(true);
  }
  if (contentText) contentText->SetText("PLACE ITEMS");
  // Started after the text above is set, since the coroutine replaces that text with its own.
  if (siteBtns.empty() && !bonusItemBtns.empty()) StartCoroutine(openBonusItemBtns());
}

Engine::Routine ItemListUI::openBonusItemBtns() {
  if (contentText) contentText->SetText("PLACE BONUS");
  // Works on a copy because placing an item during the pauses can erase buttons from the list. A
  // button destroyed meanwhile is skipped by the check.
  const std::vector<Engine::Ref<ItemBtn>> buttons = bonusItemBtns;
  for (const auto& btn : buttons) {
    if (btn) btn->gameObject()->SetActive(true);
    co_await Engine::Seconds{0.2f};
  }
}

void ItemListUI::RestoreScroll() {
  if (siteScrollRect) siteScrollRect->Restore();
}

void ItemListUI::Hide() { gameObject()->SetActive(false); }

void ItemListUI::AnItemPlaced(Draggable* item) {
  auto takeFrom = [item](std::vector<Engine::Ref<ItemBtn>>& buttons) -> ItemBtn* {
    for (auto& b : buttons)
      if (b && b->first() == item) return b.get();
    return nullptr;
  };
  Minigame* game = Minigame::instance();
  if (dynamic_cast<Site*>(item)) {
    if (ItemBtn* btn = takeFrom(siteBtns)) {
      btn->PlaceOne();
      if (btn->amount() == 0) {
        // The button leaves the list before the test below, which must count only those that
        // remain.
        std::erase_if(siteBtns, [btn](const Engine::Ref<ItemBtn>& b) { return b.get() == btn; });
        Engine::Destroy(btn->gameObject());
        if (siteBtns.empty()) {
          if (!bonusItemBtns.empty()) {
            StartCoroutine(openBonusItemBtns());
          } else {
            if (game) game->AllItemPlacedInRoom();
            Hide();
          }
        }
      }
    }
  } else if (ItemBtn* btn = takeFrom(bonusItemBtns)) {
    btn->PlaceOne();
    if (game && game->currentPlayRoom) game->currentPlayRoom->PlaceBonusItem(item->itemData());
    if (btn->amount() == 0) {
      std::erase_if(bonusItemBtns, [btn](const Engine::Ref<ItemBtn>& b) { return b.get() == btn; });
      Engine::Destroy(btn->gameObject());
      // The last bonus button gone means the room is complete, as bonus buttons open only after
      // the site buttons are used up.
      if (bonusItemBtns.empty()) {
        if (game) game->AllItemPlacedInRoom();
        Hide();
      }
    }
  }
  RestoreScroll();
}

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::SiteReporter, "Nolu.SiteReporter")
ENGINE_REGISTER_COMPONENT(Nolu::SiteScrollRect, "Nolu.SiteScrollRect")
ENGINE_REGISTER_COMPONENT(Nolu::ItemBtn, "Nolu.ItemBtn")
ENGINE_REGISTER_COMPONENT(Nolu::ItemListUI, "Nolu.ItemListUI")
