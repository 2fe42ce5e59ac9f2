/*
 * Queues raw pointer events and turns them once per frame into touches and a mouse state. The Feed
 * methods only append to pending_; BeginFrame, hooked to the start of the frame, drains that
 * queue, and the getters then report its result until the next BeginFrame. Finger 0 also drives
 * mouse button 0 and the mouse position.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace Engine {

InputSystem::InputSystem(Context& ctx) : ctx_(ctx) {
  hook_ = ctx_.AddFrameHook(FramePhase::FrameStart, 0, [this] { BeginFrame(); });
}

// The hook's lambda holds `this`, so it has to go before the object does; the context must still
// be alive here.
InputSystem::~InputSystem() { ctx_.RemoveFrameHook(hook_); }

void InputSystem::FeedPointerDown(int finger, Vector2 p) { pending_.push_back({0, finger, p, 0}); }
void InputSystem::FeedPointerMove(int finger, Vector2 p) { pending_.push_back({1, finger, p, 0}); }
void InputSystem::FeedPointerUp(int finger, Vector2 p) { pending_.push_back({2, finger, p, 0}); }
void InputSystem::FeedScroll(float d) { pending_.push_back({3, 0, {0, 0}, d}); }

Touch InputSystem::GetTouch(int index) const {
  // A bad index yields a default Touch, whose phase is Began, so check touchCount() first.
  if (index < 0 || index >= static_cast<int>(touches_.size())) return {};
  return touches_[static_cast<size_t>(index)];
}

bool InputSystem::GetMouseButtonDown(int b) const { return b == 0 && down_; }
bool InputSystem::GetMouseButton(int b) const { return b == 0 && held_; }
bool InputSystem::GetMouseButtonUp(int b) const { return b == 0 && up_; }

void InputSystem::BeginFrame() {
  // Ended touches are gone; the others stand still unless an event moves them.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  // held_ is left alone because it spans frames, from down to up.
  down_ = up_ = false;
  scroll_ = 0;
  // One transition per finger per frame: a down and an up fed together still show the down
  // this frame and the up on the next.
  std::vector<RawEvent> later;
  std::vector<int> changed;
  for (auto& e : pending_) {
    if (e.kind == 3) {
      scroll_ += e.scroll;
      continue;
    }
    // Down, up, down for one finger in one batch takes three frames: Began, Ended, then Began
    // again.
    if (std::find(changed.begin(), changed.end(), e.finger) != changed.end() && e.kind != 1) {
      later.push_back(e);
      continue;
    }
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
    if (e.kind == 0) {
      if (it != touches_.end()) continue;
      Touch t;
      t.fingerId = e.finger;
      t.position = t.rawPosition = e.pos;
      t.phase = TouchPhase::Began;
      touches_.push_back(t);
      changed.push_back(e.finger);
      if (e.finger == 0) {
        down_ = true;
        held_ = true;
        mouse_ = e.pos;
      }
    } else if (e.kind == 1) {
      if (it == touches_.end()) {
        if (e.finger == 0) mouse_ = e.pos;
        continue;
      }
      // Added before position changes, so moves within a frame sum up: x going 10, 13, 18 gives a
      // delta of 8.
      it->deltaPosition += e.pos - it->position;
      it->position = e.pos;
      if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      if (e.finger == 0) mouse_ = e.pos;
    } else if (e.kind == 2) {
      if (it == touches_.end()) continue;
      it->deltaPosition += e.pos - it->position;
      it->position = e.pos;
      it->phase = TouchPhase::Ended;
      changed.push_back(e.finger);
      if (e.finger == 0) {
        up_ = true;
        held_ = false;
        mouse_ = e.pos;
      }
    }
  }
  // Postponed events keep their order and precede whatever is fed next.
  pending_ = std::move(later);
}

}  // namespace Engine
