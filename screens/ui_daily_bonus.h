#pragma once
// The seven-day bonus calendar. Today's rewards are claimed once, or twice the amounts after a
// rewarded advertisement; the calendar moves on a day when the player comes back the next
// calendar day after a claim, and back to day 1 after a missed day. Once claimed, an
// advertisement can move it on at once, once a day. It also keeps the play-day tracking behind
// two analytics user properties.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "screens/daily_bonus_data.h"

namespace Engine {
class Text;
}

namespace Scripts::UI {

class ChildDailyBonus;

enum class Status { NotClaimed = 0, Claimed = 1 };

class UIDailyBonus : public Engine::Component {
 public:
  // Stored as indented JSON under "PlayerData.DailyBonus".
  struct PlayerDataDailyBonus {
    int currentId = 0;       // today's day, 0 to 6
    std::string dateClaim;   // when today was claimed, as the device's general date-time text
    bool isClaimed = false;
    bool canSkip = true;

    template <class D>
    static void Describe(D& d) {
      d.Field("currentId", &PlayerDataDailyBonus::currentId);
      d.Field("dateClaim", &PlayerDataDailyBonus::dateClaim);
      d.Field("isClaimed", &PlayerDataDailyBonus::isClaimed);
      d.Field("canSkip", &PlayerDataDailyBonus::canSkip);
    }
  };

  std::shared_ptr<DailyBonusData> dailyBonusData;
  Engine::Ref<Engine::GameObject> pnl;
  Engine::Ref<Engine::RectTransform> pnlDailyBonus;
  Engine::Ref<Engine::RectTransform> title;
  Engine::Ref<Engine::RectTransform> body;
  Engine::Ref<Engine::RectTransform> countDown;
  Engine::Ref<Engine::RectTransform> buttonWatchAds;
  Engine::Ref<Engine::RectTransform> buttonTap;
  std::shared_ptr<Engine::Sprite> iconCoin;
  std::shared_ptr<Engine::Sprite> iconTicket;
  std::shared_ptr<Engine::Sprite> iconClean;
  std::shared_ptr<Engine::Sprite> iconHint;
  Engine::Ref<Engine::Text> txtCountDown;
  // 0 doubled claim, 1 skip, 2 the overlay once the day's skip is used.
  std::vector<Engine::Ref<Engine::GameObject>> txtButtonWatchAds;
  // 0 claim, 1 close.
  std::vector<Engine::Ref<Engine::GameObject>> txtButtonTap;
  Engine::Ref<Engine::GameObject> noti;
  std::vector<Engine::Ref<ChildDailyBonus>> childsDailyBonus;
  // Set at every opening and never reset; the hub reads it.
  bool isShowDailyBonus = false;
  Status status = Status::NotClaimed;
  Engine::RoutineHandle countDownNextDay;

  template <class D>
  static void Describe(D& d);

  // ---- the stored record; every access loads it, every change stores it --------------------
  PlayerDataDailyBonus LoadDailyBonusData();
  void SaveDailyBonusData(const PlayerDataDailyBonus& data);
  int CurrentId();
  void SetCurrentId(int value);
  std::string DateClaim();
  void SetDateClaim(const std::string& value);
  bool IsClaimed();
  void SetIsClaimed(bool value);
  bool CanSkip();
  void SetCanSkip(bool value);

  // ---- play-day tracking -----------------------------------------------------------------------
  int DailyBonusTracking() const;
  void SetDailyBonusTracking(int value);
  std::string FirstDateTracking() const;
  void SetFirstDateTracking(const std::string& value);
  std::string LastDateTracking() const;
  void SetLastDateTracking(const std::string& value);

  // ---- bound in the scene --------------------------------------------------------------------
  void OnButtonDailyRewardClick();
  void OnButtonCloseClick();
  void OnClickButtonTap();
  void OnClickButtonWatchAds();

  // Opens or closes the popup; `onDone` runs 0.6 s after an opening, or when a closing ends.
  void DisplayPanelDailyBonus(bool enable, std::function<void()> onDone);
  void ClaimReward(bool isX2);
  void Init();
  // The day's turn.
  void CheckPlayerData();
  // The home screen's badge shows exactly while today is unclaimed.
  void CheckNoti();
  void CheckRetentionUser();
  Engine::Routine CountDownToNextDay(std::function<void()> onDone);

  // The popup is open or opening.
  bool IsOpen() const { return open_; }
  // Open, opening or still closing: its backdrop is over the home screen.
  bool Shown() const { return open_ || (pnl && pnl->activeSelf()); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void StopCountDown();
  void Skip();
  // After a close: hand 1 of the daily-challenge tutorial on the home screen's button.
  void AfterClose();
  std::shared_ptr<Engine::Sprite> Icon(Item kind) const;
  bool open_ = false;
};

}  // namespace Scripts::UI
