#pragma once
// Calls by name after a delay of game time, owned by a component (they stop with it): the ad
// wrappers' retries and refreshes. A name may be pending more than once, as the engine's own timed
// calls allow; cancelling a name drops every pending call of it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace Zelvane::Bridge {

class TimedCalls {
 public:
  explicit TimedCalls(Engine::Component* owner) : owner_(owner) {}

  void Invoke(const std::string& name, float seconds, std::function<void()> fn);
  void Cancel(const std::string& name);
  void CancelAll();
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

 private:
  struct Pending {
    std::string name;
    Engine::RoutineHandle routine;
    std::shared_ptr<bool> fired;  // set just before the call runs
  };
  static Engine::Routine After(float seconds, std::function<void()> fn);
  void Prune() const;

  Engine::Component* owner_;
  mutable std::vector<Pending> pending_;
};

}  // namespace Zelvane::Bridge
