#pragma once
// One gift box of the treasure hunt: closed until picked, then the dealt reward shows.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "screens/treasure_hunt_data.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine
namespace Scripts::Utils {
class MyButton;
}

namespace Scripts::UI {

class ChildTreasureHunt : public Engine::Component {
 public:
  TreasureReward reward;
  Engine::Ref<Engine::Image> panelItem;
  Engine::Ref<Utils::MyButton> btnSelect;
  // One per TreasureItem, in value order: the revealed picture, where the fly starts.
  std::vector<Engine::Ref<Engine::GameObject>> rewardType;
  std::shared_ptr<Engine::Sprite> imgReward;
  Engine::Ref<Engine::Image> giftBox;
  std::vector<Engine::Ref<Engine::Text>> txtAmountReward;
  std::shared_ptr<Engine::Sprite> itemSelected;
  std::shared_ptr<Engine::Sprite> itemNotSelected;
  TreasureItem type = TreasureItem::Coin;

  template <class D>
  static void Describe(D& d);

  void Init(const TreasureReward& data);
  void SetStatus(bool isSelected);
  void ShowReward() { SetStatus(true); }
  void OnButtonSelectClick();
  // The fly, the earn event and, 1.6 s later, the credit and `callback`.
  void ClaimReward(bool isX2, std::function<void()> callback);

  bool opened() const { return opened_; }

 private:
  bool opened_ = false;
};

}  // namespace Scripts::UI
