/*
 * Turns left clicks and submits into one guarded onClick call; a submit also shows the pressed
 * look, which a coroutine fades back to the current state.
 */
#include "platform/ui/button.h"

namespace Engine {

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  Press();
  // The click may have switched the button off.
  if (!IsActive() || !IsInteractable()) return;
  DoStateTransition(SelectionState::Pressed, false);
  StartCoroutine(OnFinishSubmit());
}

Routine Button::OnFinishSubmit() {
  float fadeTime = colors().fadeDuration, elapsed = 0;
  while (elapsed < fadeTime) {
    // Unscaled time, so slowed or paused game time does not hold the button down.
    elapsed += Time::unscaledDeltaTime();
    co_await NextFrame{};
  }
  DoStateTransition(currentSelectionState(), false);
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Button, "Engine.Button")
