#pragma once
// Tweens of interface values. Each has the component it changes as its target, so killing by
// target stops it and it ends when the component is destroyed. Anchored moves and size deltas
// are in the tween library (DOAnchorPos, DOSizeDelta).
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace Engine {

// Alpha of a graphic's colour (images, labels).
TweenHandle DOFade(Graphic* graphic, float alpha, float duration);
TweenHandle DOColor(Graphic* graphic, Color color, float duration);
TweenHandle DOFade(CanvasGroup* group, float alpha, float duration);
TweenHandle DOFillAmount(Image* image, float amount, float duration);
// The slider's value (firing its onValueChanged); whole values only when snapping.
TweenHandle DOValue(Slider* slider, float value, float duration, bool snapping = false);
TweenHandle DONormalizedPos(ScrollRect* scroll, Vector2 position, float duration);
TweenHandle DOHorizontalNormalizedPos(ScrollRect* scroll, float position, float duration);
TweenHandle DOVerticalNormalizedPos(ScrollRect* scroll, float position, float duration);
// Counts a label up (or down) in whole numbers, written in decimal.
TweenHandle DOCounter(Text* text, int from, int to, float duration);

}  // namespace Engine
