/*
 * Builds a strip of three identical blocks and scrolls it by moving the content panel's local x.
 * Because the blocks repeat, a jump of two whole blocks leaves the picture unchanged, and both
 * Update and the spin use that to keep x in range. Awake collects the items, Start copies and
 * measures them, and Spin works from those measurements.
 */
#include "frame/infinitie_scroll.h"

#include <cmath>

#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

using namespace Engine;

void InfinitieScroll::Awake() {
  itemList.clear();
  if (!contentPanelTransform) return;
  for (Transform* child : contentPanelTransform->children())
    itemList.emplace_back(dynamic_cast<RectTransform*>(child));
}

void InfinitieScroll::Start() {
  isUpdate = false;
  RectTransform* content = contentPanelTransform.get();
  if (!content || itemList.empty()) return;
  size_t n = itemList.size();
  // These copies land behind the originals; the next loop puts a second set in front, which leaves
  // the originals in the middle.
  for (size_t i = 0; i < n; ++i)
    if (itemList[i]) Instantiate(itemList[i]->gameObject(), content);
  // Copies at the front, last first, so the front block is in list order too.
  for (size_t i = n; i-- > 0;)
    if (itemList[i])
      if (GameObject* copy = Instantiate(itemList[i]->gameObject(), content)) copy->transform()->SetAsFirstSibling();
  // Read again in sibling order, so that an index in this list is a slot number on the strip.
  itemsToAdd.clear();
  for (Transform* child : content->children()) itemsToAdd.emplace_back(dynamic_cast<RectTransform*>(child));
  float spacing = hlg ? hlg->spacing : 0.0f;
  itemSize = (itemList[0] ? itemList[0]->rect().width : 0.0f) + spacing;
  float count = static_cast<float>(n);
  contentPanelSize = itemSize * count;
  // Two blocks, the wrap length: four items of 100 give a block of 400 and a wrap length of 800.
  contentPanelAvailableToMoveSize = itemSize * count * 3 - itemSize * count;
  SetContentX(-contentPanelSize);
}

float InfinitieScroll::ContentX() const { return contentPanelTransform ? contentPanelTransform->localPosition().x : 0.0f; }

void InfinitieScroll::SetContentX(float x) {
  if (!contentPanelTransform) return;
  Vector3 p = contentPanelTransform->localPosition();
  contentPanelTransform->SetLocalPosition({x, p.y, p.z});
}

void InfinitieScroll::Update() {
  isUpdate = false;
  float n = static_cast<float>(itemList.size());
  if (n == 0) return;
  if (ContentX() < -(itemSize * (3 * n - n))) {
    Canvas::ForceUpdateCanvases();
    SetContentX(ContentX() + itemSize * 2 * n);
    isUpdate = true;
  }
}

void InfinitieScroll::Spin(RectTransform* target) {
  if (isSpinning) return;
  isSpinning = true;
  if (onSpinStartEvent) onSpinStartEvent();
  int i = -1;
  for (size_t k = 0; k < itemsToAdd.size(); ++k)
    if (itemsToAdd[k].get() == target) i = static_cast<int>(k);
  // Every second of the spin adds one wrap length, which wrapping removes again, so the strip
  // stops with slot i - 1 at the panel's offset. With four items of 100, slot 5 and 5 seconds, the
  // end is -(400 + 4000) = -4400, shown as -400.
  float end = -(itemSize * static_cast<float>(i - 1) + 2 * contentPanelSize * static_cast<float>(spinDuration));
  Ref<InfinitieScroll> self(this);
  Ref<RectTransform> targetRef(target);
  Tween::To([self] { return self ? self->ContentX() : 0.0f; },
            [self](float v) {
              if (!self) return;
              float a = -self->contentPanelAvailableToMoveSize;
              // Both v and a are negative, so the quotient counts whole wraps: -900 with a = -800
              // gives 1 and becomes -100.
              if (a != 0 && v <= a) v = v - std::floor(v / a) * a;
              self->SetContentX(v);
            },
            end, static_cast<float>(spinDuration))
      .SetEase(Ease::InOutQuart)
      .SetTarget(this)
      .OnComplete([self, targetRef] {
        if (!self) return;
        self->isSpinning = false;
        // Called through a copy, and self is tested again afterwards, because the callback may
        // replace the stored function or destroy this component.
        if (auto done = self->onSpinEndEvent) done(targetRef.get());
        if (!self) return;
        // Both callbacks serve a single spin and must be set again for the next.
        self->onSpinStartEvent = nullptr;
        self->onSpinEndEvent = nullptr;
      });
}

ENGINE_REGISTER_COMPONENT(InfinitieScroll, "InfinitieScroll")
