/*
 * Gathers a slot's options when the pin wakes, then shows, hides and answers taps according to its
 * current state. The pin starts hidden and deaf; a caller picks a state and shows it. A tap makes
 * it deaf again, then passes the gathered options to the option bar or raises OnClickTrash. The
 * type field steers both showing and tapping, and Lock blocks showing while it lasts.
 */
#include "room/pin.h"

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "frame/randomizer.h"
#include "platform/tween/tween.h"
#include "room/button_group.h"
#include "room/customizable_object.h"
#include "room/furniture.h"
#include "room/material_change.h"
#include "room/material_object.h"
#include "room/tutorial_click_pin.h"

namespace Scripts {

using namespace Engine;
using Orrin::Infrastructure::Utils::Randomizer;

// The option lists are read in Awake, so a type set later changes what a tap opens but not the
// lists themselves.
void Pin::SetObjectType(CustomizableObject* o) { objectType.Reset(o); }

void Pin::Awake() {
  pin.Reset(GetComponent<EventTrigger>());
  internalIcons.clear();
  if (circle)
    for (Transform* child : circle->children()) internalIcons.emplace_back(child);
  LoadOptions();
  if (circle) circle->SetLocalScale(Vector3(0));
  SetTrigger(false);
  HidePin();
}

void Pin::LoadOptions() {
  if (!objectType) return;
  Transform* slot = transform()->parent();
  if (!slot) return;
  std::vector<Ref<Decor::Furniture>> furnitures;
  std::vector<Ref<Decor::MaterialObject>> materials;
  auto type = objectType->Type();
  for (Transform* child : slot->children()) {
    GameObject* g = child->gameObject();
    if (type == CustomizableObject::ObjectType::MaterialObject) {
      if (g->CompareTag("material")) materials.emplace_back(g->GetComponent<Decor::MaterialObject>());
      else if (g->CompareTag("material_object")) trash.Reset(g);
    } else if (type == CustomizableObject::ObjectType::Furniture) {
      if (g->CompareTag("furniture")) furnitures.emplace_back(g->GetComponent<Decor::Furniture>());
      else if (g->CompareTag("trash_furniture")) trash.Reset(g);
    }
  }
  // One pair of the first three options changes places on every room load.
  Randomizer r(0, 3, 3);
  int from = r.SelectNoRepeat();
  int to = r.SelectNoRepeat();
  auto swap = [&](auto& list) {
    if (list.size() < 3) {
      Debug::LogError("Pin: the slot " + slot->gameObject()->name() + " has fewer than three options");
      return;
    }
    // Drawing 0 and 2 turns A, B, C into C, B, A. A shorter list is still stored, in content
    // order.
    std::swap(list[static_cast<size_t>(from)], list[static_cast<size_t>(to)]);
  };
  if (type == CustomizableObject::ObjectType::MaterialObject) {
    swap(materials);
    materialObject = std::move(materials);
  } else if (type == CustomizableObject::ObjectType::Furniture) {
    swap(furnitures);
    furniture = std::move(furnitures);
  }
}

void Pin::SetTrigger(bool on) {
  if (pin) pin->SetEnabled(on);
}

// Icons match by position, so the children of circle must follow the PinType values: Trash (2)
// shows the third child.
void Pin::SetVisibleIcon(PinType mType) {
  type = mType;
  for (size_t i = 0; i < internalIcons.size(); ++i)
    if (internalIcons[i]) internalIcons[i]->gameObject()->SetActive(static_cast<int>(i) == static_cast<int>(mType));
}

void Pin::OnClick() {
  // Even a tap that opens nothing leaves the pin deaf until it is shown or enabled again.
  SetTrigger(false);
  switch (type) {
    case PinType::Brush:
    case PinType::Done: {
      AudioManager::instance()->PlaySoundButtonClick();
      if (!objectType) break;
      UI::ButtonGroup* bar = UI::ButtonGroup::instance();
      if (objectType->Type() == CustomizableObject::ObjectType::MaterialObject) {
        Decor::MaterialChange* surface = trash ? trash->GetComponent<Decor::MaterialChange>() : nullptr;
        bar->Show(materialObject, objectType->currentPrice, surface, this, fxMagic.get());
      } else if (objectType->Type() == CustomizableObject::ObjectType::Furniture) {
        bar->Show(furniture, objectType->currentPrice, trash.get(), this, fxMagic.get());
      }
      break;
    }
    case PinType::Trash:
    case PinType::Skotch:
      AudioManager::instance()->PlaySoundButtonClick();
      if (OnClickTrash.listenerCount() > 0 || OnClickTrash.persistentCount() > 0) OnClickTrash.Invoke();
      break;
    case PinType::Lock:
      break;
  }
  // Runs after every kind of tap, since each break leaves only the switch.
  if (Manager::instance()->CurrentLevel() == 0)
    if (TutorialClickPin* tut = TutorialClickPin::registered())
      if (tut->HandShowing() && !tut->pin.empty() && tut->pin.front().get() == this) tut->HideHand();
}

void Pin::HidePin() {
  // A pop-in left running would, on completing, start the pulse and turn taps on for a hidden pin.
  if (circle) Tween::Kill(circle.get());
  gameObject()->SetActive(false);
}

void Pin::HidePinWithAnimation() {
  if (!circle) {
    HidePin();
    return;
  }
  Tween::Kill(circle.get());
  Ref<GameObject> self(gameObject());
  // The object is switched off only after the shrink, and the reference is tested because it may
  // be destroyed within those 0.3 s.
  DOScale(circle.get(), 0.0f, 0.3f).SetEase(Ease::InBack).OnComplete([self] {
    if (self) self->SetActive(false);
  });
}

void Pin::ShowPin(float delay) {
  if (type == PinType::Lock) return;
  gameObject()->SetActive(true);
  if (!circle) {
    SetTrigger(true);
    return;
  }
  // A second show must not start a second endless pulse.
  Tween::Kill(circle.get());
  Ref<Pin> self(this);
  Ref<Transform> c = circle;
  // Taps start after the delay plus 0.3 s, so 0.33 s for a delay of 0.03. The pulse then swings
  // between 1 and 1.05, one second per full swing.
  DOScale(circle.get(), 1.0f, 0.3f).SetDelay(delay).OnComplete([self, c] {
    if (!self || !c) return;
    DOScale(c.get(), 1.05f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    self->SetTrigger(true);
  });
}

void Pin::ShowPin(PinType pinType, float /*delay*/) {
  if (pinType != PinType::Done && type == PinType::Lock) return;
  // The state must change before the call below, which refuses Lock: this is how Done frees a
  // locked pin. Asking for Lock itself changes the icon but shows nothing.
  SetVisibleIcon(pinType);
  ShowPin(0.03f);
}

// Enabling turns taps on at once and replaces even Lock with Brush before showing. Disabling
// leaves the pin's visibility alone, but the Lock state makes later plain shows do nothing.
void Pin::EnableEventTrigger(bool enable) {
  SetTrigger(enable);
  if (enable) {
    SetVisibleIcon(PinType::Brush);
    ShowPin(0.03f);
    StopAllCoroutines();
  } else if (type != PinType::Lock) {
    SetVisibleIcon(PinType::Lock);
  }
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::Pin, "_Scripts.Pin")
