#pragma once
// Sends the pointer events an object receives (an interface element, or a world collider seen
// by a camera's PhysicsRaycaster) to the calls bound for each kind of event. Switching the
// component off stops every delivery.
#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"

namespace Engine {

// The engine's usual numbering.
enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  BeginDrag = 13,
  EndDrag = 14,
};

struct EventTriggerEntry {
  EventTriggerType eventID = EventTriggerType::PointerClick;
  Event<> callback;
  template <class D>
  static void Describe(D& d) {
    d.Field("eventID", &EventTriggerEntry::eventID);
    d.Field("callback", &EventTriggerEntry::callback);
  }
};

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  std::vector<EventTriggerEntry> triggers;

  template <class D>
  static void Describe(D& d) {
    d.Field("triggers", &EventTrigger::triggers);
  }

  // A run-time listener for one kind of event (added to its entry, made when missing).
  int AddListener(EventTriggerType type, std::function<void()> fn);

  void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }

 private:
  void Fire(EventTriggerType type, PointerEventData& e);
};

}  // namespace Engine
