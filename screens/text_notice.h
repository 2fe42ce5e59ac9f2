#pragma once
// The toast: a short text that pops, rises and fades ("Ad is not ready!").
#include <string>

#include "frame/singleton.h"

namespace Engine {
class Text;
}

namespace Scripts::UI {

class TextNotice : public Singleton<TextNotice> {
 public:
  Engine::Ref<Engine::Text> txt;

  template <class D>
  static void Describe(D& d);

  void ActiveNotice(const std::string& mess);

 protected:
  void Awake() override;
};

}  // namespace Scripts::UI
