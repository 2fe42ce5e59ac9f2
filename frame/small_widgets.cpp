/*
 * Gives behaviour to small scene components and registers them by name; apart from the spinner's
 * per-frame turn, they act only on startup or on a click.
 */
#include "frame/small_widgets.h"

#include <cmath>

#include "platform/device/application.h"
#include "platform/ui/text.h"

using namespace Engine;

void ClickBlocker::Click(Vector3) {}

void ButtonClick::OnPointerClick(PointerEventData&) {
  if (sfxClip) {
    // The clip is only checked; its sound belongs to the button's own handler.
  }
}

void RotateUI::Update() {
  // The remainder keeps the sign of the angle, so it stays between -360 and 360 however long it
  // spins: -358 with a step of -3 gives -361, stored as -1.
  angles.z = std::fmod(angles.z + speed * Time::deltaTime(), 360.0f);
  transform()->SetEulerAngles(angles);
}

Button* VButton::button() {
  if (!btn) btn.Reset(GetComponent<Button>());
  return btn.get();
}

void VButton::Awake() {
  if (Button* b = button()) {
    // The listener tests a Ref instead of using a bare this, since the button may still hold it
    // after this component has gone.
    Ref<VButton> self(this);
    b->onClick().AddListener([self] {
      if (self) self->click();
    });
  }
}

void VButton::click() {}

void VersionText::Start() {
  if (Text* label = GetComponent<Text>()) label->SetText(version + Application::version());
}

namespace Scripts::Utils {

void AntiSpamButton::Awake() { eventSystem.Reset(EventSystem::current()); }

void AntiSpamButton::AntiSpam(float) {}

}  // namespace Scripts::Utils

ENGINE_REGISTER_COMPONENT(ClickBlocker, "ClickBlocker")
ENGINE_REGISTER_COMPONENT(ButtonClick, "ButtonClick")
ENGINE_REGISTER_COMPONENT(RotateUI, "RotateUI")
ENGINE_REGISTER_COMPONENT(VButton, "VButton")
ENGINE_REGISTER_COMPONENT(VersionText, "VersionText")
ENGINE_REGISTER_COMPONENT(Scripts::Utils::AntiSpamButton, "_Scripts.Utils.AntiSpamButton")
