/*
 * Plays a bubble's life as a chain of width tweens: Show grows it, the end of the grow queues the
 * shrink through HideWithAnimation, and a new Show can cut in at any point of that chain.
 */
#include "screens/guide.h"

#include "platform/tween/tween.h"
#include "platform/ui/text.h"

namespace Scripts::UI {

using namespace Engine;

template <class D>
void Guide::Describe(D& d) {
  d.Field("guide", &Guide::guide);
  d.Field("text", &Guide::text);
}

void Guide::SetText(const std::string& txt) {
  if (text) text->SetText(txt);
}

void Guide::Show(const std::string& txt, float delay) {
  if (!guide) return;
  Transform* bubble = guide.get();
  // Finish what runs, then drop it, including anything its end started.
  Tween::Kill(bubble, true);
  // Ending a grow early queues its 3 s shrink, which would then close the next text too soon.
  Tween::Kill(bubble, false);
  Ref<Guide> self(this);
  auto grow = [self, delay] {
    if (!self || !self->guide) return;
    Ref<Transform> g = self->guide;
    DOScaleX(self->guide.get(), 1.0f, 0.5f)
        .SetEase(Ease::OutBack)
        .SetDelay(delay)
        .SetUpdate(true)
        .OnStart([g] {
          if (g) g->gameObject()->SetActive(true);
        })
        .OnComplete([self] {
          if (self) self->HideWithAnimation(3);
        });
  };
  // A visible bubble closes first, so its text changes at zero width, out of sight. After a hide
  // it is still active, so this branch runs then too and adds 0.3 s.
  if (bubble->gameObject()->activeSelf()) {
    std::string next = txt;
    DOScaleX(bubble, 0.0f, 0.3f).SetEase(Ease::Linear).SetUpdate(true).OnComplete([self, next, grow] {
      if (!self) return;
      self->SetText(next);
      grow();
    });
  } else {
    SetText(txt);
    grow();
  }
}

void Guide::HideWithAnimation(float delay) {
  if (!guide) return;
  // The bubble stays active at zero width.
  DOScaleX(guide.get(), 0.0f, 0.5f).SetEase(Ease::InBack).SetDelay(delay).SetUpdate(true);
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::Guide, "_Scripts.UI.Guide")
