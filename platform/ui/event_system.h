#pragma once
// Pointer events for the user interface (and, through a registered raycaster, for world objects):
// the event data, the handler interfaces components implement, the raycaster registration point
// and the event system component that turns input into events each frame.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace Engine {

class EventSystem;
class BaseRaycaster;

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// One hit of a ray cast. UI hits carry their canvas order and drawing depth; world hits their distance.
struct RaycastResult {
  Ref<GameObject> gameObject;
  BaseRaycaster* module = nullptr;
  float distance = 0;
  int sortingOrder = 0;  // canvas sorting order of the hit graphic
  int depth = 0;         // drawing order inside its canvas (higher is on top)
  Vector3 worldPosition{0};
  Vector3 worldNormal{0};
  Vector2 screenPosition{0};
  int index = 0;  // place in the sorted result list
  bool isValid() const { return module != nullptr && gameObject.get() != nullptr; }
  void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* es = nullptr) : eventSystem_(es) {}
  virtual ~BaseEventData() = default;
  EventSystem* eventSystem() const { return eventSystem_; }
  // A handler marks the event as consumed.
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  bool used() const { return used_; }
  GameObject* selectedObject() const;

 private:
  EventSystem* eventSystem_;
  bool used_ = false;
};

class PointerEventData : public BaseEventData {
 public:
  explicit PointerEventData(EventSystem* es = nullptr) : BaseEventData(es) {}

  int pointerId = -1;  // finger id; -1 the mouse's left button
  Vector2 position{0};       // screen pixels, origin bottom left
  Vector2 delta{0};          // movement since the last frame
  Vector2 pressPosition{0};  // where the press began
  Vector2 scrollDelta{0};
  InputButton button = InputButton::Left;
  int clickCount = 0;
  float clickTime = 0;  // unscaled time of the last click
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;     // object the pointer is over (its enter handler)
  Ref<GameObject> pointerPress;     // object that took the press (down handler or click handler)
  Ref<GameObject> rawPointerPress;  // object hit at press time, handler or not
  Ref<GameObject> pointerDrag;      // object receiving drag events
  Ref<GameObject> pointerClick;     // object that will receive the click
  Ref<GameObject> lastPress;
  std::vector<Ref<GameObject>> hovered;

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
  bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }
  GameObject* enterEventCamera() const { return nullptr; }
};

// ---- handler interfaces: a component inherits the ones it wants ----------------------------
struct IEventSystemHandler {
  virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler { virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct IPointerExitHandler : virtual IEventSystemHandler { virtual void OnPointerExit(PointerEventData& e) = 0; };
struct IPointerDownHandler : virtual IEventSystemHandler { virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler : virtual IEventSystemHandler { virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler : virtual IEventSystemHandler { virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler { virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler : virtual IEventSystemHandler { virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler : virtual IEventSystemHandler { virtual void OnEndDrag(PointerEventData& e) = 0; };
struct IDropHandler : virtual IEventSystemHandler { virtual void OnDrop(PointerEventData& e) = 0; };
struct IScrollHandler : virtual IEventSystemHandler { virtual void OnScroll(PointerEventData& e) = 0; };
struct ISelectHandler : virtual IEventSystemHandler { virtual void OnSelect(BaseEventData& e) = 0; };
struct IDeselectHandler : virtual IEventSystemHandler { virtual void OnDeselect(BaseEventData& e) = 0; };
struct ISubmitHandler : virtual IEventSystemHandler { virtual void OnSubmit(BaseEventData& e) = 0; };
struct ICancelHandler : virtual IEventSystemHandler { virtual void OnCancel(BaseEventData& e) = 0; };

// Sends an event to the handlers of one object or of the first object up the hierarchy that has one.
namespace ExecuteEvents {
// Calls `fn` on every active and enabled component of `target` implementing H; true when any did.
template <class H, class D>
bool Execute(GameObject* target, D& data, void (H::*fn)(D&));
// Like Execute on the first object from `root` upwards with a handler H; returns that object.
template <class H, class D>
GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*fn)(D&));
// The first object from `root` upwards with an active handler H, or null.
template <class H>
GameObject* GetEventHandler(GameObject* root);
template <class H>
bool CanHandleEvent(GameObject* g);
}  // namespace ExecuteEvents

// Finds what is under a screen point. The UI's own raycaster covers every canvas; a physics module
// registers one that reports world colliders, so they receive the same pointer events.
class BaseRaycaster {
 public:
  virtual ~BaseRaycaster() = default;
  // Appends hits in this raycaster's own order (top-most first).
  virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) = 0;
  // Raycasters of higher priority come first in RaycastAll (screen overlays above the world).
  virtual int priority() const { return 0; }
  virtual bool isActive() const { return true; }
  // True for raycasters over screen-space user interface.
  virtual bool isUI() const { return false; }
};

// Registration point for raycasters; a context service so tests start clean.
class RaycasterRegistry : public Service {
 public:
  explicit RaycasterRegistry(Context&) {}
  static RaycasterRegistry& Get() { return Context::Current().Get<RaycasterRegistry>(); }
  void Add(BaseRaycaster* r);
  void Remove(BaseRaycaster* r);
  const std::vector<BaseRaycaster*>& all() const { return raycasters_; }

 private:
  std::vector<BaseRaycaster*> raycasters_;
};

// Turns input into pointer events for the object under each finger (or the mouse). While it is
// disabled no user-interface event is processed and nothing counts as under the pointer.
class EventSystem : public Component {
 public:
  // The most recently enabled event system (null when none is enabled).
  static EventSystem* current();
  static void SetCurrent(EventSystem* es);

  // Every raycaster's hits for the data's position, sorted top-most first.
  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
  // Whether the pointer (finger id, or -1 for the mouse / first finger) is over an event target.
  bool IsPointerOverGameObject(int pointerId = -1);

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  GameObject* firstSelectedGameObject() const { return firstSelected.get(); }
  void SetSelectedGameObject(GameObject* g);
  void SetSelectedGameObject(GameObject* g, BaseEventData& data);
  bool alreadySelecting() const { return selecting_; }

  int pixelDragThreshold() const { return dragThreshold; }
  void SetPixelDragThreshold(int v) { dragThreshold = v; }
  bool isFocused() const { return true; }

  // One pass over the input of this frame; the UI system calls it every frame.
  void Process();
  // The state of a pointer, if it has been seen (tests and the script runner look at it).
  const PointerEventData* GetPointerData(int pointerId) const;

  // Editor-set fields.
  Ref<GameObject> firstSelected;
  bool sendNavigationEvents = true;
  int dragThreshold = 10;  // pixels a press must move before it becomes a drag

  template <class D>
  static void Describe(D& d) {
    d.Field("firstSelected", &EventSystem::firstSelected);
    d.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
    d.Field("dragThreshold", &EventSystem::dragThreshold);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ProcessPointers();
  void ProcessPress(PointerEventData& data, bool pressed, bool released);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
  void ReleasePointer(PointerEventData& data);
  PointerEventData& PointerData(int id, bool& created);
  // Releases every pointer (after a pass when the system was switched off during it).
  void ResetPointers();

  Ref<GameObject> selected_;
  bool selecting_ = false;
  bool processing_ = false;
  std::map<int, PointerEventData> pointers_;
};

// ---- template definitions -------------------------------------------------------------------
namespace ExecuteEvents {
namespace detail {
template <class H>
std::vector<H*> Handlers(GameObject* g) {
  std::vector<H*> out;
  if (!g || !g->activeInHierarchy()) return out;
  for (auto& c : g->components()) {
    if (c->IsDestroyRequested() || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
  }
  return out;
}
}  // namespace detail

template <class H, class D>
bool Execute(GameObject* target, D& data, void (H::*fn)(D&)) {
  if (!target) return false;
  Ref<GameObject> keep(target);
  auto handlers = detail::Handlers<H>(target);
  std::vector<Ref<Component>> refs;
  for (H* h : handlers) refs.emplace_back(dynamic_cast<Component*>(h));
  for (size_t i = 0; i < handlers.size(); ++i) {
    // A handler may destroy or disable the others.
    Component* c = refs[i].get();
    if (!c || c->IsDestroyRequested() || !c->isActiveAndEnabled()) continue;
    (handlers[i]->*fn)(data);
  }
  return !handlers.empty();
}

template <class H>
bool CanHandleEvent(GameObject* g) {
  return !detail::Handlers<H>(g).empty();
}

template <class H>
GameObject* GetEventHandler(GameObject* root) {
  for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
    if (CanHandleEvent<H>(t->gameObject())) return t->gameObject();
  return nullptr;
}

template <class H, class D>
GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*fn)(D&)) {
  GameObject* g = GetEventHandler<H>(root);
  if (g) Execute<H, D>(g, data, fn);
  return g;
}
}  // namespace ExecuteEvents

}  // namespace Engine
