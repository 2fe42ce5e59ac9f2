#include "frame/my_button.h"

#include "frame/audio_manager.h"
#include "platform/tween/tween.h"

namespace Scripts::Utils {

using namespace Engine;

void MyButton::OnValidate() {
  Nolu::UIAppear* appear = GetComponent<Nolu::UIAppear>();
  if (!appear) appear = gameObject()->AddComponent<Nolu::UIAppear>();
  m_UIAppear.Reset(appear);
}

void MyButton::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  Press();
}

void MyButton::OnSubmit(BaseEventData&) {
  Press();
  if (!IsActive() || !IsInteractable()) return;
  DoStateTransition(SelectionState::Pressed, false);
  StartCoroutine(OnFinishSubmit());
}

Routine MyButton::OnFinishSubmit() {
  float fadeTime = colors().fadeDuration;
  float elapsed = 0;
  while (elapsed < fadeTime) {
    elapsed += Time::unscaledDeltaTime();
    co_await NextFrame{};
  }
  DoStateTransition(currentSelectionState(), false);
}

void MyButton::Press() {
  if (!IsActive() || !IsInteractable()) return;
  PressSteps(true);
}

void MyButton::ButtonClickEvent() { PressSteps(true); }

void MyButton::PressSteps(bool fireEvent) {
  if (withSound) AudioManager::instance()->PlaySoundButtonClick();
  if (!canClick) return;
  ButtonClick();
  for (auto& related : relateButtons)
    if (related) related->ButtonClick();
  if (fireEvent) m_OnClick.Invoke();
}

void MyButton::ButtonClick() {
  canClick = false;
  animationLock_ = false;
  if (withAnimation) {
    // The close runs only on an active element; an inactive one would never call back, so the
    // timed lock stands in for it.
    if (m_UIAppear && m_UIAppear->gameObject()->activeInHierarchy()) {
      animationLock_ = true;
      Ref<MyButton> self(this);
      m_UIAppear->Close([self] {
        if (self) self->Unlock();
      }, false, 0);
      return;
    }
    TimedLock();
    return;
  }
  if (times > 0) TimedLock();
  else canClick = true;
}

void MyButton::TimedLock() {
  if (times <= 0) {
    canClick = true;
    return;
  }
  Ref<MyButton> self(this);
  auto unlock = [self] {
    if (self) self->Unlock();
  };
  // Kept by the flow's kill-all through its id; a kill by anyone else ends the lock too.
  Tween::DelayedCall(times + 3 * Time::deltaTime(), unlock, true).SetId("buttonTween").OnKill(unlock);
}

void MyButton::OnEnable() {
  Selectable::OnEnable();
  // A close stopped by a deactivation never calls back.
  if (animationLock_ && !(m_UIAppear && m_UIAppear->closing())) Unlock();
}

void MyButton::Update() {
  if (animationLock_ && !(m_UIAppear && m_UIAppear->closing())) Unlock();
}

}  // namespace Scripts::Utils

ENGINE_REGISTER_COMPONENT(Scripts::Utils::MyButton, "_Scripts.Utils.MyButton")
