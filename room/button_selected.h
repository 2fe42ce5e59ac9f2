#pragma once
// One choice button of the option bar, and the kinds a choice (or a room offer) can be.
// Only what the screens use is here so far; room play fills it in.
#include "platform/engine/engine.h"

namespace Scripts::UI {

enum class ButtonType { Selecting = 0, Selected = 1, Ads = 2, SelectText = 3 };

class ButtonSelected : public Engine::Component {
 public:
  ButtonType bType = ButtonType::Selecting;

  ButtonType GetButtonType() const { return bType; }
  // After the not-enough popup's rewarded advertisement: an advertisement option remembers the
  // watched advertisement and is applied; SetWatchAds() applies any other option for free.
  void SetWatchAds(bool /*watched*/) {}
  void SetWatchAds() {}
};

}  // namespace Scripts::UI
