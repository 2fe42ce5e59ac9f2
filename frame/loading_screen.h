/*
 * Covers the view while content changes and tells the caller when it is hidden. Scene references
 * may be left unset; the steps that need them are skipped.
 */
#pragma once
// The overlay behind which rooms and scenes load: a progress bar, a black fade, a cloud wipe.
#include <functional>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace Engine {
class Slider;
class Image;
}  // namespace Engine

namespace Scripts {

class LoadingScreen : public Engine::Component {
 public:
  Engine::Ref<Engine::Slider> slider;
  Engine::Ref<Engine::Transform> loading;
  Engine::Ref<Engine::Image> imgFade;
  Engine::Ref<Engine::Transform> clouds;
  Engine::Ref<Engine::RectTransform> cloud1;
  Engine::Ref<Engine::RectTransform> cloud2;
  Engine::Ref<Engine::Image> whiteBack;
  // Used by Show, Hide and Fade, each of which stops the tween held here before starting its own.
  Engine::TweenHandle _tween;
  // Holds the covering half of the cloud wipe, then the uncovering half.
  Engine::SequenceHandle seq;

  template <class D>
  static void Describe(D& d) {
    d.Field("slider", &LoadingScreen::slider);
    d.Field("loading", &LoadingScreen::loading);
    d.Field("imgFade", &LoadingScreen::imgFade);
    d.Field("clouds", &LoadingScreen::clouds);
    d.Field("cloud1", &LoadingScreen::cloud1);
    d.Field("cloud2", &LoadingScreen::cloud2);
    d.Field("whiteBack", &LoadingScreen::whiteBack);
    d.Method("Show", &LoadingScreen::Show);
    d.Method("Hide", &LoadingScreen::Hide);
  }

  void Show();
  void Hide();
  // Callbacks run in parameter order, at about 0, 1, 1.5 and 3.5 s; empty ones are skipped.
  void CloudFade(std::function<void()> onFadeIn, std::function<void()> onDoneFadeIn, std::function<void()> onFadeOut,
                 std::function<void()> onDoneFadeOut);
  // Black is reached after 0.5 s and held for another 0.5 s before clearing.
  void Fade(std::function<void()> onDoneFadeIn, std::function<void()> onDoneFadeOut);
  bool GetStatus() const;
};

}  // namespace Scripts
