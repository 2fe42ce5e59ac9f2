#pragma once
// Spotlight hints: the screen dimmed, one button lifted above the dim with a tapping hand. The hub
// creates them from templates and hands them their targets. Only what the screens call is here so
// far; the spotlight hints fill them in.
#include "frame/singleton.h"

namespace Scripts::UI {

// The parts every hint shares: its own single instance, a target and whether it shows.
template <class T>
class SpotlightHint : public Singleton<T> {
 public:
  bool HintShowing() const { return hintShowing_; }
  void ShowHint() {}
  void CleanHint() {}

 protected:
  void Awake() override {
    this->KeepAlive(false);
    Singleton<T>::Awake();
  }
  bool hintShowing_ = false;
};

class SelectButtonHint : public SpotlightHint<SelectButtonHint> {
 public:
  Engine::Ref<Engine::GameObject> selectBtn;
};

class HomeButtonHint : public SpotlightHint<HomeButtonHint> {
 public:
  Engine::Ref<Engine::GameObject> selectBtn;
};

class CleanButtonHint : public SpotlightHint<CleanButtonHint> {
 public:
  Engine::Ref<Engine::GameObject> cleanBtn;
  Engine::Ref<Engine::GameObject> guide;
};

class HintButtonHint : public SpotlightHint<HintButtonHint> {
 public:
  Engine::Ref<Engine::GameObject> hintBtn;
  Engine::Ref<Engine::GameObject> guide;
};

class DailyChallengeTutorial : public Singleton<DailyChallengeTutorial> {
 public:
  Engine::Ref<Engine::GameObject> selectBtn;
  bool HintShowing() const { return false; }
  void ShowHint(int /*handIndex*/) {}
  void CleanHint(int /*handIndex*/) {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<DailyChallengeTutorial>::Awake();
  }
};

}  // namespace Scripts::UI
