// The "alpha" that animation curves may name: a canvas group's alpha, else a graphic's or a
// sprite renderer's colour alpha, on the curve's object.
#include "platform/anim/animator_controller.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace Engine {

namespace {

void SetAlpha(GameObject* g, float a) {
  if (auto* group = g->GetComponent<CanvasGroup>()) {
    group->SetAlpha(a);
  } else if (auto* graphic = g->GetComponent<Graphic>()) {
    graphic->SetColor(graphic->color().WithAlpha(a));
  } else if (auto* sprite = g->GetComponent<SpriteRenderer>()) {
    sprite->color = sprite->color.WithAlpha(a);
  }
}

const bool kAlphaRegistered = [] {
  RegisterAnimatedProperty("alpha", SetAlpha);
  return true;
}();

}  // namespace

}  // namespace Engine
