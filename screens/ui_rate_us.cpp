/*
 * Runs a prompt that fades in a dimming image, pops up a card and takes one of two answers. Both
 * answers are kept in PlayerPrefs, and DisplayRateUs reads them back to decide whether the prompt
 * opens. The showing_ flag ties the animations to the buttons: Show raises it, and Hide drops it
 * before its animation has even begun.
 */
#include "screens/ui_rate_us.h"

#include "platform/prefs/player_prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "screens/screen_util.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

namespace {
// Stored answers are found only under these keys; if one changes, the old value is lost and the
// prompt can come back.
constexpr const char* kNotNow = "PlayerData.NotNowCounter";
constexpr const char* kRated = "PlayerData.Rated";
}  // namespace

template <class D>
void UIRateUs::Describe(D& d) {
  d.Field("popup", &UIRateUs::popup);
  d.Field("dime", &UIRateUs::dime);
  d.Method("OnButtonOkClick", &UIRateUs::OnButtonOkClick);
  d.Method("OnButtonNotNowClick", &UIRateUs::OnButtonNotNowClick);
}

int UIRateUs::NotNowCounter() const { return PlayerPrefs::GetInt(kNotNow, 0); }
void UIRateUs::SetNotNowCounter(int value) { PlayerPrefs::SetInt(kNotNow, value); }
bool UIRateUs::Rated() const { return PlayerPrefs::GetInt(kRated, 0) != 0; }
void UIRateUs::SetRated(bool value) { PlayerPrefs::SetInt(kRated, value ? 1 : 0); }

void UIRateUs::DisplayRateUs(bool enable) {
  if (!enable) {
    Hide();
    return;
  }
  // A count of 3 still opens the prompt; the fourth refusal stores 4, which fails this test.
  if (NotNowCounter() <= 3 && !Rated()) Show();
}

void UIRateUs::Show() {
  showing_ = true;
  Ref<Image> dim = dime;
  Ref<Transform> card = popup;
  SetAlpha(dime.get(), 0);
  if (popup) popup->SetLocalScale(Vector3(0));
  SequenceHandle seq = Tween::Sequence();
  if (dime) seq.Append(DOFade(dime.get(), 0.7f, 0.3f).SetEase(Ease::Linear));
  if (popup) seq.Append(DOScale(popup.get(), 1.0f, 0.5f).SetEase(Ease::OutBack));
  // The objects are switched on at the start of the sequence, after alpha and scale were set to 0,
  // so the card does not flash up at full size.
  seq.SetUpdate(true).OnStart([dim, card] {
    SetActive(dim.get(), true);
    SetActive(card.get(), true);
  });
}

void UIRateUs::Hide() {
  showing_ = false;
  Ref<Image> dim = dime;
  Ref<Transform> card = popup;
  SequenceHandle seq = Tween::Sequence();
  if (popup) seq.Append(DOScale(popup.get(), 0.0f, 0.5f).SetEase(Ease::InBack));
  if (dime) seq.Append(DOFade(dime.get(), 0, 0.3f).SetEase(Ease::Linear));
  seq.SetUpdate(true).OnComplete([dim, card] {
    SetActive(dim.get(), false);
    SetActive(card.get(), false);
  });
}

void UIRateUs::OnButtonOkClick() {
  // One answer per showing: a second press while the prompt closes counts for nothing.
  if (!showing_) return;
  Hide();
  SetRated(true);
  if (auto* b = Bridge()) b->RateGame(nullptr);
}

void UIRateUs::OnButtonNotNowClick() {
  if (!showing_) return;
  Hide();
  SetNotNowCounter(NotNowCounter() + 1);
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UIRateUs, "_Scripts.UI.UIRateUs")
