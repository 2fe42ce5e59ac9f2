#pragma once
// The older screens' cross-promotion panels, as far as the win and lose screens reach them. The
// panels and their videos come with the cross-promotion set-up; until it is in, no panel
// registers and the screens' calls find none.
#include "platform/engine/engine.h"

namespace Mirel {

class CrossPromotionManager : public Engine::Component {
 public:
  // The first one created (not kept across scene loads).
  static inline Engine::Ref<CrossPromotionManager> instance;

  void ShowVideoWin() {}
  void ShowVideoLose() {}
  void PressedCloseVideoWin() {}
  void PressedCloseVideoLose() {}
};

}  // namespace Mirel
