#pragma once
// The option bar: three choice buttons over a slot's options, and the pulsing complete button
// that moves the room to its next phase.
#include <vector>

#include "frame/singleton.h"
#include "platform/render/particle_system.h"
#include "room/button_selected.h"

namespace Scripts {
class Pin;
namespace Decor {
class Furniture;
class MaterialObject;
class MaterialChange;
}  // namespace Decor
namespace Utils {
class MyButton;
}
}  // namespace Scripts

namespace Scripts::UI {

class ButtonGroup : public Singleton<ButtonGroup> {
 public:
  Engine::Ref<ButtonSelected> btn1, btn2, btn3;
  Engine::Ref<Utils::MyButton> btnComplete;
  // The whole room is done (the decor phase's last box is empty).
  bool allDone = false;
  Engine::Ref<Engine::ParticleSystem> goodJobFX;

  template <class D>
  static void Describe(D& d) {
    d.Field("btn1", &ButtonGroup::btn1);
    d.Field("btn2", &ButtonGroup::btn2);
    d.Field("btn3", &ButtonGroup::btn3);
    d.Field("btnComplete", &ButtonGroup::btnComplete);
    d.Field("goodJobFX", &ButtonGroup::goodJobFX);
  }

  void Show(const std::vector<Engine::Ref<Decor::Furniture>>& furnitures, int cPrice, Engine::GameObject* trash, Pin* mPin,
            Engine::ParticleSystem* fx);
  void Show(const std::vector<Engine::Ref<Decor::MaterialObject>>& materials, int cPrice, Decor::MaterialChange* trash,
            Pin* mPin, Engine::ParticleSystem* fx);
  void ShowCompleteButton();
  void HideCompleteButton();
  void Hide();
  void SelectedButton(ButtonSelected* btn);
  void UnSelectedButton();
  void ResetButton();
  void SetDone(bool isDone) { allDone = isDone; }
  void Reset() { allDone = false; }
  void Init() {}

  // The choice buttons among the bar's direct children, in order.
  std::vector<ButtonSelected*> ChoiceButtons() const;

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<ButtonGroup>::Awake();
  }
  void Start() override;

 private:
  void CompleteSetup();
  void PhaseStep();
  void PopIn();
};

}  // namespace Scripts::UI
