/*
 * Runs the screen shown inside a room: the target picture, the tap that starts play, and the hint
 * and quick clean buttons with their counters. A room begins with ShowSample, which brings in the
 * tap button; the tap goes through HideSample, and PlayNow then opens the room for play. The steps
 * are chained through tween callbacks, so durations decide the order and the callbacks test that
 * the screen still exists. Hint and clean counts live in PlayerPrefs, and their setters refresh
 * the icons. HideSample also serves as the reset when the panel closes, told apart by its empty
 * callbacks.
 */
#include "screens/ui_in_game.h"

#include <algorithm>

#include "frame/audio_manager.h"
#include "frame/my_button.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "room/button_group.h"
#include "room/room.h"
#include "room/trash_manager.h"
#include "room/tutorial_click_pin.h"
#include "room/zoom_tutorial.h"
#include "screens/guide.h"
#include "screens/screen_util.h"
#include "screens/spotlight_hints.h"
#include "screens/story_bottom_bar_controller.h"
#include "screens/text_notice.h"
#include "screens/ui_controller.h"
#include "screens/ui_select_room.h"
#include "screens/ui_setting.h"
#include "screens/ui_slider.h"
#include "screens/ui_ticket_popup.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

namespace {
// These strings are the storage keys, so changing one makes the saved count read as 0.
constexpr const char* kHintCount = "PlayerData.HintCount";
constexpr const char* kCleanCount = "PlayerData.CleanCount";

UIController* Hub() { return UIController::instance(); }
AudioManager* Audio() { return AudioManager::instance(); }

// Endless pulse between scale 1 and 1.1.
void Pulse(Transform* t) {
  // The loop has no end of its own. HideSample clears it from the tap button through KillAll, and
  // HideHint kills it on the hint label.
  DOScale(t, 1.1f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
}
}  // namespace

// Binds members and handlers to string names for whatever describer type is passed in. The strings
// stand apart from the C++ identifiers, so renaming a member leaves its described name as it was.
template <class D>
void UIInGame::Describe(D& d) {
  d.Field("pnlInGame", &UIInGame::pnlInGame);
  d.Field("pnlTicketPopup", &UIInGame::pnlTicketPopup);
  d.Field("btnClean", &UIInGame::btnClean);
  d.Field("btnTicket", &UIInGame::btnTicket);
  d.Field("ticketCount", &UIInGame::ticketCount);
  d.Field("goldCount", &UIInGame::goldCount);
  d.Field("dime", &UIInGame::dime);
  d.Field("sample", &UIInGame::sample);
  d.Field("title", &UIInGame::title);
  d.Field("frameSample", &UIInGame::frameSample);
  d.Field("btnTapToPlay", &UIInGame::btnTapToPlay);
  d.Field("spriteSample", &UIInGame::spriteSample);
  d.Field("spriteHint", &UIInGame::spriteHint);
  d.Field("hint", &UIInGame::hint);
  d.Field("tapToContinue", &UIInGame::tapToContinue);
  d.Field("btnHint", &UIInGame::btnHint);
  d.Field("btnHintButton", &UIInGame::btnHintButton);
  d.Field("btnTapToContinue", &UIInGame::btnTapToContinue);
  d.Field("hintCounter", &UIInGame::hintCounter);
  d.Field("cleanCounter", &UIInGame::cleanCounter);
  d.Field("iconHintFree", &UIInGame::iconHintFree);
  d.Field("iconHintAds", &UIInGame::iconHintAds);
  d.Field("iconCleanFree", &UIInGame::iconCleanFree);
  d.Field("iconCleanTicket", &UIInGame::iconCleanTicket);
  d.Field("iconCleanAds", &UIInGame::iconCleanAds);
  d.Field("roomName", &UIInGame::roomName);
  d.Method("OnButtonOkClick", &UIInGame::OnButtonOkClick);
  d.Method("OnButtonShowHintClick", &UIInGame::OnButtonShowHintClick);
  d.Method("OnButtonCloseHint", &UIInGame::OnButtonCloseHint);
  d.Method("OnButtonCleanClick", &UIInGame::OnButtonCleanClick);
  d.Method("OnButtonSettingClick", &UIInGame::OnButtonSettingClick);
  d.Method("DisplayPanelInGame", &UIInGame::DisplayPanelInGame);
  d.Method("ResetInGame", &UIInGame::ResetInGame);
}

// ---- stored counts ----------------------------------------------------------------------------

int UIInGame::hintCount() const { return PlayerPrefs::GetInt(kHintCount, 0); }
// Negative values are stored as 0, and the icon and counter are refreshed at once, so callers can
// subtract without a range check.
void UIInGame::SetHintCount(int value) {
  PlayerPrefs::SetInt(kHintCount, std::max(value, 0));
  CheckHint();
}
int UIInGame::cleanCount() const { return PlayerPrefs::GetInt(kCleanCount, 0); }
void UIInGame::SetCleanCount(int value) {
  PlayerPrefs::SetInt(kCleanCount, std::max(value, 0));
  CheckClean();
}

// ---- panel ------------------------------------------------------------------------------------

void UIInGame::Start() {
  // Remembers where the frame rests before its first flight. HideSample puts it back here after
  // sending it to the hint button.
  if (frameSample) startPosition = frameSample->anchoredPosition();
}

void UIInGame::DisplayPanelInGame(bool enable) {
  if (enable) {
    SetActive(pnlInGame.get(), true);
    isShowing = true;
    // Icons and counters are set before the clean button pops in, so it appears with the right
    // icon.
    CheckClean();
    CheckHint();
    ButtonCleanShow();
    DisplayNativeAds(true, NativeAdsType::InGame, {1});
  } else {
    SetActive(pnlInGame.get(), false);
    isShowing = false;
    // Closing also prepares the next room: the picture is cleared and both buttons are put back to
    // their starting state.
    ResetInGame();
  }
}

void UIInGame::ResetInGame() {
  UISlider* bar = Hub()->UISlider();
  if (bar) bar->ResetUI(IconType::Pack);
  // Must come before the show calls: HideSample clears running tweens, and would cut short a
  // button that had already begun to pop in. With no sound callback it also leaves the hint button
  // in place.
  HideSample(nullptr, nullptr);
  ButtonHintShow();
  SetActive(sample.get(), false);
  SetActive(btnTapToPlay.get(), false);
  if (auto* group = Existing<ButtonGroup>()) group->ResetButton();
  ButtonCleanShow();
  if (bar) bar->SliderShow();
}

void UIInGame::ResetSample() { HideSample(nullptr, nullptr); }

// ---- target picture and tap to play ---------------------------------------------------------

void UIInGame::ShowSample(Room* room) {
  if (room) {
    // A room without pictures keeps the frame's placeholder.
    if (room->newSample) {
      if (spriteSample) spriteSample->SetSprite(room->newSample);
      if (spriteHint) spriteHint->SetSprite(room->newSample);
    }
    SetText(roomName.get(), room->roomName);
  }
  // Re-arms the tap for the new room; OnButtonOkClick ignores taps while this is set.
  playTaken_ = false;
  SetActive(btnTapToPlay.get(), false);
  SetActive(dime.get(), true);
  if (!sample) return;

  Ref<UIInGame> self(this);
  Ref<Transform> pic = sample;
  SequenceHandle seq = Tween::Sequence();
  seq.Insert(0, DOScale(sample.get(), 1.0f, 0.7f).From(Vector3(0)).SetEase(Ease::OutBack).OnComplete([self] {
    if (!self) return;
    if (CurrentLevel() > 0) {
      self->ButtonTapToPlayShow(1.5f);
      return;
    }
    // The first room tells its side story before the tap to play.
    if (auto* story = StoryBottomBarController::instance()) {
      // The tap button comes from the story's callback here, with a 0.2 s delay in place of the
      // usual 1.5 s.
      story->LoadMainStory(6, StoryState::SideStory, [self] {
        if (self) self->ButtonTapToPlayShow(0.2f);
      });
    }
    if (auto* select = Hub()->UISelectRoom()) select->ShowChatBox(true);
  }));
  seq.OnStart([pic] { SetActive(pic.get(), true); }).SetUpdate(true);
  ShowBannerCollapsible();
}

// Pops the tap button in after the delay and then pulses it. With a delay of 1.5 s the pulse
// begins 2.2 s after the call.
void UIInGame::ButtonTapToPlayShow(float delay) {
  if (!btnTapToPlay) return;
  Ref<GameObject> button = btnTapToPlay;
  DOScale(btnTapToPlay->transform(), 1.0f, 0.7f)
      .From(Vector3(0))
      .SetEase(Ease::OutBack)
      .SetDelay(delay)
      .SetUpdate(true)
      .OnStart([button] { SetActive(button.get(), true); })
      .OnComplete([button] {
        if (button) Pulse(button->transform());
      });
}

void UIInGame::OnButtonOkClick() {
  // One tap starts the room; a second one while the picture flies away changes nothing.
  if (playTaken_) return;
  playTaken_ = true;
  Ref<UIInGame> self(this);
  ShowInterstitial("complete_room", [self] {
    if (!self) return;
    // The sound callback does more than play a sound: HideSample takes its presence as a real
    // start and hides the hint button after its bounce.
    self->HideSample([self] { if (self) self->PlayNow(); }, [] { Audio()->PlaySoundMessage(); });
  });
  HideBannerCollapsible();
}

// Sends the picture into the hint button, then calls callback. With a tap button, that shrinks for
// 0.7 s, the frame flies until 1.4 s, and callback comes at 1.5 s, just after the frame is gone.
// Without one, the flight starts at once and callback comes at 0.8 s. Either function may be
// empty.
void UIInGame::HideSample(std::function<void()> callback, std::function<void()> playSound) {
  // Clears the pop-in and pulse so they do not fight the shrink below. The call is not limited to
  // this screen: tweens elsewhere are ended too, apart from those under the excluded id.
  Tween::KillAll(true, {"buttonTween"});
  if (CurrentLevel() == 0) Mgr()->EnableEvenSystem(false);

  Ref<UIInGame> self(this);
  auto afterFrameShrunk = [self, playSound] {
    if (!self) return;
    UIInGame* s = self.get();
    if (s->sample) {
      // The whole picture is scaled to 0 first, so putting the frame back to its rest place and
      // full size is not seen. The object is switched off last, ready for the next ShowSample.
      DOScale(s->sample.get(), 0.0f, 0.01f).SetUpdate(true).OnComplete([self] {
        if (!self) return;
        UIInGame* me = self.get();
        if (me->frameSample) {
          me->frameSample->SetAnchoredPosition3D(Vector3(me->startPosition, 0));
          DOScale(me->frameSample.get(), 1.0f, 0.01f).SetUpdate(true);
        }
        if (me->title) DOScale(me->title.get(), 1.0f, 0.1f).SetUpdate(true);
        SetActive(me->sample.get(), false);
      });
    }
    if (playSound) playSound();
    if (s->btnHint) {
      // Reduced to a flag here because the button's callback needs to know just whether this was a
      // real start. On a reset the button bounces and stays.
      bool hideAfter = static_cast<bool>(playSound);
      // Two Yoyo loops go up to 1.1 and back, 0.4 s together.
      DOScale(s->btnHint.get(), 1.1f, 0.2f)
          .SetEase(Ease::InOutSine)
          .SetLoops(2, LoopType::Yoyo)
          .SetUpdate(true)
          .OnComplete([self, hideAfter] {
            if (self && hideAfter) self->ButtonHintHide();
          });
    }
  };

  auto afterButtonShrunk = [self, callback, afterFrameShrunk] {
    if (!self) return;
    UIInGame* s = self.get();
    SetActive(s->btnTapToPlay.get(), false);
    if (s->frameSample) {
      // A picture that is not on screen (scaled away by an earlier hide) has nothing to fly: a
      // world move under a parent of scale 0 has no answer and would leave the frame nowhere.
      bool shown = s->sample && s->sample->localScale().x != 0 && s->sample->localScale().y != 0;
      // Without a hint button the target is the frame's own position, so it shrinks where it
      // stands.
      Vector3 target = s->btnHint ? s->btnHint->position() : s->frameSample->position();
      if (shown) DOMove(s->frameSample.get(), target, 0.7f).SetEase(Ease::InBack).SetUpdate(true);
      DOScale(s->frameSample.get(), 0.0f, 0.7f).SetEase(Ease::InQuart).SetUpdate(true).OnComplete(afterFrameShrunk);
    } else {
      afterFrameShrunk();
    }
    // Set to 0.8 s to fall just after the frame's 0.7 s flight. The callback is run even if the
    // screen is gone, so it has to check for itself, as the one from OnButtonOkClick does.
    Tween::DelayedCall(0.8f, [self, callback] {
      if (self) SetActive(self->dime.get(), false);
      if (callback) callback();
    });
  };

  if (btnTapToPlay) {
    DOScale(btnTapToPlay->transform(), 0.0f, 0.7f)
        .SetEase(Ease::InBack)
        .SetUpdate(true)
        .OnComplete(afterButtonShrunk);
  } else {
    afterButtonShrunk();
  }
}

void UIInGame::PlayNow() {
  // Stamps the current time as play begins, so the time spent looking at the picture is not
  // counted.
  if (auto* trash = Existing<Trash::TrashManager>()) trash->lastTimeTrashPack = Time::time();
  // Until this is set, OnButtonCleanClick ignores taps.
  Mgr()->readyToPlay = true;
  if (auto* bar = Hub()->UISlider()) bar->SliderShow();
  int level = CurrentLevel();
  // Level 0 gets the zoom tutorial unless one is already present, levels 1 to 3 get a line of
  // guidance, and later levels start without help.
  if (level == 0) {
    if (!FindObjectOfType<ZoomTutorial>()) Hub()->ShowZoomTutorial();
  } else if (level <= 3) {
    if (auto* guide = Hub()->UIGuide()) guide->Show("Pack old stuff into box", 0.1f);
  }
}

// ---- hint -------------------------------------------------------------------------------------

void UIInGame::OnButtonShowHintClick() {
  Ref<UIInGame> self(this);
  if (CurrentLevel() == 0) {
    if (auto* guide = Hub()->UIGuide()) guide->HideWithAnimation(0);
    if (auto* spot = FindObjectOfType<HintButtonHint>(); spot && spot->HintShowing()) spot->CleanHint();
    // On level 0 the hint is free and leaves the stored count alone. The half second gives the
    // guide and the spotlight time to clear.
    Tween::DelayedCall(0.5f, [self] {
      if (!self) return;
      Audio()->PlaySoundSend();
      self->ShowHint();
    });
    return;
  }
  if (hintCount() > 0) {
    Audio()->PlaySoundSend();
    ShowHint();
    // Spends one hint, and the setter saves the new count. Going from 1 to 0 switches the button
    // to its advertisement icon.
    SetHintCount(hintCount() - 1);
    CheckHint();
    return;
  }
  // No free hint: the rewarded advertisement, and a word when there is none to show.
  if (!RewardReady()) {
    TextNotice::instance()->ActiveNotice("Ad is not ready!");
    return;
  }
  // The overlay opens from the callback, and the stored count is not touched, since this hint is
  // paid for by watching.
  ShowRewarded("watch_hint", [self] {
    if (!self) return;
    Audio()->PlaySoundSend();
    self->ShowHint();
  });
}

// Opens the overlay from 0 to 0.7 s, then brings in the continue label from 1.0 to 1.5 s. The
// label is switched off first so that one left from an earlier hint does not show early.
void UIInGame::ShowHint() {
  SetActive(dime.get(), true);
  SetActive(tapToContinue.get(), false);
  if (!hint) return;
  Ref<RectTransform> overlay = hint;
  Ref<RectTransform> label = tapToContinue;
  SequenceHandle seq = Tween::Sequence();
  // HideHint leaves the overlay at the hint button, so it has to travel back to the centre as it
  // grows.
  seq.Insert(0, DOAnchorPos(hint.get(), Vector2(0, 0), 0.7f).SetEase(Ease::OutBack));
  seq.Insert(0, DOScale(hint.get(), 1.0f, 0.7f).From(Vector3(0)).SetEase(Ease::OutBack));
  if (tapToContinue) {
    seq.Insert(1.0f, DOScale(tapToContinue.get(), 1.0f, 0.5f)
                         .SetEase(Ease::OutBack)
                         .OnStart([label] { SetActive(label.get(), true); })
                         .OnComplete([label] {
                           // Started on completion and not inserted in the sequence, because an
                           // endless loop would give the sequence no end.
                           if (label) Pulse(label.get());
                         }));
  }
  seq.OnStart([overlay] { SetActive(overlay.get(), true); }).SetUpdate(true);
}

void UIInGame::OnButtonCloseHint() {
  // The sound falls inside HideHint's 1.4 s animation, as the overlay flies back. On level 0 the
  // guide line follows at once and the pointing hand 0.8 s later, 1.8 s after the tap.
  Tween::DelayedCall(1.0f, [] {
    Audio()->PlaySoundReceive();
    if (CurrentLevel() != 0) return;
    if (auto* guide = Hub()->UIGuide()) guide->Show("Choose floor, wall and new furniture", 0.1f);
    Tween::DelayedCall(0.8f, [] {
      if (auto* pinHand = Existing<TutorialClickPin>()) pinHand->ShowHand();
    });
  });
  HideHint();
}

// Shrinks the label first, then flies the overlay into the hint button, 0.7 s for each step. With
// no label the flight starts straight away.
void UIInGame::HideHint() {
  Ref<UIInGame> self(this);
  auto flyBack = [self] {
    if (!self || !self->hint) return;
    UIInGame* s = self.get();
    Vector3 target = s->btnHint ? s->btnHint->position() : s->hint->position();
    DOMove(s->hint.get(), target, 0.7f).SetEase(Ease::InBack).SetUpdate(true);
    DOScale(s->hint.get(), 0.0f, 0.7f).From(Vector3(1)).SetEase(Ease::InQuart).SetUpdate(true).OnComplete([self] {
      if (!self) return;
      SetActive(self->hint.get(), false);
      SetActive(self->dime.get(), false);
      SetActive(self->tapToContinue.get(), false);
    });
  };
  if (tapToContinue) {
    // Stops the pulse where it stands, so the shrink starts from the label's present size without
    // a competing scale tween.
    Tween::Kill(tapToContinue.get(), false);
    DOScale(tapToContinue.get(), 0.0f, 0.7f).SetEase(Ease::InBack).SetUpdate(true).OnComplete(flyBack);
  } else {
    flyBack();
  }
}

void UIInGame::CheckHint() {
  int count = hintCount();
  if (count == 0) {
    ChangeIconHint(true);
  } else {
    ChangeIconHint(false);
    SetHintCounter(count);
  }
}

// Level 0 shows neither icon, because its hint is free and uncounted, and hintType keeps its old
// value. From level 1 on exactly one of the two is shown.
void UIInGame::ChangeIconHint(bool isAds) {
  if (CurrentLevel() == 0) {
    SetActive(iconHintFree.get(), false);
    SetActive(iconHintAds.get(), false);
    return;
  }
  SetActive(iconHintAds.get(), isAds);
  SetActive(iconHintFree.get(), !isAds);
  hintType = isAds ? HintType::Ads : HintType::Free;
}

void UIInGame::SetHintCounter(int counter) { SetText(hintCounter.get(), std::to_string(counter)); }

// ---- quick clean ------------------------------------------------------------------------------

void UIInGame::CheckClean() {
  // Picks the icon in the order OnButtonCleanClick pays: stored cleans, then tickets, then the
  // advertisement. With 0 cleans and 2 tickets the call is ChangeIconClean(false, true), the
  // ticket icon.
  int count = cleanCount();
  if (count > 0) {
    ChangeIconClean(false, false);
    SetCleanCounter(count);
  } else {
    int tickets = Mgr()->Ticket();
    ChangeIconClean(tickets <= 0, tickets > 0);
  }
}

void UIInGame::ChangeIconClean(bool isAds, bool isTicket) {
  if (CurrentLevel() < 2) {
    SetActive(iconCleanFree.get(), false);
    SetActive(iconCleanTicket.get(), false);
    SetActive(iconCleanAds.get(), false);
    return;
  }
  // Both flags at once have no matching icon, so the present icons and cleanType are left as they
  // are.
  if (isAds && isTicket) return;
  SetActive(iconCleanFree.get(), !isAds && !isTicket);
  SetActive(iconCleanAds.get(), isAds);
  SetActive(iconCleanTicket.get(), isTicket);
  cleanType = isAds ? CleanType::Ads : (isTicket ? CleanType::Ticket : CleanType::Free);
}

void UIInGame::SetCleanCounter(int counter) { SetText(cleanCounter.get(), std::to_string(counter)); }

// Pays for a quick clean with the first thing available: a stored clean, then a ticket, and
// failing both it opens the ticket popup. The popup path leaves cleanUsed_ clear, so the button
// can be tapped again.
void UIInGame::OnButtonCleanClick() {
  Manager* m = Mgr();
  if (!m->readyToPlay) return;
  // Paid once already: the button is on its way out.
  if (cleanUsed_) return;
  auto clean = [] {
    if (auto* trash = Existing<Trash::TrashManager>()) trash->Clean();
  };
  if (CurrentLevel() == 1) {
    auto* spot = FindObjectOfType<CleanButtonHint>();
    // On level 1 the clean costs nothing, and it works just while its spotlight is showing.
    if (spot && spot->HintShowing()) {
      cleanUsed_ = true;
      clean();
      ButtonCleanHide();
      spot->CleanHint();
    }
    return;
  }
  if (cleanCount() > 0) {
    // Set before the button starts to shrink, so a second tap during those 0.3 s does not pay
    // again.
    cleanUsed_ = true;
    clean();
    ButtonCleanHide();
    SetCleanCount(cleanCount() - 1);
    CheckClean();
    return;
  }
  if (m->Ticket() > 0) {
    cleanUsed_ = true;
    m->SetTicket(m->Ticket() - 1);
    clean();
    ButtonCleanHide();
    return;
  }
  if (auto* popup = Hub()->UITicketPopup())
    popup->DisplayPanelTicket(true, 1, PopupType::QuickClean, CurrencyType::Ticket, nullptr, nullptr, nullptr);
}

void UIInGame::OnButtonSettingClick() {
  if (auto* setting = Hub()->UISetting()) setting->Show();
}

// ---- buttons ----------------------------------------------------------------------------------

void UIInGame::ButtonCleanShow() {
  if (!btnClean) return;
  // Levels 0 and 1 do not get the button from here.
  if (CurrentLevel() <= 1) {
    btnClean->SetActive(false);
    return;
  }
  // A button that is shown again may be used again; this is where the mark left by
  // OnButtonCleanClick is removed.
  cleanUsed_ = false;
  btnClean->SetActive(true);
  DOScale(btnClean->transform(), 1.0f, 0.3f).From(Vector3(0)).SetEase(Ease::OutBack).SetUpdate(true);
}

void UIInGame::ButtonCleanHide() {
  if (!btnClean) return;
  Ref<GameObject> button = btnClean;
  // The advertisement request with {1, 2} waits until the button is off the screen, whereas
  // opening the panel asks for {1}.
  DOScale(btnClean->transform(), 0.0f, 0.3f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([button] {
    SetActive(button.get(), false);
    DisplayNativeAds(true, NativeAdsType::InGame, {1, 2});
  });
}

void UIInGame::ButtonHintShow() {
  // Taps are accepted as soon as the button starts to grow, without waiting for the 0.7 s pop.
  if (btnHintButton) btnHintButton->SetInteractable(true);
  if (!btnHint) return;
  Ref<RectTransform> button = btnHint;
  DOScale(btnHint.get(), 1.0f, 0.7f)
      .From(Vector3(0))
      .SetEase(Ease::OutBack)
      .SetUpdate(true)
      .OnStart([button] { SetActive(button.get(), true); });
}

void UIInGame::ButtonHintHide() {
  // Taps are refused before the shrink starts, so the button cannot open a hint on its way out.
  if (btnHintButton) btnHintButton->SetInteractable(false);
  if (!btnHint) return;
  Ref<RectTransform> button = btnHint;
  DOScale(btnHint.get(), 0.0f, 0.7f)
      .From(Vector3(1))
      .SetEase(Ease::InBack)
      .SetUpdate(true)
      .OnComplete([button] { SetActive(button.get(), false); });
}

// ---- counters ---------------------------------------------------------------------------------

void UIInGame::UpdateTicketCount() { SetText(ticketCount.get(), std::to_string(Mgr()->Ticket())); }

void UIInGame::UpdateGoldCount() {
  // Stops a running count first, or its next step would write over the exact amount set here.
  goldTween_.Kill(false);
  SetText(goldCount.get(), std::to_string(Mgr()->Gold()));
}

// Runs the label from the current gold to target over 1 s and does not change the gold itself. It
// has to be called before the gold is updated: with 100 held and a target of 150 the label climbs,
// but once 150 is held both ends are equal and nothing moves.
void UIInGame::UpdateGoldCount(int target) {
  if (!goldCount) return;
  target = std::max(target, 0);
  int from = std::max(Mgr()->Gold(), 0);
  goldTween_.Kill(false);
  Text* label = goldCount.get();
  label->SetText(std::to_string(from));
  // Both tween functions outlive this call and must see the same number, so it is held by a shared
  // pointer and not as a local.
  auto value = std::make_shared<int>(from);
  goldTween_ = Tween::To([value] { return *value; },
                         [value, label](int v) {
                           *value = v;
                           label->SetText(std::to_string(v));
                         },
                         target, 1.0f)
                   .SetEase(Ease::Linear)
                   .SetUpdate(true)
                   .SetTarget(label);
}

}  // namespace Scripts::UI

// Registers the component under a string name of its own, which renaming the C++ class would not
// change.
ENGINE_REGISTER_COMPONENT(Scripts::UI::UIInGame, "_Scripts.UI.UIInGame")
