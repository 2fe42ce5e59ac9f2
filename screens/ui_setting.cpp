/*
 * Drives the settings popup and the ways out of a played screen. The popup's switches are kept in
 * step with the values held by Manager, and its buttons close it before they act. Each way home
 * first stops sound and tweens, waits where a scene or level has to be removed, and ends in
 * HomeReset, which uses a HomeFrom value to choose the steps that fit the screen being left.
 * Restart and the home button tell a room from a minigame by asking the other screens, not by
 * state kept here. UIToggle animates a single switch.
 */
#include "screens/ui_setting.h"

#include "frame/audio_manager.h"
#include "frame/loading_screen.h"
#include "frame/manager.h"
#include "frame/scene_loader.h"
#include "minigame/level_complete_ui.h"
#include "minigame/minigame.h"
#include "room/camera_controller.h"
#include "room/light_controller.h"
#include "screens/ui_daily_challenge.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "screens/guide.h"
#include "screens/screen_util.h"
#include "screens/story_bottom_bar_controller.h"
#include "screens/ui_controller.h"
#include "screens/ui_daily_bonus.h"
#include "screens/ui_end.h"
#include "screens/ui_in_game.h"
#include "screens/ui_select_room.h"
#include "screens/ui_slider.h"
#include "screens/ui_start.h"
#include "screens/ui_treasure_hunt.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

template <class D>
void UISetting::Describe(D& d) {
  d.Field("pnlSetting", &UISetting::pnlSetting);
  d.Field("popup", &UISetting::popup);
  d.Field("btnRestart", &UISetting::btnRestart);
  d.Field("btnHome", &UISetting::btnHome);
  d.Field("btnSubscribe", &UISetting::btnSubscribe);
  d.Field("bottomButton", &UISetting::bottomButton);
  d.Field("selectLevel", &UISetting::selectLevel);
  d.Field("toggleSound", &UISetting::toggleSound);
  d.Field("toggleMusic", &UISetting::toggleMusic);
  d.Field("toggleVibrate", &UISetting::toggleVibrate);
  d.Method("SetMusic", &UISetting::SetMusic);
  d.Method("SetSound", &UISetting::SetSound);
  d.Method("SetVibrate", &UISetting::SetVibrate);
  d.Method("OnButtonCloseClick", &UISetting::OnButtonCloseClick);
  d.Method("OnButtonYouTubeClick", &UISetting::OnButtonYouTubeClick);
  d.Method("OnButtonRestartClick", &UISetting::OnButtonRestartClick);
  d.Method("OnButtonHomeClick", &UISetting::OnButtonHomeClick);
  d.Method("Show", &UISetting::Show);
  d.Method("GoHome", &UISetting::GoHome);
  d.Method("GoHomeFromSelectUI", &UISetting::GoHomeFromSelectUI);
  d.Method("Restart", &UISetting::Restart);
}

namespace {
UIController* Hub() { return UIController::instance(); }
AudioManager* Audio() { return AudioManager::instance(); }

// The QA panel lives in the scene only on test builds.
bool QaPanelInScene() {
  for (Component* c : FindObjectsOfType<Component>(true))
    if (c->TypeName() == "QC") return true;
  return false;
}

// A missing HUD counts as not showing, which sends the home button down the room-selection route
// unless a minigame is in use.
bool HudShowing() {
  auto* hud = Hub()->UIInGame();
  return hud && hud->isShowing;
}

// The daily challenge's scene is on top of the game scene.
bool MinigameInUse() {
  auto* board = Hub()->UIDailyChallenge();
  return board && board->isPlaying;
}

// The end screen has closed the books of the room on screen.
bool RoomFinished() {
  auto* end = Hub()->UIEnd();
  return end && end->RoomFinished();
}
}  // namespace

// ---- creation ---------------------------------------------------------------------------------

void UISetting::Awake() {
  Tween::SetTweensCapacity(500, 500);
  // The popup starts without these three buttons; a later call to one of the layout methods brings
  // back those that fit the screen.
  CanRestart(false);
  CanGoHome(false);
  CanSubscribe(false);
  // Set from the stored values; the switches' handlers see agreement and flip nothing.
  Manager* m = Mgr();
  if (toggleMusic) toggleMusic->SetIsOn(!m->IsMuteMusic());
  if (toggleSound) toggleSound->SetIsOn(!m->IsMuteSound());
  if (toggleVibrate) toggleVibrate->SetIsOn(!m->IsOffVibration());
  if (selectLevel) selectLevel->gameObject()->SetActive(QaPanelInScene());
}

// ---- switches ---------------------------------------------------------------------------------

void UISetting::SetMusic() {
  Manager* m = Mgr();
  // isOn and IsMuteMusic have opposite senses, so equal values mean disagreement. Switch on (true)
  // while muted (true) flips the setting; switch on while not muted leaves it alone. Without the
  // test, the SetIsOn calls in Awake could flip stored settings. SetSound and SetVibrate work the
  // same way.
  if (toggleMusic && toggleMusic->isOn() == m->IsMuteMusic()) m->SetMusic();
}

void UISetting::SetSound() {
  Manager* m = Mgr();
  if (toggleSound && toggleSound->isOn() == m->IsMuteSound()) m->SetSound();
}

void UISetting::SetVibrate() {
  Manager* m = Mgr();
  if (toggleVibrate && toggleVibrate->isOn() == m->IsOffVibration()) m->SetVibration();
}

// ---- showing and hiding -----------------------------------------------------------------------

void UISetting::Show() {
  ShowBannerCollapsible();
  // Once the end screen has opened, the room is finished and paid: playing it again would
  // undo its reward.
  if (RoomFinished()) CanRestart(false);
  SetActive(pnlSetting.get(), true);
  if (popup) DOScaleY(popup.get(), 1.0f, 0.3f).From(0.0f).SetEase(Ease::OutBack).SetUpdate(true);
}

// The panel stays active until the 0.3 s closing animation ends, and only then does the callback
// run. Without a popup both happen at once. The callback does not depend on this component still
// existing, so it must guard whatever it captures.
void UISetting::HideWithAnimation(std::function<void()> callback) {
  HideBannerCollapsible();
  Ref<UISetting> self(this);
  auto done = [self, callback] {
    if (self) SetActive(self->pnlSetting.get(), false);
    if (callback) callback();
  };
  if (popup) DOScaleY(popup.get(), 0.0f, 0.3f).SetEase(Ease::InBack).SetUpdate(true).OnComplete(done);
  else done();
}

// The callback belongs to closing; when the panel is opened it is dropped without being called.
void UISetting::DisplayPanelSetting(bool enable, std::function<void()> callback) {
  if (enable) Show();
  else HideWithAnimation(std::move(callback));
}

void UISetting::OnButtonCloseClick() { HideWithAnimation(nullptr); }

void UISetting::OnButtonYouTubeClick() {
  HideWithAnimation(nullptr);
  if (auto* facade = Bridge()) facade->SubcribeYoutube(nullptr);
}

// ---- layouts ----------------------------------------------------------------------------------

void UISetting::CanRestart(bool enable) { SetActive(btnRestart.get(), enable); }
void UISetting::CanGoHome(bool enable) { SetActive(btnHome.get(), enable); }
void UISetting::CanSubscribe(bool enable) { SetActive(btnSubscribe.get(), enable); }

void UISetting::SettingOnHome() {
  CanRestart(false);
  CanGoHome(false);
  CanSubscribe(true);
}

// Below level 3 the whole bottomButton object is hidden and the restart and home buttons keep
// their previous state; from level 3 on they are set one by one.
void UISetting::SettingInGame() {
  if (CurrentLevel() < 3) {
    if (bottomButton) bottomButton->gameObject()->SetActive(false);
  } else {
    if (bottomButton) bottomButton->gameObject()->SetActive(true);
    CanRestart(true);
    CanGoHome(true);
  }
  CanSubscribe(false);
}

void UISetting::SettingSelectRoom() {
  if (CurrentLevel() < 3) {
    if (bottomButton) bottomButton->gameObject()->SetActive(false);
  } else {
    if (bottomButton) bottomButton->gameObject()->SetActive(true);
    // No room is being played during selection, so there is nothing to restart; going home is
    // still offered.
    CanRestart(false);
    CanGoHome(true);
  }
  CanSubscribe(true);
}

// ---- restart ----------------------------------------------------------------------------------

void UISetting::OnButtonRestartClick() {
  HideWithAnimation(nullptr);
  Ref<UISetting> self(this);
  // Restart runs from a callback, when the game may have moved on since the press. That is why it
  // tests the state again itself, and why the component is held through a Ref that is checked
  // first.
  ShowInterstitial("restart", [self] {
    if (self) self->Restart();
  });
}

void UISetting::Restart() {
  Manager* m = Mgr();
  // Tested before the room, because the room still exists behind the minigame and would otherwise
  // be the one reloaded.
  if (MinigameInUse()) {
    // The site of the minigame is played again; the room behind it and the gold stay as they are.
    if (auto* game = Nolu::Minigame::instance())
      if (game->levelCompleteUI) game->levelCompleteUI->Replay();
    return;
  }
  if (RoomFinished()) {
    Debug::LogWarning("UISetting: the room is finished; it is not played again");
    return;
  }
  if (!m->currentRoom || !m->currentLevelObject) return;
  // The true argument completes the running tweens, so their completion callbacks fire now instead
  // of during the reloaded room. Tweens marked "buttonTween" are left running.
  Tween::KillAll(true, {"buttonTween"});
  if (auto* hud = Hub()->UIInGame()) hud->ResetInGame();
  if (auto* bar = Hub()->UISlider()) bar->SliderHide();
  m->LoadLevel(m->currentRoom);
  m->ResetReward();
  // Drops whatever was earned in the room but keeps its price paid. For a room bought for 200 out
  // of 500 gold this sets 300, whereas HomeReset goes back to 500.
  m->SetGold(m->goldAfterBuyNewRoom);
  Audio()->StopInGameMusic();
}

// ---- going home -------------------------------------------------------------------------------

void UISetting::OnButtonHomeClick() {
  HideWithAnimation(nullptr);
  Ref<UISetting> self(this);
  // Level 3 goes home without an interstitial; other levels pass through one first.
  if (CurrentLevel() == 3) {
    if (HudShowing() || MinigameInUse()) GoHome();
    else GoHomeFromSelectUI();
    return;
  }
  ShowInterstitial("go_home", [self] {
    if (!self) return;
    // Asked inside the callback, so the route fits the screen showing at that moment and not the
    // one at the time of the press.
    if (!HudShowing() && !MinigameInUse()) {
      self->GoHomeFromSelectUI();
      return;
    }
    // Input is off while the level or scene is being removed; HomeReset switches it on again once
    // the home screen is up.
    Mgr()->EnableEvenSystem(false);
    self->GoHome();
  });
}

void UISetting::GoHome() {
  Manager* m = Mgr();
  Audio()->StopSound();
  if (MinigameInUse()) {
    Ref<UISetting> self(this);
    // These are the leaving steps of the room branch below, but run as part of the unloading. The
    // room itself is not destroyed here, only the scene on top of it.
    auto onUnload = [self] {
      Tween::KillAll(true, {"buttonTween"});
      Mgr()->readyToPlay = false;
      Audio()->StopInGameMusic();
      if (!self) return;
      self->SettingOnHome();
      self->HomeReset(HomeFrom::MinigameSettings);
    };
    // MinigameInUse stays true until isPlaying is cleared here. Nothing of this component is
    // captured, so input returns even if the popup is gone.
    auto onUnloaded = [] {
      Mgr()->EnableEvenSystem(true);
      if (auto* board = Hub()->UIDailyChallenge()) board->isPlaying = false;
    };
    SceneLoader::instance()->UnLoadSceneAdditive("Minigame", onUnload, onUnloaded);
    return;
  }
  // A finished room's end screen goes with it before the tweens below are completed: completing
  // its camera zoom would start the card that comes in over the home screen.
  if (auto* end = Hub()->UIEnd()) end->LeaveFinishedRoom();
  Tween::KillAll(true, {"buttonTween"});
  m->readyToPlay = false;
  Audio()->StopInGameMusic();
  SettingOnHome();
  Ref<UISetting> self(this);
  // The home screen is built in the callback, so HomeReset does not run against a level still
  // waiting to be destroyed.
  m->DestroyCurrentLevel([self] {
    if (self) self->HomeReset(HomeFrom::Room);
  });
}

void UISetting::GoHomeFromSelectUI() {
  Manager* m = Mgr();
  Tween::KillAll(true, {"buttonTween"});
  m->EnableEvenSystem(false);
  Audio()->StopSound();
  SettingOnHome();
  Ref<UISetting> self(this);
  // The work is split into steps for CloudFade. HomeReset skips the story reset for SelectRoom, so
  // the opening step does it for levels 1 to 4.
  auto closed = [self] {
    if (self) self->HomeReset(HomeFrom::SelectRoom);
  };
  auto opening = [] {
    int level = CurrentLevel();
    if (level >= 1 && level <= 4)
      if (auto* story = StoryBottomBarController::registered()) story->ResetStory();
  };
  auto opened = [] { Mgr()->EnableEvenSystem(true); };
  if (LoadingScreen* clouds = m->GetLoadingScreen()) {
    clouds->CloudFade(nullptr, closed, opening, opened);
  } else {
    // Without a loading screen the same steps run at once and in the same order, so the result
    // does not depend on the clouds.
    closed();
    opening();
    opened();
  }
}

// With the scene already unloaded there is nothing to wait for, so HomeReset runs directly. Its
// origin value makes it skip the camera and light steps as well as the reward reset.
void UISetting::GoHomeFromDailyChallenge() {
  Manager* m = Mgr();
  Tween::KillAll(true, {"buttonTween"});
  Audio()->StopSound();
  SettingOnHome();
  m->readyToPlay = false;
  Audio()->StopInGameMusic();
  HomeReset(HomeFrom::DailyChallengeResult);
}

void UISetting::HomeReset(HomeFrom from) {
  Manager* m = Mgr();
  UIController* hub = Hub();
  // Not to be confused with room below: fromRoom holds for HomeFrom::Room alone, while room holds
  // for every origin except SelectRoom. The daily challenge's result therefore has room true and
  // fromRoom false.
  const bool fromRoom = from == HomeFrom::Room;
  const bool fromMinigame = from == HomeFrom::MinigameSettings;
  // Steps that leave a played screen (a room or the daily challenge's result).
  const bool room = from != HomeFrom::SelectRoom;
  const int level = m->CurrentLevel();
  // GoHomeFromSelectUI has already done this once, but tweens may have started since, while the
  // clouds were closing.
  if (from == HomeFrom::SelectRoom) Tween::KillAll(true, {"buttonTween"});
  // The two daily challenge origins leave the reward untouched.
  if (from == HomeFrom::Room || from == HomeFrom::SelectRoom) m->ResetReward();
  // A room bought and not finished is refunded; a finished one has raised this to the new gold.
  m->SetGold(m->GoldBeforeBuyNewRoom());
  if (auto* guide = hub->UIGuide()) guide->HideWithAnimation(0);
  if (room) {
    if (auto* hud = hub->UIInGame()) hud->DisplayPanelInGame(false);
    if (auto* bar = hub->UISlider()) bar->SliderHide();
  }
  if (auto* select = hub->UISelectRoom()) select->HideAll();
  if (level == 3) hub->ResetTutorial();
  if (room) {
    if (auto* end = hub->UIEnd()) {
      end->DisplayPanelTicketReward(false);
      if (fromRoom) end->LeaveFinishedRoom();
    }
    if (auto* hunt = hub->UITreaSureHunt()) hunt->DisplayPanelTreasureHunt(false);
    if (fromRoom)
      if (auto* cams = CameraController::registered()) cams->ResetCamera();
  }
  // Comes after the other panels are closed, and input follows only when the home panel is up, so
  // no press reaches a half-reset screen.
  if (auto* home = hub->UIStart()) home->DisplayPanelHome(true);
  m->EnableEvenSystem(true);
  if (room) {
    if (level >= 1 && level <= 4)
      if (auto* story = StoryBottomBarController::registered()) story->ResetStory();
    auto* bonus = hub->UIDailyBonus();
    // Offers the bonus only from level 3 on, while CurrentId is 0 and it is unclaimed. The 1.5 s
    // delay lets the home screen appear first; the bonus screen is looked up again then, as the
    // pointer held here may no longer be valid.
    if (level > 2 && bonus && bonus->CurrentId() == 0 && !bonus->IsClaimed()) {
      Tween::DelayedCall(1.5f, [] {
        if (auto* bonus = UIController::instance()->UIDailyBonus()) bonus->DisplayPanelDailyBonus(true, nullptr);
      });
    }
  }
  // Only this way out needs the step: a room keeps its cameras and lights, and the daily
  // challenge's result screen switches them back on itself.
  if (fromMinigame) {
    if (auto* cams = CameraController::registered()) cams->EnableCamera(true);
    if (auto* lights = LightController::registered()) lights->EnableLight(true);
  }
}

// ---- one switch's look ------------------------------------------------------------------------

template <class D>
void UIToggle::Describe(D& d) {
  d.Field("switchHandle", &UIToggle::switchHandle);
  d.Field("switchBackground", &UIToggle::switchBackground);
  d.Field("switchOn", &UIToggle::switchOn);
  d.Field("switchOff", &UIToggle::switchOff);
  d.Method("SwitchChange", &UIToggle::SwitchChange);
}

void UIToggle::Awake() { toggle.Reset(GetComponent<Toggle>()); }

// Plays the sound only; the handle and background are moved by SwitchChange.
void UIToggle::OnPointerClick(PointerEventData&) { Audio()->PlaySoundToggleClick(); }

void UIToggle::SwitchChange() {
  // The settings set their switches when they are created, maybe before this one is.
  if (!toggle) toggle.Reset(GetComponent<Toggle>());
  if (!toggle || !switchHandle) return;
  const bool on = toggle->isOn();
  Ref<Image> bg = switchBackground;
  // Chosen now and captured by value, so the callback needs nothing from this component. A missing
  // sprite leaves the old background in place while the handle still slides to 50 or -50.
  std::shared_ptr<Sprite> look = on ? switchOn : switchOff;
  DOLocalMoveX(switchHandle->transform(), on ? 50.0f : -50.0f, 0.3f)
      .SetEase(Ease::OutSine)
      .SetUpdate(true)
      .OnStart([bg, look] {
        if (bg && look) bg->SetSprite(look);
      });
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UISetting, "_Scripts.UI.UISetting")
ENGINE_REGISTER_COMPONENT(Scripts::UI::UIToggle, "_Scripts.UI.UIToggle")
