/*
 * Runs a seven-day reward calendar from one stored record: the current day, its claim date, and
 * whether it is claimed and may be skipped. CheckPlayerData turns the day, and Init redraws the
 * cells, labels and countdown from the record, so changes are stored first and Init is called
 * after. A claim pays the day's rewards, doubled after an ad; a second ad can skip the wait for
 * the next day. The open_ flag gates the popup's buttons while it closes. A separate count of
 * played days goes to the platform bridge on Start.
 */
#include "screens/ui_daily_bonus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/mirel_text_notice.h"
#include "platform/content/content_loader.h"
#include "platform/json/json_utility.h"
#include "platform/prefs/player_prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "screens/child_daily_bonus.h"
#include "screens/daily_dates.h"
#include "screens/reward_credit.h"
#include "screens/screen_util.h"
#include "screens/spotlight_hints.h"
#include "screens/text_notice.h"
#include "screens/ui_controller.h"
#include "screens/ui_daily_challenge.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

template <class D>
void UIDailyBonus::Describe(D& d) {
  d.Field("dailyBonusData", &UIDailyBonus::dailyBonusData);
  d.Field("pnl", &UIDailyBonus::pnl);
  d.Field("pnlDailyBonus", &UIDailyBonus::pnlDailyBonus);
  d.Field("title", &UIDailyBonus::title);
  d.Field("body", &UIDailyBonus::body);
  d.Field("countDown", &UIDailyBonus::countDown);
  d.Field("buttonWatchAds", &UIDailyBonus::buttonWatchAds);
  d.Field("buttonTap", &UIDailyBonus::buttonTap);
  d.Field("iconCoin", &UIDailyBonus::iconCoin);
  d.Field("iconTicket", &UIDailyBonus::iconTicket);
  d.Field("iconClean", &UIDailyBonus::iconClean);
  d.Field("iconHint", &UIDailyBonus::iconHint);
  d.Field("txtCountDown", &UIDailyBonus::txtCountDown);
  d.Field("txtButtonWatchAds", &UIDailyBonus::txtButtonWatchAds);
  d.Field("txtButtonTap", &UIDailyBonus::txtButtonTap);
  d.Field("noti", &UIDailyBonus::noti);
  d.Field("childsDailyBonus", &UIDailyBonus::childsDailyBonus);
  d.Method("OnButtonDailyRewardClick", &UIDailyBonus::OnButtonDailyRewardClick);
  d.Method("OnButtonCloseClick", &UIDailyBonus::OnButtonCloseClick);
  d.Method("OnClickButtonTap", &UIDailyBonus::OnClickButtonTap);
  d.Method("OnClickButtonWatchAds", &UIDailyBonus::OnClickButtonWatchAds);
}

namespace {
constexpr const char* kRecord = "PlayerData.DailyBonus";
constexpr int kDays = 7;

void SetAnchorX(RectTransform* r, float x) {
  if (!r) return;
  // The position is read back first so that y stays as the layout set it; SetScaleY does the same
  // for x and z.
  Vector2 p = r->anchoredPosition();
  p.x = x;
  r->SetAnchoredPosition(p);
}

void SetScaleY(Transform* t, float y) {
  if (!t) return;
  Vector3 s = t->localScale();
  s.y = y;
  t->SetLocalScale(s);
}

void ShowOnly(const std::vector<Ref<GameObject>>& labels, int shown, int from, int to) {
  // The range is cut at the end of the list, so a shorter list is no error. With shown 1 and range
  // 0 to 1, label 0 goes off and label 1 on, and label 2 is not touched.
  for (int i = from; i <= to && i < static_cast<int>(labels.size()); ++i) SetActive(labels[i].get(), i == shown);
}

// Day ids run from 0 to 6: 5 gives 6, and 6 goes back to 0.
int NextDay(int id) { return id + 1 >= kDays ? 0 : id + 1; }

// A tracking date that does not read, or lies days ahead, would stop the count of played days
// for good (or until then): it is set to now, with one warning.
DateTime RepairedTrackingDate(const char* key, DateTime now) {
  const std::string text = PlayerPrefs::GetString(key, "");
  std::optional<DateTime> at = DailyDate::Parse(text);
  // Up to one day ahead is let through: a date 20 hours ahead is kept, one 30 hours ahead is
  // replaced by now.
  if (at && *at <= now.AddDays(1)) return *at;
  Debug::LogWarning(std::string("UIDailyBonus: the stored ") + key + " \"" + text + "\" " +
                    (at ? "lies ahead of the clock" : "does not read") + "; it is set to now");
  PlayerPrefs::SetString(key, DailyDate::ToText(now));
  return now;
}
}  // namespace

// ---- the stored record ---------------------------------------------------------------------

UIDailyBonus::PlayerDataDailyBonus UIDailyBonus::LoadDailyBonusData() {
  // The default "0" means that no record is stored yet; it leads to a fresh record without an
  // error in the log.
  std::string text = PlayerPrefs::GetString(kRecord, "0");
  if (text != "0") {
    if (auto stored = JsonUtility::FromJson<PlayerDataDailyBonus>(text)) {
      // The record is stored text anyone can edit: a day that is not one of the seven, or a claim
      // dated days ahead (the calendar would stand still until then), is repaired here, once.
      std::string damage;
      if (stored->currentId < 0 || stored->currentId >= kDays) {
        damage = "day " + std::to_string(stored->currentId) + " is not one of the seven";
        stored->currentId = 0;
      }
      DailyDate::RepairAhead(stored->dateClaim, stored->isClaimed, "the claim", damage);
      if (!damage.empty()) {
        Debug::LogError("UIDailyBonus: the stored daily bonus is damaged (" + damage + "); repaired");
        // The repaired record is written back, so later loads do not find and report the same
        // damage again.
        SaveDailyBonusData(*stored);
      }
      return *stored;
    }
    // A damaged record would otherwise stop every claim for good: start the calendar over.
    Debug::LogError("UIDailyBonus: the stored daily bonus does not read; it starts again from day 1");
  }
  // Reached both on the first run and after a record that does not read. It is saved at once, so
  // the next load finds a proper one.
  PlayerDataDailyBonus fresh;
  SaveDailyBonusData(fresh);
  return fresh;
}

void UIDailyBonus::SaveDailyBonusData(const PlayerDataDailyBonus& data) {
  PlayerPrefs::SetString(kRecord, JsonUtility::ToJson(data, true));
}

int UIDailyBonus::CurrentId() { return LoadDailyBonusData().currentId; }
void UIDailyBonus::SetCurrentId(int value) {
  // Each setter reads the whole record, changes one field and writes it all back. Don't keep a
  // loaded copy across a setter and then save it, as that would undo the setter's change.
  auto d = LoadDailyBonusData();
  // Negative ids become 0 here. An id above 6 would be stored, but the next load sets it to 0, so
  // callers go through NextDay.
  d.currentId = std::max(value, 0);
  SaveDailyBonusData(d);
}
std::string UIDailyBonus::DateClaim() { return LoadDailyBonusData().dateClaim; }
void UIDailyBonus::SetDateClaim(const std::string& value) {
  auto d = LoadDailyBonusData();
  d.dateClaim = value;
  SaveDailyBonusData(d);
}
bool UIDailyBonus::IsClaimed() { return LoadDailyBonusData().isClaimed; }
void UIDailyBonus::SetIsClaimed(bool value) {
  auto d = LoadDailyBonusData();
  d.isClaimed = value;
  SaveDailyBonusData(d);
}
bool UIDailyBonus::CanSkip() { return LoadDailyBonusData().canSkip; }
void UIDailyBonus::SetCanSkip(bool value) {
  auto d = LoadDailyBonusData();
  d.canSkip = value;
  SaveDailyBonusData(d);
}

int UIDailyBonus::DailyBonusTracking() const { return PlayerPrefs::GetInt("DailyBonusTracking", 0); }
void UIDailyBonus::SetDailyBonusTracking(int value) { PlayerPrefs::SetInt("DailyBonusTracking", value); }
std::string UIDailyBonus::FirstDateTracking() const {
  // A missing date reads as now but is not stored by the read; CheckRetentionUser writes the first
  // one.
  return PlayerPrefs::GetString("FirstDateTracking", DailyDate::NowText());
}
void UIDailyBonus::SetFirstDateTracking(const std::string& value) { PlayerPrefs::SetString("FirstDateTracking", value); }
std::string UIDailyBonus::LastDateTracking() const {
  return PlayerPrefs::GetString("LastDateTracking", DailyDate::NowText());
}
void UIDailyBonus::SetLastDateTracking(const std::string& value) { PlayerPrefs::SetString("LastDateTracking", value); }

// ---- lifecycle -------------------------------------------------------------------------------

void UIDailyBonus::Awake() {
  // The record exists from the first frame on.
  LoadDailyBonusData();
}

void UIDailyBonus::Start() {
  // The day is turned before the badge is set; the other way round, the badge would still show
  // yesterday's claim.
  CheckPlayerData();
  CheckNoti();
  CheckRetentionUser();
}

// ---- the day's turn and the calendar -------------------------------------------------------

void UIDailyBonus::CheckPlayerData() {
  // This copy is taken before the setters below run, so d.currentId is still the day that was
  // claimed.
  PlayerDataDailyBonus d = LoadDailyBonusData();
  std::optional<DateTime> claimedAt = DailyDate::Parse(d.dateClaim);
  int days = 0;
  if (claimedAt) {
    days = DailyDate::DaysSince(*claimedAt, DailyDate::Now());
  } else if (d.isClaimed) {
    // Claimed, but when cannot be read (a damaged text, or one of another culture): the day
    // would never turn again. It turns as on the next day.
    days = 1;
  } else {
    // An unclaimed day waits, however many days pass.
    return;
  }
  // A claim on id 2 moves to id 3 after one day, but after two or more days the calendar starts
  // again at id 0. With 0 days, or a negative count, the claim stands and nothing is written.
  if (days >= 2) SetCurrentId(0);
  else if (days == 1) SetCurrentId(NextDay(d.currentId));
  else return;
  SetDateClaim("");
  SetIsClaimed(false);
  // The turn of the day is what gives the skip back after Skip has used it.
  SetCanSkip(true);
}

void UIDailyBonus::CheckNoti() { SetActive(noti.get(), !IsClaimed()); }

// Redraws the whole popup from the stored record. It runs on opening, after a claim or a skip and
// when the countdown ends, so it must be fit to run again while the popup is open.
void UIDailyBonus::Init() {
  // Must come before the three reads below, as it may change all of them.
  CheckPlayerData();
  int currentId = CurrentId();
  bool claimed = IsClaimed();
  bool canSkip = CanSkip();
  // A day that turned while the calendar was open shows on the home screen's badge as well.
  CheckNoti();
  for (size_t i = 0; i < childsDailyBonus.size(); ++i) {
    ChildDailyBonus* cell = childsDailyBonus[i].get();
    if (!cell) continue;
    if (dailyBonusData && i < dailyBonusData->dataDailyBonus.size())
      cell->Init(dailyBonusData->dataDailyBonus[i], static_cast<int>(i));
    // A cell without matching data still gets its status, though its rewards are not filled.
    cell->SetStatus(currentId, claimed);
  }
  // A countdown from an earlier Init would otherwise go on beside the new one, both writing the
  // same label.
  StopCountDown();
  if (claimed) {
    status = Status::Claimed;
    SetActive(countDown.get(), true);
    Ref<UIDailyBonus> self(this);
    countDownNextDay = StartCoroutine(CountDownToNextDay([self] {
      if (self) self->Init();
    }));
  } else {
    status = Status::NotClaimed;
    SetActive(countDown.get(), false);
  }
  // The status number picks the label, so the values of Status and the order of the labels in both
  // lists must agree.
  int shown = static_cast<int>(status);
  // The third label stands for a claimed day whose skip is used up. It is switched by itself,
  // outside the pair handled below.
  if (txtButtonWatchAds.size() > 2) SetActive(txtButtonWatchAds[2].get(), claimed && !canSkip);
  ShowOnly(txtButtonWatchAds, shown, 0, 1);
  ShowOnly(txtButtonTap, shown, 0, 1);
}

Routine UIDailyBonus::CountDownToNextDay(std::function<void()> onDone) {
  std::optional<DateTime> claimedAt = DailyDate::Parse(DateClaim());
  if (!claimedAt) {
    // Nothing to count to (the day's turn has already dealt with a claim of unknown date).
    SetText(txtCountDown.get(), "");
    co_return;
  }
  // The target is fixed once from the claim date, while the clock is read anew each frame, so a
  // long pause between frames does not make the countdown late.
  DateTime target = DailyDate::NextMidnight(*claimedAt);
  while (true) {
    DateTime now = DailyDate::Now();
    if (now >= target) {
      // The handle is dropped before the callback, since that runs Init, whose StopCountDown would
      // otherwise try to stop this routine while it is still running.
      countDownNextDay.reset();
      if (onDone) onDone();
      co_return;
    }
    SetText(txtCountDown.get(), DailyDate::Countdown("Free in ", target - now));
    co_await NextFrame{};
  }
}

void UIDailyBonus::StopCountDown() {
  if (countDownNextDay) StopCoroutine(countDownNextDay);
  countDownNextDay.reset();
}

// ---- opening and closing -------------------------------------------------------------------

void UIDailyBonus::DisplayPanelDailyBonus(bool enable, std::function<void()> onDone) {
  Ref<UIDailyBonus> self(this);
  if (enable) {
    // Lets the button handlers through from here on, even while the popup is still unfolding.
    open_ = true;
    isShowDailyBonus = true;
    Init();
    // The start pose: the popup flat, the body and the countdown shifted 1080 to opposite sides
    // and the buttons at zero size, set before the panel is shown so that the end pose does not
    // flash up.
    SetScaleY(pnlDailyBonus.get(), 0);
    SetAnchorX(body.get(), 1080);
    SetAnchorX(countDown.get(), -1080);
    if (buttonWatchAds) buttonWatchAds->SetLocalScale(Vector3(0));
    if (buttonTap) buttonTap->SetLocalScale(Vector3(0));
    SetActive(pnl.get(), true);
    if (pnlDailyBonus) {
      Ref<RectTransform> popup = pnlDailyBonus;
      // The opening is a chain: the popup unfolds in 0.3 s, the body and countdown slide in for
      // 0.5 s, then the buttons pop in 0.2 s, about 1 s in all. Without a body the buttons follow
      // the popup at once.
      DOScaleY(pnlDailyBonus.get(), 1, 0.3f)
          .SetEase(Ease::OutBack)
          .SetUpdate(true)
          .OnStart([popup] { SetActive(popup.get(), true); })
          .OnComplete([self] {
            if (!self) return;
            if (self->countDown) DOAnchorPosX(self->countDown.get(), 0, 0.5f).SetEase(Ease::OutBack).SetUpdate(true);
            auto buttonsIn = [self] {
              if (!self) return;
              for (RectTransform* b : {self->buttonWatchAds.get(), self->buttonTap.get()})
                if (b) DOScale(b, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
            };
            if (self->body) DOAnchorPosX(self->body.get(), 0, 0.5f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete(buttonsIn);
            else buttonsIn();
          });
    }
    // The callback has a timer of its own and does not wait for the chain above, which is still
    // running at 0.6 s.
    if (onDone) Tween::DelayedCall(0.6f, onDone);
    return;
  }

  // Cleared before the animation starts, so a second tap on a shrinking button does nothing.
  open_ = false;
  SetScaleY(pnlDailyBonus.get(), 1);
  SetAnchorX(body.get(), 0);
  SetAnchorX(countDown.get(), 0);
  // The caller's callback comes first and also runs when this component is gone; hiding the panels
  // needs the component.
  auto finish = [self, onDone] {
    if (onDone) onDone();
    if (!self) return;
    SetActive(self->pnlDailyBonus.get(), false);
    SetActive(self->pnl.get(), false);
    SetAnchorX(self->body.get(), 1080);
    SetAnchorX(self->countDown.get(), -1080);
  };
  auto popupOut = [self, finish] {
    // With a tap button the close takes about 0.8 s: 0.4 s for the button, 0.1 s of pause and 0.3
    // s for the fold. Without one the pause starts at once.
    Tween::DelayedCall(0.1f, [self, finish] {
      if (!self || !self->pnlDailyBonus) {
        // With no popup to fold, the end is run directly, or the caller's callback would be lost.
        finish();
        return;
      }
      DOScaleY(self->pnlDailyBonus.get(), 0, 0.3f).SetEase(Ease::InBack).SetUpdate(true).OnComplete(finish);
    });
  };
  if (buttonWatchAds) {
    buttonWatchAds->SetLocalScale(Vector3(1));
    DOScale(buttonWatchAds.get(), 0.0f, 0.4f).SetEase(Ease::InBack).SetUpdate(true);
  }
  if (buttonTap) {
    buttonTap->SetLocalScale(Vector3(1));
    DOScale(buttonTap.get(), 0.0f, 0.4f).SetEase(Ease::InBack).SetUpdate(true).OnComplete(popupOut);
  } else {
    popupOut();
  }
  // No label needs updating while the popup is closed; the next opening starts a new countdown
  // through Init.
  StopCountDown();
}

// ---- buttons -------------------------------------------------------------------------------

void UIDailyBonus::OnButtonDailyRewardClick() {
  DisplayPanelDailyBonus(true, [] {});
}

void UIDailyBonus::OnButtonCloseClick() {
  if (!open_) return;
  Ref<UIDailyBonus> self(this);
  DisplayPanelDailyBonus(false, [self] {
    if (self) self->AfterClose();
  });
}

void UIDailyBonus::AfterClose() {
  if (!UIDailyChallenge::FirstTimePlayChallenge() || !UIDailyChallenge::MinigameInBuild()) return;
  // Waits about two frames, some 33 ms at 60 frames a second, before asking for hand 1. The level
  // is tested inside, when the wait is over.
  Tween::DelayedCall(2 * Time::deltaTime(), [] {
    if (CurrentLevel() <= 2) return;
    UIController::instance()->ReplaceDailyChallengeHint(1, nullptr);
  });
}

// One button with two jobs: on an unclaimed day it claims the plain reward and leaves the popup
// open, and on a claimed day it closes the popup.
void UIDailyBonus::OnClickButtonTap() {
  if (!open_) return;
  if (!IsClaimed()) {
    ClaimReward(false);
    return;
  }
  if (CurrentLevel() == 3) {
    if (auto* tutorial = Existing<DailyChallengeTutorial>(); tutorial && tutorial->HintShowing())
      tutorial->CleanHint(3);
  }
  OnButtonCloseClick();
}

void UIDailyBonus::OnClickButtonWatchAds() {
  if (!open_) return;
  bool claimed = IsClaimed();
  // The ad has two uses: on an unclaimed day it doubles the reward, on a claimed day it buys a
  // skip. With the skip used up there is nothing to give, so no ad is started.
  if (claimed && !CanSkip()) return;
  if (!RewardReady()) {
    if (auto* notice = Mirel::TextNotice::instance()) notice->ActiveNotice("Ad is not ready!");
    else TextNotice::instance()->ActiveNotice("Ad is not ready!");
    return;
  }
  Ref<UIDailyBonus> self(this);
  if (!claimed) {
    ShowRewarded("shop_coinreward", [self] {
      if (self) self->ClaimReward(true);
    });
  } else {
    ShowRewarded("shop_coinreward", [self] {
      if (self) self->Skip();
    });
  }
}

void UIDailyBonus::Skip() {
  // The reward can come late; a day that has turned meanwhile keeps its claim.
  if (!IsClaimed() || !CanSkip()) return;
  // Opens the next day ahead of time: a claimed id 2 becomes an unclaimed id 3. The skip is
  // cleared with it, so after claiming id 3 the player has to wait for the turn of the day.
  SetCurrentId(NextDay(CurrentId()));
  SetDateClaim("");
  SetIsClaimed(false);
  SetCanSkip(false);
  Init();
}

std::shared_ptr<Sprite> UIDailyBonus::Icon(Item kind) const {
  switch (kind) {
    case Item::Coin: return iconCoin;
    case Item::Ticket: return iconTicket;
    case Item::Clean: return iconClean;
    case Item::Hint: return iconHint;
  }
  return nullptr;
}

void UIDailyBonus::ClaimReward(bool isX2) {
  // An ad's reward can arrive after a plain claim; this test keeps the day from being paid twice.
  if (IsClaimed()) return;
  // The mark and the rewards reach the store together: a kill keeps both or neither.
  PlayerPrefs::Batch together;
  // The id is taken once and used for the cell and the rewards alike; loading has already kept it
  // within 0 to 6.
  int k = CurrentId();
  SetIsClaimed(true);
  SetDateClaim(DailyDate::NowText());
  ChildDailyBonus* cell = k < static_cast<int>(childsDailyBonus.size()) ? childsDailyBonus[k].get() : nullptr;
  if (cell) cell->SetStatus(k, true);
  CheckNoti();

  // With no data for the day, the day still counts as claimed, so the calendar moves on.
  if (!dailyBonusData || k >= static_cast<int>(dailyBonusData->dataDailyBonus.size())) {
    Debug::LogError("UIDailyBonus: no rewards for day " + std::to_string(k + 1));
  } else {
    bool lastDay = k == ChildDailyBonus::kLastDay;
    for (const Reward& r : dailyBonusData->dataDailyBonus[k].rewards) {
      int kind = static_cast<int>(r.type);
      // The number is cast to RewardCredit::Kind below, so both enums must number the kinds alike.
      // Values outside 0 to 3 come from bad data and are passed over.
      if (kind < 0 || kind > 3) continue;
      // Day 7 shows gold, cleans and hints only, and pays only what it shows.
      if (lastDay && r.type == Item::Ticket) continue;
      // An amount of 50 pays 100 after an ad.
      int a = isX2 ? r.amount * 2 : r.amount;
      std::function<void()> afterCredit;
      // A gold reward on the first six days asks for hand 3, on the close button, once it is
      // credited.
      if (!lastDay && r.type == Item::Coin) {
        afterCredit = [] {
          Tween::DelayedCall(2 * Time::deltaTime(), [] {
            // The rewards land 1.6 s after the claim: CLOSE may have been tapped meanwhile.
            if (CurrentLevel() != 3) return;
            UIController::instance()->ReplaceDailyChallengeHint(3, nullptr);
          });
        };
      }
      RewardCredit::FlyAndCredit(cell ? cell->FlyFrom(r.type) : nullptr, static_cast<RewardCredit::Kind>(kind),
                                 Icon(r.type), a, "daily", std::move(afterCredit));
    }
  }
  // Now that the claim is stored, this switches the button labels and starts the countdown.
  Init();
}

// ---- play-day tracking -------------------------------------------------------------------------

void UIDailyBonus::CheckRetentionUser() {
  auto* bridge = Bridge();
  std::string nowText = DailyDate::NowText();
  // Zero means that no play day was ever counted: the first run counts as day 1, and both dates
  // start now.
  if (DailyBonusTracking() == 0) {
    SetDailyBonusTracking(1);
    SetFirstDateTracking(nowText);
    SetLastDateTracking(nowText);
    if (bridge) {
      bridge->SetPropertyDayPlayed("1");
      bridge->SetPropertyRetendDay("1");
    }
    return;
  }
  DateTime now = DailyDate::Now();
  DateTime last = RepairedTrackingDate("LastDateTracking", now);
  DateTime first = RepairedTrackingDate("FirstDateTracking", now);
  // A play day needs a full 24 hours since the last counted one, not a new date: 22:00 to 08:00 is
  // 10 hours and does not count.
  if ((now - last).TotalDays() < 1) return;
  const int played = DailyBonusTracking();
  // One more would overflow the int, so the count stays at its highest value.
  if (played == std::numeric_limits<int>::max()) return;
  int count = played + 1;
  SetDailyBonusTracking(count);
  if (bridge) bridge->SetPropertyDayPlayed(std::to_string(count));
  // Moved only when a day is counted, so short visits add up: visits 10 and 25 hours after the
  // last counted day give one more day, at the second.
  SetLastDateTracking(nowText);
  // Whole days since the first run, however many of them were played: 5 and a half days give 5.
  int days = (now - first).Days();
  if (days >= 1 && bridge) bridge->SetPropertyRetendDay(std::to_string(days));
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UIDailyBonus, "_Scripts.UI.UIDailyBonus")
ENGINE_REGISTER_RECORD_ASSET(Scripts::DailyBonusData)
