#include "platform/ui/event_trigger.h"

namespace Engine {

int EventTrigger::AddListener(EventTriggerType type, std::function<void(BaseEventData&)> fn) {
  for (Entry& e : triggers)
    if (e.eventID == type) return e.callback.AddListener(std::move(fn));
  triggers.push_back(Entry{type, {}});
  return triggers.back().callback.AddListener(std::move(fn));
}

void EventTrigger::Fire(EventTriggerType type, BaseEventData& e) {
  // Only while switched on; a callback may change the list, so work on the matching indices.
  for (size_t i = 0; i < triggers.size(); ++i) {
    if (!isActiveAndEnabled()) return;
    if (triggers[i].eventID != type) continue;
    TriggerEvent callback = triggers[i].callback;
    callback.Invoke(e);
  }
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::EventTrigger, "Engine.EventTrigger")
