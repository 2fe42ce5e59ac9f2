/*
 * Decides by the player's level what the game scene opens with, and connects the screens that sit
 * under the hub's object. Screens are searched for on demand and may be null, so calls go through
 * a null test. Tutorial hints are copies of templates: a copy is spawned under the hint parent,
 * given its target button and then told to show. Daily-challenge hands can also carry a condition,
 * built on HomeInUse and DailyChallengeHandFits, because they are asked for on timers and the
 * player may have moved on.
 */
#include "screens/ui_controller.h"

#include "room/zoom_tutorial.h"
#include "screens/guide.h"
#include "screens/screen_util.h"
#include "screens/spotlight_hints.h"
#include "screens/ui_daily_bonus.h"
#include "screens/ui_daily_challenge.h"
#include "screens/ui_end.h"
#include "screens/ui_in_game.h"
#include "screens/ui_rate_us.h"
#include "screens/ui_select_room.h"
#include "screens/ui_setting.h"
#include "screens/ui_slider.h"
#include "screens/ui_start.h"
#include "screens/ui_ticket_popup.h"
#include "screens/ui_treasure_hunt.h"

namespace Scripts::UI {

using namespace Engine;
using ScreenUtil::Mgr;
using ScreenUtil::SetActive;

template <class D>
void UIController::Describe(D& d) {
  d.Field("currencyGroup", &UIController::currencyGroup);
  d.Field("settingButton", &UIController::settingButton);
  d.Field("zoomTutorial", &UIController::zoomTutorial);
  d.Field("guide", &UIController::guide);
  d.Field("selectButtonHint", &UIController::selectButtonHint);
  d.Field("selectButton", &UIController::selectButton);
  d.Field("homeButtonHint", &UIController::homeButtonHint);
  d.Field("homeButton", &UIController::homeButton);
  d.Field("cleanButtonHint", &UIController::cleanButtonHint);
  d.Field("cleanButton", &UIController::cleanButton);
  d.Field("hintButtonHint", &UIController::hintButtonHint);
  d.Field("hintButton", &UIController::hintButton);
  d.Field("dailyChallengeTutorial", &UIController::dailyChallengeTutorial);
  d.Field("dailyChallengeButton", &UIController::dailyChallengeButton);
  d.Field("closeDailyBonusButton", &UIController::closeDailyBonusButton);
  d.Field("hintParent", &UIController::hintParent);
  d.Method("OnTapToPlayButtonClick", &UIController::OnTapToPlayButtonClick);
  d.Method("ResetTutorial", &UIController::ResetTutorial);
}

::Scripts::UI::UIStart* UIController::UIStart() const { return Find<::Scripts::UI::UIStart>(); }
::Scripts::UI::UIInGame* UIController::UIInGame() const { return Find<::Scripts::UI::UIInGame>(); }
::Scripts::UI::UISetting* UIController::UISetting() const { return Find<::Scripts::UI::UISetting>(); }
::Scripts::UI::UIEnd* UIController::UIEnd() const { return Find<::Scripts::UI::UIEnd>(); }
::Scripts::UI::UISlider* UIController::UISlider() const { return Find<::Scripts::UI::UISlider>(); }
::Scripts::UI::Guide* UIController::UIGuide() const { return Find<::Scripts::UI::Guide>(); }
::Scripts::UI::UITicketPopup* UIController::UITicketPopup() const { return Find<::Scripts::UI::UITicketPopup>(); }
::Scripts::UI::UISelectRoom* UIController::UISelectRoom() const { return Find<::Scripts::UI::UISelectRoom>(); }
::Scripts::UI::UIDailyBonus* UIController::UIDailyBonus() const { return Find<::Scripts::UI::UIDailyBonus>(); }
::Scripts::UI::UIDailyChallenge* UIController::UIDailyChallenge() const {
  return Find<::Scripts::UI::UIDailyChallenge>();
}
::Scripts::UI::UITreaSureHunt* UIController::UITreaSureHunt() const { return Find<::Scripts::UI::UITreaSureHunt>(); }
::Scripts::UI::UIRateUs* UIController::UIRateUs() const { return Find<::Scripts::UI::UIRateUs>(); }

void UIController::Awake() {
  // The hub lives only as long as the game scene.
  KeepAlive(false);
  Singleton<UIController>::Awake();
}

// Levels 0 and below hide the currency and settings, levels 1 and 2 skip the home panel and go
// straight into the room through the home screen's own play handler, and level 3 and up stop at
// home. A player at level 2, for example, gets the counters but no home panel.
void UIController::Start() {
  int level = ScreenUtil::CurrentLevel();
  auto* home = UIStart();
  if (level <= 0) {
    SetActive(currencyGroup.get(), false);
    SetActive(settingButton.get(), false);
    // The player-data manager enters the tutorial room by itself.
    if (home) home->DisplayPanelHome(false);
  } else if (level <= 2) {
    SetActive(currencyGroup.get(), true);
    SetActive(settingButton.get(), true);
    if (home) {
      home->DisplayPanelHome(false);
      home->OnTapToPlayButtonClick();
    }
  } else {
    SetActive(currencyGroup.get(), true);
    SetActive(settingButton.get(), true);
    if (home) home->DisplayPanelHome(true);
  }
  // Both counters are filled on all three paths, also at level 0, where their group is hidden.
  UpdateTicketCount();
  UpdateGoldCount();
  // The same limit as the branch that shows the home panel, so the bonus is not offered to players
  // who were sent straight into a room.
  if (level >= 3) {
    Ref<UIController> self(this);
    // The hub goes away with the scene, so the delayed call holds a Ref and tests it. The claim
    // and the screen are looked at when the second is over, not when the call is set up.
    Tween::DelayedCall(1.0f, [self] {
      if (!self) return;
      auto* bonus = self->UIDailyBonus();
      // Not over a screen the player has already gone to; the home screen's badge still calls.
      if (bonus && !bonus->IsClaimed() && !bonus->isShowDailyBonus && self->HomeInUse())
        bonus->DisplayPanelDailyBonus(true, nullptr);
    });
  }
}

void UIController::OnTapToPlayButtonClick() {
  if (auto* setting = UISetting()) setting->SettingInGame();
  if (auto* hud = UIInGame()) hud->DisplayPanelInGame(true);
}

void UIController::UpdateTicketCount() {
  if (auto* hud = UIInGame()) hud->UpdateTicketCount();
}

void UIController::UpdateGoldCount() {
  if (auto* hud = UIInGame()) hud->UpdateGoldCount();
}

void UIController::UpdateGoldCount(int target) {
  if (auto* hud = UIInGame()) hud->UpdateGoldCount(target);
}

// The level is read at the moment of the call, so a hint from an earlier level is not looked for
// once the level has gone up. Call it before the level changes.
void UIController::ResetTutorial() {
  switch (ScreenUtil::CurrentLevel()) {
    case 0:
      // Level 0 has two tutorials, the hint-button hint and the zoom hand; either may be there
      // without the other, so both are looked for.
      if (auto* h = FindObjectOfType<HintButtonHint>()) h->CleanHint();
      if (auto* z = FindObjectOfType<ZoomTutorial>()) z->HideHand();
      break;
    case 1:
      if (auto* h = FindObjectOfType<SelectButtonHint>()) h->CleanHint();
      break;
    case 2:
      if (auto* h = FindObjectOfType<CleanButtonHint>()) h->CleanHint();
      break;
    case 3:
      if (auto* h = FindObjectOfType<HomeButtonHint>()) h->CleanHint();
      break;
    default:
      break;
  }
}

namespace {
// A copy of a hint template under the hub's hint parent; null (and a warning) without a template.
template <class T>
T* Spawn(const Ref<T>& tmpl, const Ref<Transform>& parent, const char* what) {
  // A missing template costs the player a hint, not the game: callers test for null and skip the
  // rest.
  if (!tmpl) {
    Debug::LogWarning(std::string("UIController: no template for the ") + what);
    return nullptr;
  }
  return Instantiate<T>(tmpl.get(), parent.get());
}
}  // namespace

void UIController::ShowZoomTutorial() {
  auto* t = Spawn(zoomTutorial, hintParent, "zoom tutorial");
  if (!t) {
    // The tutorial is what gives input back after the first tap to play; without one to show,
    // the room must not stay locked.
    ScreenUtil::Mgr()->EnableEvenSystem(true);
    return;
  }
  // The copy gets the guide before ShowTutorial, so the guide is in place when the tutorial
  // starts; the other hints keep the same order of fill, then show.
  t->guide = guide;
  t->ShowTutorial();
}

void UIController::ShowSelectButtonHint() {
  if (auto* t = Spawn(selectButtonHint, hintParent, "select-button hint")) {
    t->selectBtn = selectButton;
    t->ShowHint();
  }
}

void UIController::ShowCleanButtonHint() {
  if (auto* t = Spawn(cleanButtonHint, hintParent, "clean-button hint")) {
    t->cleanBtn = cleanButton;
    t->guide = guide;
    t->ShowHint();
  }
}

void UIController::ShowHintButtonHint() {
  if (auto* t = Spawn(hintButtonHint, hintParent, "hint-button hint")) {
    t->hintBtn = hintButton;
    t->guide = guide;
    t->ShowHint();
  }
}

void UIController::ShowHomeButtonHint() {
  if (auto* t = Spawn(homeButtonHint, hintParent, "home-button hint")) {
    // The home hint's target field is named selectBtn too, but it takes the home button.
    t->selectBtn = homeButton;
    t->ShowHint();
  }
}

void UIController::ShowDailyChallengeButtonHint(int index, GameObject* siteButton) {
  // Without a condition the hand is spawned whatever screen is in use, and a tutorial already
  // there is left alone. ReplaceDailyChallengeHint is the checked way.
  SpawnDailyChallengeTutorial(index, siteButton, nullptr);
}

void UIController::SpawnDailyChallengeTutorial(int index, GameObject* siteButton, std::function<bool()> fits) {
  auto* t = Spawn(dailyChallengeTutorial, hintParent, "daily-challenge tutorial");
  if (!t) return;
  // Hand 1 points at the daily-challenge button, 2 at the button the caller passes and 3 at the
  // close button of the daily bonus. For another index, or for 2 without a button, the copy keeps
  // the target its template has.
  if (index == 1) t->selectBtn = dailyChallengeButton;
  else if (index == 2 && siteButton) t->selectBtn.Reset(siteButton);
  else if (index == 3) t->selectBtn = closeDailyBonusButton;
  t->ShowHint(index, std::move(fits));
}

bool UIController::HomeInUse() const {
  const auto* home = UIStart();
  const auto* bonus = UIDailyBonus();
  const auto* board = UIDailyChallenge();
  // Input is off while a tap on Play takes the player through the clouds, away from home.
  const Component* input = Mgr() ? Mgr()->EventSystem() : nullptr;
  // Missing parts count differently: no home screen or panel means not in use, while a missing
  // input system, bonus or board does not stand in the way.
  return home && home->pnl && home->pnl->activeInHierarchy() && (!input || input->enabled()) &&
         !(bonus && bonus->Shown()) && !(board && board->Shown());
}

bool UIController::DailyChallengeHandFits(int index) const {
  const auto* bonus = UIDailyBonus();
  const auto* board = UIDailyChallenge();
  switch (index) {
    // The button must be active itself as well, since the home screen can be in use while the
    // button is hidden.
    case 1: return dailyChallengeButton && dailyChallengeButton->activeInHierarchy() && HomeInUse();
    case 2: return board && board->isShowDailyChallenge;
    case 3: return bonus && bonus->IsOpen();
    default: return true;
  }
}

void UIController::ReplaceDailyChallengeHint(int index, GameObject* siteButton) {
  // The test comes before DestroyAll, so a hand that does not fit costs the player nothing that is
  // already on show.
  if (!DailyChallengeHandFits(index)) return;
  DailyChallengeTutorial::DestroyAll();
  Ref<UIController> self(this);
  // The same test goes along as a function, so that it can be asked again later against the
  // screens of that moment. It answers false once the hub is gone.
  SpawnDailyChallengeTutorial(index, siteButton, [self, index] { return self && self->DailyChallengeHandFits(index); });
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UIController, "_Scripts.UI.UIController")
