/*
 * Shows one message at a time on a panel that pops in, stays and shrinks away. ShowNotice queues
 * both tweens at once, so the panel hides itself without another call; HideNotice just brings that
 * end forward.
 */
#include "screens/hint_notice.h"

#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/screen_util.h"

namespace Scripts::UI {

using namespace Engine;

template <class D>
void HintNotice::Describe(D& d) {
  d.Field("mainCamera", &HintNotice::mainCamera);
  d.Field("txt", &HintNotice::txt);
  d.Field("pnlHintNotice", &HintNotice::pnlHintNotice);
}

void HintNotice::Awake() {
  KeepAlive(false);
  Singleton<HintNotice>::Awake();
}

void HintNotice::ShowNotice(const std::string& mess) {
  if (!pnlHintNotice) return;
  Image* panel = pnlHintNotice.get();
  Transform* t = panel->transform();
  // Finish the running one first (it ends hidden), then drop what its end started.
  Tween::Kill(panel, true);
  Tween::Kill(t, true);
  Tween::Kill(panel, false);
  Tween::Kill(t, false);
  ScreenUtil::SetText(txt.get(), mess);
  ScreenUtil::SetAlpha(panel, 1);
  panel->gameObject()->SetActive(true);
  // The growth runs even when game time stands still. The shrink waits for 3 s of game time, so a
  // paused game keeps the notice on screen.
  DOScale(t, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
  Ref<Image> keep(panel);
  // The stay follows the game clock.
  DOScale(t, 0.0f, 0.2f).SetEase(Ease::InBack).SetDelay(3.0f).OnComplete([keep] {
    if (keep) keep->gameObject()->SetActive(false);
  });
}

void HintNotice::HideNotice() {
  if (!pnlHintNotice) return;
  // Completing, rather than killing, is what hides the panel: it runs the shrink's OnComplete,
  // which switches the panel off.
  Tween::Complete(pnlHintNotice.get());
  Tween::Complete(pnlHintNotice->transform());
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::HintNotice, "_Scripts.UI.HintNotice")
