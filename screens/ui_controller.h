#pragma once
// The user-interface hub at the root of the game scene's canvas: hands out every screen, picks the
// first screen from the player's level, refreshes the counters and spawns the tutorial hints.
#include <functional>

#include "frame/singleton.h"

namespace Scripts::UI {

class UIStart;
class UIInGame;
class UISetting;
class UIEnd;
class UISlider;
class Guide;
class UITicketPopup;
class UISelectRoom;
class UIDailyBonus;
class UIDailyChallenge;
class UITreaSureHunt;
class UIRateUs;
class ZoomTutorial;
class SelectButtonHint;
class HomeButtonHint;
class CleanButtonHint;
class HintButtonHint;
class DailyChallengeTutorial;

class UIController : public Singleton<UIController> {
 public:
  Engine::Ref<Engine::GameObject> currencyGroup;
  Engine::Ref<Engine::GameObject> settingButton;
  Engine::Ref<ZoomTutorial> zoomTutorial;
  Engine::Ref<Engine::GameObject> guide;
  Engine::Ref<SelectButtonHint> selectButtonHint;
  Engine::Ref<Engine::GameObject> selectButton;
  Engine::Ref<HomeButtonHint> homeButtonHint;
  Engine::Ref<Engine::GameObject> homeButton;
  Engine::Ref<CleanButtonHint> cleanButtonHint;
  Engine::Ref<Engine::GameObject> cleanButton;
  Engine::Ref<HintButtonHint> hintButtonHint;
  Engine::Ref<Engine::GameObject> hintButton;
  Engine::Ref<DailyChallengeTutorial> dailyChallengeTutorial;
  Engine::Ref<Engine::GameObject> dailyChallengeButton;
  Engine::Ref<Engine::GameObject> closeDailyBonusButton;
  Engine::Ref<Engine::Transform> hintParent;

  template <class D>
  static void Describe(D& d);

  // The first screen of each type on an active object under the hub, looked up on every call.
  ::Scripts::UI::UIStart* UIStart() const;
  ::Scripts::UI::UIInGame* UIInGame() const;
  ::Scripts::UI::UISetting* UISetting() const;
  ::Scripts::UI::UIEnd* UIEnd() const;
  ::Scripts::UI::UISlider* UISlider() const;
  ::Scripts::UI::Guide* UIGuide() const;
  ::Scripts::UI::UITicketPopup* UITicketPopup() const;
  ::Scripts::UI::UISelectRoom* UISelectRoom() const;
  ::Scripts::UI::UIDailyBonus* UIDailyBonus() const;
  ::Scripts::UI::UIDailyChallenge* UIDailyChallenge() const;
  ::Scripts::UI::UITreaSureHunt* UITreaSureHunt() const;
  ::Scripts::UI::UIRateUs* UIRateUs() const;

  // Entering a room on the screen side: the settings in their room layout, then the HUD.
  void OnTapToPlayButtonClick();
  void UpdateTicketCount();
  void UpdateGoldCount();
  // Counts the HUD's gold from the stored value to `target`.
  void UpdateGoldCount(int target);

  // Removes the tutorial of the current level.
  void ResetTutorial();
  void ShowZoomTutorial();
  void ShowSelectButtonHint();
  void ShowCleanButtonHint();
  void ShowHintButtonHint();
  void ShowHomeButtonHint();
  void ShowDailyChallengeButtonHint(int index, Engine::GameObject* siteButton);
  // The home screen is the one in use: shown, taking taps, with neither daily popup over it nor a
  // play of the daily challenge on its way.
  bool HomeInUse() const;
  // The screen of hand `index`'s button is the one in use: 1 the home screen, 2 the open board,
  // 3 the open daily bonus (other hands point nowhere: always).
  bool DailyChallengeHandFits(int index) const;
  // Hand `index` in place of any daily-challenge tutorial there is, when it fits; otherwise the
  // tutorial there is stays. The hands are asked for on timers (after a close, a credit, an
  // opening), by which time a tap may have taken the player to another screen.
  void ReplaceDailyChallengeHint(int index, Engine::GameObject* siteButton);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void SpawnDailyChallengeTutorial(int index, Engine::GameObject* siteButton, std::function<bool()> fits);
  template <class T>
  T* Find() const {
    return gameObject()->GetComponentInChildren<T>();
  }
};

}  // namespace Scripts::UI
