#pragma once
// The treasure hunt that the end screen's full gift bar opens after every seventh room: design-set
// rewards dealt face down into gift boxes; the player opens three, claims them once or twice the
// amounts after a rewarded advertisement, and goes on to the next room.
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "screens/treasure_hunt_data.h"

namespace Engine {
class ParticleSystem;
class Text;
}  // namespace Engine
namespace Scripts::Utils {
class MyButton;
}

namespace Scripts::UI {

class ChildTreasureHunt;

class UITreaSureHunt : public Engine::Component {
 public:
  std::shared_ptr<TreasureHuntData> treasureHuntData;
  // The rewards dealt for this visit, in cell order.
  std::vector<TreasureReward> data;
  // The weighted pick's state; the deal does not use it.
  double accumulatedWeight = 0;
  std::vector<int> nonZeroChancesIndices;
  std::mt19937_64 rand;
  Engine::Ref<Engine::Transform> popupTreasureHunt;
  Engine::Ref<Engine::RectTransform> title;
  Engine::Ref<Engine::RectTransform> body;
  std::vector<Engine::Ref<ChildTreasureHunt>> items;
  Engine::Ref<Engine::RectTransform> rctBtnMore;  // not used
  Engine::Ref<Engine::RectTransform> rctBtnNext;  // not used
  Engine::Ref<Engine::RectTransform> rctBtnHome;  // not used
  Engine::Ref<Utils::MyButton> btnMoreTicket;
  Engine::Ref<Utils::MyButton> btnNext;
  Engine::Ref<Utils::MyButton> btnHome;
  Engine::Ref<Engine::Text> txtButtonNext;
  Engine::Ref<Engine::ParticleSystem> boom;
  int itemSelectedCount = 0;
  std::vector<Engine::Ref<ChildTreasureHunt>> itemsSelected;
  bool canSelect = false;

  UITreaSureHunt();

  template <class D>
  static void Describe(D& d);

  // Opens (the full gift bar) or closes (next, the go-home paths) the board.
  void DisplayPanelTreasureHunt(bool enable);
  void OnButtonWatchAdsClick();
  void OnButtonClaimClick() { ClaimReward(false); }
  void OnButtonNextClick();
  // The home button shown with the final next button: the way the end screen's home button goes.
  void OnButtonHomeClick();

  void Init();
  void ClaimReward(bool isX2);
  void AddItemsSelected(ChildTreasureHunt* item);
  void CheckItemsSelected();
  void ShowButton();
  void ShowLastButton();
  void HideButton();
  void HideButtonWithAnimation(std::function<void()> callback);
  void Boommmmm(Engine::Vector3 pos);

  // The weighted pick, which the deal does not use.
  TreasureReward DefineReward(std::vector<TreasureReward>& rewards);
  int GetRandomPieceIndex();
  void CalculateWeightsAndIndices(std::vector<TreasureReward>& rewards);

  bool IsOpen() const { return open_; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool open_ = false;
  bool created_ = false;
  Engine::TweenHandle popupOff_;
  // The picked rewards are being paid; one claim per visit.
  bool claimed_ = false;
};

}  // namespace Scripts::UI
