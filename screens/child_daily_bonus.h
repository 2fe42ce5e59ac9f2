#pragma once
// One day of the daily-bonus calendar: its number, the reward it shows and whether it is claimed.
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "screens/daily_bonus_data.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Scripts::UI {

class ChildDailyBonus : public Engine::Component {
 public:
  int id = 0;
  DataDailyBonus data;
  Engine::Ref<Engine::Text> txtDay;
  Engine::Ref<Engine::Image> panelDay;
  // One of each per Item, in value order.
  std::vector<Engine::Ref<Engine::GameObject>> rewardType;
  std::vector<Engine::Ref<Engine::Image>> imgReward;
  std::vector<Engine::Ref<Engine::Text>> txtAmountReward;
  Engine::Ref<Engine::GameObject> claimed;
  std::shared_ptr<Engine::Sprite> dayNotClaimed;
  std::shared_ptr<Engine::Sprite> dayClaimed;
  // Day 7 shows its three rewards side by side, each object holding its amount text.
  Engine::Ref<Engine::GameObject> rewardCleanD7;
  Engine::Ref<Engine::GameObject> rewardHintD7;
  Engine::Ref<Engine::GameObject> rewardCoinD7;
  Engine::Ref<Engine::Image> imageRewardCleanD7;
  Engine::Ref<Engine::Image> imageRewardHintD7;
  Engine::Ref<Engine::Image> imageRewardCoinD7;
  Item type = Item::Coin;

  template <class D>
  static void Describe(D& d);

  void Init(const DataDailyBonus& dataDailyBonus, int id);
  void SetStatus(int currentId, bool isClaimed);

  // The day of the calendar that shows its rewards side by side.
  static constexpr int kLastDay = 6;
  // Where the fly of a reward of this kind starts; null when the cell has no such place.
  Engine::Transform* FlyFrom(Item kind) const;
};

}  // namespace Scripts::UI
