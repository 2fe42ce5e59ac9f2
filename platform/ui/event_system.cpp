/*
 * Turns touches and wheel movement into handler calls on game objects. Process runs one guarded
 * pass: for each touch it casts rays, takes the front hit after sorting, then handles press or
 * release, and for a finger still down also hover and drag. What a finger pressed, hovers and
 * drags lives in pointers_ under its id from one pass to the next, until release. Handlers run
 * inside the pass and may disable the system, so the pass checks for that and Process does the
 * pointer cleanup afterwards. Enabled systems share one list per context, whose front entry is the
 * current one.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace Engine {

namespace {
// Enabled event systems of a context, in enabling order; the first is current.
struct EventSystemList : Service {
  explicit EventSystemList(Context&) {}
  std::vector<EventSystem*> systems;
};

// Null when no context is current. With create false the service is merely looked up, so code that
// reads or removes does not bring it into being and has to test the result.
EventSystemList* List(bool create) {
  Context* ctx = Context::CurrentOrNull();
  if (!ctx) return nullptr;
  return create ? &ctx->Get<EventSystemList>() : ctx->Find<EventSystemList>();
}

constexpr float kDoubleClickTime = 0.3f;
}  // namespace

GameObject* BaseEventData::selectedObject() const {
  return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

// Null and duplicates are ignored, so one raycaster cannot report the same hits twice in a pass.
// The registry keeps plain pointers and owns nothing; a raycaster must be removed before it is
// destroyed.
void RaycasterRegistry::Add(BaseRaycaster* r) {
  if (r && std::find(raycasters_.begin(), raycasters_.end(), r) == raycasters_.end()) raycasters_.push_back(r);
}

void RaycasterRegistry::Remove(BaseRaycaster* r) {
  raycasters_.erase(std::remove(raycasters_.begin(), raycasters_.end(), r), raycasters_.end());
}

// ---- EventSystem ------------------------------------------------------------------------------

EventSystem* EventSystem::current() {
  EventSystemList* l = List(false);
  return (l && !l->systems.empty()) ? l->systems.front() : nullptr;
}

// Moves an enabled system to the front and keeps the order of the rest: {A, B, C} with C becomes
// {C, A, B}. A system that is not in the list, because it is not enabled, is ignored.
void EventSystem::SetCurrent(EventSystem* es) {
  EventSystemList* l = List(true);
  if (!l) return;
  auto it = std::find(l->systems.begin(), l->systems.end(), es);
  if (it == l->systems.end()) return;
  l->systems.erase(it);
  l->systems.insert(l->systems.begin(), es);
}

void EventSystem::OnEnable() {
  // The UI system drives Process each frame.
  UISystem::Get();
  EventSystemList* l = List(true);
  // Added at the back, so enabling a second system does not displace the current one.
  if (std::find(l->systems.begin(), l->systems.end(), this) == l->systems.end()) l->systems.push_back(this);
}

void EventSystem::ResetPointers() {
  // Let pressed controls return to normal; a press in progress is forgotten.
  auto pointers = std::move(pointers_);
  // A moved-from map has unspecified contents, so it is emptied explicitly. The handlers called
  // below then find no pointer state left here.
  pointers_.clear();
  for (auto& [id, data] : pointers) ReleasePointer(data);
}

void EventSystem::OnDisable() {
  // A handler may switch the system off in the middle of a pass: the pass releases them at its end.
  if (!processing_) ResetPointers();
  // The selection is still set while OnDeselect runs, so a handler that asks for it gets the
  // object being left.
  if (selected_) {
    BaseEventData e(this);
    ExecuteEvents::Execute<IDeselectHandler, BaseEventData>(selected_.get(), e, &IDeselectHandler::OnDeselect);
    selected_.Reset();
  }
  if (EventSystemList* l = List(false)) l->systems.erase(std::remove(l->systems.begin(), l->systems.end(), this), l->systems.end());
}

// Repeats the removal done in OnDisable; erasing an entry that is already gone does nothing.
void EventSystem::OnDestroy() {
  if (EventSystemList* l = List(false)) l->systems.erase(std::remove(l->systems.begin(), l->systems.end(), this), l->systems.end());
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
  results.clear();
  Context* ctx = Context::CurrentOrNull();
  if (!ctx) return;
  // Walks a copy, so a raycaster that changes the registrations during its cast does not
  // invalidate the loop.
  auto raycasters = ctx->Get<RaycasterRegistry>().all();
  for (BaseRaycaster* r : raycasters)
    if (r->isActive()) r->Raycast(data, results);
  // Priority decides first, then sorting order, then depth, each highest first, and last the
  // shortest distance. With equal priority and order, depth 5 beats depth 2 whatever their
  // distances. The sort is stable, so complete ties keep the order in which the raycasters
  // reported them.
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    int pa = a.module ? a.module->priority() : 0, pb = b.module ? b.module->priority() : 0;
    if (pa != pb) return pa > pb;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
  });
  for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

// Casts its own rays with temporary event data, so the answer reflects the input at the time of
// the call and leaves the tracked pointers untouched.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
  if (!isActiveAndEnabled()) return false;
  InputSystem& in = InputSystem::Get();
  PointerEventData data(this);
  data.pointerId = pointerId;
  bool found = false;
  for (const Touch& t : in.touches()) {
    // A negative id accepts the first touch, yet a later touch with exactly that id still replaces
    // it.
    if (t.fingerId == pointerId || (pointerId < 0 && !found)) {
      data.position = t.position;
      found = true;
    }
  }
  // A finger that is not touching is over nothing, while a negative id falls back to the mouse
  // position, so plain hovering is detected too.
  if (!found) {
    if (pointerId >= 0) return false;
    data.position = Vec2(in.mousePosition());
  }
  std::vector<RaycastResult> hits;
  RaycastAll(data, hits);
  return !hits.empty();
}

void EventSystem::SetSelectedGameObject(GameObject* g) {
  BaseEventData e(this);
  SetSelectedGameObject(g, e);
}

// Passing null clears the selection, and selecting the current object again sends no events.
// OnDeselect runs while the old object is still selected; OnSelect runs once the new one is in
// place.
void EventSystem::SetSelectedGameObject(GameObject* g, BaseEventData& data) {
  if (selecting_) return;  // a select handler selecting again would recurse
  if (selected_.get() == g) return;
  selecting_ = true;
  if (selected_) ExecuteEvents::Execute<IDeselectHandler, BaseEventData>(selected_.get(), data, &IDeselectHandler::OnDeselect);
  selected_.Reset(g);
  if (g) ExecuteEvents::Execute<ISelectHandler, BaseEventData>(g, data, &ISelectHandler::OnSelect);
  selecting_ = false;
}

// The result points into the map and is valid until that entry is erased, which happens on
// release. Null means the id is not tracked.
const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

// Returns a reference that adding other ids does not invalidate, because map nodes stay in place.
// ProcessPointers holds it across handler calls, which is why entries must not be reset during a
// pass.
PointerEventData& EventSystem::PointerData(int id, bool& created) {
  auto it = pointers_.find(id);
  created = it == pointers_.end();
  if (created) {
    it = pointers_.emplace(id, PointerEventData(this)).first;
    it->second.pointerId = id;
  }
  return it->second;
}

void EventSystem::Process() {
  // The second test stops a handler that calls Process from starting a nested pass.
  if (!isActiveAndEnabled() || processing_) return;
  processing_ = true;
  ProcessPointers();
  processing_ = false;
  // OnDisable leaves the pointers alone during a pass, so they are released here, once no
  // reference into the map is in use.
  if (!isActiveAndEnabled()) ResetPointers();
}

void EventSystem::ProcessPointers() {
  InputSystem& in = InputSystem::Get();
  std::vector<RaycastResult> hits;
  std::vector<int> seen;
  for (const Touch& t : in.touches()) {
    bool created = false;
    PointerEventData& data = PointerData(t.fingerId, created);
    seen.push_back(t.fingerId);
    // Clears just the used flag; press, drag and hover state carry over from the previous frame.
    data.Reset();
    bool pressed = t.phase == TouchPhase::Began;
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // Must be computed before the position is overwritten. A pointer last at (100, 50) and now at
    // (104, 47) gets (4, -3); a new or freshly pressed one gets zero, since it has no meaningful
    // earlier position.
    data.delta = (created || pressed) ? Vector2(0) : t.position - data.position;
    data.position = t.position;
    data.button = InputButton::Left;
    RaycastAll(data, hits);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    ProcessPress(data, pressed, released);
    if (!isActiveAndEnabled()) return;  // a handler switched the event system off
    if (!released) {
      ProcessMove(data);
      ProcessDrag(data);
    } else {
      // A lifted finger hovers over nothing, so the exits are sent before the entry that data
      // refers to is erased.
      HandlePointerExitAndEnter(data, nullptr);
      pointers_.erase(t.fingerId);
    }
    if (!isActiveAndEnabled()) return;
  }
  // Fingers that vanished without an end (a new context of input) are released quietly.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (it->first >= 0 && std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
      // Copied out and erased first, so the handlers run on a detached copy and the iterator
      // already points to the next entry.
      PointerEventData data = it->second;
      it = pointers_.erase(it);
      ReleasePointer(data);
    } else {
      ++it;
    }
  }
  // The wheel scrolls whatever is under the mouse.
  Vector2 scroll = in.mouseScrollDelta();
  if (scroll.x != 0 || scroll.y != 0) {
    // Scrolling uses temporary data and leaves tracked pointers alone. Just the front hit counts;
    // from there the event climbs to the nearest object with a scroll handler.
    PointerEventData data(this);
    data.position = Vec2(in.mousePosition());
    data.scrollDelta = scroll;
    RaycastAll(data, hits);
    if (!hits.empty()) {
      data.pointerCurrentRaycast = hits.front();
      ExecuteEvents::ExecuteHierarchy<IScrollHandler, PointerEventData>(hits.front().gameObject.get(), data,
                                                                         &IScrollHandler::OnScroll);
    }
  }
}

// At most one flag is set, since both come from the single phase of a touch; in frames between
// press and release this does nothing. The object under the pointer may be null, which the
// ExecuteEvents helpers accept.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released) {
  GameObject* over = data.pointerCurrentRaycast.gameObject.get();
  float now = static_cast<float>(Context::Current().clock().unscaledTime);
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = Vector2(0);
    data.dragging = false;
    // Set before OnInitializePotentialDrag is sent, so that handler can clear it and have the drag
    // begin with the first movement.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // A press elsewhere clears the selection.
    if (selected_ && ExecuteEvents::GetEventHandler<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr, data);
    // Hover is updated before the press is sent, so a control gets its enter event ahead of its
    // down event.
    if (data.pointerEnter.get() != over) {
      HandlePointerExitAndEnter(data, over);
      data.pointerEnter.Reset(over);
    }
    GameObject* newPressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler, PointerEventData>(over, data, &IPointerDownHandler::OnPointerDown);
    GameObject* newClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // An object that handles clicks but not presses still becomes the pressed object.
    if (!newPressed) newPressed = newClick;
    if (newPressed && newPressed == data.lastPress.get()) {
      if (now - data.clickTime < kDoubleClickTime) ++data.clickCount;
      else data.clickCount = 1;
    } else {
      data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress.Reset(newPressed);
    data.rawPointerPress.Reset(over);
    data.pointerClick.Reset(newClick);
    // The drag handler is looked up separately and may be another object than the pressed one, as
    // with a button inside a draggable list. ProcessDrag settles which of them keeps the pointer.
    data.pointerDrag.Reset(ExecuteEvents::GetEventHandler<IDragHandler>(over));
    if (data.pointerDrag)
      ExecuteEvents::Execute<IInitializePotentialDragHandler, PointerEventData>(
          data.pointerDrag.get(), data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
  if (released) {
    // The up event goes to the object that took the press, even if the finger has since moved off
    // it.
    if (data.pointerPress)
      ExecuteEvents::Execute<IPointerUpHandler, PointerEventData>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
    // A click needs press and release to resolve to the same click handler. Pressing a button's
    // label and releasing on its icon both lead to the button and click it; releasing outside does
    // not.
    GameObject* upClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* click = data.pointerClick.get();
    if (click && click == upClick && data.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler, PointerEventData>(click, data, &IPointerClickHandler::OnPointerClick);
    } else if (data.pointerDrag && data.dragging) {
      // The drop goes to what lies under the finger, not to the dragged object. It is sent before
      // OnEndDrag, while pointerDrag is still set for the handler to read.
      ExecuteEvents::ExecuteHierarchy<IDropHandler, PointerEventData>(over, data, &IDropHandler::OnDrop);
    }
    data.eligibleForClick = false;
    data.lastPress = data.pointerPress;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    data.pointerClick.Reset();
    if (data.pointerDrag && data.dragging)
      ExecuteEvents::Execute<IEndDragHandler, PointerEventData>(data.pointerDrag.get(), data, &IEndDragHandler::OnEndDrag);
    data.dragging = false;
    data.pointerDrag.Reset();
  }
}

// Runs for a resting finger too, so objects that move beneath it still get enter and exit events.
void EventSystem::ProcessMove(PointerEventData& data) {
  GameObject* over = data.pointerCurrentRaycast.gameObject.get();
  HandlePointerExitAndEnter(data, over);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  if (!data.dragging) {
    Vector2 d = data.pressPosition - data.position;
    float threshold = static_cast<float>(dragThreshold);
    // Compares squared lengths of the total distance from the press point. With a threshold of 10,
    // an offset of (6, 8) gives 100 and starts the drag, while (6, 7) gives 85 and does not.
    if (!data.useDragThreshold || glm::dot(d, d) >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler, PointerEventData>(data.pointerDrag.get(), data, &IBeginDragHandler::OnBeginDrag);
      data.dragging = true;
    }
  }
  // The receiver is tested again because OnBeginDrag may have changed it. When another object
  // holds the press, that object gets its up event and loses the click; when both are the same
  // object, the click stays eligible. The first OnDrag follows in the same pass as OnBeginDrag.
  if (data.dragging && data.pointerDrag) {
    // Once something drags, the press no longer counts as a click.
    if (data.pointerPress.get() != data.pointerDrag.get()) {
      if (data.pointerPress)
        ExecuteEvents::Execute<IPointerUpHandler, PointerEventData>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
      data.eligibleForClick = false;
      data.pointerPress.Reset();
      data.rawPointerPress.Reset();
      data.pointerClick.Reset();
    }
    ExecuteEvents::Execute<IDragHandler, PointerEventData>(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
  }
}

// Keeps hovered equal to the pointed-at object plus its ancestors, and sends events just for the
// difference. Moving from Panel/Row1/Icon to Panel/Row2 exits Icon and Row1, enters Row2 and
// leaves Panel hovered. A null target exits everything.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
  GameObject* old = data.pointerEnter.get();
  if (!newEnter || !old) {
    // Leave everything that was hovered.
    auto hovered = data.hovered;
    for (auto& h : hovered)
      if (h) ExecuteEvents::Execute<IPointerExitHandler, PointerEventData>(h.get(), data, &IPointerExitHandler::OnPointerExit);
    data.hovered.clear();
    data.pointerEnter.Reset();
    if (!newEnter) return;
  }
  if (data.pointerEnter.get() == newEnter && !data.hovered.empty()) return;
  // Common ancestor of the old and the new object: objects above it stay hovered.
  GameObject* common = nullptr;
  if (GameObject* o = data.pointerEnter.get()) {
    // Climbs from the old object to the first one that is the new object or an ancestor of it. If
    // none is shared, common stays null and both chains run up to their roots.
    for (Transform* t = o->transform(); t && !common; t = t->parent())
      if (newEnter->transform() == t || newEnter->transform()->IsChildOf(t)) common = t->gameObject();
    for (Transform* t = o->transform(); t && t->gameObject() != common; t = t->parent()) {
      ExecuteEvents::Execute<IPointerExitHandler, PointerEventData>(t->gameObject(), data, &IPointerExitHandler::OnPointerExit);
      auto& hv = data.hovered;
      // Also drops references whose object no longer exists.
      hv.erase(std::remove_if(hv.begin(), hv.end(), [&](const Ref<GameObject>& r) { return r.get() == t->gameObject() || !r; }),
               hv.end());
    }
  }
  data.pointerEnter.Reset(newEnter);
  // Collected before any enter handler runs, so a handler that changes parents does not alter the
  // walk. It is empty when the pointer moves from a child to its own ancestor.
  std::vector<GameObject*> chain;
  for (Transform* t = newEnter->transform(); t && t->gameObject() != common; t = t->parent()) chain.push_back(t->gameObject());
  for (GameObject* g : chain) {
    ExecuteEvents::Execute<IPointerEnterHandler, PointerEventData>(g, data, &IPointerEnterHandler::OnPointerEnter);
    // Recorded whether or not the object has an enter handler, so one that handles only exit is
    // still notified later.
    data.hovered.emplace_back(g);
  }
}

// Ends an interrupted pointer: up, end of drag and exits are sent, but no click and no drop. Both
// callers pass data already taken out of pointers_, so handlers cannot reach it through
// GetPointerData.
void EventSystem::ReleasePointer(PointerEventData& data) {
  if (data.pointerPress)
    ExecuteEvents::Execute<IPointerUpHandler, PointerEventData>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
  if (data.pointerDrag && data.dragging)
    ExecuteEvents::Execute<IEndDragHandler, PointerEventData>(data.pointerDrag.get(), data, &IEndDragHandler::OnEndDrag);
  for (auto& h : data.hovered)
    if (h) ExecuteEvents::Execute<IPointerExitHandler, PointerEventData>(h.get(), data, &IPointerExitHandler::OnPointerExit);
  data.hovered.clear();
  data.pointerEnter.Reset();
  data.pointerPress.Reset();
  data.pointerDrag.Reset();
  data.dragging = false;
  data.eligibleForClick = false;
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::EventSystem, "Engine.EventSystem")
