/*
 * Searches the two target lists for a match, skipping empty entries, and sets the total from their
 * lengths at start.
 */
#include "room/room.h"

#include "platform/render/renderer.h"

namespace Scripts {

bool Room::CheckFurniture(const Engine::GameObject* obj) const {
  if (!obj) return false;
  for (const auto& f : listFurniture)
    if (f && f->name() == obj->name()) return true;
  return false;
}

bool Room::CheckMaterial(const Engine::GameObject* obj) const {
  if (!obj) return false;
  auto* rend = obj->GetComponent<Engine::MeshRenderer>();
  if (!rend) return false;
  auto mat = rend->sharedMaterial();
  if (!mat) return false;
  for (const auto& m : listMaterials)
    if (m && Engine::MaterialsEqual(m.get(), mat.get())) return true;
  return false;
}

// Empty and duplicate entries count too: 5 pieces and 3 materials give 8.
void Room::Start() { Total = static_cast<float>(listFurniture.size() + listMaterials.size()); }

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::Room, "_Scripts.Room")
