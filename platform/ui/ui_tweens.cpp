/*
 * Builds tweens that animate one value of an interface component. Each function hands Tween::To a
 * getter for the current value, a setter, the end value and a duration, then names the component
 * as the tween's target. The lambdas hold raw pointers, so that target is what ties a tween to its
 * component's lifetime.
 */
#include "platform/ui/ui_tweens.h"

#include <cmath>

namespace Engine {

TweenHandle DOFade(Graphic* g, float alpha, float duration) {
  // The setter reads the colour again at each step and replaces just its alpha, so a change of
  // red, green or blue made meanwhile is kept.
  return Tween::To([g] { return g->color().a; }, [g](float a) { g->SetColor(g->color().WithAlpha(a)); }, alpha, duration)
      .SetTarget(g);
}

TweenHandle DOColor(Graphic* g, Color color, float duration) {
  return Tween::To([g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, color, duration).SetTarget(g);
}

TweenHandle DOFade(CanvasGroup* group, float alpha, float duration) {
  return Tween::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha, duration)
      .SetTarget(group);
}

TweenHandle DOFillAmount(Image* image, float amount, float duration) {
  // Just the end value is clamped here: asking for 1.5 tweens towards 1.
  return Tween::To([image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); },
                   Mathf::Clamp01(amount), duration)
      .SetTarget(image);
}

TweenHandle DOValue(Slider* slider, float value, float duration, bool snapping) {
  return Tween::To([slider] { return slider->value(); },
                   [slider, snapping](float v) { slider->SetValue(snapping ? std::round(v) : v); }, value, duration)
      .SetTarget(slider);
}

TweenHandle DONormalizedPos(ScrollRect* s, Vector2 position, float duration) {
  return Tween::To([s] { return s->normalizedPosition(); }, [s](Vector2 p) { s->SetNormalizedPosition(p); }, position,
                   duration)
      .SetTarget(s);
}

TweenHandle DOHorizontalNormalizedPos(ScrollRect* s, float position, float duration) {
  return Tween::To([s] { return s->horizontalNormalizedPosition(); },
                   [s](float p) { s->SetHorizontalNormalizedPosition(p); }, position, duration)
      .SetTarget(s);
}

TweenHandle DOVerticalNormalizedPos(ScrollRect* s, float position, float duration) {
  return Tween::To([s] { return s->verticalNormalizedPosition(); }, [s](float p) { s->SetVerticalNormalizedPosition(p); },
                   position, duration)
      .SetTarget(s);
}

TweenHandle DOCounter(Text* text, int from, int to, float duration) {
  // The label shows the start number at once, before the tween's first step.
  text->SetText(std::to_string(from));
  // The getter returns the captured start instead of parsing the label's text.
  return Tween::To([from] { return from; }, [text](int v) { text->SetText(std::to_string(v)); }, to, duration)
      .SetTarget(text);
}

}  // namespace Engine
