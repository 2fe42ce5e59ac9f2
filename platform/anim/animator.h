#pragma once
// Plays an animator controller on its object: one current state per layer, moved on once per
// frame after the routines (game or unscaled time), its curves written to the object and its
// children and its events sent to the object's components.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/engine/engine.h"

namespace Engine {

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

struct AnimatorStateInfo {
  int nameHash = 0;       // hash of "Layer.State"
  int fullPathHash = 0;   // the same
  int shortNameHash = 0;  // hash of "State"
  float normalizedTime = 0;  // whole part: passes completed
  float length = 0;
  float speed = 1;
  bool loop = false;
  std::string name;
  // True for "State" or "Layer.State".
  bool IsName(const std::string& n) const;
};

class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> controller;
  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  // Keeps state and parameters while disabled; otherwise enabling starts over.
  bool keepAnimatorStateOnDisable = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("controller", &Animator::controller);
    d.Field("speed", &Animator::speed);
    d.Field("updateMode", &Animator::updateMode);
    d.Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
    d.Method("SetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTrigger));
    d.Method("ResetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::ResetTrigger));
    d.Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
  }

  // The id of a state or parameter name (CRC-32 of the text), for the int overloads.
  static int StringToHash(const std::string& name);

  // Switches to the state at the next animator step. `layer` -1: the first layer holding it.
  // Without a time, a state that already plays goes on; another one starts at 0.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
  void Play(const std::string& stateName) { Play(stateName, -1, kKeepTime); }
  void Play(const std::string& stateName, int layer, float normalizedTime = kKeepTime);
  void Play(int stateHash, int layer, float normalizedTime = kKeepTime);

  void SetTrigger(const std::string& name);
  void SetTrigger(int id);
  void ResetTrigger(const std::string& name);
  void ResetTrigger(int id);
  void SetBool(const std::string& name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(const std::string& name) const;
  bool GetBool(int id) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  int layerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }
  bool HasState(int layer, int stateHash) const;
  bool isInitialized() const { return !layers_.empty(); }

  // Moves the animation on by `dt` seconds at once (the frame step does this by itself).
  void Advance(double dt);
  // Back to the default states and parameters.
  void Rebind();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct LayerRun {
    int state = 0;
    double time = 0;       // seconds in the state, not wrapped
    bool entered = true;   // events at the entry time still due
    int pendingState = -1;
    float pendingTime = kKeepTime;
  };
  bool Ready() const;
  int Param(const std::string& name, bool warn) const;
  int ParamByHash(int id, bool warn) const;
  void Enter(LayerRun& run, int state, double time);
  bool TryTransitions(size_t layerIndex, bool exitPhase, double prevNorm, double norm);
  bool FireEvents(size_t layerIndex, double from, double to, bool includeFrom, uint64_t generation);
  void ApplyCurves(size_t layerIndex);
  GameObject* Target(const std::string& path);

  std::shared_ptr<AnimatorController> bound_;
  std::vector<LayerRun> layers_;
  std::vector<bool> values_;  // parameters
  uint64_t generation_ = 0;   // changes whenever the state is reset or switched
  std::vector<std::pair<std::string, Ref<GameObject>>> targets_;
};

}  // namespace Engine
