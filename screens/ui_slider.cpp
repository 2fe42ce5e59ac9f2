/*
 * Shows progress through a phase as a bar that moves on by a fixed share with each UpdateSlider
 * call. A phase begins with ResetUI, which empties the bar and switches the icon; one of the
 * CalculateStep overloads then sets the share. ResetRoutine zeroes step, so a share worked out
 * before the reset is lost. The reset and advance coroutines both write the slider's value, so
 * each is started only after StopAllCoroutines.
 */
#include "screens/ui_slider.h"

#include <algorithm>

#include "platform/tween/tween.h"
#include "platform/ui/slider.h"

namespace Scripts::UI {

using namespace Engine;

template <class D>
void UISlider::Describe(D& d) {
  d.Field("slider", &UISlider::slider);
  d.Field("iconContainer", &UISlider::iconContainer);
  d.Field("step", &UISlider::step);
}

// The order of iconContainer's children has to match the IconType values, since SetVisibleIcon
// compares the child index with the enum.
void UISlider::Awake() {
  icons.clear();
  if (iconContainer)
    for (Transform* child : iconContainer->children()) icons.emplace_back(child);
  if (slider) slider->transform()->SetLocalScale(Vector3(0));
}

void UISlider::Start() { ResetUI(IconType::Pack); }

void UISlider::ResetUI(IconType mType) {
  if (slider) {
    Transform* t = slider->transform();
    DOScale(t, t->localScale() + Vector3(0.1f), 0.1f).SetLoops(2, LoopType::Yoyo).SetUpdate(true);
  }
  StopAllCoroutines();
  StartCoroutine(ResetRoutine());
  SetVisibleIcon(mType);
}

void UISlider::SetVisibleIcon(IconType mType) {
  type = mType;
  for (size_t i = 0; i < icons.size(); ++i)
    if (icons[i]) icons[i]->gameObject()->SetActive(static_cast<int>(i) == static_cast<int>(mType));
}

Routine UISlider::ResetRoutine() {
  step = 0;
  newValue = 0;
  co_await EndOfFrame{};
  if (!slider) co_return;
  float t = 0;
  while (slider && !Mathf::Approximately(slider->value(), 0)) {
    // Once t has summed to one second the Lerp factor is 1 and the value lands on 0, which ends
    // the loop.
    t += Time::deltaTime();
    slider->SetValue(Mathf::Lerp(slider->value(), 0, Mathf::Clamp01(t)));
    co_await NextFrame{};
  }
  if (slider) slider->SetValue(0);
}

void UISlider::CalculateStep(const std::string& tag) {
  size_t count = GameObject::FindGameObjectsWithTag(tag).size();
  if (tag == "trash") {
    box.clear();
    for (GameObject* g : GameObject::FindGameObjectsWithTag("box_trash")) box.emplace_back(g);
    // Boxes count as work too: 6 pieces of trash and 2 boxes give a step of 1/8 = 0.125.
    count += box.size();
  }
  // A phase with nothing to handle fills the bar in one step instead of dividing by zero.
  step = count > 0 ? 1.0f / static_cast<float>(count) : 1.0f;
}

void UISlider::CalculateStep(float total) { step = total > 0 ? 1.0f / total : 1.0f; }

void UISlider::UpdateSlider() {
  StopAllCoroutines();
  // Each advance first jumps to the previous target, so quick advances never lag behind.
  if (slider) slider->SetValue(newValue);
  StartCoroutine(AdvanceRoutine());
}

Routine UISlider::AdvanceRoutine() {
  if (!slider) co_return;
  newValue = slider->value() + step;
  // The bar stops at its end; a target past it would never be reached.
  float target = std::min(newValue, slider->maxValue());
  float elapsed = 0;
  while (slider && !Mathf::Approximately(slider->value(), target)) {
    elapsed += Time::deltaTime();
    // Lerp starts from the current value again each frame, so the bar moves quickly at first and
    // closes in on the target well before elapsed reaches 5 seconds.
    slider->SetValue(Mathf::Lerp(slider->value(), target, Mathf::Clamp01(elapsed / 5)));
    co_await NextFrame{};
  }
  if (slider) slider->SetValue(newValue);
}

void UISlider::SliderShow() {
  if (slider) DOScale(slider->transform(), 1.0f, 0.3f).From(Vector3(0)).SetEase(Ease::OutBack).SetUpdate(true);
}

void UISlider::SliderHide() {
  if (slider) DOScale(slider->transform(), 0.0f, 0.3f).SetEase(Ease::InBack).SetUpdate(true);
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UISlider, "_Scripts.UI.UISlider")
