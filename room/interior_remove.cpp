/*
 * Takes an old interior piece out of the room. AvailableToClean shows its trash pin, the pin's
 * event calls Clean, and Clean slides the object by dir, reports it to the TrashManager and
 * destroys it. On level 0 the tutorial hand is shown and hidden along with the pin.
 */
#include "room/interior_remove.h"

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "platform/tween/tween.h"
#include "room/pin.h"
#include "room/trash_manager.h"
#include "room/tutorial_click_pin.h"
#include "screens/ui_controller.h"
#include "screens/ui_slider.h"

namespace Scripts::Trash {

using namespace Engine;

void InteriorRemove::Awake() {
  newPos = transform()->localPosition() + dir;
  // The listener may outlive this object, so it goes through a Ref.
  Ref<InteriorRemove> self(this);
  if (btn) btn->OnClickTrash.AddListener([self] {
    if (self) self->Clean();
  });
}

void InteriorRemove::AvailableToClean() {
  if (!btn) return;
  btn->ShowPin(Pin::PinType::Trash, 0.03f);
  // The hand appears just for the piece whose button is first in the tutorial's pin list.
  if (Manager::instance()->CurrentLevel() == 0)
    if (TutorialClickPin* tut = TutorialClickPin::registered())
      if (!tut->pin.empty() && tut->pin.front().get() == btn.get()) tut->ShowHand();
}

void InteriorRemove::Clean() {
  // The slide takes half a second; a second click in that time must not start another effect and
  // removal.
  if (cleaning_) return;
  cleaning_ = true;
  if (Manager::instance()->CurrentLevel() == 0)
    if (TutorialClickPin* tut = TutorialClickPin::registered())
      if (tut->HandShowing() && !tut->pin.empty() && tut->pin.front().get() == btn.get()) tut->HideHand();
  if (btn) btn->HidePin();
  Ref<GameObject> effect;
  if (fxProof) {
    GameObject* copy = Instantiate(fxProof->gameObject(), transform()->position(), QuaternionIdentity());
    if (auto* ps = copy->GetComponent<ParticleSystem>()) ps->Play();
    effect.Reset(copy);
  }
  AudioManager::instance()->PlaySoundRemoveFurniture();
  if (auto* slider = UI::UIController::instance()->UISlider()) slider->UpdateSlider();
  Ref<InteriorRemove> self(this);
  DOLocalMove(transform(), newPos, 0.5f).SetEase(Ease::InBack, 1.1f).OnComplete([self, effect] {
    if (!self) return;
    // The manager is told before the destroy calls, while the pointer it receives is still valid.
    if (TrashManager* manager = TrashManager::registered()) manager->InteriorAvailableToRemove(self.get());
    if (effect) Destroy(effect.get());
    Destroy(self->gameObject());
  });
}

}  // namespace Scripts::Trash

ENGINE_REGISTER_COMPONENT(Scripts::Trash::InteriorRemove, "_Scripts.Trash.InteriorRemove")
