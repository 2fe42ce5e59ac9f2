/*
 * Runs the overlay's transitions as tweens and calls the caller back at set points of each. The
 * fade and the cloud wipe work in two halves: the first covers the screen, a callback lets the
 * caller change what lies behind, and the second uncovers it. Show, Hide and the first half of
 * Fade share one tween handle, so starting one stops another, while the cloud wipe has a handle of
 * its own.
 */
#include "frame/loading_screen.h"

#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace Scripts {

using namespace Engine;

namespace {
// The pointer is used unchecked on each step, so callers test the slider first.
TweenHandle SliderTo(Slider* s, float end, float duration) {
  return Tween::To([s] { return s->value(); }, [s](float v) { s->SetValue(v); }, end, duration).SetTarget(s);
}
TweenHandle FadeTo(Image* img, float alpha, float duration) {
  return Tween::To([img] { return img->color().a; }, [img](float a) { img->SetColor(img->color().WithAlpha(a)); }, alpha,
                   duration)
      .SetTarget(img);
}
void Call(const std::function<void()>& f) {
  if (f) f();
}
void SetAnchoredX(RectTransform* r, float x) {
  if (r) r->SetAnchoredPosition({x, r->anchoredPosition().y});
}
}  // namespace

void LoadingScreen::Show() {
  if (slider) slider->SetValue(0);
  if (loading) loading->gameObject()->SetActive(true);
  // Stops a Hide still under way, whose completion would switch the bar off again.
  _tween.Kill(false);
  // Fills only to half; Hide covers the rest once the work is done.
  if (slider) _tween = SliderTo(slider.get(), 0.5f, 1.0f).SetEase(Ease::OutQuart);
}

void LoadingScreen::Hide() {
  _tween.Kill(false);
  if (!slider) {
    if (loading) loading->gameObject()->SetActive(false);
    return;
  }
  Ref<Transform> bar = loading;
  _tween = SliderTo(slider.get(), 1.0f, 0.5f).SetEase(Ease::InQuart).OnComplete([bar] {
    if (bar) bar->gameObject()->SetActive(false);
  });
}

void LoadingScreen::CloudFade(std::function<void()> onFadeIn, std::function<void()> onDoneFadeIn,
                              std::function<void()> onFadeOut, std::function<void()> onDoneFadeOut) {
  // The clouds wait 2000 units to either side and meet at 0.
  SetAnchoredX(cloud1.get(), 2000);
  SetAnchoredX(cloud2.get(), -2000);
  if (clouds) clouds->gameObject()->SetActive(true);
  seq.Kill(false);
  Ref<LoadingScreen> self(this);
  seq = Tween::Sequence();
  if (cloud1) seq.Join(DOAnchorPosX(cloud1.get(), 0, 1).SetEase(Ease::OutQuart));
  if (cloud2) seq.Join(DOAnchorPosX(cloud2.get(), 0, 1).SetEase(Ease::OutQuart));
  seq.SetUpdate(true)
      .SetTarget(this)
      .OnStart([self, onFadeIn] {
        // The delay of 0.5 s plus 0.5 s of fading ends at 1 s, together with the clouds' move.
        if (self && self->whiteBack) FadeTo(self->whiteBack.get(), 1, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
        Call(onFadeIn);
      })
      .OnComplete([self, onDoneFadeIn, onFadeOut, onDoneFadeOut] {
        // The clouds have met by now, so this is the point to swap the content behind them.
        Call(onDoneFadeIn);
        Tween::DelayedCall(0.5f, [self, onFadeOut, onDoneFadeOut] {
          // If the component was destroyed during the pause, the second half and its two callbacks
          // are skipped.
          if (!self) return;
          LoadingScreen* s = self.get();
          SetAnchoredX(s->cloud1.get(), 0);
          SetAnchoredX(s->cloud2.get(), 0);
          s->seq.Kill(false);
          s->seq = Tween::Sequence();
          if (s->cloud1) s->seq.Join(DOAnchorPosX(s->cloud1.get(), 2000, 1).SetEase(Ease::InQuart));
          if (s->cloud2) s->seq.Join(DOAnchorPosX(s->cloud2.get(), -2000, 1).SetEase(Ease::InQuart));
          // The extra second follows the one-second move, so completion comes 2 s after this half
          // starts.
          s->seq.AppendInterval(1)
              .SetUpdate(true)
              .SetTarget(s)
              .OnStart([self, onFadeOut] {
                if (self && self->whiteBack) FadeTo(self->whiteBack.get(), 0, 0.5f).SetEase(Ease::Linear);
                Call(onFadeOut);
              })
              .OnComplete([self, onDoneFadeOut] {
                Call(onDoneFadeOut);
                if (self && self->clouds) self->clouds->gameObject()->SetActive(false);
              });
        });
      });
}

void LoadingScreen::Fade(std::function<void()> onDoneFadeIn, std::function<void()> onDoneFadeOut) {
  // Without the image nothing runs, and neither callback is called.
  if (!imgFade) return;
  imgFade->SetColor(Color(0, 0, 0, 0));
  imgFade->gameObject()->SetActive(true);
  _tween.Kill(false);
  Ref<Image> img = imgFade;
  _tween = FadeTo(imgFade.get(), 1, 0.5f).SetUpdate(true).OnComplete([img, onDoneFadeIn, onDoneFadeOut] {
    Call(onDoneFadeIn);
    // The callback just made may have destroyed the image, for instance by changing scenes.
    if (!img) return;
    // The second callback is tied to the start of this clearing fade; the image is switched off at
    // its end.
    FadeTo(img.get(), 0, 0.5f)
        .SetDelay(0.5f)
        .SetUpdate(true)
        .OnStart([onDoneFadeOut] { Call(onDoneFadeOut); })
        .OnComplete([img] {
          if (img) img->gameObject()->SetActive(false);
        });
  });
}

// Reads the bar's own active flag, so it stays true until Hide's tween has finished.
bool LoadingScreen::GetStatus() const { return loading && loading->gameObject()->activeSelf(); }

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::LoadingScreen, "_Scripts.LoadingScreen")
