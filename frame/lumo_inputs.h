#pragma once
// The colour picker's typed inputs: one 0-255 channel, the red-green-blue group of three and the
// hexadecimal field. Each reports at the end of editing through one callback slot, sender first.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace Lumo::ColorPicker {

class InputChannel : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> _text;
  Engine::Ref<Engine::InputField> _input;
  // (value 0..1, value32 0..255)
  std::function<void(InputChannel*, float, int)> ValueChanged;

  // The field's whole number clamped to 0..255 (0 when it holds none).
  int Value32() const;
  // Writes the clamped number as decimal text.
  void SetValue32(int value);
  float Value() const { return Value32() / 255.0f; }
  // Stores the nearest whole number to value x 255 (halves to the even neighbour).
  void SetValue(float value);
  // The field's whole number clamped to 0..255, nothing when the text is not a whole number.
  std::optional<int> Parsed() const;
  std::string Label() const;
  void SetLabel(const std::string& label);

  template <class D>
  static void Describe(D& d) {
    d.Field("_text", &InputChannel::_text);
    d.Field("_input", &InputChannel::_input);
  }

 protected:
  void Start() override;

 private:
  void OnEndEdit(const std::string& text);
};

class InputColorChannels : public Engine::Component {
 public:
  // Red, green and blue in this order.
  std::vector<Engine::Ref<InputChannel>> _inputs;
  std::function<void(InputColorChannels*, Engine::Color)> ValueChanged;

  // Input i shows values[i], for the values given.
  void SetValues(const std::vector<float>& values);

  template <class D>
  static void Describe(D& d) {
    d.Field("_inputs", &InputColorChannels::_inputs);
  }

 protected:
  void Start() override;

 private:
  void OnInputChanged();
};

class InputHex : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> _text;
  Engine::Ref<Engine::InputField> _input;
  std::function<void(InputHex*, Engine::Color)> ValueChanged;

  // "#" and the field's text read as an HTML colour; transparent black when it does not read.
  Engine::Color Value() const;
  // Eight upper-case digits RRGGBBAA.
  void SetValue(const Engine::Color& color);
  std::string Label() const;
  void SetLabel(const std::string& label);

  template <class D>
  static void Describe(D& d) {
    d.Field("_text", &InputHex::_text);
    d.Field("_input", &InputHex::_input);
  }

 protected:
  void Start() override;

 private:
  void OnEndEdit(const std::string& text);
};

}  // namespace Lumo::ColorPicker
