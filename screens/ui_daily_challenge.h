#pragma once
// The daily-challenge board, reached from the home screen from level 3: the minigame's rooms as
// blocks of site tiles read from the minigame's save (never written here), one play per calendar
// day, a rewarded skip of the day's wait once a day, and the scene "Minigame" loaded on top of
// the game scene for the play itself.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigame/minigame_data.h"
#include "platform/engine/engine.h"
#include "screens/daily_challenge_data.h"

namespace Engine {
class CanvasGroup;
class GridLayoutGroup;
class ScrollRect;
class Text;
class VerticalLayoutGroup;
}  // namespace Engine
namespace Nolu {
class ClosePanel;
}

namespace Scripts::UI {

class ChildDailyChallenge;
class DailyRoom;

class UIDailyChallenge : public Engine::Component {
 public:
  // Stored as indented JSON under "PlayerData.DailyChallenge".
  struct PlayerDataDailyChallenge {
    int currentRoomId = 0;
    int currentSiteId = 0;
    std::string datePlay;  // when today's challenge was done, as the device's general date-time text
    bool isDone = false;
    bool isFalse = false;  // not used
    bool canSkip = true;

    template <class D>
    static void Describe(D& d) {
      d.Field("currentRoomId", &PlayerDataDailyChallenge::currentRoomId);
      d.Field("currentSiteId", &PlayerDataDailyChallenge::currentSiteId);
      d.Field("datePlay", &PlayerDataDailyChallenge::datePlay);
      d.Field("isDone", &PlayerDataDailyChallenge::isDone);
      d.Field("isFalse", &PlayerDataDailyChallenge::isFalse);
      d.Field("canSkip", &PlayerDataDailyChallenge::canSkip);
    }
  };

  static constexpr const char* kMinigameScene = "Minigame";

  std::shared_ptr<DailyChallengeData> dailyChallengeData;
  Engine::Ref<Engine::CanvasGroup> pnlDailyChallenge;
  Engine::Ref<Engine::RectTransform> title;
  Engine::Ref<Engine::RectTransform> bodyRct;
  Engine::Ref<Engine::RectTransform> countDown;
  Engine::Ref<Engine::VerticalLayoutGroup> body;
  Engine::Ref<Engine::RectTransform> roomName;  // not used
  Engine::Ref<Engine::Text> txtCountDown;
  Engine::Ref<Nolu::ClosePanel> popup;
  Engine::Ref<Engine::GameObject> noti;
  Engine::Ref<ChildDailyChallenge> childDailyChallengePrefab;
  Engine::Ref<ChildDailyChallenge> roomSiteDailyChallengePrefab;
  Engine::Ref<DailyRoom> roomDailyChallengePrefab;
  Engine::Ref<Engine::GridLayoutGroup> childParent;
  std::vector<Engine::Ref<ChildDailyChallenge>> childDailyChallenges;
  std::vector<Engine::Ref<DailyRoom>> dailyRooms;
  Engine::Ref<Engine::ScrollRect> scrollRect;
  bool isShowDailyChallenge = false;
  // True while the minigame scene is in use.
  bool isPlaying = false;
  Engine::RoutineHandle countDownNextDay;

  template <class D>
  static void Describe(D& d);

  // ---- bound in the scene --------------------------------------------------------------------
  void OnButtonDailyChallengeClick();
  void OnButtonCloseClick();
  void OnClickButtonTap();
  void OnClickButtonWatchAds();
  void OnButtonClosePopupClick();

  // ---- for the minigame, the settings and the daily bonus ------------------------------------
  // A site or a room phase has been finished: today's challenge is done.
  void CompleteLevel();
  void Playing(bool playing) { isPlaying = playing; }
  bool IsDone();
  void SetIsDone(bool value);
  bool CanSkip();
  void SetCanSkip(bool value);
  std::string DatePlay();
  void SetDatePlay(const std::string& value);
  // No minigame progress has been saved yet (a save that does not read counts as none).
  static bool FirstTimePlayChallenge();
  // The minigame scene is in the build list. Without it the first-time tutorial, which leads
  // into a play, is not shown: it would dim the home screen with nowhere to go.
  static bool MinigameInBuild();
  int CurrentRoomId();
  int CurrentSiteId();
  void DisplayPanelDailyChallenge(bool enable, std::function<void()> onDone);
  void ShowPopup();
  void CheckNoti();

  // ---- inside the board ----------------------------------------------------------------------
  void Init();
  void SpawnRoom(int roomId, const Nolu::MinigameData& miniGameData);
  void ReloadLayout();
  void CheckPlayerData();
  void CheckFirstTimePlayDailyChallenge();
  Engine::Routine CountDownToNextDay(std::function<void()> onDone);
  PlayerDataDailyChallenge LoadDailyChallengeData();
  void SaveDailyChallengeData(const PlayerDataDailyChallenge& data);
  // The single-room builder, which the board itself does not use.
  void SpawnChildSite(int roomId, const Nolu::MinigameData& miniGameData);

  // Open, closing, or on its way into a play or in one: the home screen is not the one in use.
  bool Shown() const;

  // The minigame's progress; null when there is no readable save.
  static std::shared_ptr<Nolu::MinigameData> LoadProgress();

 protected:
  void Start() override;

 private:
  void StopCountDown();
  void DestroyRooms();
  bool starting_ = false;
};

}  // namespace Scripts::UI
