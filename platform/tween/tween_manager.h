#pragma once
// The tween manager of one engine world: every running tween and sequence, advanced once per frame
// after the routines. See tween.h for the calls game code uses.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/context.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_core.h"

namespace Engine {

class TweenManager : public Service {
 public:
  explicit TweenManager(Context& ctx);
  ~TweenManager() override;

  static TweenManager& Get() { return Context::Current().Get<TweenManager>(); }

  // One frame: game-clock tweens move by `gameDelta`, unscaled ones by `unscaledDelta`. Every
  // callback of a frame fires inside this call. Tweens created meanwhile first move next frame.
  void Update(double gameDelta, double unscaledDelta);

  // ---- creation (used by the shortcuts) -------------------------------------------------------
  // Registers a new tween or sequence and hands out its handle.
  TweenHandle Adopt(std::shared_ptr<TweenCore> core);
  SequenceHandle NewSequence();
  TweenHandle DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale);

  // ---- control --------------------------------------------------------------------------------
  // Each returns how many top-level tweens it acted on. `complete` first sends a tween to its end
  // (firing its callbacks); endless tweens have no end and are only killed. Tweens created by
  // callbacks during one of these calls are left alone and keep running.
  int Kill(TweenCore* core, bool complete = false);
  int KillById(const std::string& id, bool complete = false);
  int KillByTarget(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  int KillAllExcept(const std::vector<std::string>& exceptIds, bool complete);
  bool Complete(TweenCore* core);
  int CompleteById(const std::string& id);
  int CompleteByTarget(const Object* target);
  int CompleteAll();
  int PauseAll();
  int PlayAll();
  bool IsTweening(const Object* target) const;
  bool IsTweening(const std::string& id) const;

  // ---- settings -------------------------------------------------------------------------------
  // Room for this many live tweens and sequences; more still work, with one warning per growth.
  void SetTweensCapacity(int tweeners, int sequences);
  int tweenersCapacity() const { return tweenerCapacity_; }
  int sequencesCapacity() const { return sequenceCapacity_; }
  Ease defaultEase = Ease::OutQuad;
  bool defaultAutoKill = true;

  // ---- counts ---------------------------------------------------------------------------------
  // Live tweens (delayed calls and tweens inside sequences included) and sequences.
  int TweenerCount() const { return liveTweeners_; }
  int SequenceCount() const { return liveSequences_; }
  int ActiveCount() const { return liveTweeners_ + liveSequences_; }
  // Top-level tweens and sequences that are playing (not paused, not complete).
  int PlayingCount() const;

  // ---- inside the library ---------------------------------------------------------------------
  void KillSilently(TweenCore* core);
  void Detached() { dirty_ = true; }  // a top-level tween moved into a sequence
  void Warn(const std::string& text);

 private:
  struct Busy {
    TweenManager& m;
    explicit Busy(TweenManager& manager) : m(manager) { ++m.busy_; }
    ~Busy() {
      if (--m.busy_ == 0) m.Compact();
    }
  };
  void MarkKilled(TweenCore* core, bool fireOnKill);
  bool CompleteRoot(TweenCore* core);
  std::vector<std::shared_ptr<TweenCore>> Snapshot() const;
  template <class Pred>
  int KillMatching(Pred pred, bool complete);
  template <class Pred>
  int CompleteMatching(Pred pred);
  void Compact();
  void Counted(TweenKind kind);

  Context& ctx_;
  int hook_ = 0;
  std::vector<std::shared_ptr<TweenCore>> roots_;
  int busy_ = 0;
  bool dirty_ = false;
  int liveTweeners_ = 0;
  int liveSequences_ = 0;
  int tweenerCapacity_ = 200;
  int sequenceCapacity_ = 50;
};

}  // namespace Engine
