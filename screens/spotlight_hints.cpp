/*
 * Dims the screen and lifts one button above the dim until the hint is cleaned. The HintDetail
 * functions do the work on a Parts value, which each hint fills from its own fields, so they keep
 * no state themselves. A show waits for its delay, then switches the parts on and records the
 * added canvases in the hint's slots; a clean empties those slots, fades the dim out and destroys
 * the hint. The daily-challenge tutorial follows the same path, but also watches each frame
 * whether its screen is still the right one and cleans itself when it is not.
 */
#include "screens/spotlight_hints.h"

#include "platform/anim/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "screens/guide.h"
#include "screens/screen_util.h"
#include "screens/ui_controller.h"

namespace Scripts::UI {

using namespace Engine;
using ScreenUtil::SetActive;

template <class D>
void HandPress::Describe(D& d) {
  d.Field("animator", &HandPress::animator);
}

// Runs each time the hand is switched on, so Show restarts the press animation just by activating
// it.
void HandPress::OnEnable() {
  if (animator) animator->Play("Pressed");
}

namespace HintDetail {

namespace {
// Lifts `g` above the dim: its own canvas goes, an overriding one at order 2 comes.
void Lift(GameObject* g, Ref<Canvas>* slot) {
  // A missing object leaves the slot as it was, so a hint without a guide passes through here
  // unharmed.
  if (!g || !slot) return;
  if (auto* own = g->GetComponent<Canvas>()) Destroy(own);
  auto* c = g->AddComponent<Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = 2;
  slot->Reset(c);
}

// Emptying the slot makes a second call do nothing. That happens in normal use: a clean unlifts,
// and OnDestroy unlifts again when the faded hint goes.
void Drop(Ref<Canvas>* slot) {
  if (!slot) return;
  if (Canvas* c = slot->get()) Destroy(c);
  slot->Reset();
}
}  // namespace

// The caller has already waited for style.delay, so it is not read here.
void Show(const Parts& p, const Style& style) {
  if (p.target) {
    p.target->SetActive(true);
    // The pop grows the target from nothing to full size in 0.3 s and runs unscaled, so a stopped
    // game time does not hold it at zero.
    if (style.popTarget)
      DOScale(p.target->transform(), 1.0f, 0.3f).From(Vector3(0)).SetEase(Ease::OutBack).SetUpdate(true);
  }
  if (p.dime) {
    p.dime->gameObject()->SetActive(true);
    ScreenUtil::DOFade(p.dime, 0.5f, 0.5f).SetEase(Tween::DefaultEase());
  }
  SetActive(p.hand, true);
  // The guide text alone decides whether the guide is lit: with an empty one the bubble is not
  // called and guideCanvas stays empty.
  bool lightGuide = !style.guideText.empty();
  if (lightGuide) {
    if (auto* bubble = UIController::instance()->UIGuide()) bubble->Show(style.guideText, 0.1f);
  }
  Lift(p.target, p.targetCanvas);
  if (lightGuide) Lift(p.guide, p.guideCanvas);
}

void Unlift(const Parts& p) {
  Drop(p.targetCanvas);
  Drop(p.guideCanvas);
  SetActive(p.hand, false);
}

void FadeOutAndDestroy(Image* dime, GameObject* self, bool tutorial) {
  Ref<GameObject> hint(self);
  // Counted from the clean, a tutorial goes after the 0.5 s fade, and another hint after 1 s (0.5
  // s fade and 0.5 s wait). The Ref is checked each time because the hint can be destroyed earlier
  // by other means.
  auto gone = [hint, tutorial] {
    if (!hint) return;
    if (tutorial) {
      Destroy(hint.get());
      return;
    }
    Tween::DelayedCall(0.5f, [hint] {
      if (hint) Destroy(hint.get());
    });
  };
  // With no dim there is no fade to wait for, but the hint must still remove itself.
  if (!dime) {
    gone();
    return;
  }
  Ref<Image> d(dime);
  ScreenUtil::DOFade(dime, 0, 0.5f).SetEase(tutorial ? Ease::InSine : Ease::InOutSine).OnComplete([d, gone] {
    if (d) d->gameObject()->SetActive(false);
    gone();
  });
}

}  // namespace HintDetail

// ---- the four single-hand hints ----------------------------------------------------------------

template <class D>
void SelectButtonHint::Describe(D& d) {
  d.Field("selectBtn", &SelectButtonHint::selectBtn);
  d.Field("hand", &SelectButtonHint::hand);
  d.Field("dime", &SelectButtonHint::dime);
  d.Method("ShowHint", &SelectButtonHint::ShowHint);
  d.Method("CleanHint", &SelectButtonHint::CleanHint);
}
HintDetail::Parts SelectButtonHint::Parts() {
  return {selectBtn.get(), nullptr, hand.get(), dime.get(), &canvas1, &canvas2};
}

template <class D>
void HomeButtonHint::Describe(D& d) {
  d.Field("selectBtn", &HomeButtonHint::selectBtn);
  d.Field("hand", &HomeButtonHint::hand);
  d.Field("dime", &HomeButtonHint::dime);
  d.Method("ShowHint", &HomeButtonHint::ShowHint);
  d.Method("CleanHint", &HomeButtonHint::CleanHint);
}
HintDetail::Parts HomeButtonHint::Parts() {
  return {selectBtn.get(), nullptr, hand.get(), dime.get(), &canvas1, &canvas2};
}

template <class D>
void CleanButtonHint::Describe(D& d) {
  d.Field("cleanBtn", &CleanButtonHint::cleanBtn);
  d.Field("guide", &CleanButtonHint::guide);
  d.Field("hand", &CleanButtonHint::hand);
  d.Field("dime", &CleanButtonHint::dime);
  d.Method("ShowHint", &CleanButtonHint::ShowHint);
  d.Method("CleanHint", &CleanButtonHint::CleanHint);
}
HintDetail::Parts CleanButtonHint::Parts() {
  // The two slots must stay in the order target, guide, since Show lifts each object into the slot
  // of its own place.
  return {cleanBtn.get(), guide.get(), hand.get(), dime.get(), &canvas, &canvas2};
}

template <class D>
void HintButtonHint::Describe(D& d) {
  d.Field("hintBtn", &HintButtonHint::hintBtn);
  d.Field("guide", &HintButtonHint::guide);
  d.Field("hand", &HintButtonHint::hand);
  d.Field("dime", &HintButtonHint::dime);
  d.Method("ShowHint", &HintButtonHint::ShowHint);
  d.Method("CleanHint", &HintButtonHint::CleanHint);
}
HintDetail::Parts HintButtonHint::Parts() {
  return {hintBtn.get(), guide.get(), hand.get(), dime.get(), &canvas, &canvas2};
}

// ---- the daily-challenge tutorial --------------------------------------------------------------

template <class D>
void DailyChallengeTutorial::Describe(D& d) {
  d.Field("selectBtn", &DailyChallengeTutorial::selectBtn);
  d.Field("hand1", &DailyChallengeTutorial::hand1);
  d.Field("hand2", &DailyChallengeTutorial::hand2);
  d.Field("hand3", &DailyChallengeTutorial::hand3);
  d.Field("dime", &DailyChallengeTutorial::dime);
}

void DailyChallengeTutorial::Awake() {
  KeepAlive(false);
  Singleton<DailyChallengeTutorial>::Awake();
}

void DailyChallengeTutorial::OnDestroy() {
  pending_.Kill();
  // shownHand_ is 0 when nothing was shown; then no hand is touched and both slots are empty.
  HintDetail::Unlift(Parts(shownHand_));
  Singleton<DailyChallengeTutorial>::OnDestroy();
}

HintDetail::Parts DailyChallengeTutorial::Parts(int handIndex) {
  // The index chooses only the hand. Target, dim and slots are the same for every index, so an
  // index outside 1 to 3 still unlifts the button but hides no hand.
  GameObject* hand = handIndex == 1 ? hand1.get() : handIndex == 2 ? hand2.get() : handIndex == 3 ? hand3.get() : nullptr;
  return {selectBtn.get(), nullptr, hand, dime.get(), &canvas1, &canvas2};
}

void DailyChallengeTutorial::ShowHint(int handIndex, std::function<bool()> fits) {
  // A call during the delay or while the hint shows is dropped whole, and its `fits` does not
  // replace the one in use.
  if (hintShowing_ || pending_.IsActive()) return;
  fits_ = std::move(fits);
  Ref<DailyChallengeTutorial> self(this);
  pending_ = Tween::DelayedCall(0.1f, [self, handIndex] {
    if (!self) return;
    // A tap in the delay can have taken the player to another screen.
    if (!self->Fits()) {
      Destroy(self->gameObject());
      return;
    }
    self->hintShowing_ = true;
    self->shownHand_ = handIndex;
    // Remembers whether there was a button at all. Without one, Update must not take the missing
    // target for a button that left the screen.
    self->lit_ = static_cast<bool>(self->selectBtn);
    HintDetail::Show(self->Parts(handIndex), {0.1f, false, "", true});
  });
}

bool DailyChallengeTutorial::Fits() const { return !fits_ || fits_(); }

void DailyChallengeTutorial::Update() {
  if (!hintShowing_) return;
  GameObject* target = selectBtn.get();
  // CleanHint clears hintShowing_, so this fires once and the fade is not started again on the
  // next frame.
  if ((lit_ && (!target || !target->activeInHierarchy())) || !Fits()) CleanHint(shownHand_);
}

// Also valid before the hand has come: the waiting show is cancelled and the object still fades
// out and goes. Pass the index that was shown, because only that hand is hidden.
void DailyChallengeTutorial::CleanHint(int handIndex) {
  pending_.Kill();
  hintShowing_ = false;
  HintDetail::Parts p = Parts(handIndex);
  HintDetail::Unlift(p);
  HintDetail::FadeOutAndDestroy(p.dime, gameObject(), true);
}

void DailyChallengeTutorial::DestroyAll() {
  set_instance(nullptr);
  // No fade here; the lifted button is released by each tutorial's own OnDestroy.
  for (DailyChallengeTutorial* t : FindObjectsOfType<DailyChallengeTutorial>()) Destroy(t->gameObject());
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::HandPress, "_Scripts.UI.HandPress")
ENGINE_REGISTER_COMPONENT(Scripts::UI::SelectButtonHint, "_Scripts.UI.SelectButtonHint")
ENGINE_REGISTER_COMPONENT(Scripts::UI::HomeButtonHint, "_Scripts.UI.HomeButtonHint")
ENGINE_REGISTER_COMPONENT(Scripts::UI::CleanButtonHint, "_Scripts.UI.CleanButtonHint")
ENGINE_REGISTER_COMPONENT(Scripts::UI::HintButtonHint, "_Scripts.UI.HintButtonHint")
ENGINE_REGISTER_COMPONENT(Scripts::UI::DailyChallengeTutorial, "_Scripts.UI.DailyChallengeTutorial")
