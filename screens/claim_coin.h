#pragma once
// The reward fly. Only what room play calls is here so far; the screens fill it in.
#include <string>

#include "frame/singleton.h"

namespace Scripts::UI {

class ClaimCoin : public Singleton<ClaimCoin> {
 public:
  // Only the label pops at the gold counter.
  void TxtAmount(const std::string& /*prefix*/, int /*amount*/) {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<ClaimCoin>::Awake();
  }
};

}  // namespace Scripts::UI
