/*
 * Plays a controller's states on an object. Once per frame a driver calls Advance, which moves
 * each layer's time on, fires events, follows transitions and writes the curves. Play and the
 * parameter setters only store what the next Advance will use. The run data must belong to the
 * current controller, which Ready checks and Rebind restores. Event handlers can destroy, disable
 * or rebind the animator in the middle of a step, so refs and a generation counter show whether
 * the step may go on.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Steps of 1/60 s add up to a hair below whole values (30 of them give 0.49999999999999994);
// times that close to a microsecond are taken as that microsecond, so events and ends land on
// the frame that reaches them.
double Snap(double t) {
  // The tolerance is a thousandth of a microsecond: 0.49999999999999994 becomes 0.5, while 1/60 s,
  // a third of a microsecond off a whole one, is left as it is.
  double us = std::round(t * 1e6);
  return std::fabs(t * 1e6 - us) < 1e-3 ? us / 1e6 : t;
}

// Moves every enabled animator on once per frame, after Update and the routines.
class AnimatorDriver : public Service {
 public:
  explicit AnimatorDriver(Context& ctx) : ctx_(ctx) {
    hook_ = ctx_.AddFrameHook(FramePhase::AfterRoutines, 100, [this] { Step(); });
  }
  // The hook captures this driver, so it must not outlive it.
  ~AnimatorDriver() override { ctx_.RemoveFrameHook(hook_); }
  void Add(Animator* a) { animators_.push_back(Ref<Animator>(a)); }

 private:
  void Step() {
    // Steps through a copy, because a handler run by Advance may create an animator and so grow
    // animators_. Refs to destroyed animators are dropped after the loop.
    auto list = animators_;
    for (auto& a : list) {
      if (!a || !a->isActiveAndEnabled()) continue;
      double dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? ctx_.clock().unscaledDeltaTime
                                                                    : ctx_.clock().deltaTime;
      a->Advance(dt);
    }
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return !a; }),
                     animators_.end());
  }
  Context& ctx_;
  int hook_ = 0;
  std::vector<Ref<Animator>> animators_;
};

// The common reflected CRC-32 with a table of one entry per byte value, built on first use. The
// text "123456789" gives 0xCBF43926.
uint32_t Crc32(const std::string& s) {
  static const auto table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char ch : s) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace

bool AnimatorStateInfo::IsName(const std::string& n) const {
  int h = Animator::StringToHash(n);
  return h == shortNameHash || h == fullPathHash;
}

int Animator::StringToHash(const std::string& name) { return static_cast<int>(Crc32(name)); }

void Animator::Awake() { Context::Current().Get<AnimatorDriver>().Add(this); }

void Animator::OnEnable() {
  // The states start over on each enable unless they are to be kept and still belong to the same
  // controller.
  if (!isInitialized() || !keepAnimatorStateOnDisable || bound_ != controller) Rebind();
}

void Animator::OnDisable() {}

// Throws away everything tied to the old controller and puts each layer in its default state. The
// raised generation tells a FireEvents call in progress that its layer is gone.
void Animator::Rebind() {
  bound_ = controller;
  layers_.clear();
  values_.clear();
  targets_.clear();
  ++generation_;
  if (!bound_) return;
  for (auto& l : bound_->layers) {
    LayerRun run;
    run.state = l.defaultState;
    layers_.push_back(run);
  }
  // One value per parameter, in the controller's order, so a parameter's index also finds its
  // value. Triggers start unset.
  for (auto& p : bound_->parameters) values_.push_back(p.type == AnimatorController::ParamType::Bool && p.defaultBool);
}

bool Animator::Ready() const { return controller && bound_ == controller && !layers_.empty(); }

int Animator::Param(const std::string& name, bool warn) const {
  int p = controller ? controller->FindParameter(name) : -1;
  if (p < 0 && warn) Debug::LogWarning("Parameter '" + name + "' does not exist.");
  return p;
}

int Animator::ParamByHash(int id, bool warn) const {
  int p = controller ? controller->FindParameter(id) : -1;
  if (p < 0 && warn) Debug::LogWarning("Parameter '" + std::to_string(id) + "' does not exist.");
  return p;
}

void Animator::SetTrigger(const std::string& name) {
  // values_ must match the controller before it is indexed. The trigger then stays set until a
  // transition uses it or it is reset; an unknown name only logs a warning.
  if (!Ready()) Rebind();
  if (int p = Param(name, true); p >= 0) values_[static_cast<size_t>(p)] = true;
}
void Animator::SetTrigger(int id) {
  if (!Ready()) Rebind();
  if (int p = ParamByHash(id, true); p >= 0) values_[static_cast<size_t>(p)] = true;
}
void Animator::ResetTrigger(const std::string& name) {
  if (!Ready()) Rebind();
  if (int p = Param(name, true); p >= 0) values_[static_cast<size_t>(p)] = false;
}
void Animator::ResetTrigger(int id) {
  if (!Ready()) Rebind();
  if (int p = ParamByHash(id, true); p >= 0) values_[static_cast<size_t>(p)] = false;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (!Ready()) Rebind();
  if (int p = Param(name, true); p >= 0) values_[static_cast<size_t>(p)] = value;
}
void Animator::SetBool(int id, bool value) {
  if (!Ready()) Rebind();
  if (int p = ParamByHash(id, true); p >= 0) values_[static_cast<size_t>(p)] = value;
}
bool Animator::GetBool(const std::string& name) const {
  // A const getter cannot rebind, so before the first bind it answers false.
  int p = Ready() ? Param(name, true) : -1;
  return p >= 0 && values_[static_cast<size_t>(p)];
}
bool Animator::GetBool(int id) const {
  int p = Ready() ? ParamByHash(id, true) : -1;
  return p >= 0 && values_[static_cast<size_t>(p)];
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  Play(StringToHash(stateName), layer, normalizedTime);
}

// Only notes the request, so a second call on the same layer before the next Advance replaces the
// first. A negative layer searches the layers in order and takes the first that has the state.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
  if (!controller) {
    Debug::LogWarning("Animator on '" + name() + "' has no controller to play");
    return;
  }
  if (!Ready()) Rebind();
  int first = layer < 0 ? 0 : layer;
  int last = layer < 0 ? layerCount() - 1 : layer;
  for (int l = first; l <= last && l < layerCount(); ++l) {
    int s = controller->FindStateByHash(l, stateHash);
    if (s < 0) continue;
    layers_[static_cast<size_t>(l)].pendingState = s;
    layers_[static_cast<size_t>(l)].pendingTime = normalizedTime;
    return;
  }
  Debug::LogWarning("Animator.Play: state " + std::to_string(stateHash) + " could not be found on '" + name() + "'");
}

bool Animator::HasState(int layer, int stateHash) const {
  return controller && controller->FindStateByHash(layer, stateHash) >= 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!Ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  const auto& st = bound_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
  info.name = st.name;
  info.shortNameHash = st.nameHash;
  info.fullPathHash = st.fullPathHash;
  info.nameHash = st.fullPathHash;
  info.length = static_cast<float>(st.length);
  info.speed = st.speed;
  info.loop = st.loop;
  // Not wrapped at 1: five seconds into a two-second state gives 2.5, in a looping state two full
  // rounds and a half.
  info.normalizedTime = static_cast<float>(run.time / st.length);
  return info;
}

// The entered flag lets an event at the very start time fire in the next step, which otherwise
// counts only later ones.
void Animator::Enter(LayerRun& run, int state, double time) {
  run.state = state;
  run.time = std::max(0.0, time);
  run.entered = true;
  ++generation_;
}

// Takes the first fitting transition in list order and enters its target at time 0. Advance calls
// it twice per step: before time moves for transitions without an exit time, and afterwards for
// those with one. A negative from matches any state, but going back to the current one then needs
// toSelf.
bool Animator::TryTransitions(size_t layerIndex, bool exitPhase, double prevNorm, double norm) {
  LayerRun& run = layers_[layerIndex];
  const auto& layer = bound_->layers[layerIndex];
  const auto& st = layer.states[static_cast<size_t>(run.state)];
  for (const auto& t : layer.transitions) {
    if (t.from >= 0 && t.from != run.state) continue;
    if (t.from < 0 && t.to == run.state && !t.toSelf) continue;
    if ((t.exitTime >= 0) != exitPhase) continue;
    if (exitPhase) {
      double e = t.exitTime;
      bool crossed;
      // A state that does not loop stays past its exit time, so a condition met late still counts.
      // In a loop, an exit time below 1 is crossed once per round: 0.75 between 1.7 and 1.8 gives
      // floors of 0 and 1. From 1 up it is crossed just once.
      if (!st.loop) crossed = norm >= e;
      else if (e < 1) crossed = std::floor(prevNorm - e) < std::floor(norm - e);
      else crossed = prevNorm < e && norm >= e;
      if (!crossed) continue;
    }
    bool ok = true;
    for (const auto& c : t.conditions)
      if (values_[static_cast<size_t>(c.parameter)] != c.value) ok = false;
    if (!ok) continue;
    // Triggers are used up only by the transition that is taken; one that failed a condition
    // leaves them set.
    for (const auto& c : t.conditions)
      if (bound_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorController::ParamType::Trigger)
        values_[static_cast<size_t>(c.parameter)] = false;
    Enter(run, t.to, 0);
    return true;
  }
  return false;
}

// Fires the events after from and up to to, with from itself included only in a state's first
// step. False means that a handler destroyed, disabled or rebound the animator, and the caller
// must not go on with this layer.
bool Animator::FireEvents(size_t layerIndex, double from, double to, bool includeFrom, uint64_t generation) {
  const auto& st = bound_->layers[layerIndex].states[static_cast<size_t>(layers_[layerIndex].state)];
  if (st.events.empty() || to < from) return true;
  double len = st.length;
  long kFirst = st.loop ? static_cast<long>(std::floor(from / len)) : 0;
  long kLast = st.loop ? static_cast<long>(std::floor(to / len)) : 0;
  Ref<Animator> self(this);
  std::string stateName = st.name;
  auto events = st.events;  // the handlers may rebind the animator
  // Covers each round that the step touches. With a length of 1 and an event at 0.2, a step from
  // 0.9 to 1.3 tries 0.2, already past, and 1.2, which fires.
  for (long k = kFirst; k <= kLast; ++k) {
    for (const auto& e : events) {
      double t = Snap(k * len + e.time);
      bool due = (t > from || (includeFrom && t >= from)) && t <= to;
      if (!due) continue;
      // Collected as refs first, because a handler may add or remove components on this object.
      std::vector<Ref<Component>> receivers;
      for (auto& c : gameObject()->components()) receivers.push_back(Ref<Component>(c.get()));
      bool received = false;
      for (auto& r : receivers) {
        if (!r || r->IsDestroyRequested()) continue;
        const TypeInfo* info = r->typeInfo() ? r->typeInfo() : TypeRegistry::Get().FindByType(typeid(*r.get()));
        const MethodInfo* m = info ? info->FindMethod(e.function) : nullptr;
        if (!m) continue;
        received = true;
        m->invoke(r.get(), e.argument);
      }
      if (!received)
        Debug::LogWarning("Animation event '" + e.function + "' of state '" + stateName + "' on '" + name() +
                          "' has no receiver");
      if (!self || !isActiveAndEnabled() || generation_ != generation) return false;
    }
  }
  return true;
}

GameObject* Animator::Target(const std::string& path) {
  if (path.empty()) return gameObject();
  for (auto& [p, ref] : targets_)
    if (p == path) {
      // A cached target that is gone or was never found is looked up again on each call, so an
      // object that appears later under that path is picked up.
      if (ref) return ref.get();
      Transform* t = transform()->Find(path);
      ref.Reset(t ? t->gameObject() : nullptr);
      return ref.get();
    }
  Transform* t = transform()->Find(path);
  targets_.push_back({path, Ref<GameObject>(t ? t->gameObject() : nullptr)});
  return targets_.back().second.get();
}

// Gathers the curve values per object first, so each transform vector is read and written once,
// however many of its axes are animated. Custom properties are set at once.
void Animator::ApplyCurves(size_t layerIndex) {
  const LayerRun& run = layers_[layerIndex];
  const auto& st = bound_->layers[layerIndex].states[static_cast<size_t>(run.state)];
  if (st.curves.empty()) return;
  double len = st.length;
  // At 5 s in a state of 2 s, a loop samples 1 s and any other state holds its end at 2 s.
  float at = static_cast<float>(st.loop ? std::fmod(run.time, len) : std::min(run.time, len));
  using Channel = AnimatorController::Channel;
  struct Pending {
    GameObject* g;
    Vector3 v[3];
    int mask[3] = {0, 0, 0};
    int active = -1;
  };
  // A state moves a few objects: their slots live on the stack, in the order first met.
  constexpr size_t kInline = 8;
  Pending near[kInline];
  size_t used = 0;
  std::vector<Pending> more;
  // The returned slot may lie in the vector, where the next new object can move it, so use it only
  // until the next call.
  auto slot = [&](GameObject* g) -> Pending& {
    for (size_t i = 0; i < used; ++i)
      if (near[i].g == g) return near[i];
    for (auto& p : more)
      if (p.g == g) return p;
    if (used < kInline) {
      near[used] = {g, {}, {0, 0, 0}, -1};
      return near[used++];
    }
    more.push_back({g, {}, {0, 0, 0}, -1});
    return more.back();
  };
  auto each = [&](auto&& f) {
    for (size_t i = 0; i < used; ++i) f(near[i]);
    for (auto& p : more) f(p);
  };
  for (const auto& c : st.curves) {
    GameObject* g = Target(c.path);
    if (!g) continue;
    float value = c.Evaluate(at);
    if (c.channel == Channel::Custom) {
      if (c.setter && *c.setter) (*c.setter)(g, value);
      continue;
    }
    Pending& p = slot(g);
    if (c.channel == Channel::Active) {
      p.active = value > 0.5f ? 1 : 0;
      continue;
    }
    // Relies on the channels running x, y, z for position, then angles, then scale: index 5 is
    // group 1, axis 2, the z angle.
    int index = static_cast<int>(c.channel);
    int group = index / 3, axis = index % 3;
    p.v[group][axis] = value;
    p.mask[group] |= 1 << axis;
  }
  each([](Pending& p) {
    Transform* t = p.g->transform();
    if (p.mask[0]) {
      Vector3 v = t->localPosition();
      for (int a = 0; a < 3; ++a)
        if (p.mask[0] & (1 << a)) v[a] = p.v[0][a];
      t->SetLocalPosition(v);
    }
    if (p.mask[1]) {
      // With all three axes animated (mask 7) the current angles are not needed; otherwise the
      // axes without a curve keep theirs.
      Vector3 v = p.mask[1] == 7 ? Vector3(0) : t->localEulerAngles();
      for (int a = 0; a < 3; ++a)
        if (p.mask[1] & (1 << a)) v[a] = p.v[1][a];
      t->SetLocalEulerAngles(v);
    }
    if (p.mask[2]) {
      Vector3 v = t->localScale();
      for (int a = 0; a < 3; ++a)
        if (p.mask[2] & (1 << a)) v[a] = p.v[2][a];
      t->SetLocalScale(v);
    }
  });
  // Activation comes last, so code run by switching an object finds every transform of this step
  // in place. Objects already in the wanted state are not touched.
  each([](Pending& p) {
    if (p.active >= 0 && p.g->activeSelf() != (p.active == 1)) p.g->SetActive(p.active == 1);
  });
}

// For each layer the order is: a requested Play, transitions without exit time, time, events,
// transitions with exit time, curves. A negative speed counts as 0, so time never runs backwards
// through it.
void Animator::Advance(double dt) {
  if (!controller) return;
  if (!Ready()) Rebind();
  double step = dt * std::max(0.0f, speed);
  Ref<Animator> self(this);
  for (size_t i = 0; i < layers_.size(); ++i) {
    LayerRun& run = layers_[i];
    if (run.pendingState >= 0) {
      int s = run.pendingState;
      float nt = run.pendingTime;
      run.pendingState = -1;
      const auto& target = bound_->layers[i].states[static_cast<size_t>(s)];
      // A request that keeps the time changes nothing if the state is already playing and starts
      // any other state at 0. Otherwise the time is a share of the length: 0.5 of a 2 s state
      // starts at 1 s.
      if (!(nt == kKeepTime && run.state == s)) Enter(run, s, (nt == kKeepTime ? 0.0 : nt) * target.length);
    }
    double len0 = bound_->layers[i].states[static_cast<size_t>(run.state)].length;
    TryTransitions(i, false, run.time / len0, run.time / len0);
    const auto& st = bound_->layers[i].states[static_cast<size_t>(run.state)];
    double from = run.time;
    run.time = Snap(run.time + step * st.speed);
    bool includeFrom = run.entered;
    run.entered = false;
    // Read after the transitions above, since entering a state raises the count too.
    uint64_t generation = generation_;
    if (!FireEvents(i, from, run.time, includeFrom, generation)) {
      // After a rebind, run refers to a layer that no longer exists, so this layer is left and the
      // loop goes on with the next one.
      if (!self || !isActiveAndEnabled() || !Ready()) return;
      continue;
    }
    TryTransitions(i, true, from / st.length, run.time / st.length);
    // If an exit transition was just taken, this already writes the new state's curves at time 0.
    ApplyCurves(i);
    if (!self || !isActiveAndEnabled()) return;
  }
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Animator, "Engine.Animator")
