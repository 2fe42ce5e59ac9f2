#pragma once
// The home screen: the play button into room selection, and from level 3 the daily reward and
// daily challenge buttons.
#include "platform/engine/engine.h"

namespace Scripts::UI {

class UIStart : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> bg;
  Engine::Ref<Engine::GameObject> pnl;
  Engine::Ref<Engine::GameObject> btnPlay;
  Engine::Ref<Engine::GameObject> btnDailyReward;
  Engine::Ref<Engine::GameObject> btnDailyChallenge;

  template <class D>
  static void Describe(D& d);

  void DisplayPanelHome(bool enable);
  // Through the clouds into room selection, unless every room has been played.
  void OnTapToPlayButtonClick();
};

}  // namespace Scripts::UI
