#pragma once
// Spotlight hints over the HUD's buttons. Only what room play looks for is here so far; the
// screens fill them in.
#include "frame/singleton.h"

namespace Scripts::UI {

class CleanButtonHint : public Singleton<CleanButtonHint> {
 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<CleanButtonHint>::Awake();
  }
};

class HintButtonHint : public Singleton<HintButtonHint> {
 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<HintButtonHint>::Awake();
  }
};

}  // namespace Scripts::UI
