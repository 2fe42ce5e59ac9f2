#include "room/room.h"

namespace Scripts {

bool Room::CheckFurniture(const Engine::GameObject* obj) const {
  if (!obj) return false;
  for (const auto& f : listFurniture)
    if (f && f->name() == obj->name()) return true;
  return false;
}

void Room::Start() { Total = static_cast<float>(listFurniture.size()); }

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::Room, "_Scripts.Room")
