#pragma once
// The end-of-room screen. Its first card closes the room's books (level, rooms done, result) and
// pays the room's reward, plainly or through the multiplier gauge; its second card, the gift bar,
// fills by a seventh per room and leads on to the next room, home, or every seventh room the
// treasure hunt.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace Engine {
class Text;
class Image;
class Slider;
class ParticleSystem;
class Sprite;
}  // namespace Engine

namespace Scripts {
struct Level;
namespace Utils {
class MyButton;
}
}  // namespace Scripts

namespace Scripts::UI {

// The room's result in whole numbers, from its price, the gold its choices earned and what was
// spent on options. The percentages are single-precision products rounded half to even.
struct EndResult {
  int investment = 0;
  int goldReward = 0;  // the total
  int profit = 0;
  int claimMore = 0;   // what the gauge's first segment pays
};
EndResult ComputeEndResult(int price, bool isAds, int roomGoldReward, int roomInvestment);
// round(value) with halves to the even neighbour, as the default rounding mode does.
int RoundHalfEven(float value);
// The gauge segment (0 to 6) of the arrow at `x` between the six bounds, left to right.
int GaugeSegment(float x, const float bounds[6]);
// The multiplier of a segment; a loss multiplies the loss back, one step lower.
int GaugeMultiplier(int segment, int profit);
// Sevenths of the gift bar after the room that raised the level to `level` (1 to 7).
int GiftBarTarget(int level);

class UIEnd : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> pnlEnd;
  Engine::Ref<Engine::Transform> popup;
  Engine::Ref<Engine::Transform> border;
  Engine::Ref<Engine::Text> pnlPercent;
  Engine::Ref<Engine::Transform> blackPnl;
  Engine::Ref<Engine::Transform> whiteLine;
  Engine::Ref<Engine::Transform> tInvestment;
  Engine::Ref<Engine::Transform> tProfit;
  Engine::Ref<Engine::Transform> tTotal;
  Engine::Ref<Engine::Text> investmentCount;
  Engine::Ref<Engine::Text> profitCount;
  Engine::Ref<Engine::Text> total;
  Engine::Ref<Engine::Text> percent;
  Engine::Ref<Engine::Image> rewardIcon;
  Engine::Ref<Engine::Image> investmentIcon;
  Engine::Ref<Engine::Image> profitIcon;
  Engine::Ref<Engine::Transform> goldTarget;
  Engine::Ref<Engine::Image> dime;
  Engine::Ref<Engine::Image> screenShot;
  Engine::Ref<Engine::ParticleSystem> vfxWin;
  Engine::Ref<Utils::MyButton> btnEnough;
  Engine::Ref<Utils::MyButton> btnMore;
  Engine::Ref<Utils::MyButton> btnNextFirstLevel;
  Engine::Ref<Engine::Text> txtEnough;
  Engine::Ref<Engine::Text> txtMore;
  Engine::Ref<Engine::Transform> rewardGage;
  Engine::Ref<Engine::RectTransform> arrow;
  Engine::Ref<Engine::RectTransform> posRight;
  Engine::Ref<Engine::RectTransform> posLeft;
  std::vector<Engine::Ref<Engine::Text>> txtsBonus;
  std::vector<Engine::Ref<Engine::RectTransform>> rtsfBonus;
  Engine::Color bonusTextColor{1, 0.8f, 0.2f, 1};
  int goldReward = 0;
  int investment = 0;
  int profit = 0;
  int claimMore = 0;
  Engine::Ref<Engine::Transform> popupTicket;
  Engine::Ref<Engine::Transform> reward;
  Engine::Ref<Engine::Slider> giftSlider;
  Engine::Ref<Engine::Text> txtPercent;
  Engine::Ref<Engine::Image> shine;
  Engine::Ref<Utils::MyButton> btnNext;
  Engine::Ref<Utils::MyButton> btnHome;
  Engine::Ref<Engine::Transform> popupPickerWheel;
  bool isRewardShowComplete = false;
  bool isRewardShowing = false;

  template <class D>
  static void Describe(D& d);

  // ---- result and reward ----------------------------------------------------------------------
  // true: the room is finished and its books are closed; false hides the result card.
  void DisplayPanelEnd(bool enable);
  void Show();
  void Hide();
  void OnButtonEnoughClick();
  void OnButtonMoreClick();
  void ClaimReward(int mReward);
  void QuickShow();
  void SpinReward();
  void ArrowCallBack();
  void NumberIncrease(int from, int target, Engine::Text* txt, const std::string& suffix, Engine::Image* icon);
  Engine::Routine RewardIncrease(int target);
  Engine::Routine ScreenShot();
  void ResetResult();

  // ---- gift bar and leaving ---------------------------------------------------------------------
  void DisplayPanelTicketReward(bool enable);
  void HideTicketReward();
  void IncreasePercentReward(float from, int target);
  void ShowReward();
  void OnButtonNextClick();
  void OnButtonHomeClick();
  void OnButtonNextFirstLevelClick();
  void NextLevel();
  // The prize wheel is never shown.
  void DisplayPickerWheel() {}

  // From the opening until the player has left the finished room (next room or home): a restart
  // now would play a finished room again and take its reward back.
  bool RoomFinished() const { return roomFinished_; }
  // The go-home paths leave the finished room. Before its claim that pays the plain total through
  // the restore point, so the card still on its way neither shows nor pays.
  void LeaveFinishedRoom();
  // The room's reward has been paid (or is on its way, 1.6 s after the claim).
  bool Claimed() const { return claimed_; }
  // The capture of the finished room shown on the card.
  std::shared_ptr<Engine::Sprite> capture() const { return capture_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void StopArrow();
  // Inserts at time 0 of `seq`: `t` scales from `from` to its own scale after `delay`.
  Engine::TweenHandle ScaleIn(Engine::SequenceHandle& seq, const Engine::Ref<Engine::Transform>& t, float delay,
                              Engine::Vector3 from, float duration);
  // 0.1 s after a row is in: its figure counts up, then its icon fades in.
  Engine::TweenCallback RowCountUp(int run, Engine::Ref<Engine::Text> label, int value, Engine::Ref<Engine::Image> icon,
                                   bool last);
  bool CardRun(int run) const { return cardRun_ == run; }
  bool GiftRun(int run) const { return giftRun_ == run; }

  // Scales as authored: elements scale from 0 to these.
  Engine::Vector3 ownScale(const Engine::Ref<Engine::Transform>& t) const;
  std::vector<std::pair<Engine::Transform*, Engine::Vector3>> ownScales_;
  float shineAlpha_ = 1;

  // Each opening of the card, each skip and each exit starts a new run; steps of an older run
  // that were already scheduled do nothing.
  int cardRun_ = 0;
  // The same for the gift bar card: an opening after the claim, or a closing, starts a new one.
  int giftRun_ = 0;
  bool roomFinished_ = false;
  const Level* finishedRoom_ = nullptr;
  bool claimed_ = false;
  bool arrowStopped_ = true;
  bool leaving_ = false;
  bool percentHandlerAdded_ = false;
  std::shared_ptr<Engine::Sprite> capture_;
  Engine::Vector3 nextRestPos_{0};
  Engine::Vector3 homeRestPos_{0};
};

}  // namespace Scripts::UI
