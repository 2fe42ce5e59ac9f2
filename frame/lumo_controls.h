#pragma once
// The colour picker's pointer-driven controls: a tracking area that follows a held pointer inside
// its rectangle, the saturation-brightness square, the hue slider and the HSB picker that joins
// the two. Each reports through one callback slot (a new assignment replaces the old one), with
// the sender first.
#include <functional>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace Lumo::ColorPicker {

// Follows the pointer while it is held down on this rectangle: every frame the pointer's local
// point, clamped into the rectangle, goes to `Drag`.
class PointerTrackerArea : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
 public:
  std::function<void(PointerTrackerArea*, Engine::Vector2)> Drag;

  // Measured from the pivot: 0..1 over the rectangle when the pivot is its lower left corner.
  Engine::Vector2 Normalize(Engine::Vector2 position) const;
  Engine::Vector2 DeNormalize(Engine::Vector2 position) const;
  bool tracking() const { return static_cast<bool>(_routine); }

  void OnPointerDown(Engine::PointerEventData& e) override;
  void OnPointerUp(Engine::PointerEventData& e) override;

  template <class D>
  static void Describe(D&) {}

 protected:
  void Awake() override;

 private:
  Engine::Routine Track();
  Engine::RoutineHandle _routine;
  Engine::Ref<Engine::RectTransform> _transform;
  Engine::Ref<Engine::Canvas> _parentCanvas;
};

// The saturation-brightness square: a drag puts the handle at the point.
class RectPicker : public Engine::Component {
 public:
  Engine::Ref<Engine::RectTransform> _handle;
  std::function<void(RectPicker*, Engine::Vector2)> ValueChanged;

  // The handle's local position.
  Engine::Vector2 Value() const;
  Engine::Vector2 NormalizedValue() const;
  // Places the handle without reporting it.
  void SetNormalizedValue(Engine::Vector2 value);

  template <class D>
  static void Describe(D& d) {
    d.Field("_handle", &RectPicker::_handle);
  }

 protected:
  void Awake() override;

 private:
  void OnDrag(Engine::Vector2 position);
  Engine::Ref<PointerTrackerArea> _tracker;
};

// The vertical hue slider: a drag sets the slider to the point's normalised height.
class ColorSlider : public Engine::Component {
 public:
  std::function<void(ColorSlider*, float)> ValueChanged;

  float Value() const;
  // Without notification.
  void SetValue(float value);

  template <class D>
  static void Describe(D&) {}

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::Ref<Engine::Slider> _slider;
  Engine::Ref<PointerTrackerArea> _tracker;
};

// Hue from the slider, saturation and brightness from the square; the image behind the square
// shows the pure hue.
class HsbPicker : public Engine::Component {
 public:
  Engine::Ref<ColorSlider> _colorSlider;
  Engine::Ref<Engine::Image> _imageColor;
  std::function<void(HsbPicker*, float, float, float)> ValueChanged;

  float Hue() const;
  float Saturation() const;
  float Brightness() const;
  // Moves the slider, the square and the hue image to `color`; reports nothing.
  void SetColor(const Engine::Color& color);

  template <class D>
  static void Describe(D& d) {
    d.Field("_colorSlider", &HsbPicker::_colorSlider);
    d.Field("_imageColor", &HsbPicker::_imageColor);
  }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ShowHue(float hue);
  void Report();
  Engine::Ref<RectPicker> _picker;
};

}  // namespace Lumo::ColorPicker
