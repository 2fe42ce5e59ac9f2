#pragma once
// An element's appear animation, played every time it is enabled (scale, move and rotate steps
// with a fade-in of its canvas group), and its close animation on request. Unscaled time.
#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace Nolu {

enum class EAppearType { scale = 0, move = 1, rotate = 2 };

// One step of an appear: which property, its eases and its hidden state.
struct AppearAnim {
  EAppearType appearType = EAppearType::scale;
  Engine::Ease ease = Engine::Ease::Unset;       // Unset: the curve appearAC
  Engine::Ease closeEase = Engine::Ease::Unset;  // Unset: the tween library's default
  Engine::AnimationCurve appearAC;
  // The local scale, the local Euler angles, or the offset from the rest position.
  Engine::Vector3 startValue{0, 0, 1};
  Engine::RotateMode rotateMode = Engine::RotateMode::Fast;
  Engine::TweenHandle tweener;

  // Kills the running tween without completing it.
  void Stop() { tweener.Kill(false); }

  template <class D>
  static void Describe(D& d) {
    d.Field("appearType", &AppearAnim::appearType);
    d.Field("ease", &AppearAnim::ease);
    d.Field("closeEase", &AppearAnim::closeEase);
    d.Field("appearAC", &AppearAnim::appearAC);
    d.Field("startValue", &AppearAnim::startValue);
    d.Field("rotateMode", &AppearAnim::rotateMode);
  }
};

class UIAppear : public Engine::Component {
 public:
  using Callback = std::function<void()>;

  float appearDelay = 0;
  float duration = 0.5f;
  float closeDuration = 0;
  bool fading = false;
  std::vector<AppearAnim> anims;
  Engine::Ref<Engine::CanvasGroup> canvasGroup;
  Engine::Event<> onStartEvt;
  Engine::Event<> onFinishEvt;
  Engine::Vector3 originPos{0};

  // Activates the element when it is inactive, then plays the appear; `appearedCallback` runs
  // `appearedCallbackDelay` seconds after it has finished.
  void Appear(Callback appearedCallback, float appearedCallbackDelay);
  // Plays the close after `delay` seconds and calls back; nothing at all on an inactive element.
  void Close(Callback onClosedCallback, bool disable, float delay);
  void _Close(bool disable) { Close(nullptr, disable, 0); }
  void SetAnims(std::vector<AppearAnim> value) { anims = std::move(value); }
  void SetOnStartEvent(const Engine::Event<>& e) { onStartEvt = e; }
  void SetOnFinishEvent(const Engine::Event<>& e) { onFinishEvt = e; }
  void ChangePos(Engine::Vector2 localPos) { originPos = {localPos.x, localPos.y, 0}; }
  // True while a close runs (its callback is still due).
  bool closing() const { return closing_; }

  // The editor's step when the component is added: the element's canvas group, added if missing.
  void Reset();

  template <class D>
  static void Describe(D& d) {
    d.Field("appearDelay", &UIAppear::appearDelay);
    d.Field("duration", &UIAppear::duration);
    d.Field("closeDuration", &UIAppear::closeDuration);
    d.Field("fading", &UIAppear::fading);
    d.Field("anims", &UIAppear::anims);
    d.Field("canvasGroup", &UIAppear::canvasGroup);
    d.Field("onStartEvt", &UIAppear::onStartEvt);
    d.Field("onFinishEvt", &UIAppear::onFinishEvt);
    d.Field("originPos", &UIAppear::originPos);
    d.Method("_Close", &UIAppear::_Close);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Routine AppearRoutine(Callback appearedCallback, float appearedCallbackDelay);
  Engine::Routine CloseRoutine(Callback onClosedCallback, bool disable, float delay);
  void SetAlpha(float a);
  float Alpha() const;
  bool closing_ = false;
};

}  // namespace Nolu
