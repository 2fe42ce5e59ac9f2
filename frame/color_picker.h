#pragma once
// A colour-picker panel: saturation-brightness square, hue slider, red-green-blue and hex inputs
// and a screen eyedropper, all editing one current colour. Every change is reported through
// OnChanged; Apply and Cancel through OnSubmit and OnCancel. Cancel restores nothing itself: a
// listener that previewed colours restores its own state.
#include <memory>

#include "frame/lumo_controls.h"
#include "frame/lumo_inputs.h"
#include "platform/engine/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"

namespace Lumo::ColorPicker {

class ColorPicker : public Engine::Component {
 public:
  Engine::Ref<HsbPicker> _hsbPicker;
  Engine::Ref<Engine::Image> _colorResult;
  Engine::Ref<InputHex> _inputHex;
  Engine::Event<Engine::Color> OnChanged;
  Engine::Event<Engine::Color> OnSubmit;
  Engine::Event<> OnCancel;
  Engine::Ref<InputColorChannels> _inputRgb;
  Engine::Color _currentColor = Engine::Color::white();
  // The eyedropper's copy of the screen, held while it picks.
  std::shared_ptr<Engine::Texture2D> _screenTexture;

  // Shows the panel with white, or with `color`.
  void Open();
  void Open(const Engine::Color& color);
  void Enable(bool enable);
  void Close() { Enable(false); }

  // The current colour and every control from it.
  void UpdateColor(const Engine::Color& color);
  void SetCurrentColor(const Engine::Color& color);
  void SetRgbChannels(const Engine::Color& color);
  void SetHexValue(const Engine::Color& color);
  void SetHsb(const Engine::Color& color);

  void UI_Button_Picker();
  void UI_Button_Apply();
  void UI_Button_Cancel();

  const Engine::Color& currentColor() const { return _currentColor; }

  template <class D>
  static void Describe(D& d) {
    d.Field("_hsbPicker", &ColorPicker::_hsbPicker);
    d.Field("_colorResult", &ColorPicker::_colorResult);
    d.Field("_inputHex", &ColorPicker::_inputHex);
    d.Field("OnChanged", &ColorPicker::OnChanged);
    d.Field("OnSubmit", &ColorPicker::OnSubmit);
    d.Field("OnCancel", &ColorPicker::OnCancel);
    d.Field("_currentColor", &ColorPicker::_currentColor);
    d.Method("Open", static_cast<void (ColorPicker::*)()>(&ColorPicker::Open));
    d.Method("Enable", &ColorPicker::Enable);
    d.Method("Close", &ColorPicker::Close);
    d.Method("UI_Button_Picker", &ColorPicker::UI_Button_Picker);
    d.Method("UI_Button_Apply", &ColorPicker::UI_Button_Apply);
    d.Method("UI_Button_Cancel", &ColorPicker::UI_Button_Cancel);
  }

 protected:
  void Awake() override;
  void Start() override;
  // Serves only the eyedropper: enabled while it picks.
  void Update() override;

 private:
  Engine::Routine CopyScreen();
  void OnHsbChanged(float h, float s, float b);
  void OnRgbChanged(const Engine::Color& c);
  void OnHexChanged(const Engine::Color& c);
};

}  // namespace Lumo::ColorPicker
