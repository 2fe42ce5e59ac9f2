#pragma once
// The room progress bar: one step per handled item, reset at the start of every phase with the
// phase's icon. Only what room play calls is here so far (the step count, no drawing); the screens
// fill it in.
#include <cmath>
#include <string>

#include "platform/engine/engine.h"

namespace Scripts::UI {

enum class IconType { Pack = 0, Furniture = 1, Paint = 2 };

class UISlider : public Engine::Component {
 public:
  float step = 0;
  float newValue = 0;
  IconType type = IconType::Pack;

  void ResetUI(IconType mType) {
    step = 0;
    newValue = 0;
    type = mType;
  }
  // One step per object bearing the tag; packing counts the trash boxes too.
  void CalculateStep(const std::string& tag) {
    size_t n = Engine::GameObject::FindGameObjectsWithTag(tag).size();
    if (tag == "trash") n += Engine::GameObject::FindGameObjectsWithTag("box_trash").size();
    step = 1.0f / static_cast<float>(n);
  }
  void CalculateStep(float total) { step = 1.0f / total; }
  void UpdateSlider() { newValue += step; }
  float CurrentFloatSlider() const { return newValue; }
};

}  // namespace Scripts::UI
