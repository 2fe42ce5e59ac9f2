#pragma once
// Inside the tween library: the playback state shared by tweens and sequences. Game code uses the
// handles of tween.h; this header is for the library's own files and for writing a new kind of
// tween (subclass TweenCore, implement Startup and Render, register it with TweenManager::Adopt).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/tween/ease.h"

namespace Engine {

class TweenManager;
class SequenceCore;
struct TweenValue;
using TweenCallback = std::function<void()>;

enum class TweenKind : uint8_t { Tweener, Sequence };

// How a jump in time treats callbacks: a frame's advance fires all of them; Complete fires all
// but OnPlay; a rewind fires none.
enum class GotoMode : uint8_t { Update, Complete, Silent };

class TweenCore {
 public:
  TweenCore(TweenManager* manager, TweenKind kind);
  virtual ~TweenCore();
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // ---- settings -------------------------------------------------------------------------------
  TweenManager* manager;
  TweenKind kind;
  SequenceCore* parent = nullptr;  // set once a sequence owns this tween
  double delay = 0;
  double duration = 0;  // one cycle
  int loops = 1;        // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Unset;
  float easeParam = kDefaultEaseParam;
  float easePeriod = 0;
  std::shared_ptr<const AnimationCurve> easeCurve;
  std::function<float(float)> easeFunction;
  bool unscaled = false;
  bool autoKill = true;
  bool relative = false;
  std::string id;
  Object* target = nullptr;
  std::shared_ptr<Life> targetLife;

  TweenCallback onStart, onPlay, onUpdate, onStepComplete, onComplete, onKill;
  // The library's own action at every completed cycle (a delayed call's function).
  TweenCallback stepAction;
  uint32_t callbackSerial = 0;  // bumped by every On... setter

  // ---- state ----------------------------------------------------------------------------------
  double elapsedDelay = 0;
  bool delayComplete = false;
  double elapsed = 0;  // across cycles, without the delay
  int completedLoops = 0;
  int displayLoop = 0;     // cycle whose state is shown
  double displayPos = 0;   // position in that cycle, 0..duration
  bool locked = false;     // advanced at least once (no longer joins a sequence)
  bool startupDone = false;
  bool playedOnce = false;
  bool playing = true;
  bool pendingPlay = false;  // OnPlay due at the next advance (resumed or restarted)
  bool complete = false;
  bool killed = false;
  uint32_t serial = 0;       // bumped by every jump; a callback that jumps or kills ends the outer one

  bool TargetDead() const { return targetLife && !targetLife->object; }
  bool Infinite() const { return loops < 0; }
  double FullDuration() const;
  void SetTarget(Object* object);

  // Eased fraction at `pos` seconds into a cycle.
  float EaseAt(double pos) const;
  float EaseFraction(float fraction) const;

  // One frame of `dt` seconds for a top-level tween: delay first, then the timeline.
  void Advance(double dt);
  // Jumps to `to` seconds across cycles (clamped). False when the tween died or was moved meanwhile.
  bool Goto(double to, GotoMode mode);
  // Back to the start state without callbacks (start values are kept, not read again).
  virtual void RewindSilently();
  // Restart from a handle: rewind, delay again when asked, play.
  void Restart(bool includeDelay);
  // From(): `value` null swaps end and current value. False when this tween has no such value.
  virtual bool ApplyFrom(const TweenValue* value, bool relative);

  void Fire(TweenCallback& callback);

 protected:
  // Reads the start values; false when the tween cannot run (its target is gone).
  virtual bool Startup() = 0;
  // Shows the state at (`toLoop`, `toPos`), coming from (`fromLoop`, `fromPos`). False when the
  // tween died while rendering.
  virtual bool Render(int fromLoop, double fromPos, int toLoop, double toPos, GotoMode mode) = 0;

  friend class SequenceCore;
  friend class TweenManager;
};

// A tween that only keeps time: delayed calls and placeholders.
class EmptyTweener final : public TweenCore {
 public:
  explicit EmptyTweener(TweenManager* m) : TweenCore(m, TweenKind::Tweener) {}

 protected:
  bool Startup() override { return true; }
  bool Render(int, double, int, double, GotoMode) override { return true; }
};

// A timeline of tweens and callbacks.
class SequenceCore final : public TweenCore {
 public:
  explicit SequenceCore(TweenManager* m);
  ~SequenceCore() override;

  struct Item {
    double start = 0;
    double end = 0;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    TweenCallback callback;
  };

  bool CanAdd(const char* what) const;
  // Takes `t` over at `at` seconds (its delay added). False (with a warning) when it cannot.
  bool Insert(double at, const std::shared_ptr<TweenCore>& t);
  void InsertCallback(double at, TweenCallback cb);
  void AddInterval(double seconds) { duration += std::max(0.0, seconds); }
  void Prepend(double seconds);
  double lastInsertTime = 0;
  const std::vector<Item>& items() const { return items_; }
  void RewindSilently() override;
  void KillNested();

 protected:
  bool Startup() override;
  bool Render(int fromLoop, double fromPos, int toLoop, double toPos, GotoMode mode) override;

 private:
  double TimelineAt(int loop, double pos) const;
  bool MoveCycle(int loop, double from, double to, GotoMode mode);
  bool MoveTimeline(double from, double to, bool inclusiveStart, GotoMode mode);
  bool Segment(double from, double to, bool inclusiveStart, GotoMode mode);
  void RewindItems();

  std::vector<Item> items_;
  std::vector<double> stops_;  // item starts and ends, sorted
  bool cycleFresh_ = true;
};

}  // namespace Engine
