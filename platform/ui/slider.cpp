/*
 * Turns a pointer position into a clamped value and that value into anchors on the fill and handle
 * rects. Value changes pass through Set, which clamps, stores, redraws and then optionally fires
 * the event. A press chooses between grabbing the handle and jumping to the pointer; later drags
 * reuse the grab offset it recorded.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace Engine {

// Sorting the bounds first lets a slider whose minimum exceeds its maximum still clamp.
float Slider::ClampValue(float v) const {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  float c = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers_) c = std::round(c);
  return c;
}

float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  if (Mathf::Approximately(minValue_, maxValue_)) return 0;
  return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::Set(float v, bool notify) {
  float n = ClampValue(v);
  // The comparison uses the clamped value, so pushing further past an end fires nothing.
  if (value_ == n) return;
  value_ = n;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(n);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  Set(value_, false);
  // Set returns early when the value is unchanged, so the rects are placed here regardless.
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int a = axis();
  if (RectTransform* fill = fillRect_.get()) {
    Vector2 mn(0, 0), mx(1, 1);
    Image* img = fill->gameObject()->GetComponent<Image>();
    if (img && img->type() == Image::Type::Filled) {
      img->SetFillAmount(n);
    } else if (reverse()) {
      mn[a] = 1 - n;
    } else {
      mx[a] = n;
    }
    fill->SetAnchors(mn, mx);
  }
  if (RectTransform* handle = handleRect_.get()) {
    Vector2 mn(0, 0), mx(1, 1);
    // Equal anchors on the slide axis pin the handle to one point of its parent.
    mn[a] = mx[a] = reverse() ? 1 - n : n;
    handle->SetAnchors(mn, mx);
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* track = nullptr;
  if (handleRect_ && handleRect_->parent() && handleRect_->parent()->isRect())
    track = static_cast<RectTransform*>(handleRect_->parent());
  else if (fillRect_ && fillRect_->parent() && fillRect_->parent()->isRect())
    track = static_cast<RectTransform*>(fillRect_->parent());
  if (!track) return;
  Rect r = track->rect();
  int a = axis();
  float size = a == 0 ? r.width : r.height;
  if (size <= 0) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(track, e.position, local)) return;
  // Measures from the track's minimum corner. On a 200-wide track, 150 gives 0.75, or 0.25 when
  // reversed.
  local -= r.min();
  float val = Mathf::Clamp01((local[a] - offset_[a]) / size);
  SetNormalizedValue(reverse() ? 1 - val : val);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!IsActive() || !IsInteractable() || e.button != InputButton::Left) return;
  Selectable::OnPointerDown(e);
  // A stale offset would shift a press on the bare track.
  offset_ = Vector2(0);
  RectTransform* handle = handleRect_.get();
  if (handle && RectTransformUtility::RectangleContainsScreenPoint(handle, e.position)) {
    // Grabbing the handle keeps it under the finger instead of jumping its centre there.
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, local))
      offset_ = local - handle->rect().center();
  } else {
    UpdateDrag(e);
  }
}

void Slider::OnDrag(PointerEventData& e) {
  if (!IsActive() || !IsInteractable() || e.button != InputButton::Left) return;
  UpdateDrag(e);
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Slider, "Engine.Slider")
