/*
 * Runs looping tweens on a hand sprite, with the sequence handle kept by the caller. The
 * renderer's enabled flag stands for a running loop: showing does nothing while it is on and
 * hiding nothing while it is off, so both can be called every frame.
 */
#include "room/tutorial_hand.h"

namespace Scripts::TutorialHand {

using namespace Engine;

namespace {
TweenHandle Fade(SpriteRenderer* hand, float alpha, float duration) {
  // The tween may outlive the sprite, so both lambdas test the Ref: reading then gives 0 and
  // writing does nothing.
  Ref<SpriteRenderer> h(hand);
  return Tween::To([h] { return h ? h->color.a : 0.0f; },
                   [h](float a) {
                     if (h) h->color.a = a;
                   },
                   alpha, duration)
      .SetTarget(hand);
}
}  // namespace

void ShowTapping(SpriteRenderer* hand, Animator* animator, Vector3 pos, SequenceHandle& sequence) {
  if (!hand || hand->enabled()) return;
  hand->transform()->SetPosition(pos);
  hand->SetEnabled(true);
  Ref<Animator> anim(animator);
  Transform* t = hand->transform();
  sequence = Tween::Sequence();
  // One pass takes 0.1 + 0.3 + 0.2 + 1.5 = 2.1 seconds, shrinking for the press and growing for
  // the release.
  sequence.Append(DOScale(t, 0.015f, 0.1f))
      .AppendCallback([anim] {
        if (anim) anim->SetTrigger("Press");
      })
      .AppendInterval(0.3f)
      .Append(DOScale(t, 0.02f, 0.2f))
      .AppendCallback([anim] {
        if (anim) anim->SetTrigger("Up");
      })
      .AppendInterval(1.5f)
      .SetLoops(-1, LoopType::Restart)
      .SetTarget(t);
}

void ShowSliding(SpriteRenderer* hand, Vector3 from, Vector3 to, SequenceHandle& sequence) {
  if (!hand || hand->enabled()) return;
  Transform* t = hand->transform();
  t->SetPosition(from);
  hand->SetEnabled(true);
  sequence = Tween::Sequence();
  // The jump back belongs to the loop and comes after the fade to 0, so it is not seen. A pass
  // takes 0.3 + 0.5 + 0.3 + 2 = 3.1 seconds.
  sequence.AppendCallback([t, from] { t->SetPosition(from); })
      .Append(Fade(hand, 1.0f, 0.3f))
      .Append(DOMove(t, to, 0.5f))
      .Append(Fade(hand, 0.0f, 0.3f))
      .AppendInterval(2.0f)
      .SetLoops(-1, LoopType::Restart)
      .SetTarget(t);
}

void Hide(SpriteRenderer* hand, SequenceHandle& sequence) {
  if (!hand || !hand->enabled()) return;
  // Switched off before the loop is completed, so no jump to an end position shows.
  hand->SetEnabled(false);
  sequence.Complete();
  sequence.Kill();
}

// A missing template gives null, which callers must test.
GameObject* Copy(const GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  return Instantiate(original, parent);
}

}  // namespace Scripts::TutorialHand
