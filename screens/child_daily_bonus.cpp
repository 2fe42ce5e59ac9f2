/*
 * Fills one calendar cell and tells where its reward animation starts. Init stores the day index
 * that SetStatus and FlyFrom compare against, so it comes before them. Ordinary days use lists
 * indexed by the reward's Item value, while day kLastDay uses separate fields for coin, clean and
 * hint. Rewards of a kind with no place in the cell are skipped.
 */
#include "screens/child_daily_bonus.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/screen_util.h"

namespace Scripts::UI {

using namespace Engine;
using ScreenUtil::SetActive;
using ScreenUtil::SetText;

template <class D>
void ChildDailyBonus::Describe(D& d) {
  d.Field("id", &ChildDailyBonus::id);
  d.Field("txtDay", &ChildDailyBonus::txtDay);
  d.Field("panelDay", &ChildDailyBonus::panelDay);
  d.Field("rewardType", &ChildDailyBonus::rewardType);
  d.Field("imgReward", &ChildDailyBonus::imgReward);
  d.Field("txtAmountReward", &ChildDailyBonus::txtAmountReward);
  d.Field("claimed", &ChildDailyBonus::claimed);
  d.Field("dayNotClaimed", &ChildDailyBonus::dayNotClaimed);
  d.Field("dayClaimed", &ChildDailyBonus::dayClaimed);
  d.Field("rewardCleanD7", &ChildDailyBonus::rewardCleanD7);
  d.Field("rewardHintD7", &ChildDailyBonus::rewardHintD7);
  d.Field("rewardCoinD7", &ChildDailyBonus::rewardCoinD7);
  d.Field("imageRewardCleanD7", &ChildDailyBonus::imageRewardCleanD7);
  d.Field("imageRewardHintD7", &ChildDailyBonus::imageRewardHintD7);
  d.Field("imageRewardCoinD7", &ChildDailyBonus::imageRewardCoinD7);
}

namespace {
template <class T>
T* At(const std::vector<Ref<T>>& list, Item kind) {
  // A negative value turns into a huge index, so the one bound check covers both ends and gives
  // null.
  size_t i = static_cast<size_t>(kind);
  return i < list.size() ? list[i].get() : nullptr;
}

// Limits ordinary days to the kinds numbered 0 to 3.
bool Known(Item kind) { return static_cast<int>(kind) >= 0 && static_cast<int>(kind) <= 3; }
}  // namespace

void ChildDailyBonus::Init(const DataDailyBonus& dataDailyBonus, int dayId) {
  data = dataDailyBonus;
  id = dayId;
  // Days count from zero: index 0 reads Day 1 and index 6 reads Day 7.
  SetText(txtDay.get(), "Day " + std::to_string(dayId + 1));
  if (dayId != kLastDay) {
    for (const Reward& r : data.rewards) {
      if (!Known(r.type)) continue;
      // With several known rewards the last one decides type and the visible icon, while the
      // amount text of each kind is written.
      type = r.type;
      for (size_t k = 0; k < rewardType.size(); ++k)
        SetActive(rewardType[k].get(), static_cast<int>(k) == static_cast<int>(r.type));
      SetText(At(txtAmountReward, r.type), "+" + std::to_string(r.amount));
    }
    return;
  }
  for (const Reward& r : data.rewards) {
    GameObject* holder = nullptr;
    if (r.type == Item::Coin) holder = rewardCoinD7.get();
    else if (r.type == Item::Clean) holder = rewardCleanD7.get();
    else if (r.type == Item::Hint) holder = rewardHintD7.get();
    if (!holder) continue;
    if (auto* t = holder->GetComponentInChildren<Text>(true)) t->SetText("+" + std::to_string(r.amount));
  }
}

void ChildDailyBonus::SetStatus(int currentId, bool isClaimed) {
  bool today = id == currentId;
  // dayClaimed is the picture for today's cell, whether or not it has been claimed.
  if (panelDay) panelDay->SetSprite(today ? dayClaimed : dayNotClaimed);
  // With currentId 3, cells 0 to 2 are marked claimed, 4 and up are not, and cell 3 follows
  // isClaimed.
  if (id < currentId) SetActive(claimed.get(), true);
  else if (today) SetActive(claimed.get(), isClaimed);
  else SetActive(claimed.get(), false);
}

Transform* ChildDailyBonus::FlyFrom(Item kind) const {
  Image* from = nullptr;
  if (id != kLastDay) {
    from = At(imgReward, kind);
  } else if (kind == Item::Coin) {
    from = imageRewardCoinD7.get();
  } else if (kind == Item::Clean) {
    from = imageRewardCleanD7.get();
  } else if (kind == Item::Hint) {
    from = imageRewardHintD7.get();
  }
  return from ? from->transform() : nullptr;
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::ChildDailyBonus, "_Scripts.UI.ChildDailyBonus")
