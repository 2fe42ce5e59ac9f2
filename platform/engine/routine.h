#pragma once
// Resumable routines as C++20 coroutines.
//
//   Routine Blink() {
//     co_await Seconds{1};          // game time
//     co_await RealSeconds{0.5};    // unscaled time
//     co_await NextFrame{};
//     co_await Until{[this] { return ready; }};
//     co_await OtherRoutine();      // runs inside this one
//   }
//   StartCoroutine(Blink());
//
// A routine belongs to the component that started it and stops when that component's object is
// deactivated or destroyed. Write routines as member functions or capture-less lambdas that take
// their state as parameters: a lambda's captures do not live in the coroutine frame.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Engine {

class Component;
class Context;
struct Life;

struct NextFrame {};
struct EndOfFrame {};
struct Seconds { double seconds; };      // game (scaled) time
struct RealSeconds { double seconds; };  // unscaled time
// GCC 12 destroys a closure that is created inside a co_await expression wrongly when it holds
// something with a destructor (a shared_ptr, a handle, a string): name such a predicate before
// awaiting it. Closures of `this`, references and plain values may be written in place.
template <class F>
inline constexpr bool kSafeInPlacePredicate =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>;

// Resume once true (checked once per frame).
struct Until {
  template <class F>
  explicit Until(F&& f) : predicate(std::forward<F>(f)) {
    static_assert(kSafeInPlacePredicate<F>, "name a predicate that holds a shared_ptr, handle or text before awaiting it");
  }
  std::function<bool()> predicate;
};
// Resume once false.
struct While {
  template <class F>
  explicit While(F&& f) : predicate(std::forward<F>(f)) {
    static_assert(kSafeInPlacePredicate<F>, "name a predicate that holds a shared_ptr, handle or text before awaiting it");
  }
  std::function<bool()> predicate;
};

// Something that finishes later (scene loads and the like).
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
  virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

struct RoutineState;
using RoutineHandle = std::shared_ptr<RoutineState>;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Destroy(); handle_ = std::exchange(o.handle_, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  Handle Release() { return std::exchange(handle_, {}); }
  Handle handle() const { return handle_; }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

enum class WaitKind { None, NextFrame, EndOfFrame, GameTime, RealTime, Until, While };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  int64_t frame = 0;     // frame in which the wait began
  double target = 0;     // clock value to reach for timed waits
  std::function<bool()> predicate;
};

struct RoutineState {
  ~RoutineState();
  bool IsRunning() const { return !finished && !stopped; }

  Context* context = nullptr;
  Component* owner = nullptr;
  std::shared_ptr<Life> ownerLife;
  Routine::Handle root;
  std::coroutine_handle<Routine::promise_type> current;
  RoutineWait wait;
  bool finished = false;
  bool stopped = false;
  bool running = false;
  bool stopWhenSuspended = false;
  uint64_t order = 0;

  void DestroyFrames();
};

namespace detail {
int64_t CurrentFrame(Context* ctx);
double CurrentTime(Context* ctx, bool real);
void ReportRoutineException(std::exception_ptr e);
}  // namespace detail

struct WaitAwaiter {
  RoutineState* state;
  RoutineWait wait;
  bool await_ready() {
    if (wait.kind == WaitKind::Until) return wait.predicate && wait.predicate();
    if (wait.kind == WaitKind::While) return !wait.predicate || !wait.predicate();
    return false;
  }
  void await_suspend(std::coroutine_handle<>) {
    wait.frame = detail::CurrentFrame(state->context);
    if (wait.kind == WaitKind::GameTime) wait.target += detail::CurrentTime(state->context, false);
    if (wait.kind == WaitKind::RealTime) wait.target += detail::CurrentTime(state->context, true);
    state->wait = std::move(wait);
  }
  void await_resume() const noexcept {}
};

struct Routine::promise_type {
  RoutineState* state = nullptr;
  std::coroutine_handle<promise_type> parent;
  bool faulted = false;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      promise_type& p = h.promise();
      if (p.parent && !p.faulted) {
        p.state->current = p.parent;
        return p.parent;
      }
      if (p.state) p.state->finished = true;
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() {
    faulted = true;
    detail::ReportRoutineException(std::current_exception());
  }

  WaitAwaiter await_transform(NextFrame) { return {state, {WaitKind::NextFrame, 0, 0, {}}}; }
  WaitAwaiter await_transform(EndOfFrame) { return {state, {WaitKind::EndOfFrame, 0, 0, {}}}; }
  WaitAwaiter await_transform(Seconds s) { return {state, {WaitKind::GameTime, 0, s.seconds, {}}}; }
  WaitAwaiter await_transform(RealSeconds s) { return {state, {WaitKind::RealTime, 0, s.seconds, {}}}; }
  WaitAwaiter await_transform(const Until& u) { return {state, {WaitKind::Until, 0, 0, u.predicate}}; }
  WaitAwaiter await_transform(const While& w) { return {state, {WaitKind::While, 0, 0, w.predicate}}; }
  WaitAwaiter await_transform(const RoutineHandle& other) {
    RoutineHandle o = other;
    return {state, {WaitKind::Until, 0, 0, [o] { return !o || !o->IsRunning(); }}};
  }
  WaitAwaiter await_transform(const std::shared_ptr<AsyncOperation>& op) {
    std::shared_ptr<AsyncOperation> o = op;
    return {state, {WaitKind::Until, 0, 0, [o] { return !o || o->isDone(); }}};
  }

  struct ChildAwaiter {
    Routine child;
    RoutineState* state;
    bool await_ready() const noexcept { return !child.valid(); }
    std::coroutine_handle<> await_suspend(Handle parent) {
      // Ownership stays with `child` (destroyed with this awaiter); the state only points at it.
      Routine::Handle h = child.handle();
      h.promise().state = state;
      h.promise().parent = parent;
      state->current = h;
      return h;
    }
    void await_resume() const noexcept {}
  };
  ChildAwaiter await_transform(Routine&& child) { return {std::move(child), state}; }
};

inline RoutineState::~RoutineState() { DestroyFrames(); }

inline void RoutineState::DestroyFrames() {
  if (root) {
    Routine::Handle r = root;
    root = {};
    current = {};
    r.destroy();
  }
}

}  // namespace Engine
