#pragma once
// The driver of a room's choice phase and furniture boxes: it prices every option from the price
// table, shows and hides the slot pins, decides when every slot is chosen, drops the delivery
// boxes one by one and computes the room's completion percent, gold reward and investment.
#include <string>
#include <vector>

#include "frame/level.h"
#include "frame/singleton.h"

namespace Scripts {
class Pin;
class CustomizableObject;
}  // namespace Scripts

namespace Scripts::Decor {

class FurnitureBox;

class NewFurniture : public Singleton<NewFurniture> {
 public:
  // Part of a room's content: never made by a read.
  static constexpr bool kCreateOnDemand = false;
  std::vector<Engine::Ref<Pin>> pins;
  std::vector<Engine::Ref<Engine::GameObject>> furniture;
  std::vector<Engine::Ref<CustomizableObject>> furnitureCustomizableObjects;
  std::vector<Engine::Ref<FurnitureBox>> boxs;
  bool furnitureDone = false;
  bool furnitureBoxUnpacking = false;
  bool allDone = false;

  template <class D>
  static void Describe(D& d) {
    d.Field("boxs", &NewFurniture::boxs);
  }

  void Check();
  void SpawnNewBoxFurniture();
  void RemoveUselessFurniture();
  void LoadFurnitureActive();
  void ShowPinWithType();
  void ShowPin();
  void HideWithAnimation();
  void Hide();
  int FurnitureCounter() const;

  // The price band of a row: the first text not starting with "0" is `from`, the second `to`;
  // both 0 when none of the three marks the advertisement price.
  static void PriceBand(const LevelPrice& row, int& from, int& to);
  // Slots drawn at level 2 and later: a = slots x 0.8, b = a x 0.1, each in single precision and
  // rounded half to even.
  static void AdsCounts(int slots, int& a, int& b);
  static bool CheckIsAds(const std::string& price);
  // Gold from a rate: the single-precision product rounded half to even.
  static int GoldFromRate(float rate, int price);
  // The lose and win rates of the last result, for checks.
  float lastLoseRate() const { return lastLoseRate_; }
  float lastWinRate() const { return lastWinRate_; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Init();
  void AddFurniturePrice();
  float PercentCalculation();
  float lastLoseRate_ = 0, lastWinRate_ = 0;
};

}  // namespace Scripts::Decor
