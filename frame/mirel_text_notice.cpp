/*
 * Pops a label up from nothing, lifts it and fades it out with three overlapping tweens; each
 * message first kills the running ones and resets the label, so nothing of the last notice carries
 * over.
 */
#include "frame/mirel_text_notice.h"

#include "platform/tween/tween.h"

namespace Mirel {

using namespace Engine;

Ref<TextNotice> TextNotice::instance_;

void TextNotice::Awake() {
  if (!instance_) instance_.Reset(this);
}

void TextNotice::ActiveNotice(const std::string& mess) {
  Text* label = txt.get();
  if (!label) return;
  Transform* t = label->transform();
  // The fade is held on the label, the scale and the rise on its transform, so both targets must
  // be killed.
  Tween::Kill(label);
  Tween::Kill(t);
  label->SetText(mess);
  label->SetColor(label->color().WithAlpha(1));
  t->SetLocalPosition({0, 0, 0});
  t->SetLocalScale({0, 0, 0});
  label->gameObject()->SetActive(true);
  // The scale ends at 0.2 s, the rise runs from 0.38 to 1.38 s and the fade from 1.2 to 1.7 s,
  // after which the label is deactivated.
  DOScale(t, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
  DOLocalMoveY(t, 200, 1.0f).SetDelay(0.38f).SetEase(Ease::InOutSine).SetUpdate(true);
  Ref<Text> ref(label);
  Tween::To([ref] { return ref ? ref->color().a : 0.0f; },
            [ref](float a) {
              if (ref) ref->SetColor(ref->color().WithAlpha(a));
            },
            0.0f, 0.5f)
      .SetTarget(label)
      .SetDelay(1.2f)
      .SetEase(Ease::InOutSine)
      .SetUpdate(true)
      .OnComplete([ref] {
        if (ref) ref->gameObject()->SetActive(false);
      });
}

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::TextNotice, "Mirel.TextNotice")
