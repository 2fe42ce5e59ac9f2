/*
 * Runs one box from deal to payout. Init stores the reward and picks its picture, SetStatus opens
 * or closes the box, and ClaimReward sends the stored reward to RewardCredit. Init leaves the
 * dealt picture active, so SetStatus(false) has to follow it for the box to look closed. A tap
 * depends on the board: its canSelect flag permits the pick, and the board then lists and checks
 * it.
 */
#include "screens/child_treasure_hunt.h"

#include "frame/my_button.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/reward_credit.h"
#include "screens/screen_util.h"
#include "screens/ui_controller.h"
#include "screens/ui_treasure_hunt.h"

namespace Scripts::UI {

using namespace Engine;
using ScreenUtil::SetActive;

template <class D>
void ChildTreasureHunt::Describe(D& d) {
  d.Field("panelItem", &ChildTreasureHunt::panelItem);
  d.Field("btnSelect", &ChildTreasureHunt::btnSelect);
  d.Field("rewardType", &ChildTreasureHunt::rewardType);
  d.Field("giftBox", &ChildTreasureHunt::giftBox);
  d.Field("txtAmountReward", &ChildTreasureHunt::txtAmountReward);
  d.Field("itemSelected", &ChildTreasureHunt::itemSelected);
  d.Field("itemNotSelected", &ChildTreasureHunt::itemNotSelected);
  d.Method("OnButtonSelectClick", &ChildTreasureHunt::OnButtonSelectClick);
}

namespace {
// The type later serves as an index, so both ends are checked: -1 cast to size_t would be a huge
// number.
bool Known(TreasureItem kind) { return static_cast<int>(kind) >= 0 && static_cast<int>(kind) <= 3; }
}  // namespace

void ChildTreasureHunt::Init(const TreasureReward& data) {
  if (!Known(data.type)) return;
  reward = data;
  imgReward = data.img;
  type = data.type;
  for (size_t k = 0; k < rewardType.size(); ++k)
    SetActive(rewardType[k].get(), static_cast<int>(k) == static_cast<int>(type));
  size_t i = static_cast<size_t>(type);
  if (i < txtAmountReward.size()) ScreenUtil::SetText(txtAmountReward[i].get(), "+" + std::to_string(data.amount));
}

void ChildTreasureHunt::SetStatus(bool isSelected) {
  opened_ = isSelected;
  GameObject* revealed = static_cast<size_t>(type) < rewardType.size() ? rewardType[static_cast<size_t>(type)].get()
                                                                        : nullptr;
  if (!isSelected) {
    for (auto& r : rewardType) SetActive(r.get(), false);
    if (giftBox) {
      // A shrink still running from an earlier opening would go on pulling the scale to 0 after it
      // is set back to 1.
      Tween::Kill(giftBox->transform());
      giftBox->transform()->SetLocalScale(Vector3(1));
      giftBox->gameObject()->SetActive(true);
    }
    if (btnSelect) btnSelect->SetInteractable(true);
    if (panelItem) panelItem->SetSprite(itemNotSelected);
    return;
  }
  if (UITreaSureHunt* board = UIController::instance()->UITreaSureHunt(); board && giftBox)
    board->Boommmmm(giftBox->transform()->position());
  // The Ref is tested again when the box has shrunk, as the picture may be destroyed in the 0.3 s
  // between.
  Ref<GameObject> show(revealed);
  auto reveal = [show] {
    if (!show) return;
    show->SetActive(true);
    DOScale(show->transform(), 1.0f, 0.3f).From(Vector3(0)).SetEase(Ease::OutBack).SetUpdate(true);
  };
  if (giftBox) {
    Ref<Image> box = giftBox;
    // Box and picture take turns: 0.3 s to shrink the box, then 0.3 s to grow the picture, 0.6 s
    // in all. Without a box the picture grows at once.
    DOScale(giftBox->transform(), 0.0f, 0.3f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([box, reveal] {
      SetActive(box.get(), false);
      reveal();
    });
  } else {
    reveal();
  }
  if (btnSelect) btnSelect->SetInteractable(false);
  if (panelItem) panelItem->SetSprite(itemSelected);
}

void ChildTreasureHunt::OnButtonSelectClick() {
  UITreaSureHunt* board = UIController::instance()->UITreaSureHunt();
  // SetStatus sets opened_ before its animation starts, so a second tap during those 0.6 s is
  // dropped here and the pick counts once.
  if (!board || !board->canSelect || opened_) return;
  SetStatus(true);
  // Counter and list are brought up to date first, so that the check sees this pick.
  board->itemSelectedCount++;
  board->AddItemsSelected(this);
  board->CheckItemsSelected();
}

void ChildTreasureHunt::ClaimReward(bool isX2, std::function<void()> callback) {
  int a = isX2 ? reward.amount * 2 : reward.amount;
  size_t i = static_cast<size_t>(type);
  GameObject* from = i < rewardType.size() ? rewardType[i].get() : nullptr;
  RewardCredit::FlyAndCredit(from ? from->transform() : transform(), static_cast<RewardCredit::Kind>(type), imgReward,
                             a, "treasure hunt reward", std::move(callback));
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::ChildTreasureHunt, "_Scripts.UI.ChildTreasureHunt")
