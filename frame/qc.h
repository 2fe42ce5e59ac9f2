#pragma once
// The hidden testing panel: a long press on empty room space hides or shows the HUD's corner
// buttons (for clean screenshots), a field jumps straight into a room by index, switches flip
// today's daily-challenge flag and the guide with the target picture, and a colour picker tints
// the room camera's background. One panel for the whole run.
#include <string>

#include "frame/color_picker.h"
#include "platform/engine/engine.h"

namespace Engine {
class Camera;
class InputField;
}  // namespace Engine

class QC : public Engine::Component {
 public:
  static Engine::Ref<QC> instance;

  Engine::Ref<Engine::Camera> mainCamera;
  Engine::Ref<Engine::InputField> level;
  Engine::Ref<Engine::GameObject> btnSetting;
  Engine::Ref<Engine::GameObject> currencyGroup;
  Engine::Ref<Engine::GameObject> btnClean;
  Engine::Ref<Engine::GameObject> guide;
  Engine::Ref<Engine::GameObject> sample;
  Engine::Ref<Lumo::ColorPicker::ColorPicker> colorPicker;
  Engine::Color color = Engine::Color::white();
  float lastClickTime = 0;
  bool uiDisplayed = false;
  bool uiDisplayed2 = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("mainCamera", &QC::mainCamera);
    d.Field("level", &QC::level);
    d.Field("btnSetting", &QC::btnSetting);
    d.Field("currencyGroup", &QC::currencyGroup);
    d.Field("btnClean", &QC::btnClean);
    d.Field("guide", &QC::guide);
    d.Field("sample", &QC::sample);
    d.Field("colorPicker", &QC::colorPicker);
    d.Field("color", &QC::color);
    d.Method("OnButtonClick", &QC::OnButtonClick);
    d.Method("ResetDaily", &QC::ResetDaily);
    d.Method("DisplayUI", &QC::DisplayUI);
    d.Method("DisplayUI2", &QC::DisplayUI2);
    d.Method("OnColorPickerClick", &QC::OnColorPickerClick);
    d.Method("ColorPicker_OnCancel", &QC::ColorPicker_OnCancel);
  }

  // Jumps into the room whose index is typed in `level` (clamped to the design list).
  void OnButtonClick();
  // The room jump itself, for a given text; false when the text is not a whole number.
  bool JumpToRoom(const std::string& text);
  void ResetDaily();
  void DisplayUI(bool enable);
  void DisplayUI2(bool enable);
  void OnColorPickerClick();
  void ColorPicker_OnChanged(const Engine::Color& c);
  void ColorPicker_OnSubmit(const Engine::Color& c);
  void ColorPicker_OnCancel();

  // The whole number a typed text stands for: optional spaces and sign, digits only.
  static bool ParseWholeNumber(const std::string& text, int& value);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FillMissingReferences();
  // Whether a ray from the camera through the pointer hits no collider.
  bool OverEmptySpace() const;

  Engine::Ref<Lumo::ColorPicker::ColorPicker> wiredPicker_;
  int onChanged_ = 0, onSubmit_ = 0, onCancel_ = 0;
};
