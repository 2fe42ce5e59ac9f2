/*
 * Hooks the object's button so that a click plays the sound and scales the object out and back,
 * while isAnimRun drops further clicks until both halves are done.
 */
#include "frame/base_button.h"

#include "frame/audio_manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"

namespace Scripts {

using namespace Engine;

void BaseButton::Start() {
  if (Button* button = GetComponent<Button>()) {
    Ref<BaseButton> self(this);
    button->onClick().AddListener([self] {
      if (self) self->OnClick();
    });
  }
}

void BaseButton::OnClick() {
  if (isAnimRun) return;
  if (isSound) AudioManager::instance()->PlaySoundButtonClick();
  isAnimRun = true;
  Transform* t = transform();
  // With percentScale at 110, a width of 1 goes to 1.1 in 0.5 s and returns in another 0.5 s.
  Vector3 remembered = t->localScale();
  Vector3 punched(remembered.x * percentScale / 100, remembered.y * percentScale / 100, 0);
  Ref<BaseButton> self(this);
  DOScale(t, punched, 0.5f).OnComplete([self, t, remembered] {
    if (!self) return;
    DOScale(t, remembered, 0.5f).OnComplete([self] {
      if (!self) return;
      // Cleared before the callback so that listeners find the button ready again.
      self->isAnimRun = false;
      self->completedAnimCallback.Invoke();
    });
  });
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::BaseButton, "_Scripts.BaseButton")
