#pragma once
// The end of a site play or of a room phase: the result with stars, the reward with the multiplier
// roulette, the extra-time offer and the fail panel. Collecting finishes the site or room and
// marks the day's challenge done; claiming pays the coins and leaves the minigame scene.
#include <vector>

#include "platform/engine/engine.h"

namespace Engine {
class Text;
class Button;
}  // namespace Engine

namespace Nolu {

class ClosePanel;
class RunningNumText;
class RewardRoulette;

class LevelCompleteUI : public Engine::Component {
 public:
  Engine::Ref<ClosePanel> phase1;  // result
  Engine::Ref<ClosePanel> phase2;  // reward
  Engine::Ref<ClosePanel> phase3;  // extra-time offer
  Engine::Ref<ClosePanel> phase4;  // fail
  Engine::Ref<RunningNumText> bonusText;
  Engine::Ref<RewardRoulette> roulette;
  Engine::Ref<Engine::Transform> iconCoin;
  std::vector<Engine::Ref<Engine::GameObject>> stars;  // their common grandparent is the star row
  Engine::Ref<Engine::Button> rewardButton;
  Engine::Ref<Engine::Button> continueButton;
  int bonusReward = 0;
  bool isRoomComplete = false;
  int timeToAdd = 30;
  Engine::Ref<Engine::Text> txtTimeToAdd;
  Engine::Ref<Engine::Button> rewardButtonMoreTime;

  template <class D>
  static void Describe(D& d);

  void Open(int bonus, int star, bool isRoomComplete);
  void LevelReplay(bool isRoomComplete);
  void LevelFail(bool isRoomComplete);
  void Close();

  // Bound to the screen's buttons.
  void _complete();
  void OnButtonContinueClick();
  void OnButtonMoreClick(int reward);
  void GetMoreTime();
  void NoMoreTime();
  void Replay();
  void ShowNativeAds();
  void PlaySoundStar1();
  void PlaySoundStar2();
  void PlaySoundStar3();
  void PlaySoundRubberStamp();

  // True once a claim of the reward shown has been made: the claim buttons do nothing more until
  // the next result is opened.
  bool claimed() const { return claimed_; }

 private:
  void ClaimReward(int reward);
  void _continue();
  void ShowOnly(ClosePanel* panel);
  bool claimed_ = false;
};

}  // namespace Nolu
