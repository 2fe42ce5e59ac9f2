#include "platform/physics/event_trigger.h"

namespace Engine {

int EventTrigger::AddListener(EventTriggerType type, std::function<void()> fn) {
  for (auto& t : triggers)
    if (t.eventID == type) return t.callback.AddListener(std::move(fn));
  triggers.push_back({type, {}});
  return triggers.back().callback.AddListener(std::move(fn));
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
  // A call may switch this trigger off or change the list: take the entries as they stand.
  auto entries = triggers;
  for (auto& t : entries) {
    if (!isActiveAndEnabled()) return;
    if (t.eventID != type) continue;
    t.callback.Invoke();
    e.Use();
  }
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::EventTrigger, "Engine.EventTrigger")
