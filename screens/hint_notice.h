#pragma once
// A notice panel that pops in and stays 3 s. Only what room play calls is here so far (the text,
// no panel); the screens fill it in.
#include <string>

#include "frame/singleton.h"
#include "platform/ui/text.h"

namespace Scripts::UI {

class HintNotice : public Singleton<HintNotice> {
 public:
  Engine::Ref<Engine::Text> txt;

  void ShowNotice(const std::string& mess) {
    if (txt) txt->SetText(mess);
  }

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<HintNotice>::Awake();
  }
};

}  // namespace Scripts::UI
