/*
 * Runs screen transitions as chains of tweens, each stage started by the completion of the one
 * before, with the caller's callbacks run in between. The plain fades drive imgFade, while the
 * Anim methods drive the logo and its background. LoadScene joins the logo animation to a
 * coroutine that waits for the scene. When the needed image is unset, a call returns at once and
 * its callbacks do not run.
 */
#include "frame/mirel_fade_manager.h"

#include "frame/mirel_audio_controller.h"
#include "frame/mirel_screens.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_tweens.h"

namespace Mirel {

using namespace Engine;

Ref<FadeManager> FadeManager::instance_;

namespace {
// Callbacks default to null, and calling an empty std::function throws.
void Run(const FadeManager::Callback& cb) {
  if (cb) cb();
}
}  // namespace

void FadeManager::Awake() {
  if (!instance_) instance_.Reset(this);
}

void FadeManager::ShowFade(float alpha) {
  // The colour is set before the object is switched on, so no frame shows the alpha left by an
  // earlier fade.
  imgFade->SetColor(Color(0, 0, 0, alpha));
  imgFade->gameObject()->SetActive(true);
}

void FadeManager::Fade(Callback onDoneFadeIn, Callback onDoneFadeOut) {
  if (!imgFade) return;
  ShowFade(0);
  // The tweens hold the image rather than this manager, so they do not depend on the manager
  // staying alive.
  Ref<Image> img = imgFade;
  DOFade(img.get(), 1, 0.5f).SetUpdate(true).OnComplete([img, onDoneFadeIn, onDoneFadeOut] {
    Run(onDoneFadeIn);
    // Checked after the callback, which may itself have destroyed the image.
    if (!img) return;
    DOFade(img.get(), 0, 0.5f).SetDelay(0.5f).SetUpdate(true).OnComplete([img, onDoneFadeOut] {
      Run(onDoneFadeOut);
      if (img) img->gameObject()->SetActive(false);
    });
  });
}

void FadeManager::FadeIn(Callback onDone) {
  if (!imgFade) return;
  ShowFade(0);
  DOFade(imgFade.get(), 1, 0.5f).SetUpdate(true).OnComplete([onDone] { Run(onDone); });
}

void FadeManager::FadeOut(Callback onDone) {
  if (!imgFade) return;
  ShowFade(1);
  Ref<Image> img = imgFade;
  DOFade(img.get(), 0, 0.5f).SetDelay(0.5f).SetUpdate(true).OnComplete([img, onDone] {
    // Switched off before onDone, so a fade started from the callback keeps its image visible.
    if (img) img->gameObject()->SetActive(false);
    Run(onDone);
  });
}

void FadeManager::FadeInAnim(Callback onDone) {
  if (!imgLogo) return;
  Transform* t = imgLogo->transform();
  // Start pose: five times the size, a quarter turn away and transparent, all set before the logo
  // is switched on.
  t->SetLocalScale({5, 5, 5});
  t->SetLocalEulerAngles({0, 0, -90});
  imgLogo->SetColor(Color(1, 1, 1, 0));
  imgLogo->gameObject()->SetActive(true);
  if (background) background->SetActive(true);
  // Fully opaque at 0.6 s, before the 0.8 s scale tween that carries onDone has ended.
  DOFade(imgLogo.get(), 1, 0.2f).SetDelay(0.4f).SetUpdate(true);
  DOLocalRotate(t, {0, 0, 0}, 0.8f).SetUpdate(true);
  // OutBack overshoots, so the logo dips slightly below its final size before settling.
  DOScale(t, 1.0f, 0.8f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([onDone] { Run(onDone); });
}

void FadeManager::FadeOutAnim(Callback onDone) {
  if (!imgLogo) return;
  Transform* t = imgLogo->transform();
  t->SetLocalScale({1, 1, 1});
  t->SetLocalEulerAngles({0, 0, 0});
  imgLogo->SetColor(Color(1, 1, 1, 1));
  // Transparent by 0.6 s, so switching the logo off at 0.8 s is not seen as a jump.
  DOFade(imgLogo.get(), 0, 0.2f).SetDelay(0.4f).SetUpdate(true);
  DOLocalRotate(t, {0, 0, 90}, 0.8f).SetDelay(0.3f).SetUpdate(true);
  Ref<Image> logo = imgLogo;
  Ref<GameObject> back = background;
  DOScale(t, 5.0f, 0.8f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([logo, back, onDone] {
    if (logo) logo->gameObject()->SetActive(false);
    if (back) back->SetActive(false);
    Run(onDone);
  });
}

void FadeManager::FadeAnim(Callback onDoneFadeIn, Callback onDoneFadeOut) {
  Ref<FadeManager> self(this);
  FadeInAnim([self, onDoneFadeIn, onDoneFadeOut] {
    Run(onDoneFadeIn);
    // The first callback may have destroyed the manager.
    if (self) self->FadeOutAnim(onDoneFadeOut);
  });
}

void FadeManager::LoadScene(const std::string& sceneName, Callback onDoneFadeIn, Callback onDoneFadeOut) {
  Ref<FadeManager> self(this);
  FadeInAnim([self, sceneName, onDoneFadeIn, onDoneFadeOut] {
    // Done once the logo has landed, so the change happens behind it.
    if (UIController* ui = UIController::instance())
      if (UIHome* home = ui->uiHome()) home->DisplayPanelHome(false);
    if (AudioController* audio = AudioController::instance()) audio->PlayInGameMusic();
    if (self) self->StartCoroutine(self->LoadRoutine(sceneName, onDoneFadeIn, onDoneFadeOut));
  });
}

// The parameters are taken by value because the coroutine outlives the call; references could
// dangle after the first wait.
Routine FadeManager::LoadRoutine(std::string sceneName, Callback onDoneFadeIn, Callback onDoneFadeOut) {
  auto op = SceneManager::Get().LoadSceneAsync(sceneName, LoadSceneMode::Additive);
  if (op) op->allowSceneActivation = true;
  // Frame by frame: GCC 12 frees the capture of an awaited predicate here twice.
  while (op && !op->isDone()) co_await NextFrame{};
  if (!op || !op->scene()) {
    // Nothing was loaded: take the logo away so the screen is not left covered, and report
    // nothing as done.
    Debug::LogError("Mirel.FadeManager: scene \"" + sceneName + "\" could not be loaded");
    FadeOutAnim();
    co_return;
  }
  // An additive load does not make the new scene active by itself, and this must wait until
  // loading is done.
  Context::Current().SetActiveScene(op->scene());
  co_await EndOfFrame{};
  // Runs here rather than when the logo lands, so the caller finds the scene loaded and active.
  Run(onDoneFadeIn);
  FadeOutAnim(onDoneFadeOut);
}

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::FadeManager, "Mirel.FadeManager")
