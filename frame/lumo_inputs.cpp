/*
 * Turns typed text into channel numbers and colours when editing ends. A channel parses and clamps
 * its own field; the group takes every channel's callback slot and, when one changes, reads red,
 * green and blue again to build an opaque colour. The hexadecimal field converts its text on its
 * own. The text fields are the only store, so each read parses the text anew.
 */
#include "frame/lumo_inputs.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Lumo::ColorPicker {

using namespace Engine;

namespace {
// A whole number as typed: surrounding blanks and one sign allowed; nothing when it is not one
// (or does not fit an int).
std::optional<int> ParseWhole(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // from_chars accepts a minus but no plus, so the plus is skipped here. The check after it keeps
  // "+-5" from passing as -5.
  if (b < e && text[b] == '+') {
    ++b;
    if (b < e && text[b] == '-') return std::nullopt;
  }
  if (b == e) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
  // The end check refuses trailing characters, as in "12a"; the error code covers numbers too
  // large for an int.
  if (ec != std::errc() || end != text.data() + e) return std::nullopt;
  return value;
}
}  // namespace

// ---- InputChannel ---------------------------------------------------------------------------

void InputChannel::Start() {
  if (_input) _input->onEndEdit.AddListener([this](const std::string& t) { OnEndEdit(t); });
}

std::optional<int> InputChannel::Parsed() const {
  if (!_input) return std::nullopt;
  auto v = ParseWhole(_input->text());
  if (!v) return std::nullopt;
  // "300" reads as 255 and "-4" as 0; the text in the field stays as typed.
  return std::clamp(*v, 0, 255);
}

// A 0 from here can also mean that no number was there; callers that must tell the two apart use
// Parsed.
int InputChannel::Value32() const { return Parsed().value_or(0); }

void InputChannel::SetValue32(int value) {
  if (_input) _input->SetText(std::to_string(std::clamp(value, 0, 255)));
}

// 0.5 gives 127.5 and is stored as 128; 1.2 gives 306, which SetValue32 cuts to 255.
void InputChannel::SetValue(float value) { SetValue32(Mathf::RoundToInt(value * 255.0f)); }

std::string InputChannel::Label() const { return _text ? _text->text() : std::string(); }
void InputChannel::SetLabel(const std::string& label) {
  if (_text) _text->SetText(label);
}

void InputChannel::OnEndEdit(const std::string& text) {
  if (text.empty()) return;
  // The number comes from the field, not from the argument, which only serves the empty check.
  // Both reported figures are clamped: "300" goes out as 1.0 and 255.
  auto v = Parsed();
  if (!v) return;
  if (ValueChanged) ValueChanged(this, *v / 255.0f, *v);
}

// ---- InputColorChannels ---------------------------------------------------------------------

void InputColorChannels::Start() {
  for (auto& input : _inputs)
    if (input) input->ValueChanged = [this](InputChannel*, float, int) { OnInputChanged(); };
}

void InputColorChannels::OnInputChanged() {
  int rgb[3] = {0, 0, 0};
  for (size_t i = 0; i < 3 && i < _inputs.size(); ++i) {
    // An unset input counts as 0 for its colour, unlike one with unreadable text, which holds the
    // report back.
    if (!_inputs[i]) continue;
    // A neighbour left holding something that is not a number would make up a colour: wait.
    auto v = _inputs[i]->Parsed();
    if (!v) return;
    rgb[i] = *v;
  }
  if (ValueChanged) ValueChanged(this, Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1));
}

void InputColorChannels::SetValues(const std::vector<float>& values) {
  // The shorter list sets the limit: inputs without a value keep their text, and surplus values
  // are dropped.
  for (size_t i = 0; i < values.size() && i < _inputs.size(); ++i)
    if (_inputs[i]) _inputs[i]->SetValue(values[i]);
}

// ---- InputHex -------------------------------------------------------------------------------

void InputHex::Start() {
  if (_input) _input->onEndEdit.AddListener([this](const std::string& t) { OnEndEdit(t); });
}

Color InputHex::Value() const {
  Color c;
  if (_input && Color::TryParseHtml("#" + _input->text(), c)) return c;
  return Color(0, 0, 0, 0);
}

void InputHex::SetValue(const Color& color) {
  if (_input) _input->SetText(color.ToHtmlRGBA());
}

std::string InputHex::Label() const { return _text ? _text->text() : std::string(); }
void InputHex::SetLabel(const std::string& label) {
  if (_text) _text->SetText(label);
}

void InputHex::OnEndEdit(const std::string& text) {
  if (text.empty()) return;
  // Text that does not read is still reported, as transparent black, whereas a channel stays
  // silent in that case.
  if (ValueChanged) ValueChanged(this, Value());
}

}  // namespace Lumo::ColorPicker

ENGINE_REGISTER_COMPONENT(Lumo::ColorPicker::InputChannel, "Lumo.ColorPicker.InputChannel")
ENGINE_REGISTER_COMPONENT(Lumo::ColorPicker::InputColorChannels, "Lumo.ColorPicker.InputColorChannels")
ENGINE_REGISTER_COMPONENT(Lumo::ColorPicker::InputHex, "Lumo.ColorPicker.InputHex")
