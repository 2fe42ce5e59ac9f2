#pragma once
// The room progress bar: one step per handled item, reset at the start of every phase with the
// phase's icon (pack, furniture, paint).
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace Engine {
class Slider;
}

namespace Scripts::UI {

enum class IconType { Pack = 0, Furniture = 1, Paint = 2 };

class UISlider : public Engine::Component {
 public:
  Engine::Ref<Engine::Slider> slider;
  Engine::Ref<Engine::Transform> iconContainer;
  float step = 0;
  float newValue = 0;
  IconType type = IconType::Pack;
  std::vector<Engine::Ref<Engine::GameObject>> box;
  std::vector<Engine::Ref<Engine::Transform>> icons;

  template <class D>
  static void Describe(D& d);

  void ResetUI(IconType mType);
  void SetVisibleIcon(IconType mType);
  void CalculateStep(const std::string& tag);
  void CalculateStep(float total);
  void UpdateSlider();
  void SliderShow();
  void SliderHide();
  float CurrentFloatSlider() const { return newValue; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::Routine ResetRoutine();
  Engine::Routine AdvanceRoutine();
};

}  // namespace Scripts::UI
