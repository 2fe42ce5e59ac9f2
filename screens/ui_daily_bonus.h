#pragma once
// The seven-day bonus calendar. Only what the hub calls is here so far; the daily bonus fills it
// in. Until then there is no calendar to claim from, so today's bonus counts as claimed.
#include <functional>

#include "platform/engine/engine.h"

namespace Scripts::UI {

class UIDailyBonus : public Engine::Component {
 public:
  // Set at every opening and never reset.
  bool isShowDailyBonus = false;

  bool IsClaimed() const { return true; }
  void DisplayPanelDailyBonus(bool /*enable*/, std::function<void()> /*onDone*/) {}
};

}  // namespace Scripts::UI
