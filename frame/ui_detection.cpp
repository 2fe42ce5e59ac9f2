#include "frame/ui_detection.h"

#include <vector>

#include "frame/manager.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"

namespace Scripts::Utils {

using namespace Engine;

namespace {
// The event system the player-data manager holds and switches on and off; without a manager (a
// scene of its own, tools) the current one.
EventSystem* GameEventSystem() {
  if (Manager* m = Manager::registered()) return dynamic_cast<EventSystem*>(m->EventSystem());
  return EventSystem::current();
}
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
