/*
 * Starts an endless scale tween on enable and keeps its handle, because nothing but OnDisable's
 * Kill ends it.
 */
#include "screens/ui_tap_to_play.h"

namespace Scripts::UI {

using namespace Engine;

void UITapToPlay::OnEnable() {
  tween = DOScale(transform(), 1.1f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
}

void UITapToPlay::OnDisable() { tween.Kill(false); }

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UITapToPlay, "_Scripts.UI.UITapToPlay")
