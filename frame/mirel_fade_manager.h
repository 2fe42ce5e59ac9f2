#pragma once
// The older frame's transitions, all on unscaled time: a black fade over the screen, a logo that
// spins in and out, and an additive scene load behind the logo.
#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/image.h"

namespace Mirel {

class FadeManager : public Engine::Component {
 public:
  using Callback = std::function<void()>;

  // The first one created; later ones are neither registered nor destroyed.
  static FadeManager* instance() { return instance_.get(); }

  Engine::Ref<Engine::Image> imgFade;
  Engine::Ref<Engine::GameObject> background;
  Engine::Ref<Engine::Image> imgLogo;

  // Black in over 0.5 s, `onDoneFadeIn`, 0.5 s held, out over 0.5 s, `onDoneFadeOut`.
  void Fade(Callback onDoneFadeIn = nullptr, Callback onDoneFadeOut = nullptr);
  // Black in over 0.5 s, then `onDone`; the black stays.
  void FadeIn(Callback onDone = nullptr);
  // From black: 0.5 s held, out over 0.5 s, then `onDone`.
  void FadeOut(Callback onDone = nullptr);
  // The logo spins and shrinks in over 0.8 s; `onDone` when it has landed.
  void FadeInAnim(Callback onDone = nullptr);
  // The logo spins and grows away over 0.8 s; `onDone` once it is gone.
  void FadeOutAnim(Callback onDone = nullptr);
  void FadeAnim(Callback onDoneFadeIn = nullptr, Callback onDoneFadeOut = nullptr);
  // Behind the logo: hides the home screen, starts the in-game music and loads `sceneName` over
  // the open scenes; once it is the active scene, `onDoneFadeIn` and the logo goes.
  void LoadScene(const std::string& sceneName, Callback onDoneFadeIn = nullptr, Callback onDoneFadeOut = nullptr);

  template <class D>
  static void Describe(D& d) {
    d.Field("imgFade", &FadeManager::imgFade);
    d.Field("background", &FadeManager::background);
    d.Field("imgLogo", &FadeManager::imgLogo);
    d.Method("Fade", &FadeManager::FadeBound);
    d.Method("FadeAnim", &FadeManager::FadeAnimBound);
    d.Method("LoadScene", &FadeManager::LoadSceneBound);
  }

 protected:
  void Awake() override;

 private:
  // Without callbacks, for buttons bound in content.
  void FadeBound() { Fade(); }
  void FadeAnimBound() { FadeAnim(); }
  void LoadSceneBound(const std::string& sceneName) { LoadScene(sceneName); }
  Engine::Routine LoadRoutine(std::string sceneName, Callback onDoneFadeIn, Callback onDoneFadeOut);
  void ShowFade(float alpha);
  static Engine::Ref<FadeManager> instance_;
};

}  // namespace Mirel
