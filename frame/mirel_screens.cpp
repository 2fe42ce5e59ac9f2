/*
 * Drives the home, settings, win and lose panels, placing advertisements, black fades and stored
 * player data between the steps. A handler hands its next step as a callback to an interstitial, a
 * fade or both, so the panel changes only when the earlier stage calls back. These callbacks hold
 * a Ref to their component and test it first, as the component may be gone by then. Win and lose
 * are split in two: a delayed request for the ad, then ShowAfterAd, which does the visible work.
 * Services are looked up at each use and tested for null.
 */
#include "frame/mirel_screens.h"

#include <string>

#include "frame/mirel_audio_controller.h"
#include "frame/mirel_fade_manager.h"
#include "frame/mirel_manager.h"
#include "frame/mirel_text_notice.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"
#include "services/bridge_controller.h"
#include "services/mirel_cross_promotion_manager.h"
#include "services/native_ads_mirel.h"
#include "services/ui_connection_error.h"

namespace Mirel {

using namespace Engine;
using Zelvane::Bridge::BridgeController;

namespace {

BridgeController* Facade() { return BridgeController::instance.get(); }

// The facade's interstitial; without a facade nothing is shown and the flow goes on at once.
void Interstitial(const std::string& placement, std::function<void()> onClosed) {
  // With a facade the flow goes on only when `onClosed` is called back, so callers put everything
  // that must follow the ad inside it.
  if (BridgeController* f = Facade()) f->ShowInterstitial(placement, std::move(onClosed));
  else if (onClosed) onClosed();
}

void ShowBannerCollapsible() {
  if (BridgeController* f = Facade()) f->ShowBannerCollapsible();
}

void RateGame() {
  if (BridgeController* f = Facade()) f->RateGame();
}

// The black fade with `onBlack` while the screen is covered. Without a fade manager the step
// runs at once, so the flow does not stall.
void FadeThen(std::function<void()> onBlack) {
  if (FadeManager* fade = FadeManager::instance()) fade->Fade(std::move(onBlack));
  else if (onBlack) onBlack();
}

// Home, win and lose share one native ad: each shows it on opening and hides it on closing.
void ShowNative(bool show) {
  NativeAds* ads = NativeAds::instance();
  if (!ads) return;
  if (show) ads->Show();
  else ads->Hide();
}

// The stored switch flipped through the player-data holder (which also applies it to the sound
// controller); the new value, true when muted or off.
bool FlipMusic() {
  // With a manager the whole flip is left to it; flipping the stored flag here as well would turn
  // it back.
  if (Manager* m = Manager::instance()) return m->SetMusic();
  Manager::SetIsMuteMusic(!Manager::IsMuteMusic());
  if (AudioController* audio = AudioController::instance()) audio->SetMuteMusic(true);
  return Manager::IsMuteMusic();
}

bool FlipSound() {
  if (Manager* m = Manager::instance()) return m->SetSound();
  Manager::SetIsMuteSound(!Manager::IsMuteSound());
  if (AudioController* audio = AudioController::instance()) audio->SetMuteSounds();
  // Read again after the write, so the switch is drawn from what is stored.
  return Manager::IsMuteSound();
}

}  // namespace

// ---- UIController ---------------------------------------------------------------------------

Ref<UIController> UIController::instance_;

void UIController::Awake() {
  if (!instance_) instance_.Reset(this);
}

void UIController::Start() {
  // Opening through DisplayPanelHome also starts the menu music and asks for the native ad and the
  // banner.
  if (UIHome* home = uiHome()) home->DisplayPanelHome(true);
}

// Nothing is cached, and the result is null when there is no such child, so callers test it each
// time.
UIHome* UIController::uiHome() const { return GetComponentInChildren<UIHome>(true); }
UISetting* UIController::uiSetting() const { return GetComponentInChildren<UISetting>(true); }
UIWin* UIController::uiWin() const { return GetComponentInChildren<UIWin>(true); }
UILose* UIController::uiLose() const { return GetComponentInChildren<UILose>(true); }
UIConnectionError* UIController::uiConnectionError() const { return GetComponentInChildren<UIConnectionError>(true); }

void UIController::BackHomeFromInGame(Callback onDoneFadeIn, Callback onDoneFadeOut) {
  Ref<UIController> self(this);
  // Home is shown before `onDoneFadeIn`, so that step can count on the panel being up. The lambda
  // keeps its own copy of the callback because the fade may run it after this method has returned.
  auto onBlack = [self, onDoneFadeIn] {
    if (self)
      if (UIHome* home = self->uiHome()) home->DisplayPanelHome(true);
    // Outside the test of `self`: the caller's step runs even if the hub is gone, so a flow
    // waiting for it goes on.
    if (onDoneFadeIn) onDoneFadeIn();
  };
  if (FadeManager* fade = FadeManager::instance()) {
    fade->Fade(onBlack, std::move(onDoneFadeOut));
  } else {
    // Without a fade both callbacks still run, in the same order, before this method returns.
    onBlack();
    if (onDoneFadeOut) onDoneFadeOut();
  }
}

// ---- UIHome ---------------------------------------------------------------------------------

void UIHome::DisplayPanelHome(bool enable) {
  if (pnlHome) pnlHome->SetActive(enable);
  if (enable) {
    if (AudioController* audio = AudioController::instance()) audio->PlayMenuMusic();
    ShowNative(true);
    ShowBannerCollapsible();
  } else {
    // Closing undoes only the panel and the native ad; the menu music and the banner get no call
    // here.
    ShowNative(false);
  }
}

void UIHome::OnClickButtonPlay() {
  Ref<UIHome> self(this);
  // The panel is switched off under the black, so the player does not see it vanish.
  FadeThen([self] {
    if (self) self->DisplayPanelHome(false);
  });
}

void UIHome::OnClickButtonSetting() {
  if (UIController* ui = UIController::instance())
    if (UISetting* setting = ui->uiSetting()) setting->DisplayPanelSetting(true);
}

// ---- UISetting ------------------------------------------------------------------------------

void UISetting::ShowSwitch(RectTransform* knob, Image* bg, bool off) {
  if (knob) {
    // y is read back so that only x changes: a knob at (50, 8) goes to (-50, 8) when off.
    Vector2 p = knob->anchoredPosition();
    knob->SetAnchoredPosition({off ? kKnobOff : kKnobOn, p.y});
  }
  if (bg) bg->SetSprite(off ? sprBgOff : sprBgOn);
}

void UISetting::MoveSwitch(RectTransform* knob, Image* bg, bool off) {
  // OutBack carries the knob a little past its place before it settles. SetUpdate(true) keeps it
  // moving while the time scale is 0.
  if (knob) DOAnchorPosX(knob, off ? kKnobOff : kKnobOn, 0.15f).SetEase(Ease::OutBack).SetUpdate(true);
  if (bg) bg->SetSprite(off ? sprBgOff : sprBgOn);
}

void UISetting::DisplayPanelSetting(bool enable) {
  if (!enable) {
    if (pnlSetting) pnlSetting->SetActive(false);
    return;
  }
  // The switches are placed from the stored flags before the panel is activated, so it does not
  // open with old knob positions.
  ShowSwitch(toggleMusic.get(), bgSetMusic.get(), Manager::IsMuteMusic());
  ShowSwitch(toggleSound.get(), bgSetSound.get(), Manager::IsMuteSound());
  ShowSwitch(toggleVibrate.get(), bgSetVibrate.get(), Manager::IsOffVibration());
  if (pnlSetting) pnlSetting->SetActive(true);
  if (popUpSetting) {
    // A punch still running would leave the pop-up off its rest scale.
    Tween::Complete(popUpSetting.get());
    // A punch swings around the scale it starts from and returns there: from 1 it reaches about
    // 1.03 and is back at 1 after 0.2 s.
    DOPunchScale(popUpSetting.get(), {0.03f, 0.03f, 0.03f}, 0.2f, 20, 1).SetUpdate(true);
  }
  ShowBannerCollapsible();
}

// The flip runs first, as an argument, and the switch then moves to the value it returns.
void UISetting::SetMusic() { MoveSwitch(toggleMusic.get(), bgSetMusic.get(), FlipMusic()); }

void UISetting::SetSound() { MoveSwitch(toggleSound.get(), bgSetSound.get(), FlipSound()); }

void UISetting::SetVibrate() {
  // Vibration has no sound controller to inform, so flipping the stored flag is the whole change.
  Manager::SetIsOffVibration(!Manager::IsOffVibration());
  MoveSwitch(toggleVibrate.get(), bgSetVibrate.get(), Manager::IsOffVibration());
}

void UISetting::OnClickButtonClose() {
  Ref<UISetting> self(this);
  // The panel stays open behind the ad and closes in the callback.
  Interstitial("setting_back", [self] {
    if (self) self->DisplayPanelSetting(false);
  });
}

void UISetting::OnClickButtonYouTube() {
  if (BridgeController* f = Facade()) f->SubcribeYoutube();
}

void UISetting::OnClickButtonRateUs() { RateGame(); }

// ---- UIWin ----------------------------------------------------------------------------------

void UIWin::DisplayPanelWin(bool enable) {
  if (enable) {
    Ref<UIWin> self(this);
    // Opening only schedules: the panel stays as it is for the first second, counted in unscaled
    // time. The target ties the delayed call to this component, so killing its tweens drops the
    // call too.
    Tween::DelayedCall(1.0f, [self] {
      // Tested before the ad, so a screen gone within that second shows none, and again after it,
      // because the ad is a second wait.
      if (!self) return;
      Interstitial("win", [self] {
        if (self) self->ShowAfterAd();
      });
    }, true).SetTarget(this);
    return;
  }
  if (effectFireWork) {
    effectFireWork->Stop();
    effectFireWork->gameObject()->SetActive(false);
  }
  if (pnlWin) pnlWin->SetActive(false);
  ShowNative(false);
  // The counterpart of ShowVideoWin in ShowAfterAd.
  if (CrossPromotionManager* cross = CrossPromotionManager::instance.get()) cross->PressedCloseVideoWin();
}

void UIWin::ShowAfterAd() {
  // Read before it is raised, so the rating test looks at the level just won: 14 asks and stores
  // 15, while 13 stores 14 without asking. Each call adds a level, so this must run once per win.
  int level = Manager::Level();
  if (level % 7 == 0) RateGame();
  Manager::SetLevel(level + 1);
  if (AudioController* audio = AudioController::instance()) audio->PlaySoundWin();
  if (effectFireWork) {
    effectFireWork->gameObject()->SetActive(true);
    effectFireWork->Play();
  }
  if (pnlWin) pnlWin->SetActive(true);
  if (canvasGroup) {
    // The alpha starts from 0 on every opening; otherwise a second win would find it at 1 from the
    // last fade and show no fade-in.
    canvasGroup->SetAlpha(0);
    DOFade(canvasGroup.get(), 1, 0.5f).SetUpdate(true);
  }
  ShowNative(true);
  if (CrossPromotionManager* cross = CrossPromotionManager::instance.get()) cross->ShowVideoWin();
  ShowBannerCollapsible();
}

void UIWin::OnClickButtonContinue() {
  Ref<UIWin> self(this);
  // The order is ad, fade, then hiding under the black. The level was already raised in
  // ShowAfterAd, so nothing is counted here.
  Interstitial("win_continue", [self] {
    FadeThen([self] {
      if (self) self->DisplayPanelWin(false);
    });
  });
}

// ---- UILose ---------------------------------------------------------------------------------

void UILose::DisplayPanelLose(bool enable) {
  if (enable) {
    Ref<UILose> self(this);
    // The same two-stage opening as the win screen, with its own placement name.
    Tween::DelayedCall(1.0f, [self] {
      if (!self) return;
      Interstitial("lose", [self] {
        if (self) self->ShowAfterAd();
      });
    }, true).SetTarget(this);
    return;
  }
  if (pnlLose) pnlLose->SetActive(false);
  ShowNative(false);
  if (CrossPromotionManager* cross = CrossPromotionManager::instance.get()) cross->PressedCloseVideoLose();
}

void UILose::ShowAfterAd() {
  // Unlike the win, the stored level is left alone, so a retry stays on the same level.
  if (AudioController* audio = AudioController::instance()) audio->PlaySoundLose();
  if (pnlLose) pnlLose->SetActive(true);
  if (canvasGroup) {
    canvasGroup->SetAlpha(0);
    DOFade(canvasGroup.get(), 1, 0.5f).SetUpdate(true);
  }
  ShowNative(true);
  if (CrossPromotionManager* cross = CrossPromotionManager::instance.get()) cross->ShowVideoLose();
  ShowBannerCollapsible();
}

void UILose::OnClickButtonWatchAds() {
  BridgeController* f = Facade();
  // A missing facade and an ad that is not ready are treated alike: a notice, and the panel stays
  // open so that Retry remains available.
  if (!f || !f->IsRewardReady()) {
    if (TextNotice* notice = TextNotice::instance()) notice->ActiveNotice("Ad is not ready!");
    return;
  }
  Ref<UILose> self(this);
  f->ShowRewarded("lose_skip", [self] {
    // Raised in the reward callback and outside the test of `self`, so the skip counts even if the
    // screen is gone: a loss on level 5 stores 6.
    Manager::SetLevel(Manager::Level() + 1);
    FadeThen([self] {
      if (self) self->DisplayPanelLose(false);
    });
  });
}

void UILose::OnClickButtonRetry() {
  Ref<UILose> self(this);
  Interstitial("lose_replay", [self] {
    FadeThen([self] {
      if (self) self->DisplayPanelLose(false);
    });
  });
}

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::UIController, "Mirel.UIController")
ENGINE_REGISTER_COMPONENT(Mirel::UIHome, "Mirel.UIHome")
ENGINE_REGISTER_COMPONENT(Mirel::UISetting, "Mirel.UISetting")
ENGINE_REGISTER_COMPONENT(Mirel::UIWin, "Mirel.UIWin")
ENGINE_REGISTER_COMPONENT(Mirel::UILose, "Mirel.UILose")
