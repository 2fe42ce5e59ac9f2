#pragma once
// A notice panel that pops in and stays 3 s. Only what room play calls is here so far; the
// screens fill it in.
#include <string>

#include "frame/singleton.h"

namespace Scripts::UI {

class HintNotice : public Singleton<HintNotice> {
 public:
  void ShowNotice(const std::string& /*mess*/) {}

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<HintNotice>::Awake();
  }
};

}  // namespace Scripts::UI
