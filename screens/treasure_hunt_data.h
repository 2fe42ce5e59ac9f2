#pragma once
// The design data of the treasure hunt: groups of rewards. A group of one reward is dealt every
// visit; the rewards of all larger groups form one pool, of which one is dealt per visit.
#include <memory>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/type_registry.h"
#include "platform/render/texture.h"
#include "platform/ui/enum_field.h"

namespace Scripts {

enum class TreasureItem { Coin = 0, Ticket = 1, Clean = 2, Hint = 3 };

struct TreasureReward {
  TreasureItem type = TreasureItem::Coin;
  int amount = 0;
  std::shared_ptr<Engine::Sprite> img;
  // The weighted pick's state; the deal does not use them.
  float chance = 100;
  int index = 0;
  double weight = 0;

  template <class D>
  static void Describe(D& d) {
    d.Field("type", &TreasureReward::type);
    d.Field("amount", &TreasureReward::amount);
    d.Field("img", &TreasureReward::img);
    d.Field("chance", &TreasureReward::chance);
    d.Field("index", &TreasureReward::index);
    d.Field("weight", &TreasureReward::weight);
  }
};

struct TreasureHuntRewards {
  std::vector<TreasureReward> treasureHuntRewards;
  template <class D>
  static void Describe(D& d) {
    d.Field("treasureHuntRewards", &TreasureHuntRewards::treasureHuntRewards);
  }
};

class TreasureHuntData : public Engine::Asset {
 public:
  std::vector<TreasureHuntRewards> treasureRewardData;
  template <class D>
  static void Describe(D& d) {
    d.Field("treasureRewardData", &TreasureHuntData::treasureRewardData);
  }
};

}  // namespace Scripts

ENGINE_ENUM_FIELD_NAMES(Scripts::TreasureItem, "Coin", "Ticket", "Clean", "Hint")
