/*
 * Keeps one current colour in step across several editors: a change from one control is stored,
 * announced and pushed to the other controls, but not back to the control it came from. The
 * component also runs the eyedropper, so its enabled flag means that a pick is in progress, while
 * the panel's visibility is the active state of the game object. A pick goes from the button to a
 * coroutine that copies the screen, then to Update, which samples that copy until a mouse button
 * goes down.
 */
#include "frame/color_picker.h"

#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"
#include "platform/input/input.h"

namespace Lumo::ColorPicker {

using namespace Engine;

void ColorPicker::Awake() { _inputRgb.Reset(GetComponent<InputColorChannels>()); }

void ColorPicker::Start() {
  // A group added after the picker (built in code) is found now.
  if (!_inputRgb) _inputRgb.Reset(GetComponent<InputColorChannels>());
  if (_hsbPicker) _hsbPicker->ValueChanged = [this](HsbPicker*, float h, float s, float b) { OnHsbChanged(h, s, b); };
  if (_inputRgb) _inputRgb->ValueChanged = [this](InputColorChannels*, Color c) { OnRgbChanged(c); };
  if (_inputHex) _inputHex->ValueChanged = [this](InputHex*, Color c) { OnHexChanged(c); };
  // Disables only this component, not the panel, so Update stays idle until CopyScreen enables it.
  SetEnabled(false);
}

void ColorPicker::Open() { Open(Color::white()); }

void ColorPicker::Open(const Color& color) {
  Enable(true);
  UpdateColor(color);
}

void ColorPicker::Enable(bool enable) { gameObject()->SetActive(enable); }

void ColorPicker::SetCurrentColor(const Color& color) {
  _currentColor = color;
  if (_colorResult) _colorResult->SetColor(color);
  OnChanged.Invoke(color);
}

void ColorPicker::SetRgbChannels(const Color& color) {
  if (_inputRgb) _inputRgb->SetValues({color.r, color.g, color.b});
}

void ColorPicker::SetHexValue(const Color& color) {
  if (_inputHex) _inputHex->SetValue(color);
}

void ColorPicker::SetHsb(const Color& color) {
  if (_hsbPicker) _hsbPicker->SetColor(color);
}

void ColorPicker::UpdateColor(const Color& color) {
  // Runs first, so OnChanged listeners hear the new colour before the inputs below show it.
  SetCurrentColor(color);
  SetRgbChannels(color);
  SetHexValue(color);
  SetHsb(color);
}

void ColorPicker::OnHsbChanged(float h, float s, float b) {
  Color c = Color::HSVToRGB(h, s, b);
  // Hue, saturation and brightness carry no alpha, so the result is made opaque.
  c.a = 1;
  SetCurrentColor(c);
  SetRgbChannels(c);
  SetHexValue(c);
}

void ColorPicker::OnRgbChanged(const Color& c) {
  SetCurrentColor(c);
  SetHexValue(c);
  SetHsb(c);
}

void ColorPicker::OnHexChanged(const Color& c) {
  SetCurrentColor(c);
  SetRgbChannels(c);
  SetHsb(c);
}

void ColorPicker::UI_Button_Picker() { StartCoroutine(CopyScreen()); }

Routine ColorPicker::CopyScreen() {
  // The frame has to be fully drawn before its pixels can be read back.
  co_await EndOfFrame{};
  int w = Screen::width(), h = Screen::height();
  _screenTexture = std::make_shared<Texture2D>(w, h, Color::black());
  _screenTexture->ReadPixels({0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
  _screenTexture->Apply();
  SetEnabled(true);
}

void ColorPicker::Update() {
  if (!_screenTexture) {
    SetEnabled(false);
    return;
  }
  Vector3 pointer = Input::mousePosition();
  // Whole pixels, kept on the copy when the pointer is off the screen.
  int x = std::clamp(static_cast<int>(std::floor(pointer.x)), 0, _screenTexture->width() - 1);
  // With a copy 1080 pixels high, a pointer at y 1080 reads row 1079.
  int y = std::clamp(static_cast<int>(std::floor(pointer.y)), 0, _screenTexture->height() - 1);
  Color c = _screenTexture->GetPixel(x, y);
  c.a = 1;  // the copy holds red, green and blue only
  UpdateColor(c);
  bool pressed = false;
  for (int button = 0; button < 3; ++button) pressed = pressed || Input::GetMouseButtonDown(button);
  // The colour under the pointer was applied just above, so the press keeps that pixel and only
  // ends the pick.
  if (pressed) {
    _screenTexture.reset();
    SetEnabled(false);
  }
}

void ColorPicker::UI_Button_Apply() {
  // Listeners get the colour while the panel is still active; closing comes after.
  OnSubmit.Invoke(_currentColor);
  Close();
}

void ColorPicker::UI_Button_Cancel() {
  OnCancel.Invoke();
  Close();
}

}  // namespace Lumo::ColorPicker

ENGINE_REGISTER_COMPONENT(Lumo::ColorPicker::ColorPicker, "Lumo.ColorPicker.ColorPicker")
