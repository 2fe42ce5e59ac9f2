/*
 * Runs each delayed call as a coroutine on the owner and lists its handle beside a shared flag
 * that the call raises as it starts; cancelling works through that list, and lookups prune it
 * before answering.
 */
#include "services/ads_timed_calls.h"

namespace Zelvane::Bridge {

// Both parameters are copies held in the coroutine frame, since the caller's own variables may be
// gone when the wait ends.
Engine::Routine TimedCalls::After(float seconds, std::function<void()> fn) {
  co_await Engine::Seconds{seconds};
  fn();
}

void TimedCalls::Prune() const {
  std::erase_if(pending_, [](const Pending& p) { return *p.fired || !p.routine || !p.routine->IsRunning(); });
}

void TimedCalls::Invoke(const std::string& name, float seconds, std::function<void()> fn) {
  Prune();
  // The call no longer counts as pending once it runs, so it may schedule itself again.
  auto fired = std::make_shared<bool>(false);
  auto run = [fired, fn = std::move(fn)] {
    *fired = true;
    fn();
  };
  Engine::RoutineHandle h = owner_->StartCoroutine(After(seconds, std::move(run)));
  if (h && h->IsRunning() && !*fired) pending_.push_back({name, std::move(h), fired});
}

void TimedCalls::Cancel(const std::string& name) {
  // Only stops here; erasing waits for Prune, which keeps the loop's iterators valid.
  for (auto& p : pending_)
    if (p.name == name && !*p.fired && p.routine && p.routine->IsRunning()) owner_->StopCoroutine(p.routine);
  Prune();
}

void TimedCalls::CancelAll() {
  for (auto& p : pending_)
    if (!*p.fired && p.routine && p.routine->IsRunning()) owner_->StopCoroutine(p.routine);
  pending_.clear();
}

bool TimedCalls::IsInvoking(const std::string& name) const {
  Prune();
  for (auto& p : pending_)
    if (p.name == name) return true;
  return false;
}

bool TimedCalls::IsInvoking() const {
  Prune();
  return !pending_.empty();
}

}  // namespace Zelvane::Bridge
