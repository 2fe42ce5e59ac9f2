/*
 * Shrinks a transform while the primary button holds it, and fires m_OnClick on a click or a
 * submit. Start must run before the first press, because it works out the two scales that the
 * pointer handlers apply. Click and submit share Press, which refuses when the button is inactive
 * or not interactable.
 */
#include "frame/mirel_button_scale.h"

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace Mirel {

using namespace Engine;

void ButtonScale::Start() {
  SetTransition(Transition::None);
  if (!target) target.Reset(transform());
  // Taken from the button itself, even when target is another transform; a value already set is
  // kept.
  if (cacheSizeBase == Vector3(0, 0, 0)) cacheSizeBase = transform()->localScale();
  // A rest scale of 2 with a size of 0.95 gives 1.9.
  sizeDown = cacheSizeBase * size;
}

void ButtonScale::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != InputButton::Left) return;
  if (target) target->SetLocalScale(sizeDown);
}

void ButtonScale::OnPointerUp(PointerEventData& e) {
  Selectable::OnPointerUp(e);
  if (e.button != InputButton::Left) return;
  // Does not ask whether the button is interactable, so one switched off while held still regains
  // its size.
  if (target) target->SetLocalScale(cacheSizeBase);
}

bool ButtonScale::Press() {
  if (!IsActive() || !IsInteractable()) return false;
  SetTransition(Transition::None);
  m_OnClick.Invoke();
  return true;
}

void ButtonScale::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  Press();
}

void ButtonScale::OnSubmit(BaseEventData&) {
  if (!Press()) return;
  // The click may have switched the button off.
  if (!IsActive() || !IsInteractable()) return;
  DoStateTransition(SelectionState::Pressed, false);
  StartCoroutine(FinishSubmit());
}

Routine ButtonScale::FinishSubmit() {
  // Real time, so the pressed state also ends while game time is stopped.
  co_await RealSeconds{colors().fadeDuration};
  DoStateTransition(currentSelectionState(), false);
}

void ButtonScale::Active_Interactable(bool isActive) {
  SetInteractable(isActive);
  float alpha = isActive ? 1.0f : 0.5f;
  if (CanvasGroup* group = GetComponent<CanvasGroup>()) {
    group->SetAlpha(alpha);
  } else if (Image* img = image() ? image() : GetComponent<Image>()) {
    img->SetColor(img->color().WithAlpha(alpha));
  }
}

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::ButtonScale, "Mirel.ButtonScale")
