/*
 * Guards buttons against repeated taps, scrolls a raw picture's texture and spins a prize wheel.
 * The guard switches its buttons off on a click, and a coroutine switches them on again after
 * `times` seconds. The wheel picks its piece before it starts to turn, and the tween only carries
 * it there. Spin hands a button's click to the wheel, whose `spinning_` flag turns a second spin
 * away until the first has landed.
 */
#include "screens/small_screen_widgets.h"

#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace Scripts::UI {

using namespace Engine;

// ---- the click guard ---------------------------------------------------------------------------

template <class D>
void AntiSpamButton::Describe(D& d) {
  d.Field("canSpam", &AntiSpamButton::canSpam);
  d.Field("enableOnActive", &AntiSpamButton::enableOnActive);
  d.Field("times", &AntiSpamButton::times);
  d.Field("relateButtons", &AntiSpamButton::relateButtons);
  d.Method("ButtonClick", &AntiSpamButton::ButtonClick);
}

void AntiSpamButton::Start() {
  thisButton.Reset(GetComponent<Button>());
  Ref<AntiSpamButton> self(this);
  if (thisButton) thisButton->onClick().AddListener([self] {
      if (self) self->ButtonClick();
    });
}

// Until Start has found thisButton, only the related buttons are switched.
void AntiSpamButton::SetAll(bool interactable) {
  for (auto& b : relateButtons)
    if (b) b->SetInteractable(interactable);
  if (thisButton) thisButton->SetInteractable(interactable);
}

void AntiSpamButton::OnEnable() { SetAll(enableOnActive); }

void AntiSpamButton::OnDisable() { SetAll(false); }

void AntiSpamButton::ButtonClick() {
  if (canSpam) return;
  SetAll(false);
  // The wait needs an active object to run on; without one the buttons stay off until OnEnable
  // applies enableOnActive.
  if (!gameObject()->activeInHierarchy()) return;
  if (coroutine) StopCoroutine(coroutine);
  coroutine = StartCoroutine(Wait());
}

Routine AntiSpamButton::Wait() {
  co_await Seconds{times};
  SetAll(true);
}

// ---- the texture scroller ------------------------------------------------------------------------

template <class D>
void TextureOffsetAnimator::Describe(D& d) {
  d.Field("velocity", &TextureOffsetAnimator::velocity);
}

void TextureOffsetAnimator::Awake() { rawImageComponent.Reset(GetComponent<RawImage>()); }

void TextureOffsetAnimator::Update() {
  if (!rawImageComponent) return;
  Rect r = rawImageComponent->uvRect();
  // With a velocity.x of 0.5 the rectangle moves 0.01 a frame, which is 0.6 a second at 60 frames.
  r.x += velocity.x * kFixedTimeStep;
  r.y += velocity.y * kFixedTimeStep;
  rawImageComponent->SetUvRect(r);
}

// ---- the prize wheel -----------------------------------------------------------------------------

template <class D>
void PickerWheel::Describe(D& d) {
  d.Field("onSpinStart", &PickerWheel::onSpinStart);
  d.Field("onSpinEnd", &PickerWheel::onSpinEnd);
  d.Field("spinDuration", &PickerWheel::spinDuration);
  d.Field("pieces", &PickerWheel::pieces);
  d.Method("Spin", &PickerWheel::Spin);
}

void PickerWheel::Spin() {
  // Turning away zero pieces also keeps the division below valid.
  if (spinning_ || pieces <= 0) return;
  spinning_ = true;
  int piece = Random::Range(0, pieces);
  // With 8 pieces a piece takes 45 degrees, so piece 3 ends at -(1800 + 135) = -1935.
  float turn = 360.0f / static_cast<float>(pieces);
  // A few whole turns, then stop with the piece under the pointer at the top.
  float end = -(5 * 360.0f + piece * turn);
  onSpinStart.Invoke();
  Ref<PickerWheel> self(this);
  // FastBeyond360 keeps the whole turns, which the plain mode would cut down to the short way
  // round.
  DOLocalRotate(transform(), Vector3(0, 0, end), spinDuration, RotateMode::FastBeyond360)
      .SetEase(Ease::OutQuart)
      .OnComplete([self, piece] {
        if (!self) return;
        // The flag and the piece are set before the event, so a listener can read lastPiece() or
        // start the next spin.
        self->spinning_ = false;
        self->lastPiece_ = piece;
        self->onSpinEnd.Invoke();
      });
}

template <class D>
void Spin::Describe(D& d) {
  d.Field("pickerWheel", &Spin::pickerWheel);
  d.Method("OnButtonClick", &Spin::OnButtonClick);
}

void Spin::OnButtonClick() {
  if (pickerWheel) pickerWheel->Spin();
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::AntiSpamButton, "_Scripts.UI.AntiSpamButton")
ENGINE_REGISTER_COMPONENT(Scripts::UI::TextureOffsetAnimator, "_Scripts.UI.TextureOffsetAnimator")
ENGINE_REGISTER_COMPONENT(Scripts::UI::PickerWheel, "_Scripts.UI.PickerWheel")
ENGINE_REGISTER_COMPONENT(Scripts::UI::Spin, "_Scripts.UI.Spin")
