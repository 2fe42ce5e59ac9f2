/*
 * Runs the daily challenge board: it keeps the day's play in a small JSON record in PlayerPrefs,
 * draws the rooms from the design data plus the minigame's own save, and starts the minigame scene
 * on top of the current one. Opening the board goes through Init, which turns the day if needed,
 * rebuilds the rooms and starts the countdown while the next play has to wait. CompleteLevel marks
 * the day done; CheckPlayerData clears that mark when a new day begins, and a rewarded
 * advertisement can clear it earlier. The flags isShowDailyChallenge, starting_ and isPlaying
 * follow a play from the open board to the loaded scene.
 */
#include "screens/ui_daily_challenge.h"

#include <algorithm>

#include "frame/audio_manager.h"
#include "frame/close_panel.h"
#include "frame/scene_loader.h"
#include "minigame/save_load_system.h"
#include "platform/content/content_loader.h"
#include "platform/json/json_utility.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "room/camera_controller.h"
#include "room/light_controller.h"
#include "screens/child_daily_challenge.h"
#include "screens/daily_dates.h"
#include "screens/daily_room.h"
#include "screens/guide.h"
#include "screens/screen_util.h"
#include "screens/spotlight_hints.h"
#include "screens/text_notice.h"
#include "screens/ui_controller.h"
#include "screens/ui_daily_bonus.h"
#include "screens/ui_in_game.h"
#include "screens/ui_setting.h"
#include "screens/ui_start.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

// The quoted names are plain strings, separate from the C++ identifiers: renaming a member here
// does not change the name it is described under, and changing a string breaks whatever refers to
// it by that name.
template <class D>
void UIDailyChallenge::Describe(D& d) {
  d.Field("dailyChallengeData", &UIDailyChallenge::dailyChallengeData);
  d.Field("pnlDailyChallenge", &UIDailyChallenge::pnlDailyChallenge);
  d.Field("title", &UIDailyChallenge::title);
  d.Field("bodyRct", &UIDailyChallenge::bodyRct);
  d.Field("countDown", &UIDailyChallenge::countDown);
  d.Field("body", &UIDailyChallenge::body);
  d.Field("roomName", &UIDailyChallenge::roomName);
  d.Field("txtCountDown", &UIDailyChallenge::txtCountDown);
  d.Field("popup", &UIDailyChallenge::popup);
  d.Field("noti", &UIDailyChallenge::noti);
  d.Field("childDailyChallengePrefab", &UIDailyChallenge::childDailyChallengePrefab);
  d.Field("roomSiteDailyChallengePrefab", &UIDailyChallenge::roomSiteDailyChallengePrefab);
  d.Field("roomDailyChallengePrefab", &UIDailyChallenge::roomDailyChallengePrefab);
  d.Field("childParent", &UIDailyChallenge::childParent);
  d.Field("scrollRect", &UIDailyChallenge::scrollRect);
  d.Method("OnButtonDailyChallengeClick", &UIDailyChallenge::OnButtonDailyChallengeClick);
  d.Method("OnButtonCloseClick", &UIDailyChallenge::OnButtonCloseClick);
  d.Method("OnClickButtonTap", &UIDailyChallenge::OnClickButtonTap);
  d.Method("OnClickButtonWatchAds", &UIDailyChallenge::OnClickButtonWatchAds);
  d.Method("OnButtonClosePopupClick", &UIDailyChallenge::OnButtonClosePopupClick);
}

namespace {
constexpr const char* kRecord = "PlayerData.DailyChallenge";

// Moves only x and keeps y, so the layout's vertical placement survives the slides. A null rect is
// skipped, which lets callers pass references the scene left unset.
void SetAnchorX(RectTransform* r, float x) {
  if (!r) return;
  Vector2 p = r->anchoredPosition();
  p.x = x;
  r->SetAnchoredPosition(p);
}

// The getter and setter hold the raw pointer, so `g` must be non-null and must outlive the tween.
// Both callers check the panel reference before calling.
TweenHandle FadeGroup(CanvasGroup* g, float alpha, float duration) {
  return Tween::To([g] { return g->GetAlpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration)
      .SetTarget(g)
      .SetUpdate(true)
      .SetEase(Ease::Linear);
}

// Hand `hand` of a fresh daily-challenge tutorial in place of the current one (if any), while its
// screen is the one in use.
void ShowTutorialHand(int hand, GameObject* target) {
  // Without the minigame scene OnClickButtonTap refuses to start a play, so a hand would point the
  // player at a button that leads nowhere.
  if (!UIDailyChallenge::MinigameInBuild()) return;
  UIController::instance()->ReplaceDailyChallengeHint(hand, target);
}

}  // namespace

// ---- the stored record ---------------------------------------------------------------------

UIDailyChallenge::PlayerDataDailyChallenge UIDailyChallenge::LoadDailyChallengeData() {
  // The default "0" stands for no record yet: it skips the parsing and falls through to a fresh
  // record without logging an error.
  std::string text = PlayerPrefs::GetString(kRecord, "0");
  if (text != "0") {
    if (auto stored = JsonUtility::FromJson<PlayerDataDailyChallenge>(text)) {
      // Stored text anyone can edit: ids below their first value, or a play dated days ahead
      // (the board would stay locked until then), are repaired here, once.
      std::string damage;
      // Site -1 is valid, being what CurrentSiteId stores when there is no progress. The damage
      // text is built before the clamps so that the log shows the bad values: room -3 and site -5
      // are logged as such, then become 0 and -1.
      if (stored->currentRoomId < 0 || stored->currentSiteId < -1) {
        damage = "room " + std::to_string(stored->currentRoomId) + ", site " + std::to_string(stored->currentSiteId);
        stored->currentRoomId = std::max(stored->currentRoomId, 0);
        stored->currentSiteId = std::max(stored->currentSiteId, -1);
      }
      DailyDate::RepairAhead(stored->datePlay, stored->isDone, "the play", damage);
      if (!damage.empty()) {
        Debug::LogError("UIDailyChallenge: the stored daily challenge is damaged (" + damage + "); repaired");
        SaveDailyChallengeData(*stored);
      }
      return *stored;
    }
    // A damaged record would otherwise lock the challenge for good: start the day afresh.
    Debug::LogError("UIDailyChallenge: the stored daily challenge does not read; it starts afresh");
  }
  // Storing the fresh record at once replaces unreadable text, so the next load succeeds and the
  // error is not logged again on every access.
  PlayerDataDailyChallenge fresh;
  SaveDailyChallengeData(fresh);
  return fresh;
}

// Writes the whole record. Each setter therefore loads, changes one field and stores; saving a
// copy loaded before another setter ran would undo that setter's change.
void UIDailyChallenge::SaveDailyChallengeData(const PlayerDataDailyChallenge& data) {
  PlayerPrefs::SetString(kRecord, JsonUtility::ToJson(data, true));
}

bool UIDailyChallenge::IsDone() { return LoadDailyChallengeData().isDone; }
void UIDailyChallenge::SetIsDone(bool value) {
  auto d = LoadDailyChallengeData();
  d.isDone = value;
  SaveDailyChallengeData(d);
}
bool UIDailyChallenge::CanSkip() { return LoadDailyChallengeData().canSkip; }
void UIDailyChallenge::SetCanSkip(bool value) {
  auto d = LoadDailyChallengeData();
  d.canSkip = value;
  SaveDailyChallengeData(d);
}
std::string UIDailyChallenge::DatePlay() { return LoadDailyChallengeData().datePlay; }
void UIDailyChallenge::SetDatePlay(const std::string& value) {
  auto d = LoadDailyChallengeData();
  d.datePlay = value;
  SaveDailyChallengeData(d);
}

// A null result is the sign that the minigame has no saved progress, and FirstTimePlayChallenge
// rests on exactly that.
std::shared_ptr<Nolu::MinigameData> UIDailyChallenge::LoadProgress() {
  return Nolu::SaveLoadSystem::Load<Nolu::MinigameData>("MinigameData", "");
}

bool UIDailyChallenge::FirstTimePlayChallenge() { return LoadProgress() == nullptr; }

bool UIDailyChallenge::MinigameInBuild() { return SceneManager::Get().BuildIndexOf(kMinigameScene) >= 0; }

// Reading also writes: the minigame's save decides the id, and the record's copy is brought into
// line with it on each call. With no save the room is 0.
int UIDailyChallenge::CurrentRoomId() {
  auto progress = LoadProgress();
  int id = progress ? progress->currentPlayRoomId : 0;
  auto d = LoadDailyChallengeData();
  d.currentRoomId = id;
  SaveDailyChallengeData(d);
  return id;
}

// Works like CurrentRoomId, but with no save the site is -1, meaning that not even the first site
// (0) has been reached.
int UIDailyChallenge::CurrentSiteId() {
  auto progress = LoadProgress();
  int id = progress ? progress->currentPlayRoomData->currentPlaySiteId : -1;
  auto d = LoadDailyChallengeData();
  d.currentSiteId = id;
  SaveDailyChallengeData(d);
  return id;
}

// ---- lifecycle, day's turn and badge -------------------------------------------------------------

void UIDailyChallenge::Start() {
  // The day must turn before the badge is set, or a play from an earlier day would still hide it.
  CheckPlayerData();
  CheckNoti();
  CheckFirstTimePlayDailyChallenge();
}

// Turns the day when at least one day has passed since the stored play. Without minigame progress
// nothing is touched, and a record that is neither dated nor done has nothing to turn.
void UIDailyChallenge::CheckPlayerData() {
  if (!LoadProgress()) return;
  // This copy is only read. The setters below load and store the record themselves, so saving `d`
  // after them would bring the old values back.
  PlayerDataDailyChallenge d = LoadDailyChallengeData();
  std::optional<DateTime> playedAt = DailyDate::Parse(d.datePlay);
  int days = 0;
  if (playedAt) days = DailyDate::DaysSince(*playedAt, DailyDate::Now());
  else if (d.isDone) days = 1;  // done, but when cannot be read: the day would never turn again
  else return;
  if (days < 1) return;
  // A room finished yesterday turns like any other day: the next play starts the next room.
  SetDatePlay("");
  SetIsDone(false);
  SetCanSkip(true);
}

void UIDailyChallenge::CheckNoti() { SetActive(noti.get(), !IsDone()); }

// Offers hand 1 only to a player who has no minigame progress and has already claimed the daily
// bonus. The level is tested inside the delayed call, so the value at that later moment counts.
void UIDailyChallenge::CheckFirstTimePlayDailyChallenge() {
  if (!FirstTimePlayChallenge()) return;
  UIDailyBonus* bonus = UIController::instance()->UIDailyBonus();
  if (!bonus || !bonus->IsClaimed()) return;
  Tween::DelayedCall(2 * Time::deltaTime(), [] {
    if (CurrentLevel() > 2) ShowTutorialHand(1, nullptr);
  });
}

// ---- building the board ------------------------------------------------------------------------

void UIDailyChallenge::DestroyRooms() {
  for (auto& room : dailyRooms)
    if (room) Destroy(room->gameObject());
  dailyRooms.clear();
}

// Runs at each opening and again when the countdown ends. It can be repeated because it removes
// the old room blocks and stops the old countdown before making new ones.
void UIDailyChallenge::Init() {
  std::shared_ptr<Nolu::MinigameData> progress = LoadProgress();
  // A player without a save gets default progress, so the board can still be drawn; it is not
  // stored here.
  if (!progress) progress = std::make_shared<Nolu::MinigameData>();
  // Must come before IsDone is read, or the rooms would be drawn with the previous day's state.
  CheckPlayerData();
  // Called for its side effect of copying the room id into the record; the result is not needed.
  CurrentRoomId();
  bool done = IsDone();
  // A day that turned while the board was open shows on the home screen's badge as well.
  CheckNoti();
  DestroyRooms();
  SpawnRoom(progress->currentPlayRoomId, *progress);
  StopCountDown();
  bool hasDate = DailyDate::Parse(DatePlay()).has_value();
  // The countdown shows only when today's play is done and the current room still has something
  // left. After a play that finishes the room it stays hidden, and without a readable date there
  // would be no midnight to count towards.
  if (done && !progress->currentPlayRoomData->completed && hasDate) {
    SetActive(countDown.get(), true);
    Ref<UIDailyChallenge> self(this);
    countDownNextDay = StartCoroutine(CountDownToNextDay([self] {
      if (self) self->Init();
    }));
  } else {
    SetActive(countDown.get(), false);
  }
}

void UIDailyChallenge::SpawnRoom(int /*roomId*/, const Nolu::MinigameData& miniGameData) {
  if (!dailyChallengeData || !roomDailyChallengePrefab) {
    Debug::LogError("UIDailyChallenge: no rooms to show (design data or room block template missing)");
    return;
  }
  // Builds a block for every room, not just the current one; each block gets its index and the
  // progress to work out its own state. A failed copy is skipped, so positions in dailyRooms need
  // not match room numbers.
  for (size_t r = 0; r < dailyChallengeData->rooms.size(); ++r) {
    DailyRoom* block = Instantiate<DailyRoom>(roomDailyChallengePrefab.get(), bodyRct.get());
    if (!block) continue;
    block->gameObject()->SetActive(true);
    dailyRooms.emplace_back(block);
    block->Init(dailyChallengeData->rooms[r], static_cast<int>(r), miniGameData, IsDone());
  }
}

void UIDailyChallenge::ReloadLayout() {
  if (bodyRct) LayoutRebuilder::ForceRebuildLayoutImmediate(bodyRct.get());
}

void UIDailyChallenge::SpawnChildSite(int /*roomId*/, const Nolu::MinigameData& miniGameData) {
  // The id comes from the minigame's save, which may lie beyond the rooms in the design data; in
  // that case no tiles are made.
  int id = CurrentRoomId();
  if (!dailyChallengeData || id < 0 || id >= static_cast<int>(dailyChallengeData->rooms.size())) return;
  const auto& room = dailyChallengeData->rooms[static_cast<size_t>(id)];
  const Nolu::RoomData& current = *miniGameData.currentPlayRoomData;
  const int s = current.currentPlaySiteId;
  const bool done = IsDone();
  Transform* parent = childParent ? childParent->transform() : nullptr;
  // Picks each tile's state from its place relative to the current site `s`. With s = 2, that site
  // completed and the day done, tiles 0 to 2 are Done, 3 is Unlocked and the rest are Lock; before
  // the day is done, 3 is Available. With s = -1 tile 0 is Available either way.
  for (int i = 0; i < static_cast<int>(room.siteSprites.size()) && childDailyChallengePrefab; ++i) {
    SiteStat stat = SiteStat::Lock;
    if (i < s) {
      stat = SiteStat::Done;
    } else if (i == s) {
      auto site = current.GetCurrentSiteData();
      stat = site && site->completed ? SiteStat::Done : SiteStat::Available;
    } else if (i == s + 1) {
      stat = s != -1 && done ? SiteStat::Unlocked : SiteStat::Available;
    }
    auto* tile = Instantiate<ChildDailyChallenge>(childDailyChallengePrefab.get(), parent);
    tile->Init(room.siteSprites[static_cast<size_t>(i)].nameSite, room.siteSprites[static_cast<size_t>(i)].siteSprite,
               stat);
    childDailyChallenges.emplace_back(tile);
  }
  if (roomSiteDailyChallengePrefab && body) {
    SiteStat stat = current.completed          ? SiteStat::Done
                    : current.allSitesCompleted ? SiteStat::Available
                                                : SiteStat::Lock;
    auto* tile = Instantiate<ChildDailyChallenge>(roomSiteDailyChallengePrefab.get(), body->transform());
    // The count is one-based: site index 2 of 5 reads "3/5", and -1 reads "0/5".
    tile->Init(room.roomName, room.roomSprite, stat,
               std::to_string(s + 1) + "/" + std::to_string(room.siteSprites.size()));
  }
  Ref<UIDailyChallenge> self(this);
  Tween::DelayedCall(2 * Time::deltaTime(), [self] {
    if (self) self->ReloadLayout();
  });
}

// Fixes its target once, from the stored play date, then refreshes the label every frame until
// that moment. With no readable date it ends without calling onDone.
Routine UIDailyChallenge::CountDownToNextDay(std::function<void()> onDone) {
  std::optional<DateTime> playedAt = DailyDate::Parse(DatePlay());
  if (!playedAt) co_return;
  DateTime target = DailyDate::NextMidnight(*playedAt);
  while (true) {
    DateTime now = DailyDate::Now();
    if (now >= target) {
      // Dropped before onDone because onDone runs Init, whose StopCountDown would otherwise stop
      // this very coroutine while it is still running.
      countDownNextDay.reset();
      if (onDone) onDone();
      co_return;
    }
    SetText(txtCountDown.get(), DailyDate::Countdown("Available in ", target - now));
    co_await NextFrame{};
  }
}

void UIDailyChallenge::StopCountDown() {
  if (countDownNextDay) StopCoroutine(countDownNextDay);
  countDownNextDay.reset();
}

// ---- opening and closing -------------------------------------------------------------------

void UIDailyChallenge::DisplayPanelDailyChallenge(bool enable, std::function<void()> onDone) {
  Ref<UIDailyChallenge> self(this);
  if (enable) {
    isShowDailyChallenge = true;
    Init();
    if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1);
    SetAnchorX(title.get(), -1080);
    SetAnchorX(bodyRct.get(), 1080);
    SetAnchorX(countDown.get(), 1080);
    if (pnlDailyChallenge) {
      Ref<CanvasGroup> panel = pnlDailyChallenge;
      pnlDailyChallenge->SetAlpha(0);
      FadeGroup(pnlDailyChallenge.get(), 1, 0.5f)
          .OnStart([panel] { SetActive(panel.get(), true); })
          .OnComplete([self] {
            if (!self) return;
            for (RectTransform* r : {self->title.get(), self->bodyRct.get(), self->countDown.get()})
              if (r) DOAnchorPosX(r, 0, 0.5f).SetEase(Ease::OutBack).SetUpdate(true);
          });
    }
    if (onDone) Tween::DelayedCall(0.6f, onDone);
    DisplayNativeAds(false, NativeAdsType::Default);
    return;
  }

  isShowDailyChallenge = false;
  SetAnchorX(title.get(), 0);
  SetAnchorX(bodyRct.get(), 0);
  SetAnchorX(countDown.get(), 0);
  SequenceHandle out = Tween::Sequence();
  if (title) out.Insert(0, DOAnchorPosX(title.get(), -1080, 0.5f).SetEase(Ease::InBack));
  if (bodyRct) out.Insert(0, DOAnchorPosX(bodyRct.get(), 1080, 0.5f).SetEase(Ease::InBack));
  if (countDown) out.Insert(0, DOAnchorPosX(countDown.get(), 1080, 0.5f).SetEase(Ease::InBack));
  out.SetUpdate(true);
  StopCountDown();
  // The slide takes 0.5 s, so the fade starts just after it. onDone runs as the fade starts and
  // the rooms are destroyed right after it; the panel object goes inactive about 1.1 s after the
  // call. Without a panel, onDone and the clean-up still run.
  Tween::DelayedCall(0.6f, [self, onDone] {
    auto starting = [self, onDone] {
      if (onDone) onDone();
      if (self) self->DestroyRooms();
    };
    if (!self || !self->pnlDailyChallenge) {
      starting();
      return;
    }
    Ref<CanvasGroup> panel = self->pnlDailyChallenge;
    FadeGroup(self->pnlDailyChallenge.get(), 0, 0.5f).OnStart(starting).OnComplete([panel] {
      SetActive(panel.get(), false);
    });
  });
}

// ---- buttons -------------------------------------------------------------------------------

bool UIDailyChallenge::Shown() const {
  return isShowDailyChallenge || starting_ || isPlaying ||
         (pnlDailyChallenge && pnlDailyChallenge->gameObject()->activeSelf());
}

// Removes hand 1 as the board opens and puts hand 2 on the first tile of the first room once it is
// up. The conditions are tested again in the callback because the delay leaves time for them to
// change. With no tile the target is null.
void UIDailyChallenge::OnButtonDailyChallengeClick() {
  if (FirstTimePlayChallenge() && CurrentLevel() > 2) {
    if (auto* t = Existing<DailyChallengeTutorial>(); t && t->HintShowing()) t->CleanHint(1);
  }
  Ref<UIDailyChallenge> self(this);
  DisplayPanelDailyChallenge(true, [self] {
    Tween::DelayedCall(2 * Time::deltaTime(), [self] {
      if (!self || CurrentLevel() <= 2 || !FirstTimePlayChallenge()) return;
      GameObject* firstTile = nullptr;
      if (!self->dailyRooms.empty() && self->dailyRooms[0] && !self->dailyRooms[0]->childDailyChallenges.empty())
        if (ChildDailyChallenge* tile = self->dailyRooms[0]->childDailyChallenges[0].get()) firstTile = tile->gameObject();
      ShowTutorialHand(2, firstTile);
    });
  });
}

void UIDailyChallenge::OnButtonCloseClick() {
  DisplayPanelDailyChallenge(false, [] { DisplayNativeAds(true, NativeAdsType::Home); });
}

void UIDailyChallenge::ShowPopup() {
  if (popup) popup->gameObject()->SetActive(true);
  DisplayNativeAds(true, NativeAdsType::Main);
}

void UIDailyChallenge::OnButtonClosePopupClick() {
  DisplayNativeAds(false, NativeAdsType::Default);
  if (popup) popup->Close(nullptr, false, 0);
}

void UIDailyChallenge::OnClickButtonWatchAds() {
  // A skip makes sense only after today's play, and only once: canSkip is cleared below and in
  // this code becomes true again only when CheckPlayerData turns the day.
  if (!IsDone() || !CanSkip()) return;
  if (!RewardReady()) {
    TextNotice::instance()->ActiveNotice("Ad is not ready!");
    return;
  }
  Ref<UIDailyChallenge> self(this);
  ShowRewarded("skip_day_daily_challenge", [self] {
    if (!self) return;
    self->SetDatePlay("");
    self->SetCanSkip(false);
    // Must be cleared before the replay, since CompleteLevel ignores a finish while the day still
    // counts as done.
    self->SetIsDone(false);
    auto play = [self] {
      if (self) self->OnClickButtonTap();
    };
    if (self->popup) self->popup->Close(play, false, 0.5f);
    else play();
  });
}

void UIDailyChallenge::CompleteLevel() {
  // Only the first finish counts: a later one must not overwrite the play date, which the
  // countdown and the day's turn are measured from.
  if (IsDone()) return;
  SetIsDone(true);
  SetDatePlay(DailyDate::NowText());
  CheckNoti();
}

void UIDailyChallenge::OnClickButtonTap() {
  // One play at a time: a second tap while the first is on its way would load the scene twice.
  if (isPlaying || starting_) return;
  // Tested before starting_ is set: that flag is cleared only once the scene has loaded, so a
  // missing scene would block every later tap.
  if (!MinigameInBuild()) {
    Debug::LogError(std::string("UIDailyChallenge: the scene \"") + kMinigameScene + "\" is not in the build list");
    return;
  }
  if (FirstTimePlayChallenge() && CurrentLevel() > 2) {
    if (auto* t = Existing<DailyChallengeTutorial>(); t && t->HintShowing()) t->CleanHint(2);
  }
  starting_ = true;
  Ref<UIDailyChallenge> self(this);
  // The load begins in the closing callback, about 0.6 s after the tap, when the board has slid
  // out of view.
  DisplayPanelDailyChallenge(false, [self] {
    AudioManager::instance()->StopInGameMusic();
    auto onLoaded = [self] {
      UIController* hub = UIController::instance();
      if (auto* setting = hub->UISetting()) setting->SettingInGame();
      if (self) {
        // Set before starting_ is cleared, so the tap guard and Shown see no gap between loading
        // and playing.
        self->isPlaying = true;
        self->starting_ = false;
      }
      // An additive load leaves the current scene running, so its camera, lights and screens have
      // to be switched off by hand or they would stay active alongside the minigame.
      if (auto* cams = CameraController::registered()) cams->EnableCamera(false);
      if (auto* lights = LightController::registered()) lights->EnableLight(false);
      Mgr()->EnableEvenSystem(false);
      if (auto* home = hub->UIStart()) home->DisplayPanelHome(false);
      if (auto* hud = hub->UIInGame()) hud->DisplayPanelInGame(false);
      if (auto* guide = hub->UIGuide()) guide->HideWithAnimation(0);
      hub->ResetTutorial();
    };
    auto onDone = [] { AudioManager::instance()->PlayDailyMusic(); };
    SceneLoader::instance()->LoadSceneAdditive(kMinigameScene, onLoaded, onDone);
  });
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UIDailyChallenge, "_Scripts.UI.UIDailyChallenge")
ENGINE_REGISTER_RECORD_ASSET(Scripts::UI::DailyChallengeData)
