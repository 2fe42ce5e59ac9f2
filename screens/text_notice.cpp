/*
 * Plays a toast on one shared label: it resets the label's pose, then starts a pop, a rise and a
 * fade, whose delays set their order, and the fade's end hides the object.
 */
#include "screens/text_notice.h"

#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "screens/screen_util.h"

namespace Scripts::UI {

using namespace Engine;

template <class D>
void TextNotice::Describe(D& d) {
  d.Field("txt", &TextNotice::txt);
}

void TextNotice::Awake() {
  KeepAlive(false);
  Singleton<TextNotice>::Awake();
}

void TextNotice::ActiveNotice(const std::string& mess) {
  if (!txt) return;
  Text* label = txt.get();
  Transform* t = label->transform();
  // A new toast cuts the running one short.
  Tween::Kill(label, false);
  // The scale and move tweens are started on the transform, so it needs a kill of its own.
  Tween::Kill(t, false);
  label->SetText(mess);
  ScreenUtil::SetAlpha(label, 1);
  t->SetLocalPosition(Vector3(0));
  t->SetLocalScale(Vector3(0));
  label->gameObject()->SetActive(true);
  DOScale(t, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
  DOLocalMoveY(t, 200, 1.0f).SetEase(Ease::InOutSine).SetDelay(0.38f).SetUpdate(true);
  // The label may be gone by the time the fade ends.
  Ref<Text> keep(label);
  ScreenUtil::DOFade(label, 0, 0.5f).SetEase(Ease::InOutSine).SetDelay(1.2f).OnComplete([keep] {
    if (keep) keep->gameObject()->SetActive(false);
  });
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::TextNotice, "_Scripts.UI.TextNotice")
