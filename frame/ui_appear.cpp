/*
 * Plays an element's entry and exit as coroutines that run tweens beside a canvas group fade.
 * Enabling starts AppearRoutine, which sets the hidden state, waits, then tweens towards the rest
 * state; CloseRoutine tweens back to the hidden values. Both store their tweens in the same anims
 * entries, so each kills the old tween before starting its own. Move steps are measured from
 * originPos, which Awake records and ChangePos may replace.
 */
#include "frame/ui_appear.h"

namespace Nolu {

using namespace Engine;

namespace {
constexpr float kSlack = 1e-5f;
}  // namespace

void UIAppear::Awake() {
  // Taken before the first appear shifts the element, otherwise the offset position would become
  // the rest position.
  originPos = transform()->localPosition();
  // Content written by hand may leave the field empty; the element's own group is meant.
  if (!canvasGroup) canvasGroup.Reset(GetComponent<CanvasGroup>());
}

void UIAppear::Reset() {
  CanvasGroup* group = GetComponent<CanvasGroup>();
  if (!group) group = gameObject()->AddComponent<CanvasGroup>();
  canvasGroup.Reset(group);
}

void UIAppear::OnEnable() { Appear(nullptr, 0); }

void UIAppear::OnDisable() {
  // Stopping the coroutines also drops callbacks still waiting in them. closing_ is cleared here
  // because an interrupted CloseRoutine never reaches its own reset.
  StopAllCoroutines();
  closing_ = false;
  for (auto& a : anims) a.Stop();
}

void UIAppear::SetAlpha(float a) {
  if (canvasGroup) canvasGroup->SetAlpha(a);
}

float UIAppear::Alpha() const { return canvasGroup ? canvasGroup->GetAlpha() : 1.0f; }

void UIAppear::Appear(Callback appearedCallback, float appearedCallbackDelay) {
  // Activating the object also triggers OnEnable, which starts an appear of its own without a
  // callback; the one started below carries the caller's callback.
  if (!gameObject()->activeInHierarchy()) gameObject()->SetActive(true);
  if (!gameObject()->activeInHierarchy()) return;  // a parent is inactive
  StartCoroutine(AppearRoutine(std::move(appearedCallback), appearedCallbackDelay));
}

Routine UIAppear::AppearRoutine(Callback appearedCallback, float appearedCallbackDelay) {
  Transform* t = transform();
  // The hidden state is set before the delay, so the element is not seen at rest while it waits.
  SetAlpha(0);
  for (auto& a : anims) {
    switch (a.appearType) {
      case EAppearType::scale: t->SetLocalScale(a.startValue); break;
      case EAppearType::rotate: t->SetLocalEulerAngles(a.startValue); break;
      case EAppearType::move: t->SetLocalPosition(t->localPosition() + a.startValue); break;
    }
  }
  if (appearDelay > 0) co_await RealSeconds{appearDelay};
  onStartEvt.Invoke();
  for (auto& a : anims) {
    a.tweener.Kill(false);  // a second appear running beside this one hands its steps over
    switch (a.appearType) {
      case EAppearType::scale:
        t->SetLocalScale(a.startValue);
        a.tweener = DOScale(t, Vector3(1, 1, 1), duration);
        break;
      case EAppearType::rotate:
        t->SetLocalEulerAngles(a.startValue);
        a.tweener = DOLocalRotate(t, Vector3(0, 0, 0), duration, a.rotateMode);
        break;
      // No start value is set again here: the offset was already added before the delay, and
      // adding it twice would double the distance.
      case EAppearType::move: a.tweener = DOLocalMove(t, originPos, duration); break;
    }
    // Runs the tween on unscaled time, matching the fade loop and the RealSeconds waits, so a
    // paused game still animates.
    a.tweener.SetUpdate(true);
    if (a.ease != Ease::Unset) a.tweener.SetEase(a.ease);
    else a.tweener.SetEase(a.appearAC);
  }
  float alpha = fading ? 0.0f : 1.0f;
  SetAlpha(alpha);
  // A fade-in is over at half the duration. The slack keeps float sums from adding a frame.
  for (float left = duration; left > kSlack;) {
    float dt = Time::unscaledDeltaTime();
    alpha = Mathf::MoveTowards(alpha, 1.0f, 2.0f / duration * dt);
    SetAlpha(alpha);
    left -= dt;
    co_await NextFrame{};
  }
  SetAlpha(1);
  onFinishEvt.Invoke();
  if (appearedCallbackDelay > 0) co_await RealSeconds{appearedCallbackDelay};
  if (appearedCallback) appearedCallback();
}

void UIAppear::Close(Callback onClosedCallback, bool disable, float delay) {
  if (!gameObject()->activeInHierarchy()) return;
  // Ends a running appear, including its delay and pending callback, and replaces any close
  // already under way.
  StopAllCoroutines();
  StartCoroutine(CloseRoutine(std::move(onClosedCallback), disable, delay));
}

Routine UIAppear::CloseRoutine(Callback onClosedCallback, bool disable, float delay) {
  closing_ = true;
  Transform* t = transform();
  if (delay > 0) co_await RealSeconds{delay};
  for (auto& a : anims) {
    a.tweener.Kill(false);  // an unfinished appear must not pull the element back open
    switch (a.appearType) {
      case EAppearType::scale: a.tweener = DOScale(t, a.startValue, closeDuration); break;
      case EAppearType::rotate: a.tweener = DOLocalRotate(t, a.startValue, closeDuration, RotateMode::Fast); break;
      case EAppearType::move: a.tweener = DOLocalMove(t, originPos + a.startValue, closeDuration); break;
    }
    a.tweener.SetUpdate(true);
    if (a.closeEase != Ease::Unset) a.tweener.SetEase(a.closeEase);
  }
  // Without fading nothing is waited for here. When the loop does run, closeDuration is above the
  // slack, so the division inside cannot be by zero.
  float left = fading ? closeDuration : 0.0f;
  float alpha = Alpha();
  while (left > kSlack) {
    float dt = Time::unscaledDeltaTime();
    alpha = Mathf::MoveTowards(alpha, 0.0f, 1.0f / closeDuration * dt);
    SetAlpha(alpha);
    left -= dt;
    co_await NextFrame{};
  }
  SetAlpha(0);
  // Cleared before the object is disabled and the callback runs, so code reached from either reads
  // closing() as false.
  closing_ = false;
  if (disable) gameObject()->SetActive(false);
  if (onClosedCallback) onClosedCallback();
}

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::UIAppear, "Nolu.UIAppear")
