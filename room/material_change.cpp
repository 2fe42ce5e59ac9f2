/*
 * Puts a chosen option's material on the renderer found in Awake and takes over its price, which
 * NewFurniture later reads for the result.
 */
#include "room/material_change.h"

#include "room/material_object.h"

namespace Scripts::Decor {

void MaterialChange::Awake() { rend.Reset(GetComponent<Engine::MeshRenderer>()); }

Engine::Transform* MaterialChange::Change(const MaterialObject* material) {
  // A null option leaves surface and price as they were; the transform is returned either way.
  if (material) {
    if (rend) rend->SetSharedMaterial(material->material);
    price = material->price;
  }
  return transform();
}

bool MaterialChange::CheckMaterial(const Engine::Material* mat) const {
  return rend && Engine::MaterialsEqual(rend->sharedMaterial().get(), mat);
}

}  // namespace Scripts::Decor

ENGINE_REGISTER_COMPONENT(Scripts::Decor::MaterialChange, "_Scripts.Decor.MaterialChange")
