#pragma once
// The design data of the seven-day calendar: one entry per day, day 1 first, each with the
// rewards it pays.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/type_registry.h"
#include "platform/render/texture.h"
#include "platform/ui/enum_field.h"

namespace Scripts {

enum class Item { Coin = 0, Ticket = 1, Clean = 2, Hint = 3 };

struct Reward {
  Item type = Item::Coin;
  int amount = 0;
  std::shared_ptr<Engine::Sprite> image;  // not read: the screen has its own icons

  template <class D>
  static void Describe(D& d) {
    d.Field("type", &Reward::type);
    d.Field("amount", &Reward::amount);
    d.Field("image", &Reward::image);
  }
};

struct DataDailyBonus {
  std::string name = "Day";  // not shown
  std::vector<Reward> rewards;

  template <class D>
  static void Describe(D& d) {
    d.Field("name", &DataDailyBonus::name);
    d.Field("rewards", &DataDailyBonus::rewards);
  }
};

class DailyBonusData : public Engine::Asset {
 public:
  std::vector<DataDailyBonus> dataDailyBonus;

  template <class D>
  static void Describe(D& d) {
    d.Field("dataDailyBonus", &DailyBonusData::dataDailyBonus);
  }
};

}  // namespace Scripts

ENGINE_ENUM_FIELD_NAMES(Scripts::Item, "Coin", "Ticket", "Clean", "Hint")
