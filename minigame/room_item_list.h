#pragma once
// The room phase's list at the bottom of the screen: one button per site still to place, then one
// per kind of bonus item. A vertical swipe on a button takes its next item out and hands it to the
// placement engine; a mostly horizontal drag scrolls the list.
#include <memory>
#include <vector>

#include "minigame/room_phase.h"
#include "platform/engine/engine.h"
#include "platform/render/render_texture.h"
#include "platform/ui/event_system.h"
#include "platform/ui/scroll_rect.h"

namespace Engine {
class Camera;
class RawImage;
class Text;
}  // namespace Engine

namespace Nolu {

class Site;
class Draggable;
class ItemBtn;

// Renders one item into its own texture for a button's thumbnail.
class SiteReporter : public Engine::Component {
 public:
  Engine::Ref<Engine::Camera> cam;
  std::shared_ptr<Engine::RenderTexture> shareRT;

  template <class D>
  static void Describe(D& d) {
    d.Field("cam", &SiteReporter::cam);
  }

  // Fits the camera to an item of this box size, seen at the rig's angle.
  void CalculateSize(Engine::Vector3 itemSize);

 protected:
  void Awake() override;
};

class SiteScrollRect : public Engine::ScrollRect {
 public:
  float sensitivity = 20;  // pixels of vertical swipe that take an item out
  Engine::Vector2 beginDragPos{0};
  Engine::Vector2 dragPos{0};
  Engine::Vector2 dragVector{0};
  Engine::Ref<ItemBtn> tapBtn;
  bool aBtnSelected = false;

  template <class D>
  static void Describe(D& d) {
    Engine::ScrollRect::Describe(d);
    d.Field("sensitivity", &SiteScrollRect::sensitivity);
  }

  void OnBeginDrag(Engine::PointerEventData& e) override;
  void OnDrag(Engine::PointerEventData& e) override;
  void Restore();
  void Tap2Btn(ItemBtn* btn);
};

class ItemBtn : public Engine::Component, public Engine::IPointerDownHandler {
 public:
  Engine::Ref<Engine::RawImage> renderImg;
  Engine::Ref<Engine::Text> numberText;  // its parent is the badge
  Engine::Ref<SiteScrollRect> siteScrollRect;
  Engine::Ref<SiteReporter> reporter;
  bool drag = false;
  std::vector<Engine::Ref<Draggable>> items;  // the next one first

  template <class D>
  static void Describe(D& d) {
    d.Field("renderImg", &ItemBtn::renderImg);
    d.Field("numberText", &ItemBtn::numberText);
  }

  int amount() const { return static_cast<int>(items.size()); }

  // A bonus entry: shown later by the list.
  void Init(SiteScrollRect* scrollRect, SiteReporter* siteReporter, const std::vector<Draggable*>& entryItems);
  // One site: shown at once.
  void Init(SiteScrollRect* scrollRect, SiteReporter* siteReporter, Draggable* item);
  void PlaceOne();
  void Select();
  Draggable* first() const { return items.empty() ? nullptr : items.front().get(); }

  void OnPointerDown(Engine::PointerEventData& e) override;

 protected:
  void Update() override;

 private:
  void ShowCount();
};

class ItemListUI : public Engine::Component {
 public:
  Engine::Ref<SiteReporter> itemReporterPrefab;
  Engine::Ref<ItemBtn> originSiteBtn;
  Engine::Ref<SiteScrollRect> siteScrollRect;
  Engine::Ref<Engine::Text> contentText;
  std::vector<Engine::Ref<ItemBtn>> siteBtns;
  std::vector<Engine::Ref<ItemBtn>> bonusItemBtns;

  template <class D>
  static void Describe(D& d) {
    d.Field("itemReporterPrefab", &ItemListUI::itemReporterPrefab);
    d.Field("originSiteBtn", &ItemListUI::originSiteBtn);
    d.Field("siteScrollRect", &ItemListUI::siteScrollRect);
    d.Field("contentText", &ItemListUI::contentText);
  }

  void CreateSiteBtns(const std::vector<Site*>& sites);
  void CreateBonusItemBtns(const std::vector<BonusItem>& itemPrefabs);
  // The placement engine's report of a room-phase drop.
  void AnItemPlaced(Draggable* item);
  Engine::Routine openBonusItemBtns();

 private:
  // Takes away the buttons of an earlier room phase and the bonus items they still held.
  void Clear();
  SiteReporter* MakeReporter(Draggable* under);
  ItemBtn* MakeButton();
  void RestoreScroll();
  void Hide();
  // Every bonus item instance made for the buttons, placed since or not.
  std::vector<Engine::Ref<Engine::GameObject>> created_;
};

}  // namespace Nolu
