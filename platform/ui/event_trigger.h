/*
 * Lets listeners be bound to an object's UI events from data or from code. An incoming event
 * reaches its handler override, which passes it to Fire with the matching EventTriggerType. Fire
 * walks triggers and invokes the entries of that type. AddListener extends the same list at run
 * time, so described and added listeners share one path.
 */
#pragma once
// A component that forwards chosen pointer events of its object to bound calls; switching the
// component off stops the forwarding.
//   {"type": "Engine.EventTrigger", "triggers": [
//     {"eventID": "PointerClick", "callback": [{"target": "Pin", "component": "_Scripts.Pin", "method": "OnClick"}]}]}
#include <vector>

#include "platform/ui/enum_field.h"
#include "platform/ui/event_system.h"

namespace Engine {

enum class EventTriggerType {
  PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
  Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11, InitializePotentialDrag = 12,
  BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16
};

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
 public:
  using TriggerEvent = Event<BaseEventData&>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
    template <class D>
    static void Describe(D& d) {
      d.Field("eventID", &Entry::eventID);
      d.Field("callback", &Entry::callback);
    }
  };
  // Several entries may carry the same eventID. Fire runs them in list order, while AddListener
  // joins the first match and appends an entry when there is none.
  std::vector<Entry> triggers;

  // Adds a run-time listener for one kind of event.
  int AddListener(EventTriggerType type, std::function<void(BaseEventData&)> fn);

  // The event goes on by reference under its base type, so a listener that needs pointer data has
  // to cast it back.
  void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Fire(EventTriggerType::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Fire(EventTriggerType::Drop, e); }
  void OnScroll(PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }
  void OnSelect(BaseEventData& e) override { Fire(EventTriggerType::Select, e); }
  void OnDeselect(BaseEventData& e) override { Fire(EventTriggerType::Deselect, e); }
  void OnSubmit(BaseEventData& e) override { Fire(EventTriggerType::Submit, e); }
  void OnCancel(BaseEventData& e) override { Fire(EventTriggerType::Cancel, e); }

  template <class D>
  static void Describe(D& d) { d.Field("triggers", &EventTrigger::triggers); }

 private:
  // Looks at the enabled state and the list size again before each entry, so a listener that
  // switches the component off stops the entries after it. The callback is copied first because a
  // listener that grows the vector may move the entry being invoked.
  void Fire(EventTriggerType type, BaseEventData& e);
};

}  // namespace Engine

// Only names are passed, in the order of the enum's values: "Drag" stands sixth and Drag is 5.
// Keep both lists in step when adding a value.
ENGINE_ENUM_FIELD_NAMES(Engine::EventTriggerType, "PointerEnter", "PointerExit", "PointerDown", "PointerUp",
                        "PointerClick", "Drag", "Drop", "Scroll", "UpdateSelected", "Select", "Deselect", "Move",
                        "InitializePotentialDrag", "BeginDrag", "EndDrag", "Submit", "Cancel")
