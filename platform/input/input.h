#pragma once
// Touches and the mouse, as of the current frame. The desktop backend and test scripts feed
// raw pointer events; the input service turns them into per-frame states at the frame start.
// Positions are screen pixels with the origin at the bottom left.
#include <vector>

#include "platform/engine/context.h"
#include "platform/engine/math.h"

namespace Engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position{0};
  Vector2 deltaPosition{0};
  Vector2 rawPosition{0};
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

class InputSystem : public Service {
 public:
  explicit InputSystem(Context& ctx);
  ~InputSystem() override;

  // ---- feeding (backend, scripts, tests): applied at the start of the next frame ----------
  void FeedPointerDown(int finger, Vector2 screenPos);
  void FeedPointerMove(int finger, Vector2 screenPos);
  void FeedPointerUp(int finger, Vector2 screenPos);
  void FeedScroll(float delta);
  // Whether the mouse's left button is one finger (desktop); touches also drive the mouse state.
  bool simulateMouseWithTouches = true;

  // ---- reading (game code) ----------------------------------------------------------------
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Touch GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vector3 mousePosition() const { return {mouse_.x, mouse_.y, 0}; }
  Vector2 mouseScrollDelta() const { return {0, scroll_}; }
  bool touchSupported() const { return true; }
  bool multiTouchEnabled = true;

  static InputSystem& Get() { return Context::Current().Get<InputSystem>(); }

 private:
  struct RawEvent {
    int kind;  // 0 down, 1 move, 2 up, 3 scroll
    int finger;
    Vector2 pos;
    float scroll;
  };
  void BeginFrame();

  Context& ctx_;
  int hook_ = 0;
  std::vector<RawEvent> pending_;
  std::vector<Touch> touches_;
  Vector2 mouse_{0};
  bool down_ = false, held_ = false, up_ = false;
  float scroll_ = 0;
};

// Shorthands in the style game code expects.
namespace Input {
inline int touchCount() { return InputSystem::Get().touchCount(); }
inline Touch GetTouch(int i) { return InputSystem::Get().GetTouch(i); }
inline bool GetMouseButtonDown(int b) { return InputSystem::Get().GetMouseButtonDown(b); }
inline bool GetMouseButton(int b) { return InputSystem::Get().GetMouseButton(b); }
inline bool GetMouseButtonUp(int b) { return InputSystem::Get().GetMouseButtonUp(b); }
inline Vector3 mousePosition() { return InputSystem::Get().mousePosition(); }
inline Vector2 mouseScrollDelta() { return InputSystem::Get().mouseScrollDelta(); }
}  // namespace Input

}  // namespace Engine
