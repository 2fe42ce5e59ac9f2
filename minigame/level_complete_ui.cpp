/*
 * Drives the panels shown when a play ends, from result to payout or from time-out to retry. After
 * Open, _complete has the controller finish and save the site or room, then brings up the reward;
 * ClaimReward pays once and _continue leaves the scene. After a time-out, LevelReplay offers extra
 * time, which GetMoreTime takes and NoMoreTime turns into LevelFail. isRoomComplete, set on
 * opening, picks the site or the room path at collect time. Delayed callbacks that need the screen
 * hold it through an Engine::Ref and test it, since it may be gone by then.
 */
#include "minigame/level_complete_ui.h"

#include <string>

#include "frame/audio_manager.h"
#include "frame/close_panel.h"
#include "frame/loading_screen.h"
#include "frame/manager.h"
#include "frame/scene_loader.h"
#include "minigame/minigame.h"
#include "minigame/reward_roulette.h"
#include "minigame/running_num_text.h"
#include "minigame/site.h"
#include "minigame/taking_picture_effect.h"
#include "room/camera_controller.h"
#include "room/light_controller.h"
#include "screens/claim_coin.h"
#include "screens/reward_credit.h"
#include "screens/screen_util.h"
#include "screens/text_notice.h"
#include "screens/ui_controller.h"
#include "screens/ui_daily_challenge.h"
#include "screens/ui_setting.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace Nolu {

namespace {

using Scripts::UI::ScreenUtil::Bridge;
using Scripts::UI::ScreenUtil::DisplayNativeAds;
using Scripts::UI::ScreenUtil::RewardReady;
using Scripts::UI::ScreenUtil::ShowInterstitial;
using Scripts::UI::ScreenUtil::ShowRewarded;

Scripts::AudioManager* Audio() { return Scripts::AudioManager::instance(); }

Scripts::UI::UIController* Hub() { return Scripts::UI::UIController::registered(); }

Scripts::UI::UIDailyChallenge* Board() {
  auto* hub = Hub();
  return hub ? hub->UIDailyChallenge() : nullptr;
}

void NotReady() {
  if (auto* notice = Scripts::UI::ScreenUtil::Existing<Scripts::UI::TextNotice>()) notice->ActiveNotice("Ad is not ready!");
}

void SetShown(ClosePanel* panel, bool shown) {
  if (panel) panel->gameObject()->SetActive(shown);
}

}  // namespace

template <class D>
void LevelCompleteUI::Describe(D& d) {
  d.Field("phase1", &LevelCompleteUI::phase1);
  d.Field("phase2", &LevelCompleteUI::phase2);
  d.Field("phase3", &LevelCompleteUI::phase3);
  d.Field("phase4", &LevelCompleteUI::phase4);
  d.Field("bonusText", &LevelCompleteUI::bonusText);
  d.Field("roulette", &LevelCompleteUI::roulette);
  d.Field("iconCoin", &LevelCompleteUI::iconCoin);
  d.Field("stars", &LevelCompleteUI::stars);
  d.Field("rewardButton", &LevelCompleteUI::rewardButton);
  d.Field("continueButton", &LevelCompleteUI::continueButton);
  d.Field("timeToAdd", &LevelCompleteUI::timeToAdd);
  d.Field("txtTimeToAdd", &LevelCompleteUI::txtTimeToAdd);
  d.Field("rewardButtonMoreTime", &LevelCompleteUI::rewardButtonMoreTime);
  d.Method("_complete", &LevelCompleteUI::_complete);
  d.Method("OnButtonContinueClick", &LevelCompleteUI::OnButtonContinueClick);
  d.Method("GetMoreTime", &LevelCompleteUI::GetMoreTime);
  d.Method("NoMoreTime", &LevelCompleteUI::NoMoreTime);
  d.Method("Replay", &LevelCompleteUI::Replay);
  d.Method("ShowNativeAds", &LevelCompleteUI::ShowNativeAds);
  d.Method("PlaySoundStar1", &LevelCompleteUI::PlaySoundStar1);
  d.Method("PlaySoundStar2", &LevelCompleteUI::PlaySoundStar2);
  d.Method("PlaySoundStar3", &LevelCompleteUI::PlaySoundStar3);
  d.Method("PlaySoundRubberStamp", &LevelCompleteUI::PlaySoundRubberStamp);
}

// Activates one phase and deactivates the other three. Passing null hides all the wired ones.
void LevelCompleteUI::ShowOnly(ClosePanel* panel) {
  for (ClosePanel* p : {phase1.get(), phase2.get(), phase3.get(), phase4.get()}) SetShown(p, p == panel);
}

// Sets up the result panel. claimed_ is cleared here and nowhere else, so only a new result makes
// claiming possible again.
void LevelCompleteUI::Open(int bonus, int star, bool roomComplete) {
  isRoomComplete = roomComplete;
  claimed_ = false;
  ShowOnly(phase1.get());
  if (roulette) roulette->SetBonus(bonus);
  bonusReward = bonus;
  if (bonusText) {
    bonusText->str = "BONUS: ";
    bonusText->number = bonus;
  }
  // The room phase passes 0 stars, which hides the whole row and not just its stars. The row is
  // the grandparent of the first star, or its parent when there is no grandparent.
  if (!stars.empty() && stars.front()) {
    Engine::Transform* row = stars.front()->transform()->parent();
    if (row && row->parent()) row = row->parent();
    if (row) row->gameObject()->SetActive(star != 0);
  }
  // With star = 2, indices 0 and 1 are shown and index 2 is hidden.
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->SetActive(static_cast<int>(i) < star);
  gameObject()->SetActive(true);
}

// The label is built from timeToAdd, the same value GetMoreTime hands to the controller, so the
// offer and the grant agree; 30 reads "+30s".
void LevelCompleteUI::LevelReplay(bool roomComplete) {
  isRoomComplete = roomComplete;
  if (txtTimeToAdd) txtTimeToAdd->SetText("+" + std::to_string(timeToAdd) + "s");
  ShowOnly(phase3.get());
  gameObject()->SetActive(true);
}

// Reached from NoMoreTime, or straight from the controller once its extra-time offers are used up.
// The site's own TimeOut runs before the fail panel is activated.
void LevelCompleteUI::LevelFail(bool roomComplete) {
  isRoomComplete = roomComplete;
  Audio()->StopInGameMusic();
  Audio()->PlaySoundLose();
  SetShown(phase2.get(), false);
  SetShown(phase1.get(), false);
  SetShown(phase3.get(), false);
  if (auto* game = Minigame::instance())
    if (game->currentPlaySite) game->currentPlaySite->TimeOut();
  SetShown(phase4.get(), true);
  gameObject()->SetActive(true);
}

void LevelCompleteUI::Close() { gameObject()->SetActive(false); }

// Finishes the play through the controller first, which saves, and only then moves on to the
// reward. Hiding the result panel and calling CompleteLevel do not wait for the picture; the
// reward panel does.
void LevelCompleteUI::_complete() {
  if (auto* game = Minigame::instance()) {
    if (isRoomComplete) game->RoomComplete();
    else game->SiteComplete();
  }
  SetShown(phase1.get(), false);
  Engine::Ref<LevelCompleteUI> self(this);
  auto then = [self] {
    if (!self) return;
    Audio()->StopInGameMusic();
    Audio()->PlaySoundWin();
    SetShown(self->phase2.get(), true);
  };
  TakingPictureEffect* photo = nullptr;
  if (auto* game = Minigame::instance()) photo = game->takingPictureEffect.get();
  if (photo) photo->Capture(true, then);
  else then();
  // The day counts as done at collect time, whatever happens to the coins.
  if (auto* board = Board()) board->CompleteLevel();
}

void LevelCompleteUI::OnButtonContinueClick() { ClaimReward(bonusReward); }

// The amount passed in is paid in place of bonusReward, not on top of it, because both claim
// buttons end in ClaimReward and it pays once per result.
void LevelCompleteUI::OnButtonMoreClick(int reward) {
  if (!RewardReady()) {
    NotReady();
    return;
  }
  Engine::Ref<LevelCompleteUI> self(this);
  ShowRewarded("claim_more_coin_challenge", [self, reward] {
    if (self) self->ClaimReward(reward);
  });
}

void LevelCompleteUI::ClaimReward(int reward) {
  // One claim per result: the plain and the roulette claim buttons stay on screen until it goes.
  if (claimed_) return;
  // Set before the payout starts, so a second press, or a rewarded callback arriving after a plain
  // claim, returns above without paying or scheduling another exit.
  claimed_ = true;
  Engine::GameObject* fly = nullptr;
  if (auto* coins = Scripts::UI::ScreenUtil::Existing<Scripts::UI::ClaimCoin>())
    fly = coins->Claim(iconCoin.get(), Scripts::UI::ClaimType::Coin, transform()->parent(), Engine::Vector3(0), nullptr,
                       nullptr, reward);
  if (auto* bridge = Bridge()) bridge->LogEarnCurrency("coin", reward, "daily_challenge");
  Audio()->PlayCashRegister();
  // Credited at the claim (the site is already saved as done): a quit while the coins fly
  // neither loses them nor pays them twice.
  Scripts::UI::RewardCredit::Credit(Scripts::UI::RewardCredit::Kind::Coin, reward);
  Engine::Ref<LevelCompleteUI> self(this);
  Engine::Ref<Engine::GameObject> flyRef(fly);
  // The exit starts 3 s after the claim and the flying object is removed 0.5 s later, at 3.5 s.
  // The inner call holds only flyRef, so it works even if the screen is gone.
  Engine::Tween::DelayedCall(3.0f, [self, flyRef] {
    if (self) self->_continue();
    Engine::Tween::DelayedCall(0.5f, [flyRef] {
      if (!flyRef) return;
      Engine::Tween::Kill(flyRef.get());
      Engine::Destroy(flyRef.get());
    });
  });
}

// The exit runs inside the interstitial's callback: hide the screen, clear the board's isPlaying,
// then unload the scene.
void LevelCompleteUI::_continue() {
  Engine::Ref<LevelCompleteUI> self(this);
  ShowInterstitial("win_continue", [self] {
    DisplayNativeAds(false, Scripts::NativeAdsType::Default);
    if (self) self->gameObject()->SetActive(false);
    if (auto* board = Board()) board->isPlaying = false;
    auto onSceneUnload = [] {
      ShowInterstitial("go_home_from_daily_challenge", [] {
        if (auto* hub = Hub())
          if (auto* setting = hub->UISetting()) setting->GoHomeFromDailyChallenge();
      });
    };
    // Gives the room back its camera, light and event system. Like onSceneUnload it captures
    // nothing, so it does not depend on objects of the scene being unloaded.
    auto onSceneUnloaded = [] {
      if (auto* cams = Scripts::CameraController::registered()) cams->EnableCamera(true);
      if (auto* lights = Scripts::LightController::registered()) lights->EnableLight(true);
      if (auto* m = Scripts::Manager::registered()) m->EnableEvenSystem(true);
    };
    Scripts::SceneLoader::instance()->UnLoadSceneAdditive("Minigame", onSceneUnload, onSceneUnloaded);
  });
}

void LevelCompleteUI::GetMoreTime() {
  if (!RewardReady()) {
    NotReady();
    return;
  }
  Engine::Ref<LevelCompleteUI> self(this);
  ShowRewarded("claim_more_time_challenge", [self] {
    DisplayNativeAds(false, Scripts::NativeAdsType::Default);
    if (!self) return;
    // Play resumes only from the callback given to the phase3 panel's Close, or directly when that
    // panel is not wired.
    auto resume = [self] {
      if (!self) return;
      if (auto* game = Minigame::instance()) game->Continue(self->timeToAdd);
    };
    if (self->phase3) self->phase3->Close(resume, false, 0);
    else resume();
  });
}

void LevelCompleteUI::NoMoreTime() { LevelFail(false); }

// The loading screen goes up before the site is rebuilt, because the controller destroys the old
// instance and spawns an unfinished site again about two frames later.
void LevelCompleteUI::Replay() {
  DisplayNativeAds(false, Scripts::NativeAdsType::Default);
  Audio()->StopInGameMusic();
  Scripts::LoadingScreen* loading = nullptr;
  if (auto* m = Scripts::Manager::registered()) loading = m->GetLoadingScreen();
  if (loading) loading->Show();
  if (auto* game = Minigame::instance()) game->ReplayCurrentSite();
  Close();
  Engine::Ref<Scripts::LoadingScreen> loadingRef(loading);
  Engine::Tween::DelayedCall(1.0f, [loadingRef] {
    if (loadingRef) loadingRef->Hide();
    Audio()->PlayDailyMusic();
  });
}

void LevelCompleteUI::ShowNativeAds() { DisplayNativeAds(true, Scripts::NativeAdsType::Main); }

void LevelCompleteUI::PlaySoundStar1() { Audio()->PlaySoundStar1(); }
void LevelCompleteUI::PlaySoundStar2() { Audio()->PlaySoundStar2(); }
void LevelCompleteUI::PlaySoundStar3() { Audio()->PlaySoundStar3(); }
void LevelCompleteUI::PlaySoundRubberStamp() { Audio()->PlaySoundRubberStamp(); }

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::LevelCompleteUI, "Nolu.LevelCompleteUI")
