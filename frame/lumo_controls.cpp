/*
 * Turns a held pointer into colour values through a chain of callbacks. The tracking area samples
 * the pointer each frame and hands a clamped local point to its Drag slot, which the square or the
 * slider has taken. These pass their change on to the HSB picker, which reads both controls again
 * and reports hue, saturation and brightness together. Colours set from code go the other way and
 * stay silent, so showing a colour does not report it back.
 */
#include "frame/lumo_controls.h"

#include <algorithm>

#include "platform/input/input.h"

namespace Lumo::ColorPicker {

using namespace Engine;

// ---- PointerTrackerArea ---------------------------------------------------------------------

void PointerTrackerArea::Awake() {
  _transform.Reset(gameObject()->rectTransform());
  _parentCanvas.Reset(GetComponentInParent<Canvas>());
}

// An axis of size 0 gives 0 instead of dividing by zero. With a 200 x 100 rectangle and a lower
// left pivot, (50, 25) becomes (0.25, 0.25); with a centred pivot the results run from -0.5 to
// 0.5.
Vector2 PointerTrackerArea::Normalize(Vector2 p) const {
  Vector2 size = _transform ? _transform->size() : Vector2(0);
  return {size.x != 0 ? p.x / size.x : 0.0f, size.y != 0 ? p.y / size.y : 0.0f};
}

Vector2 PointerTrackerArea::DeNormalize(Vector2 p) const {
  Vector2 size = _transform ? _transform->size() : Vector2(0);
  return {p.x * size.x, p.y * size.y};
}

void PointerTrackerArea::OnPointerDown(PointerEventData&) {
  // A second press before the release would otherwise leave the first loop running with no handle
  // left to stop it.
  if (_routine) StopCoroutine(_routine);
  _routine = StartCoroutine(Track());
}

void PointerTrackerArea::OnPointerUp(PointerEventData&) {
  if (_routine) StopCoroutine(_routine);
  _routine = nullptr;
}

Routine PointerTrackerArea::Track() {
  // The loop has no exit of its own: OnPointerUp or a new press stops it.
  for (;;) {
    Vector3 pointer = Input::mousePosition();
    Vector2 local;
    // The canvases draw in screen space, so the pointer maps straight into the rectangle.
    if (_transform && RectTransformUtility::ScreenPointToLocalPointInRectangle(_transform.get(), {pointer.x, pointer.y},
                                                                                local)) {
      Rect r = _transform->rect();
      // A pointer dragged outside keeps working along the edge: with x running from 0 to 200, a
      // local x of 230 is reported as 200.
      local.x = std::clamp(local.x, r.xMin(), r.xMin() + r.width);
      local.y = std::clamp(local.y, r.yMin(), r.yMin() + r.height);
      if (Drag) Drag(this, local);
    }
    co_await NextFrame{};
  }
}

// ---- RectPicker -----------------------------------------------------------------------------

void RectPicker::Awake() {
  _tracker.Reset(GetComponent<PointerTrackerArea>());
  if (_tracker) _tracker->Drag = [this](PointerTrackerArea*, Vector2 p) { OnDrag(p); };
}

void RectPicker::OnDrag(Vector2 p) {
  // The handle moves before the report because listeners such as HsbPicker read the value back
  // from its position.
  if (_handle) _handle->SetLocalPosition({p.x, p.y, 0});
  if (ValueChanged) ValueChanged(this, p);
}

Vector2 RectPicker::Value() const {
  if (!_handle) return {0, 0};
  Vector3 p = _handle->localPosition();
  return {p.x, p.y};
}

// Without a tracking area there is no size to divide by, so the raw local position comes back.
Vector2 RectPicker::NormalizedValue() const { return _tracker ? _tracker->Normalize(Value()) : Value(); }

void RectPicker::SetNormalizedValue(Vector2 value) {
  if (!_handle) return;
  Vector2 p = _tracker ? _tracker->DeNormalize(value) : Vector2(0);
  _handle->SetLocalPosition({p.x, p.y, 0});
}

// ---- ColorSlider ----------------------------------------------------------------------------

void ColorSlider::Awake() {
  _slider.Reset(GetComponent<Slider>());
  _tracker.Reset(GetComponent<PointerTrackerArea>());
}

void ColorSlider::Start() {
  if (_slider)
    _slider->onValueChanged.AddListener([this](float v) {
      if (ValueChanged) ValueChanged(this, v);
    });
  // A drag only moves the slider; the listener above then reports the change, so drags and the
  // slider's own changes share one path. At height 200 with the pivot at the bottom, y = 50 sets
  // 0.25.
  if (_tracker)
    _tracker->Drag = [this](PointerTrackerArea* area, Vector2 p) {
      if (_slider) _slider->SetValue(area->Normalize(p).y);
    };
}

float ColorSlider::Value() const { return _slider ? _slider->value() : 0.0f; }

void ColorSlider::SetValue(float value) {
  if (_slider) _slider->SetValueWithoutNotify(value);
}

// ---- HsbPicker ------------------------------------------------------------------------------

void HsbPicker::Awake() { _picker.Reset(GetComponent<RectPicker>()); }

void HsbPicker::Start() {
  if (_colorSlider)
    _colorSlider->ValueChanged = [this](ColorSlider*, float hue) {
      // The hue image is repainted before the report. Drags in the square skip this step, as they
      // leave the hue alone.
      ShowHue(hue);
      Report();
    };
  if (_picker) _picker->ValueChanged = [this](RectPicker*, Vector2) { Report(); };
}

float HsbPicker::Hue() const { return _colorSlider ? _colorSlider->Value() : 0.0f; }
float HsbPicker::Saturation() const { return _picker ? _picker->NormalizedValue().x : 0.0f; }
float HsbPicker::Brightness() const { return _picker ? _picker->NormalizedValue().y : 0.0f; }

void HsbPicker::ShowHue(float hue) {
  if (_imageColor) _imageColor->SetColor(Color::HSVToRGB(hue, 1, 1));
}

void HsbPicker::Report() {
  if (ValueChanged) ValueChanged(this, Hue(), Saturation(), Brightness());
}

void HsbPicker::SetColor(const Color& color) {
  float h = 0, s = 0, v = 0;
  Color::RGBToHSV(color, h, s, v);
  if (_colorSlider) _colorSlider->SetValue(h);
  // The slider was set without notification, so the callback that normally repaints the hue image
  // does not run and it is done here.
  ShowHue(h);
  if (_picker) _picker->SetNormalizedValue({s, v});
}

}  // namespace Lumo::ColorPicker

ENGINE_REGISTER_COMPONENT(Lumo::ColorPicker::PointerTrackerArea, "Lumo.ColorPicker.PointerTrackerArea")
ENGINE_REGISTER_COMPONENT(Lumo::ColorPicker::RectPicker, "Lumo.ColorPicker.RectPicker")
ENGINE_REGISTER_COMPONENT(Lumo::ColorPicker::ColorSlider, "Lumo.ColorPicker.ColorSlider")
ENGINE_REGISTER_COMPONENT(Lumo::ColorPicker::HsbPicker, "Lumo.ColorPicker.HsbPicker")
