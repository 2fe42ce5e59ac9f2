#pragma once
// Static helpers of the placement engine. Only the pointer test the wooden box uses is here so far;
// the placement engine brings the rest.
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/event_system.h"

namespace Nolu {

class GameUltils {
 public:
  // An interface ray cast at the pointer through the current event system finds an element.
  static bool IsPointerOverUIObject() {
    Engine::EventSystem* es = Engine::EventSystem::current();
    if (!es) return false;
    Engine::PointerEventData data(es);
    Engine::Vector3 p = Engine::Input::mousePosition();
    data.position = {p.x, p.y};
    std::vector<Engine::RaycastResult> results;
    es->RaycastAll(data, results);
    return !results.empty();
  }
};

}  // namespace Nolu
