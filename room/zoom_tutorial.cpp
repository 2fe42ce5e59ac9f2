/*
 * Shows the pinch hint and signals when the packing hint may begin. ShowTutorial waits briefly,
 * fades the dim image in, then raises the hands, the guide text and hintShowing; HideHand undoes
 * this and sets doneHint, which TutorialPackBox polls. showing_ covers the time before the hint is
 * up, so the two flags together block a second start. The delayed callbacks hold a Ref and check
 * it, as the object may be destroyed meanwhile.
 */
#include "room/zoom_tutorial.h"

#include "frame/manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"
#include "screens/guide.h"
#include "screens/ui_controller.h"

namespace Scripts::UI {

using namespace Engine;

namespace {
void GuideShow(const char* text, float delay) {
  if (auto* g = UIController::instance()->UIGuide()) g->Show(text, delay);
}
}  // namespace

void ZoomTutorial::Awake() {
  KeepAlive(false);
  Singleton<ZoomTutorial>::Awake();
  doneHint = false;
}

void ZoomTutorial::Update() {
  // Levels 0 and 1 keep the overlay; from 2 on it goes.
  if (Manager::instance()->CurrentLevel() > 1) Destroy(gameObject());
}

void ZoomTutorial::ShowTutorial() {
  // Asked again while it is on its way in or shows: nothing changes.
  if (hintShowing || showing_) return;
  showing_ = true;
  Manager::instance()->EnableEvenSystem(false);
  Ref<ZoomTutorial> self(this);
  Tween::DelayedCall(0.05f, [self] {
    if (!self) return;
    Image* dim = self->dime.get();
    auto ready = [self] {
      if (!self) return;
      if (self->hand1) self->hand1->SetActive(true);
      if (self->hand2) self->hand2->SetActive(true);
      if (self->guide && !self->canvas1) {
        // canvas1 is set only for a canvas added here, so HideHand never destroys one the guide
        // already had.
        Canvas* c = self->guide->GetComponent<Canvas>() ? nullptr : self->guide->AddComponent<Canvas>();
        if (c) {
          c->overrideSorting = true;
          c->sortingOrder = 2;
          self->canvas1.Reset(c);
        }
      }
      if (self->animator) self->animator->SetTrigger(self->Zoom);
      self->hintShowing = true;
      self->showing_ = false;
      GuideShow("Pinch to zoom in, zoom out", 0);
      Manager::instance()->EnableEvenSystem(true);
    };
    if (!dim) {
      ready();
      return;
    }
    dim->gameObject()->SetActive(true);
    Color c = dim->color();
    c.a = 0;
    dim->SetColor(c);
    DOFade(dim, 0.5f, 0.5f).SetEase(Ease::InOutSine).SetUpdate(true).OnComplete(ready);
  }).SetTarget(this);
}

void ZoomTutorial::HideHand() {
  // A call before the hands are up is ignored.
  if (!hintShowing) return;
  if (canvas1) Destroy(canvas1.get());
  canvas1.Reset();
  hintShowing = false;
  if (hand1) hand1->SetActive(false);
  if (hand2) hand2->SetActive(false);
  Ref<ZoomTutorial> self(this);
  auto done = [self] {
    Tween::DelayedCall(0.1f, [self] {
      // The 0.5 second fade and this 0.1 set the flag about 0.6 seconds after HideHand; without a
      // dim image it takes 0.1.
      if (self) self->doneHint = true;
    });
  };
  GuideShow("Pack old stuff into box", 0.1f);
  Image* dim = dime.get();
  if (!dim) {
    done();
    return;
  }
  Ref<GameObject> dimObject(dim->gameObject());
  DOFade(dim, 0.0f, 0.5f).SetEase(Ease::InOutSine).SetUpdate(true).OnComplete([dimObject, done] {
    if (dimObject) dimObject->SetActive(false);
    done();
  });
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::ZoomTutorial, "_Scripts.UI.ZoomTutorial")
