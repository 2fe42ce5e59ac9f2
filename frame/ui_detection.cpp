#include "frame/ui_detection.h"

#include <vector>

#include "platform/input/input.h"
#include "platform/ui/event_system.h"

namespace Scripts::Utils {

using namespace Engine;

namespace {
// The game's event system (the one the player-data manager switches on and off).
EventSystem* GameEventSystem() { return EventSystem::current(); }
}  // namespace

bool UIDetection::IsPointerOverUIObject() {
  std::vector<RaycastResult> results;
  EventSystem* es = GameEventSystem();
  if (es && es->isActiveAndEnabled()) {
    PointerEventData data(es);
    Vector3 p = Input::mousePosition();
    data.position = {p.x, p.y};
    es->RaycastAll(data, results);
  }
  return !results.empty();
}

}  // namespace Scripts::Utils

ENGINE_REGISTER_COMPONENT(Scripts::Utils::UIDetection, "_Scripts.Utils.UIDetection")
