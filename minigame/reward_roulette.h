#pragma once
// The reward panel's multiplier roulette: an arrow swings over the slots, the slot under it gives
// the multiplied reward, and a tap stops it and asks for a rewarded advertisement.
#include <vector>

#include "platform/engine/curve.h"
#include "platform/engine/engine.h"

namespace Engine {
class Text;
class RectTransform;
}  // namespace Engine

namespace Nolu {

class LevelCompleteUI;

class RewardMultipler : public Engine::Component {
 public:
  float multiple = 1;
  Engine::Ref<Engine::Text> contentText;
  Engine::Ref<Engine::RectTransform> rectTransform;

  template <class D>
  static void Describe(D& d) {
    d.Field("multiple", &RewardMultipler::multiple);
  }

  // Horizontal distance from `to` (in the slots' parent space) to the slot's label edge.
  float GetDistance(Engine::Vector2 to) const;
  void Show(bool value);

 protected:
  void Awake() override;
};

class RewardRoulette : public Engine::Component {
 public:
  float moveRange = 300;
  Engine::AnimationCurve arrowMoveCurve;
  Engine::Ref<Engine::RectTransform> arrow;
  Engine::Ref<Engine::Text> rewardText;
  std::vector<Engine::Ref<RewardMultipler>> multiplers;
  Engine::Ref<LevelCompleteUI> levelCompleteUI;
  float startTime = 0;
  float moveLength = 0;
  Engine::Vector2 arrowPos{0};
  bool moving = false;
  Engine::Ref<RewardMultipler> currentRM;
  Engine::Ref<RewardMultipler> oldRM;
  int bonus = 0;
  int reward = 0;

  template <class D>
  static void Describe(D& d) {
    d.Field("moveRange", &RewardRoulette::moveRange);
    d.Field("arrowMoveCurve", &RewardRoulette::arrowMoveCurve);
    d.Field("arrow", &RewardRoulette::arrow);
    d.Field("rewardText", &RewardRoulette::rewardText);
    d.Field("multiplers", &RewardRoulette::multiplers);
    d.Method("_clickReward", &RewardRoulette::_clickReward);
  }

  void SetBonus(int value);
  void _clickReward();
  void ShowMultiple(float ratio);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
};

}  // namespace Nolu
