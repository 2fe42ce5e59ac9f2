// World objects the room and the minigame take taps and drops on by their own ray casts, for the
// screen audit: pinned slots answer through pointer handlers, these do not.
#include "platform/physics/collider.h"
#include "platform/runner/screen_audit.h"
#include "room/iclickable.h"

namespace {

bool RoomTapTag(const Engine::GameObject* g) {
  for (const char* tag : {"trash", "box_trash", "decor", "box_decor", "box"})
    if (g->CompareTag(tag)) return true;
  return false;
}

bool Clickable(Engine::GameObject* g) {
  for (Engine::Transform* t = g->transform(); t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (c->isActiveAndEnabled() && dynamic_cast<IClickable*>(c.get())) return true;
  return false;
}

const bool g_filter = [] {
  Engine::ScreenAudit::AddWorldControlFilter(
      [](Engine::Collider* c) { return RoomTapTag(c->gameObject()) || Clickable(c->gameObject()); });
  return true;
}();

}  // namespace
