/*
 * Turns elapsed time into positions, cycles and callbacks, for single tweens and for sequences of
 * them. Advance uses up the delay and passes the rest to Goto, which works out the cycle, renders
 * it and fires the callbacks; a sequence renders by calling Goto on its children. A callback may
 * kill, restart or move the tween that is firing it, so Goto takes a new serial and the code
 * checks it, along with killed, before going on. A sequence's items are frozen once it is locked,
 * which keeps the stops built at startup valid.
 */
#include "platform/tween/tween_core.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/engine/log.h"
#include "platform/tween/tween_manager.h"

namespace Engine {

namespace {
// Frame times add up in steps like 1/60 that are not exact in binary; an end reached within this
// counts as reached, so a 1 s tween ends on the 60th frame and not the 61st.
constexpr double kEps = 1e-6;
}  // namespace

// ---- TweenCore ------------------------------------------------------------------------------------

TweenCore::TweenCore(TweenManager* m, TweenKind k) : manager(m), kind(k) {}
TweenCore::~TweenCore() = default;

double TweenCore::FullDuration() const {
  return Infinite() ? std::numeric_limits<double>::infinity() : duration * loops;
}

// A bare pointer can't tell whether its object still exists, so the object's life token is stored
// beside it. Null clears both.
void TweenCore::SetTarget(Object* object) {
  target = object;
  targetLife = object ? object->life() : nullptr;
}

// The function wins over the curve and the curve over the enum. A curve is stretched to fit: with
// keys from 0.5 to 2.5, a fraction of 0.25 reads it at 1.0.
float TweenCore::EaseFraction(float f) const {
  if (easeFunction) return easeFunction(f);
  if (easeCurve && !easeCurve->empty()) {
    float t0 = easeCurve->keys().front().time, t1 = easeCurve->keys().back().time;
    return easeCurve->Evaluate(t0 + f * (t1 - t0));
  }
  Ease e = ease;
  if (e == Ease::Unset) e = manager ? manager->defaultEase : Ease::OutQuad;
  if (e == Ease::Unset) e = Ease::OutQuad;
  return EvaluateEase(e, f, easeParam, easePeriod);
}

float TweenCore::EaseAt(double pos) const {
  // Without a length there is no fraction to compute, so the value jumps from start to end on
  // completion.
  if (duration <= 0) return complete ? 1.0f : 0.0f;
  double f = std::clamp(pos / duration, 0.0, 1.0);
  return EaseFraction(static_cast<float>(f));
}

void TweenCore::Fire(TweenCallback& callback) {
  if (!callback) return;
  // The callback may replace itself (or kill this tween); it runs from a local copy.
  TweenCallback fn;
  // The slot is empty while the callback runs, so firing it again from inside finds nothing to
  // call. Exceptions are logged and go no further, so the step carries on.
  fn.swap(callback);
  const uint32_t before = callbackSerial;
  try {
    fn();
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Tween callback failed: ") + e.what());
  } catch (...) {
    Debug::LogError("Tween callback failed");
  }
  if (callbackSerial == before && !callback) callback.swap(fn);
}

// The tween is locked from the first call, even while it only waits, so it can't join a sequence
// during its delay. The time left over when the delay ends is played at once: with a 0.5 s delay,
// 0.49 waited and a step of 0.02, the tween moves 0.01.
void TweenCore::Advance(double dt) {
  locked = true;
  if (!delayComplete) {
    if (delay > 0) {
      elapsedDelay += dt;
      if (elapsedDelay < delay - kEps) return;
      dt = std::max(0.0, elapsedDelay - delay);
      elapsedDelay = delay;
    }
    delayComplete = true;
  }
  if (pendingPlay) {
    pendingPlay = false;
    if (playedOnce) {
      // If OnPlay restarts or kills the tween, this step's time no longer belongs to it and is
      // dropped.
      const uint32_t s = serial;
      Fire(onPlay);
      if (killed || serial != s) return;
    }
  }
  Goto(elapsed + dt, GotoMode::Update);
  if (!killed && complete) playing = false;
}

// Moves to an absolute time that counts all cycles and excludes the delay. It returns false when
// the tween died or a callback moved it, and the caller must then leave it alone. Silent mode
// renders without callbacks and leaves playedOnce unset, so OnStart can still fire later.
bool TweenCore::Goto(double to, GotoMode mode) {
  const uint32_t my = ++serial;
  auto alive = [&] { return !killed && serial == my; };
  locked = true;
  if (TargetDead()) {
    manager->KillSilently(this);
    return false;
  }
  // An endless tween of no length would never reach an end, so it is given one cycle and completes
  // right away.
  if (duration <= 0 && Infinite()) loops = 1;
  if (!startupDone) {
    startupDone = true;
    if (!Startup()) {
      manager->KillSilently(this);
      return false;
    }
  }
  if (!playedOnce && mode != GotoMode::Silent) {
    // Set before firing, so a callback that moves the tween again doesn't get a second OnStart.
    playedOnce = true;
    Fire(onStart);
    if (!alive()) return false;
    if (mode == GotoMode::Update) {
      Fire(onPlay);
      if (!alive()) return false;
    }
  }

  // The old state is kept to tell what this move changes; the new state is stored before the
  // callbacks run, so queries made inside them see the new position.
  const bool wasComplete = complete;
  const int prevLoops = completedLoops;
  const int fromLoop = displayLoop;
  const double fromPos = displayPos;
  const double full = FullDuration();
  if (to < 0) to = 0;
  const bool nowComplete = !Infinite() && to >= full - kEps;
  if (nowComplete) to = full;
  elapsed = to;
  complete = nowComplete;

  // With 2 s cycles and 3 loops, 5 s shows the third cycle at 1 s, 4 s shows the second at its
  // end, and 6 s shows the third at its end with all three counted.
  int newLoops, showLoop;
  double showPos;
  if (duration <= 0) {
    newLoops = nowComplete ? loops : 0;
    showLoop = std::max(0, newLoops - 1);
    showPos = 0;
  } else {
    double cycles = std::floor((to + kEps) / duration);
    // The cap keeps the conversion to int within range on very long endless tweens.
    newLoops = cycles > 1e9 ? 1000000000 : static_cast<int>(cycles);
    if (!Infinite() && newLoops > loops) newLoops = loops;
    showPos = std::max(0.0, to - newLoops * duration);
    showLoop = newLoops;
    if (nowComplete) {
      showLoop = loops - 1;
      showPos = duration;
    } else if (newLoops > 0 && showPos <= kEps) {
      // Exactly at the end of a cycle: show that end, not the next cycle's start.
      showLoop = newLoops - 1;
      showPos = duration;
    }
  }
  completedLoops = newLoops;
  displayLoop = showLoop;
  displayPos = showPos;

  if (!Render(fromLoop, fromPos, showLoop, showPos, mode)) return false;
  if (!alive()) return false;
  if (mode == GotoMode::Silent) return true;
  Fire(onUpdate);
  if (!alive()) return false;
  // A long frame may finish several cycles, and each one gets its own step callbacks. Moving
  // backwards fires none.
  for (int i = prevLoops; i < newLoops; ++i) {
    Fire(stepAction);
    if (!alive()) return false;
    Fire(onStepComplete);
    if (!alive()) return false;
  }
  if (complete && !wasComplete) {
    Fire(onComplete);
    if (!alive()) return false;
  }
  return true;
}

// Startup isn't undone, so the start values already read are used again. A tween that never
// started has nothing to render, and the delay is left to Restart.
void TweenCore::RewindSilently() {
  elapsed = 0;
  completedLoops = 0;
  displayLoop = 0;
  displayPos = 0;
  complete = false;
  if (startupDone && !TargetDead()) Render(0, 0, 0, 0, GotoMode::Silent);
}

void TweenCore::Restart(bool includeDelay) {
  // Makes a Goto that is still running further up the stack stop after its callback returns.
  ++serial;
  RewindSilently();
  if (includeDelay && delay > 0) {
    elapsedDelay = 0;
    delayComplete = false;
  } else {
    elapsedDelay = delay;
    delayComplete = true;
  }
  playing = true;
  pendingPlay = playedOnce;
}

bool TweenCore::ApplyFrom(const TweenValue*, bool) { return false; }

// ---- SequenceCore ---------------------------------------------------------------------------------

SequenceCore::SequenceCore(TweenManager* m) : TweenCore(m, TweenKind::Sequence) { ease = Ease::Linear; }
SequenceCore::~SequenceCore() = default;

// Adding is refused after the start because the stops are built only once, and inside a parent
// because that has already stored this sequence's end.
bool SequenceCore::CanAdd(const char* what) const {
  if (killed) return false;
  if (parent || locked) {
    manager->Warn(std::string("Tween: can't add ") + what + " to a sequence that has started or sits in another sequence");
    return false;
  }
  return true;
}

// The refusals come before the first change, so a rejected tween stays usable. Inserted at 1 with
// a 0.5 s delay, 2 s length and 2 loops, a tween takes up 1.5 to 5.5. A nested sequence accepts no
// items, so sequences can't come to contain each other.
bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& t) {
  if (!t || t->killed) return false;
  if (!CanAdd("a tween")) return false;
  if (t.get() == this) {
    manager->Warn("Tween: a sequence can't contain itself");
    return false;
  }
  if (t->parent) {
    manager->Warn("Tween: this tween already belongs to a sequence");
    return false;
  }
  if (t->locked) {
    manager->Warn("Tween: a tween that has already started can't join a sequence");
    return false;
  }
  at = std::max(0.0, at) + std::max(0.0, t->delay);
  lastInsertTime = at;
  if (t->Infinite()) {
    t->loops = 1;
    manager->Warn("Tween: endless loops are not allowed inside a sequence; the tween plays one cycle");
  }
  // From here the sequence drives the tween through Goto, bypassing Advance, which is why the
  // delay had to move into the start time.
  t->parent = this;
  t->autoKill = false;
  t->delay = 0;
  t->elapsedDelay = 0;
  t->delayComplete = true;
  t->playing = true;
  t->locked = true;
  double end = at + t->FullDuration();
  items_.push_back({at, end, t, {}});
  duration = std::max(duration, end);
  manager->Detached();
  return true;
}

// A callback is an item without a tween or length. Placed beyond the end, it lengthens the
// sequence: at 5 in a 3 s sequence it makes 5 s.
void SequenceCore::InsertCallback(double at, TweenCallback cb) {
  if (!CanAdd("a callback")) return;
  at = std::max(0.0, at);
  items_.push_back({at, at, nullptr, std::move(cb)});
  duration = std::max(duration, at);
}

void SequenceCore::Prepend(double seconds) {
  if (!CanAdd("an interval") || seconds <= 0) return;
  for (auto& it : items_) {
    it.start += seconds;
    it.end += seconds;
  }
  duration += seconds;
  // Shifted too, so that a later Join still lines up with the same tween.
  lastInsertTime += seconds;
}

void SequenceCore::KillNested() {
  for (auto& it : items_)
    if (it.tween && !it.tween->killed) manager->KillSilently(it.tween.get());
}

bool SequenceCore::Startup() {
  // The sort is stable so that callbacks at the same time fire in the order they were added. The
  // stops are the distinct starts and ends: items at 0 to 1 and 1 to 3 give 0, 1, 3.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
  stops_.clear();
  for (auto& it : items_) {
    stops_.push_back(it.start);
    stops_.push_back(it.end);
  }
  std::sort(stops_.begin(), stops_.end());
  stops_.erase(std::unique(stops_.begin(), stops_.end()), stops_.end());
  return true;
}

double SequenceCore::TimelineAt(int loop, double pos) const {
  if (duration <= 0) return 0;
  // Odd Yoyo cycles run backwards: 1 s into the second cycle of a 4 s sequence is timeline time 3.
  bool inverse = loopType == LoopType::Yoyo && (loop & 1);
  double p = std::clamp(inverse ? duration - pos : pos, 0.0, duration);
  // Linear keeps exact times, so callbacks land on the frame their time says.
  if (!easeFunction && !(easeCurve && !easeCurve->empty()) && ease == Ease::Linear) return p;
  return EaseFraction(static_cast<float>(p / duration)) * duration;
}

// Plays each crossed cycle to its end, so nothing in between is skipped: with 2 s cycles, going
// from 1.5 to 4.5 plays 1.5 to 2, 0 to 2, then 0 to 0.5. Children are rewound between cycles
// except in Yoyo, where the next cycle sets out from where the last one stopped.
bool SequenceCore::Render(int fromLoop, double fromPos, int toLoop, double toPos, GotoMode mode) {
  const uint32_t my = serial;
  int loop = fromLoop;
  double pos = fromPos;
  while (loop < toLoop) {
    if (!MoveCycle(loop, pos, duration, mode)) return false;
    if (killed || serial != my) return false;
    ++loop;
    pos = 0;
    if (loopType != LoopType::Yoyo) {
      RewindItems();
      cycleFresh_ = true;
    }
  }
  return MoveCycle(loop, pos, toPos, mode) && !killed && serial == my;
}

bool SequenceCore::MoveCycle(int loop, double from, double to, GotoMode mode) {
  double a = TimelineAt(loop, from), b = TimelineAt(loop, to);
  // The first move of a fresh cycle also takes in its starting point, even when it covers no time;
  // otherwise callbacks at 0 would never fire.
  bool inclusive = cycleFresh_;
  cycleFresh_ = false;
  if (a == b && !inclusive) return true;
  return MoveTimeline(a, b, inclusive, mode);
}

// Splits the move at the stops, so that a long frame still runs items in time order. With stops 0,
// 1 and 2.5, going from 0 to 3 runs 0 to 1, 1 to 2.5 and 2.5 to 3.
bool SequenceCore::MoveTimeline(double from, double to, bool inclusive, GotoMode mode) {
  const uint32_t my = serial;
  double cur = from;
  if (to >= from) {
    auto it = std::upper_bound(stops_.begin(), stops_.end(), from + kEps);
    for (; it != stops_.end() && *it < to - kEps; ++it) {
      if (!Segment(cur, *it, inclusive, mode) || killed || serial != my) return false;
      inclusive = false;
      cur = *it;
    }
    return Segment(cur, to, inclusive, mode);
  }
  auto it = std::lower_bound(stops_.begin(), stops_.end(), from - kEps);
  while (it != stops_.begin()) {
    --it;
    if (*it <= to + kEps) break;
    if (!Segment(cur, *it, false, mode) || killed || serial != my) return false;
    cur = *it;
  }
  return Segment(cur, to, false, mode);
}

bool SequenceCore::Segment(double a, double b, bool inclusive, GotoMode mode) {
  const uint32_t my = serial;
  auto alive = [&] { return !killed && serial == my; };
  const bool forward = b >= a;
  const size_t n = items_.size();
  for (size_t k = 0; k < n; ++k) {
    Item& it = items_[forward ? k : n - 1 - k];
    if (!it.tween) {
      // One end of the segment is left out, so a callback on a stop fires once: at 1 it belongs to
      // 0 to 1, not to 1 to 2. On the way back it belongs to 2 to 1.
      bool hit = forward ? (inclusive ? it.start >= a - kEps : it.start > a + kEps) && it.start <= b + kEps
                         : it.start < a - kEps && it.start >= b - kEps;
      if (hit && mode != GotoMode::Silent) {
        Fire(it.callback);
        if (!alive()) return false;
      }
      continue;
    }
    TweenCore* t = it.tween.get();
    if (t->killed) continue;
    if (forward) {
      if (b + kEps < it.start) continue;
    } else {
      // Going back, leave alone children that never started, those that lie wholly ahead, and
      // those still past their end.
      if (!t->startupDone || a + kEps < it.start || b > it.end + kEps) continue;
    }
    const double full = it.end - it.start;
    const double local = std::clamp(b - it.start, 0.0, full);
    // A child already in place isn't moved again, which would repeat its OnUpdate. One standing at
    // its end but not complete, such as a rewound child of no length, still needs the call.
    if (t->startupDone && t->elapsed == local && (t->complete || local < full - kEps)) continue;
    t->Goto(local, mode);
    if (!alive()) return false;
  }
  return true;
}

// Goes from last to first, so when several children move the same value, the start of the earliest
// one is what remains.
void SequenceCore::RewindItems() {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (it->tween && !it->tween->killed && it->tween->startupDone) it->tween->RewindSilently();
}

void SequenceCore::RewindSilently() {
  elapsed = 0;
  completedLoops = 0;
  displayLoop = 0;
  displayPos = 0;
  complete = false;
  RewindItems();
  // Lets callbacks at time 0 fire again on the next play.
  cycleFresh_ = true;
}

}  // namespace Engine
