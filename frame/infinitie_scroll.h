/*
 * Holds the strip's scene references, the sizes measured at start and the state of a running spin.
 * Spin depends on the slots and sizes that Start prepares, so it must not be called earlier.
 * Callbacks are registered before the spin they belong to and are dropped when it ends.
 */
#pragma once
// An endless horizontal strip: the items three times over, the view kept on the middle block, and
// a spin that lands on a chosen item (game time).
#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/layout.h"

class InfinitieScroll : public Engine::Component {
 public:
  Engine::Ref<Engine::RectTransform> contentPanelTransform;
  Engine::Ref<Engine::HorizontalLayoutGroup> hlg;
  std::vector<Engine::Ref<Engine::RectTransform>> itemList;
  // All slots after the copying, in sibling order; Spin looks its target up here, so the target
  // may be an original or a copy.
  std::vector<Engine::Ref<Engine::RectTransform>> itemsToAdd;
  Engine::Ref<Engine::RectTransform> targetItem;
  // Seconds, and also the number of wrap lengths a spin travels.
  int spinDuration = 5;
  bool isUpdate = false;
  bool isSpinning = false;
  // First item's width plus the spacing; the arithmetic takes all items to be equally wide.
  float itemSize = 0;
  float contentPanelSize = 0;
  float contentPanelAvailableToMoveSize = 0;
  std::function<void()> onSpinStartEvent;
  std::function<void(Engine::RectTransform*)> onSpinEndEvent;

  void OnButtonClick() { Spin(targetItem.get()); }
  void Spin(Engine::RectTransform* target);
  void OnSpinStart(std::function<void()> action) { onSpinStartEvent = std::move(action); }
  void OnSpinEnd(std::function<void(Engine::RectTransform*)> action) { onSpinEndEvent = std::move(action); }

  template <class D>
  static void Describe(D& d) {
    d.Field("contentPanelTransform", &InfinitieScroll::contentPanelTransform);
    d.Field("hlg", &InfinitieScroll::hlg);
    d.Field("itemList", &InfinitieScroll::itemList);
    d.Field("targetItem", &InfinitieScroll::targetItem);
    d.Field("spinDuration", &InfinitieScroll::spinDuration);
    d.Method("OnButtonClick", &InfinitieScroll::OnButtonClick);
  }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float ContentX() const;
  void SetContentX(float x);
};
