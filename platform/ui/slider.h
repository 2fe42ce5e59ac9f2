#pragma once
// A slider: a value between minValue and maxValue shown by a fill rect and a handle, dragged by
// the pointer when interactable.
#include "platform/ui/enum_field.h"
#include "platform/ui/selectable.h"

namespace Engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float value() const;
  // Clamped (and rounded with wholeNumbers); fires onValueChanged when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float v);
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void SetMinValue(float v) { minValue_ = v; Set(value_, false); UpdateVisuals(); }
  void SetMaxValue(float v) { maxValue_ = v; Set(value_, false); UpdateVisuals(); }
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool w) { wholeNumbers_ = w; Set(value_, false); UpdateVisuals(); }
  Direction direction() const { return direction_; }
  void SetDirection(Direction d) { direction_ = d; UpdateVisuals(); }
  RectTransform* fillRect() const { return fillRect_.get(); }
  void SetFillRect(RectTransform* r) { fillRect_.Reset(r); UpdateVisuals(); }
  RectTransform* handleRect() const { return handleRect_.get(); }
  void SetHandleRect(RectTransform* r) { handleRect_.Reset(r); UpdateVisuals(); }

  Event<float> onValueChanged;

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

  // Places the fill and the handle for the current value (anchors of the two rects).
  void UpdateVisuals();

  template <class D>
  static void Describe(D& d) {
    Selectable::Describe(d);
    d.Field("fillRect", &Slider::fillRect_);
    d.Field("handleRect", &Slider::handleRect_);
    d.Field("direction", &Slider::direction_);
    d.Field("minValue", &Slider::minValue_);
    d.Field("maxValue", &Slider::maxValue_);
    d.Field("wholeNumbers", &Slider::wholeNumbers_);
    d.Field("value", &Slider::value_);
    d.Field("onValueChanged", &Slider::onValueChanged);
  }

 protected:
  void OnEnable() override;
  void OnAfterDeserialize() override { Set(value_, false); }

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateDrag(const PointerEventData& e);
  int axis() const { return (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1; }
  bool reverse() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float minValue_ = 0, maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  Vector2 offset_{0};  // where in the handle the drag grabbed it
};

}  // namespace Engine

ENGINE_ENUM_FIELD_NAMES(Engine::Slider::Direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
