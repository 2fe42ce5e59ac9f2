// The end screen's second card: the gift bar, the next and home buttons, and the way back to room
// selection.
#include "frame/audio_manager.h"
#include "frame/loading_screen.h"
#include "frame/manager.h"
#include "frame/my_button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "screens/guide.h"
#include "screens/screen_util.h"
#include "screens/spotlight_hints.h"
#include "screens/ui_controller.h"
#include "screens/ui_end.h"
#include "screens/ui_in_game.h"
#include "screens/ui_select_room.h"
#include "screens/ui_setting.h"
#include "screens/ui_treasure_hunt.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

namespace {
UIController* Hub() { return UIController::instance(); }

void SetLocalX(Transform* t, float x) {
  if (!t) return;
  Vector3 p = t->localPosition();
  p.x = x;
  t->SetLocalPosition(p);
}

// Pops a button in from nothing after `delay`, switched on as it starts.
TweenHandle PopIn(const Ref<Utils::MyButton>& b, float delay) {
  // A missing button gives back an empty handle. The switch-on waits for the tween's start
  // callback, so the button stays hidden through the delay, and keep holds the reference that
  // callback needs.
  if (!b) return {};
  Ref<Utils::MyButton> keep = b;
  return DOScale(b->transform(), 1.0f, 0.5f)
      .From(Vector3(0))
      .SetEase(Ease::OutBack)
      .SetDelay(delay)
      .SetUpdate(true)
      .OnStart([keep] { SetActive(keep.get(), true); });
}

// Rounds to a whole percent: 3/7 is 42.857, shown as 43%.
std::string PercentText(float fraction) { return std::to_string(RoundHalfEven(fraction * 100.0f)) + "%"; }
}  // namespace

// Maps a level to a bar step from 1 to 7, where 7 means a full bar. Level 2 gives 1, level 7 gives
// 6, and level 8 gives 7 because a remainder of 0 counts as the last step; level 1 gives 7 for the
// same reason. C++ keeps the sign of a remainder, so level 0 yields -1, which is lifted to 6.
int GiftBarTarget(int level) {
  int t = (level - 1) % 7;
  if (t < 0) t += 7;
  return t == 0 ? 7 : t;
}

// ---- opening ----------------------------------------------------------------------------------

void UIEnd::DisplayPanelTicketReward(bool enable) {
  if (!enable) {
    // Delayed callbacks keep the run number they started with and test it through GiftRun, so a
    // new number cuts off those left over from the opening. It must go up before HideTicketReward,
    // which reads it for its own callback.
    ++giftRun_;
    DisplayNativeAds(false, NativeAdsType::Default);
    HideTicketReward();
    return;
  }
  // Opening takes a new number too, so a close that is still animating cannot switch off the card
  // just opened.
  const int run = ++giftRun_;
  leaving_ = false;
  const int target = GiftBarTarget(CurrentLevel());
  if (target < 7) ShowBannerCollapsible();

  SetActive(popupTicket.get(), true);
  // The bar opens at the previous step and is filled later: target 3 starts at 2/7, shown as 29%.
  const float start = static_cast<float>(target - 1) / 7.0f;
  SetText(txtPercent.get(), PercentText(start));
  if (giftSlider) giftSlider->SetValue(start);

  Ref<UIEnd> self(this);
  auto cardIn = [self, run, target] {
    if (!self || !self->GiftRun(run)) return;
    UIEnd* s = self.get();
    if (s->popupTicket) s->popupTicket->SetLocalScale(Vector3(1));
    // HideTicketReward leaves reward at scale 0, so a second opening needs this to be visible.
    if (s->reward) s->reward->SetLocalScale(Vector3(1));
    if (s->shine) {
      Ref<Image> shine = s->shine;
      SetAlpha(shine.get(), 0);
      DOFade(shine.get(), s->shineAlpha_, 0.5f)
          .SetEase(Ease::Linear)
          .OnStart([shine] { SetActive(shine.get(), true); })
          .OnComplete([shine] {
            if (!shine) return;
            // The spin loops without end. HideTicketReward stops it by killing the tweens on this
            // same transform.
            DOLocalRotate(shine->transform(), Vector3(0, 0, -360), 10.0f, RotateMode::LocalAxisAdd)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Incremental)
                .SetUpdate(true);
          });
    }
    if (s->giftSlider) {
      Ref<Slider> bar = s->giftSlider;
      DOScale(bar->transform(), 1.0f, 0.5f)
          .From(Vector3(0))
          .SetEase(Ease::OutBack)
          .SetUpdate(true)
          .OnStart([bar] { SetActive(bar.get(), true); })
          .OnComplete([self, run, target] {
            // The bar rests for 0.3 s before it fills. The run is tested again because the card
            // may have been closed during the pop or the pause.
            Tween::DelayedCall(0.3f, [self, run, target] {
              if (!self || !self->GiftRun(run)) return;
              AudioManager::instance()->PlaySoundGiftFillerFill();
              self->IncreasePercentReward(self->giftSlider ? self->giftSlider->value() : 0.0f, target);
            });
          });
    }
  };
  if (dime) {
    Ref<Image> d = dime;
    SetAlpha(d.get(), 0);
    DOFade(d.get(), 1, 0.5f).SetEase(Ease::Linear).OnStart([d] { SetActive(d.get(), true); }).OnComplete(cardIn);
  } else {
    cardIn();
  }
}

void UIEnd::IncreasePercentReward(float from, int target) {
  Manager* m = Mgr();
  // Input goes off while the bar fills. Below level 3 it returns as soon as the bar arrives, from
  // level 3 on it returns after the home button is in, and at step 7 it is still off when
  // ShowReward runs.
  m->EnableEvenSystem(false);
  // Rounded to a whole percent so that the bar stops on the value the label shows: 3/7 becomes
  // 0.43, and 7/7 stays 1.
  const float end = static_cast<float>(RoundHalfEven(static_cast<float>(target) / 7.0f * 100.0f)) / 100.0f;
  const int run = giftRun_;
  Ref<UIEnd> self(this);

  auto arrived = [self, run, target] {
    if (!self || !self->GiftRun(run)) return;
    Manager* mgr = Mgr();
    if (target == 7) {
      Tween::DelayedCall(0.3f, [self, run] {
        if (self && self->GiftRun(run)) self->ShowReward();
      });
      return;
    }
    const int level = CurrentLevel();
    if (level >= 3) {
      // Home waits 0.8 s and grows for 0.5 s, and input returns 0.7 s later, about 2 s after the
      // bar stops. Next starts at 0.5 s, so it is fully in place by then.
      PopIn(self->btnHome, 0.8f).OnComplete([level] {
        if (level == 3 && !FindObjectOfType<HomeButtonHint>()) Hub()->ShowHomeButtonHint();
        Tween::DelayedCall(0.7f, [] { Mgr()->EnableEvenSystem(true); });
      });
    } else {
      // No home button yet: next sits in the middle.
      mgr->EnableEvenSystem(true);
      SetLocalX(self->btnNext ? self->btnNext->transform() : nullptr, 0);
    }
    PopIn(self->btnNext, 0.5f);
  };

  if (!giftSlider) {
    arrived();
    return;
  }
  // The slider is kept between openings, so without the flag each opening would add one more
  // listener. The listener rewrites the label as the tween below moves the bar.
  if (!percentHandlerAdded_) {
    percentHandlerAdded_ = true;
    Ref<Text> label = txtPercent;
    giftSlider->onValueChanged.AddListener([label](float v) { SetText(label.get(), PercentText(v)); });
  }
  Slider* bar = giftSlider.get();
  Tween::To([bar] { return bar->value(); }, [bar](float v) { bar->SetValue(v); }, end, 1.0f)
      .From(from)
      .SetTarget(bar)
      .SetUpdate(true)
      .OnComplete(arrived);
}

void UIEnd::ShowReward() {
  const int run = giftRun_;
  Ref<UIEnd> self(this);
  auto open = [self, run] {
    if (!self || !self->GiftRun(run)) return;
    if (auto* hunt = Hub()->UITreaSureHunt()) {
      hunt->DisplayPanelTreasureHunt(true);
      return;
    }
    // No treasure hunt to open: on as if it had been closed, to the next room.
    self->DisplayPanelTicketReward(false);
    // Input has been off since IncreasePercentReward, and this path opens no other panel, so it is
    // restored here.
    Mgr()->EnableEvenSystem(true);
    // Closing has changed giftRun_, so this callback tests self alone. The 1.5 s leaves room for
    // the close: 0.7 s for the card, then 0.5 s for the dime.
    Tween::DelayedCall(1.5f, [self] {
      if (self) self->NextLevel();
    });
  };
  Vector3 barScale = giftSlider ? giftSlider->transform()->localScale() : Vector3(1);
  if (shine) DOScale(shine->transform(), 0.0f, 0.5f).From(barScale).SetEase(Ease::InBack).SetUpdate(true);
  if (giftSlider) DOScale(giftSlider->transform(), 0.0f, 0.5f).SetEase(Ease::InBack).SetUpdate(true).OnComplete(open);
  else open();
}

// ---- closing ----------------------------------------------------------------------------------

void UIEnd::HideTicketReward() {
  const int run = giftRun_;
  Transform* next = btnNext ? btnNext->transform() : nullptr;
  Transform* home = btnHome ? btnHome->transform() : nullptr;
  if (next) {
    // Noted before the shrink and put back when it ends, so the next opening starts from the
    // normal layout. On level 2, for example, x goes from the centred 0 back to 180.
    nextRestPos_ = next->localPosition();
    // Below level 3 next was centred; its place is beside the home button.
    if (CurrentLevel() < 3) nextRestPos_.x = 180;
  }
  if (home) homeRestPos_ = home->localPosition();

  Ref<UIEnd> self(this);
  auto done = [self, run] {
    if (!self || !self->GiftRun(run)) return;
    UIEnd* s = self.get();
    SetActive(s->popupTicket.get(), false);
    SetActive(s->shine.get(), false);
    SetActive(s->giftSlider.get(), false);
    SetActive(s->btnNext.get(), false);
    SetActive(s->btnHome.get(), false);
    if (s->btnNext) s->btnNext->transform()->SetLocalPosition(s->nextRestPos_);
    if (s->btnHome) s->btnHome->transform()->SetLocalPosition(s->homeRestPos_);
    if (s->shine) Tween::Kill(s->shine->transform());
    if (s->dime) {
      Ref<Image> d = s->dime;
      DOFade(d.get(), 0, 0.5f).SetEase(Ease::Linear).OnComplete([d] { SetActive(d.get(), false); });
    }
  };
  for (Transform* t : {home, next})
    if (t) DOScale(t, 0.0f, 0.5f).SetEase(Ease::InBack).SetUpdate(true);
  // This shrink lasts 0.7 s against 0.5 s for the buttons, so they have already reached scale 0
  // when done switches them off and moves them.
  if (reward) DOScale(reward.get(), 0.0f, 0.7f).From(Vector3(1)).SetEase(Ease::InBack).SetUpdate(true).OnComplete(done);
  else done();
}

// ---- leaving ----------------------------------------------------------------------------------

void UIEnd::OnButtonNextClick() {
  // The three click handlers share leaving_, so a second tap, or a tap on another button, cannot
  // start a second departure. Opening the gift card clears it.
  if (leaving_) return;
  leaving_ = true;
  Ref<UIEnd> self(this);
  ShowInterstitial("win_continue", [self] {
    if (!self) return;
    self->DisplayPanelTicketReward(false);
    HideBannerCollapsible();
    Tween::DelayedCall(1.5f, [self] {
      if (self) self->NextLevel();
    });
  });
}

void UIEnd::OnButtonHomeClick() {
  if (leaving_) return;
  leaving_ = true;
  if (CurrentLevel() == 3) {
    if (auto* spot = FindObjectOfType<HomeButtonHint>(); spot && spot->HintShowing()) spot->CleanHint();
  }
  ShowInterstitial("win_continue", [] {
    HideBannerCollapsible();
    if (auto* setting = Hub()->UISetting()) setting->GoHome();
    else Debug::LogError("UIEnd: no settings screen to go home through");
  });
}

void UIEnd::OnButtonNextFirstLevelClick() {
  if (leaving_) return;
  leaving_ = true;
  DisplayPanelEnd(false);
  Ref<UIEnd> self(this);
  Tween::DelayedCall(1.1f, [self] {
    if (self) self->NextLevel();
  });
}

void UIEnd::NextLevel() {
  Manager* m = Mgr();
  UIController* hub = Hub();
  // The test is strict: with maxLevel 20, level 20 still loads and level 21 gets the message.
  if (m->maxLevel < m->CurrentLevel()) {
    // Every room of the design list has been played: the finished room stays.
    if (auto* guide = hub->UIGuide()) guide->Show("NO MORE ROOM FOR NOW!~", 0.1f);
  } else {
    if (auto* loading = m->GetLoadingScreen()) loading->Show();
    // Cleared before the delay, so the clean button does nothing while the old room waits to be
    // destroyed.
    m->readyToPlay = false;
    if (auto* hud = hub->UIInGame()) hud->DisplayPanelInGame(false);
    Ref<UIEnd> self(this);
    // The loading screen covers this second. The old room is destroyed before room selection
    // opens, and that work goes ahead even if this screen is gone; self is needed just for its own
    // flag.
    Tween::DelayedCall(1.0f, [self] {
      Manager* mgr = Mgr();
      UIController* h = Hub();
      if (auto* loading = mgr->GetLoadingScreen()) loading->Hide();
      mgr->DestroyCurrentLevel(nullptr);
      if (self) self->roomFinished_ = false;
      UISelectRoom* select = h->UISelectRoom();
      int level = mgr->CurrentLevel();
      if (select) select->DisplayPanelSelectRoom(true);
      if (level == 1) {
        SetActive(h->currencyGroup.get(), true);
        SetActive(h->settingButton.get(), true);
      }
      if (!select) return;
      // The first rooms are introduced by the story chat; the offers come when it ends.
      if (level <= 4) select->ShowChatBox(false);
      else select->GetRandomRoom(mgr->RandomWithoutExit());
    });
  }
  // Runs at once on both branches, ahead of the delayed room change above.
  m->ResetReward();
  ResetResult();
}

}  // namespace Scripts::UI
