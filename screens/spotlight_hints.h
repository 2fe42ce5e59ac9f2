#pragma once
// Spotlight hints: the screen dimmed, one button lifted above the dim with a tapping hand, and for
// two of them the guide bubble lit with it. The hub creates them from templates under its hint
// parent, hands them their targets and shows them; the screens that own the targets clean them
// when the target is used. Each is made for one use and destroys itself after cleaning.
//
// The lift is an override canvas (order 2) added to the target and to the guide. The engine's UI
// ray caster serves every canvas at its own sorting order, nested ones included, so the lifted
// canvas alone keeps the target tappable above the dim; no per-canvas ray caster is added.
#include <functional>
#include <string>

#include "frame/singleton.h"
#include "platform/tween/tween.h"

namespace Engine {
class Animator;
class Canvas;
class Image;
}  // namespace Engine

namespace Scripts::UI {

// The hand of every hint: it plays "Pressed" whenever it is shown.
class HandPress : public Engine::Component {
 public:
  Engine::Ref<Engine::Animator> animator;

  template <class D>
  static void Describe(D& d);

 protected:
  void OnEnable() override;
};

namespace HintDetail {
// What one show or clean works on; the hint classes name their fields differently.
struct Parts {
  Engine::GameObject* target = nullptr;
  Engine::GameObject* guide = nullptr;  // lit with the target when the hint has a guide text
  Engine::GameObject* hand = nullptr;
  Engine::Image* dime = nullptr;
  Engine::Ref<Engine::Canvas>* targetCanvas = nullptr;
  Engine::Ref<Engine::Canvas>* guideCanvas = nullptr;
};
struct Style {
  float delay = 0.1f;
  bool popTarget = false;
  std::string guideText;  // empty: the guide is not lit
  bool tutorial = false;  // fades out with InSine and goes as soon as the fade ends
};
// The show after its delay: target, dim, hand, guide text and the lifting canvases.
void Show(const Parts& parts, const Style& style);
// Removes the lifting canvases and hides the hand.
void Unlift(const Parts& parts);
// Fades the dim out, then destroys `self` (at once for the tutorial, else 0.5 s later).
void FadeOutAndDestroy(Engine::Image* dime, Engine::GameObject* self, bool tutorial);
}  // namespace HintDetail

// The shared show and clean of the four single-hand hints.
template <class T>
class SpotlightHint : public Singleton<T> {
 public:
  bool HintShowing() const { return hintShowing_; }

  void ShowHint() {
    if (hintShowing_ || pending_.IsActive()) return;
    Engine::Ref<T> self(static_cast<T*>(this));
    pending_ = Engine::Tween::DelayedCall(Style().delay, [self] {
      if (!self) return;
      SpotlightHint* hint = self.get();
      hint->hintShowing_ = true;
      HintDetail::Show(hint->Parts(), hint->Style());
    });
  }

  void CleanHint() {
    // A show still waiting for its delay would otherwise lift the target after the clean.
    pending_.Kill();
    hintShowing_ = false;
    HintDetail::Parts p = Parts();
    HintDetail::Unlift(p);
    HintDetail::FadeOutAndDestroy(p.dime, this->gameObject(), false);
  }

 protected:
  void Awake() override {
    this->KeepAlive(false);
    Singleton<T>::Awake();
  }
  void OnDestroy() override {
    pending_.Kill();
    // A hint destroyed while showing must not leave its target lifted above every screen.
    HintDetail::Unlift(Parts());
    Singleton<T>::OnDestroy();
  }
  virtual HintDetail::Parts Parts() = 0;
  virtual HintDetail::Style Style() const = 0;

  bool hintShowing_ = false;
  Engine::TweenHandle pending_;
};

class SelectButtonHint : public SpotlightHint<SelectButtonHint> {
 public:
  Engine::Ref<Engine::GameObject> selectBtn;
  Engine::Ref<Engine::GameObject> hand;
  Engine::Ref<Engine::Image> dime;
  Engine::Ref<Engine::Canvas> canvas1;
  Engine::Ref<Engine::Canvas> canvas2;

  template <class D>
  static void Describe(D& d);
  void SetButtonSelect(Engine::GameObject* btn) { selectBtn.Reset(btn); }

 protected:
  HintDetail::Parts Parts() override;
  HintDetail::Style Style() const override { return {0.1f, false, "", false}; }
};

class HomeButtonHint : public SpotlightHint<HomeButtonHint> {
 public:
  Engine::Ref<Engine::GameObject> selectBtn;
  Engine::Ref<Engine::GameObject> hand;
  Engine::Ref<Engine::Image> dime;
  Engine::Ref<Engine::Canvas> canvas1;
  Engine::Ref<Engine::Canvas> canvas2;

  template <class D>
  static void Describe(D& d);
  void SetButtonHome(Engine::GameObject* btn) { selectBtn.Reset(btn); }

 protected:
  HintDetail::Parts Parts() override;
  HintDetail::Style Style() const override { return {0.1f, false, "", false}; }
};

class CleanButtonHint : public SpotlightHint<CleanButtonHint> {
 public:
  Engine::Ref<Engine::GameObject> cleanBtn;
  Engine::Ref<Engine::GameObject> guide;
  Engine::Ref<Engine::GameObject> hand;
  Engine::Ref<Engine::Image> dime;
  Engine::Ref<Engine::Canvas> canvas;
  Engine::Ref<Engine::Canvas> canvas2;

  template <class D>
  static void Describe(D& d);
  void SetButtonClean(Engine::GameObject* btn, Engine::GameObject* mGuide) {
    cleanBtn.Reset(btn);
    guide.Reset(mGuide);
  }

 protected:
  HintDetail::Parts Parts() override;
  HintDetail::Style Style() const override { return {0.05f, true, "Click For Quick Cleanup", false}; }
};

class HintButtonHint : public SpotlightHint<HintButtonHint> {
 public:
  Engine::Ref<Engine::GameObject> hintBtn;
  Engine::Ref<Engine::GameObject> guide;
  Engine::Ref<Engine::GameObject> hand;
  Engine::Ref<Engine::Image> dime;
  Engine::Ref<Engine::Canvas> canvas;
  Engine::Ref<Engine::Canvas> canvas2;

  template <class D>
  static void Describe(D& d);
  void SetButtonClean(Engine::GameObject* btn, Engine::GameObject* mGuide) {
    hintBtn.Reset(btn);
    guide.Reset(mGuide);
  }

 protected:
  HintDetail::Parts Parts() override;
  HintDetail::Style Style() const override { return {0.05f, true, "Click To See The Sample", false}; }
};

// The daily-challenge tutorial: one hint with three hands (1 the home screen's daily-challenge
// button, 2 the first site tile, 3 the daily bonus's close button).
class DailyChallengeTutorial : public Singleton<DailyChallengeTutorial> {
 public:
  Engine::Ref<Engine::GameObject> selectBtn;
  Engine::Ref<Engine::GameObject> hand1;
  Engine::Ref<Engine::GameObject> hand2;
  Engine::Ref<Engine::GameObject> hand3;
  Engine::Ref<Engine::Image> dime;
  Engine::Ref<Engine::Canvas> canvas1;
  Engine::Ref<Engine::Canvas> canvas2;

  template <class D>
  static void Describe(D& d);

  bool HintShowing() const { return hintShowing_; }
  // `fits` (when given) says the screen of the lit button is still the one in use: the hand comes
  // only when it holds after the short delay, and the hint goes as soon as it fails or the lit
  // button leaves the screen, so that no dim stays over a screen with nothing to tap.
  void ShowHint(int handIndex, std::function<bool()> fits = nullptr);
  void CleanHint(int handIndex);
  void SetButtonDailyChallenge(Engine::GameObject* btn1) { selectBtn.Reset(btn1); }

  // Destroys every tutorial there is, letting go of its registration at once, so that a new one
  // created in the same frame is not refused as a duplicate of the one on its way out.
  static void DestroyAll();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  HintDetail::Parts Parts(int handIndex);
  bool Fits() const;
  std::function<bool()> fits_;
  bool hintShowing_ = false;
  bool lit_ = false;  // a button was lifted above the dim
  int shownHand_ = 0;
  Engine::TweenHandle pending_;
};

}  // namespace Scripts::UI
