/*
 * Collects a slot's options from its tagged children and keeps the pins of dependent slots locked
 * until this slot's own pin is Done. Awake finds the pins, Start locks them and starts
 * WaitForMaster, which unlocks them.
 */
#include "room/customizable_object.h"

#include "room/furniture.h"
#include "room/material_object.h"
#include "room/pin.h"

namespace Scripts {

void CustomizableObject::Awake() {
  furnitures.clear();
  materialObjects.clear();
  for (Engine::Transform* child : transform()->children()) {
    Engine::GameObject* g = child->gameObject();
    if (g->CompareTag("furniture")) furnitures.emplace_back(g->GetComponent<Decor::Furniture>());
    else if (g->CompareTag("material")) materialObjects.emplace_back(g->GetComponent<Decor::MaterialObject>());
  }
  dependentPin.clear();
  for (auto& dep : dependentObject)
    if (dep) dependentPin.emplace_back(dep->GetComponentInChildren<Pin>(true));
  // Looked up only when another slot depends on this one; in this class only WaitForMaster reads
  // it.
  if (!dependentPin.empty()) mPin.Reset(GetComponentInChildren<Pin>(true));
}

void CustomizableObject::Start() {
  for (auto& p : dependentPin)
    if (p) p->EnableEventTrigger(false);
  if (!dependentPin.empty()) StartCoroutine(WaitForMaster());
}

// Checks once per frame; without an mPin the dependent pins stay locked.
Engine::Routine CustomizableObject::WaitForMaster() {
  while (!mPin || mPin->Type() != Pin::PinType::Done) co_await Engine::NextFrame{};
  for (auto& p : dependentPin)
    if (p) p->EnableEventTrigger(true);
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::CustomizableObject, "_Scripts.CustomizableObject")
