#pragma once
// The screens' button: a press plays the click and then locks the button, and its related
// buttons, for `times` seconds (plus three frames, unscaled) or until its close animation ends.
#include <vector>

#include "frame/ui_appear.h"
#include "platform/ui/selectable.h"

namespace Scripts::Utils {

class MyButton : public Engine::Selectable, public Engine::IPointerClickHandler, public Engine::ISubmitHandler {
 public:
  using ButtonClickedEvent = Engine::Event<>;

  ButtonClickedEvent m_OnClick;
  Engine::Ref<Nolu::UIAppear> m_UIAppear;
  float times = 2;
  bool canClick = true;
  bool withAnimation = false;
  bool withSound = true;
  std::vector<Engine::Ref<MyButton>> relateButtons;

  ButtonClickedEvent& onClick() { return m_OnClick; }
  void SetOnClick(const ButtonClickedEvent& e) { m_OnClick = e; }

  // The press without the active and interactable test (bound in content).
  void ButtonClickEvent();
  // The lock.
  void ButtonClick();

  void OnPointerClick(Engine::PointerEventData& e) override;
  void OnSubmit(Engine::BaseEventData& e) override;

  // The editor's step when the settings change: the close animation on the same object.
  void OnValidate();

  template <class D>
  static void Describe(D& d) {
    Engine::Selectable::Describe(d);
    d.Field("m_OnClick", &MyButton::m_OnClick);
    d.Field("m_UIAppear", &MyButton::m_UIAppear);
    d.Field("times", &MyButton::times);
    d.Field("canClick", &MyButton::canClick);
    d.Field("withAnimation", &MyButton::withAnimation);
    d.Field("withSound", &MyButton::withSound);
    d.Field("relateButtons", &MyButton::relateButtons);
    d.Method("ButtonClickEvent", &MyButton::ButtonClickEvent);
    d.Method("ButtonClick", &MyButton::ButtonClick);
  }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Press();
  void PressSteps(bool fireEvent);
  void TimedLock();
  void Unlock() { canClick = true; animationLock_ = false; }
  Engine::Routine OnFinishSubmit();
  // Locked until the close animation calls back.
  bool animationLock_ = false;
};

}  // namespace Scripts::Utils
