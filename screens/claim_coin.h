#pragma once
// The reward fly. Only what room play calls is here so far (the label's text, no animation); the
// screens fill it in.
#include <string>

#include "frame/singleton.h"
#include "platform/ui/text.h"

namespace Scripts::UI {

class ClaimCoin : public Singleton<ClaimCoin> {
 public:
  Engine::Ref<Engine::Text> txtAmount;

  // Only the label pops at the gold counter.
  void TxtAmount(const std::string& prefix, int amount) {
    if (txtAmount) txtAmount->SetText(prefix + std::to_string(amount));
  }

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<ClaimCoin>::Awake();
  }
};

}  // namespace Scripts::UI
