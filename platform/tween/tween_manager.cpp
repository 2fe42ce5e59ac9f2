/*
 * Owns the running tweens and sequences of one engine world and moves them once per frame through
 * a frame hook. A new core enters roots_ through Adopt, is advanced by Update, and leaves in two
 * steps: MarkKilled only flags it, and Compact later takes it out of the list. Busy links the two
 * by counting nested calls, so that compaction waits until the outermost one ends; callbacks may
 * therefore create or kill tweens while a loop walks the list. Tweens taken into a sequence are
 * skipped here and dropped at the next compaction.
 */
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <exception>

#include "platform/engine/log.h"

namespace Engine {

TweenManager::TweenManager(Context& ctx) : ctx_(ctx) {
  roots_.reserve(static_cast<size_t>(tweenerCapacity_ + sequenceCapacity_));
  // The hook captures this, so the destructor has to remove it first.
  hook_ = ctx_.AddFrameHook(FramePhase::AfterRoutines, 100, [this] {
    const Clock& c = ctx_.clock();
    Update(c.deltaTime, c.unscaledDeltaTime);
  });
}

TweenManager::~TweenManager() {
  ctx_.RemoveFrameHook(hook_);
  ++busy_;  // no compaction while the tweens go
  // Emptying the member first means that code run by a dying callback's captures finds no
  // half-released tweens in it. The whole batch is flagged before the first release, and OnKill is
  // not fired.
  auto all = std::move(roots_);
  roots_.clear();
  for (auto& t : all) t->killed = true;
  all.clear();
}

void TweenManager::Update(double gameDelta, double unscaledDelta) {
  Busy busy(*this);
  // Tweens adopted by callbacks land at index n or later. Busy keeps the earlier indexes stable,
  // and the raw pointer below survives growth of the vector because only the shared_ptrs move.
  const size_t n = roots_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenCore* t = roots_[i].get();
    if (t->killed || t->parent) continue;
    // Checked ahead of playing, so that a paused tween whose target is gone is removed as well,
    // without OnKill.
    if (t->TargetDead()) {
      MarkKilled(t, false);
      continue;
    }
    if (!t->playing) continue;
    try {
      t->Advance(t->unscaled ? unscaledDelta : gameDelta);
    } catch (const std::exception& e) {
      // A getter or setter that throws ends its own tween, not the frame.
      Debug::LogError(std::string("Tween failed and was killed: ") + e.what());
      MarkKilled(t, false);
      continue;
    }
    // The flags are read again because a callback inside Advance may have killed the tween or put
    // it in a sequence. With autoKill off, a completed tween stays in the list.
    if (!t->killed && !t->parent && t->complete && t->autoKill) MarkKilled(t, true);
  }
}

// ---- creation -------------------------------------------------------------------------------------

void TweenManager::Counted(TweenKind kind) {
  if (kind == TweenKind::Tweener) ++liveTweeners_;
  else ++liveSequences_;
  if (liveTweeners_ <= tweenerCapacity_ && liveSequences_ <= sequenceCapacity_) return;
  const int oldT = tweenerCapacity_, oldS = sequenceCapacity_;
  // Grows to double or to the live count, whichever is larger: the 201st tweener at 200/50 gives
  // 400/50. With 30 tweeners alive and the capacity set to 10, the next one gives 31, as 20 would
  // not be enough.
  if (liveTweeners_ > tweenerCapacity_) tweenerCapacity_ = std::max(liveTweeners_, tweenerCapacity_ * 2);
  if (liveSequences_ > sequenceCapacity_) sequenceCapacity_ = std::max(liveSequences_, sequenceCapacity_ * 2);
  roots_.reserve(static_cast<size_t>(tweenerCapacity_ + sequenceCapacity_));
  Warn("Max Tweens reached: capacity has automatically been increased from " + std::to_string(oldT) + "/" +
       std::to_string(oldS) + " to " + std::to_string(tweenerCapacity_) + "/" + std::to_string(sequenceCapacity_) +
       ". Set it at startup with SetTweensCapacity(tweeners, sequences) to avoid this.");
}

TweenHandle TweenManager::Adopt(std::shared_ptr<TweenCore> core) {
  if (!core) return {};
  // The list holds an owning reference and the handle a weak one. autoKill is overwritten here, so
  // a different setting has to be made after adoption.
  core->manager = this;
  core->autoKill = defaultAutoKill;
  roots_.push_back(core);
  Counted(core->kind);
  return TweenHandle(std::weak_ptr<TweenCore>(core));
}

SequenceHandle TweenManager::NewSequence() {
  TweenHandle h = Adopt(std::make_shared<SequenceCore>(this));
  return SequenceHandle(h.core());
}

TweenHandle TweenManager::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  auto core = std::make_shared<EmptyTweener>(this);
  // The wait is stored as duration, not delay, which makes the call the end of a cycle: stepAction
  // runs again with each loop. A negative delay counts as zero.
  core->duration = std::max(0.0f, delay);
  core->unscaled = ignoreTimeScale;
  core->ease = Ease::Linear;
  core->stepAction = std::move(callback);
  return Adopt(core);
}

// ---- killing and completing -----------------------------------------------------------------------

void TweenManager::MarkKilled(TweenCore* core, bool fireOnKill) {
  if (core->killed) return;
  // Set before OnKill fires, so a Kill from inside that callback returns at the check above. The
  // core stays allocated until Compact releases it.
  core->killed = true;
  ++core->serial;
  dirty_ = true;
  if (core->kind == TweenKind::Tweener) --liveTweeners_;
  else {
    --liveSequences_;
    static_cast<SequenceCore*>(core)->KillNested();
  }
  if (fireOnKill) core->Fire(core->onKill);
}

void TweenManager::KillSilently(TweenCore* core) {
  Busy busy(*this);
  MarkKilled(core, false);
}

int TweenManager::Kill(TweenCore* core, bool complete) {
  if (!core || core->killed) return 0;
  if (core->parent) {
    Warn("Tween: a tween inside a sequence can't be killed on its own; kill the sequence");
    return 0;
  }
  Busy busy(*this);
  if (core->TargetDead()) {
    MarkKilled(core, false);
    return 1;
  }
  if (complete && !core->Infinite() && !core->complete) {
    // Cuts short any delay still running, since the jump goes straight to the end of the timeline.
    core->delayComplete = true;
    core->Goto(core->FullDuration(), GotoMode::Complete);
  }
  // A callback during the jump may have killed the tween already, or destroyed its target, in
  // which case OnKill stays silent. The tween still counts as one.
  if (!core->killed) MarkKilled(core, !core->TargetDead());
  return 1;
}

// Callers hold a Busy, because the core must outlive its own kill at the end. True means the jump
// was made, even if a callback killed the tween on the way.
bool TweenManager::CompleteRoot(TweenCore* core) {
  if (core->killed || core->parent || core->Infinite() || core->complete) return false;
  if (core->TargetDead()) {
    MarkKilled(core, false);
    return false;
  }
  core->delayComplete = true;
  core->Goto(core->FullDuration(), GotoMode::Complete);
  // A callback may have moved the tween away from its end, leaving complete false; it is then
  // neither stopped nor killed.
  if (!core->killed && core->complete) {
    core->playing = false;
    if (core->autoKill) MarkKilled(core, true);
  }
  return true;
}

bool TweenManager::Complete(TweenCore* core) {
  if (!core || core->killed) return false;
  if (core->parent) {
    Warn("Tween: a tween inside a sequence can't be completed on its own; complete the sequence");
    return false;
  }
  Busy busy(*this);
  return CompleteRoot(core);
}

std::vector<std::shared_ptr<TweenCore>> TweenManager::Snapshot() const {
  // Copying the shared_ptrs lets callbacks append to roots_, and even reallocate it, while the
  // matching loops walk a fixed set.
  std::vector<std::shared_ptr<TweenCore>> out;
  out.reserve(roots_.size());
  for (auto& t : roots_)
    if (!t->killed && !t->parent) out.push_back(t);
  return out;
}

template <class Pred>
int TweenManager::KillMatching(Pred pred, bool complete) {
  Busy busy(*this);
  int n = 0;
  for (auto& t : Snapshot()) {
    // Snapshot filtered already, but the callbacks of an earlier tween may since have killed this
    // one or moved it into a sequence.
    if (t->killed || t->parent || !pred(*t)) continue;
    n += Kill(t.get(), complete);
  }
  return n;
}

template <class Pred>
int TweenManager::CompleteMatching(Pred pred) {
  Busy busy(*this);
  int n = 0;
  for (auto& t : Snapshot()) {
    if (t->killed || t->parent || !pred(*t)) continue;
    if (CompleteRoot(t.get())) ++n;
  }
  return n;
}

int TweenManager::KillById(const std::string& id, bool complete) {
  return KillMatching([&](const TweenCore& t) { return t.id == id; }, complete);
}
int TweenManager::KillByTarget(const Object* target, bool complete) {
  if (!target) return 0;
  return KillMatching([&](const TweenCore& t) { return t.target == target; }, complete);
}
int TweenManager::KillAll(bool complete) {
  return KillMatching([](const TweenCore&) { return true; }, complete);
}
int TweenManager::KillAllExcept(const std::vector<std::string>& exceptIds, bool complete) {
  return KillMatching(
      [&](const TweenCore& t) { return std::find(exceptIds.begin(), exceptIds.end(), t.id) == exceptIds.end(); },
      complete);
}
int TweenManager::CompleteById(const std::string& id) {
  return CompleteMatching([&](const TweenCore& t) { return t.id == id; });
}
int TweenManager::CompleteByTarget(const Object* target) {
  if (!target) return 0;
  return CompleteMatching([&](const TweenCore& t) { return t.target == target; });
}
int TweenManager::CompleteAll() {
  return CompleteMatching([](const TweenCore&) { return true; });
}

int TweenManager::PauseAll() {
  int n = 0;
  for (auto& t : roots_)
    if (!t->killed && !t->parent && t->playing && !t->complete) {
      t->playing = false;
      ++n;
    }
  return n;
}

int TweenManager::PlayAll() {
  int n = 0;
  for (auto& t : roots_)
    if (!t->killed && !t->parent && !t->playing && !t->complete) {
      t->playing = true;
      // A tween paused before it ever played is not being resumed, so the flag stays false for it.
      t->pendingPlay = t->playedOnce;
      ++n;
    }
  return n;
}

bool TweenManager::IsTweening(const Object* target) const {
  if (!target) return false;
  // Paused tweens count, and so do completed ones that were kept. A dead target is excluded
  // because its address may by now belong to a new object.
  for (auto& t : roots_)
    if (!t->killed && !t->parent && t->target == target && !t->TargetDead()) return true;
  return false;
}

bool TweenManager::IsTweening(const std::string& id) const {
  for (auto& t : roots_)
    if (!t->killed && !t->parent && t->id == id) return true;
  return false;
}

int TweenManager::PlayingCount() const {
  int n = 0;
  for (auto& t : roots_)
    if (!t->killed && !t->parent && t->playing && !t->complete) ++n;
  return n;
}

// ---- settings -------------------------------------------------------------------------------------

void TweenManager::SetTweensCapacity(int tweeners, int sequences) {
  // reserve never shrinks the vector, so lower numbers only bring the next growth warning sooner.
  tweenerCapacity_ = std::max(1, tweeners);
  sequenceCapacity_ = std::max(1, sequences);
  roots_.reserve(static_cast<size_t>(tweenerCapacity_ + sequenceCapacity_));
}

void TweenManager::Warn(const std::string& text) { Debug::LogWarning(text); }

void TweenManager::Compact() {
  if (!dirty_) return;
  // Cleared before the release below, so that a kill made during it sets the flag again and is
  // picked up by the check at the end.
  dirty_ = false;
  // Dropped tweens are released after the list is whole again: their callbacks' captures may run
  // code on the way out.
  std::vector<std::shared_ptr<TweenCore>> gone;
  // The stable form keeps the survivors advancing in the order they were adopted. A tween with a
  // parent can go because the sequence's items hold it.
  auto keep = std::stable_partition(roots_.begin(), roots_.end(),
                                    [](const std::shared_ptr<TweenCore>& t) { return !t->killed && !t->parent; });
  gone.assign(std::make_move_iterator(keep), std::make_move_iterator(roots_.end()));
  roots_.erase(keep, roots_.end());
  // Keeps a Busy that ends inside a destructor from starting a nested Compact while gone is being
  // cleared.
  ++busy_;
  gone.clear();
  --busy_;
  if (dirty_ && busy_ == 0) Compact();
}

}  // namespace Engine
