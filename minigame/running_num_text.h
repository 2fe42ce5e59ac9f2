#pragma once
// A label that counts up to its number after a short delay each time it is shown ("BONUS: 7").
#include <string>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace Engine {
class Text;
}

namespace Nolu {

class RunningNumText : public Engine::Component {
 public:
  float delay = 0.5f;
  Engine::Ref<Engine::Text> text;
  std::string str;
  int number = 0;
  Engine::TweenHandle tweener;

  template <class D>
  static void Describe(D& d) {
    d.Field("delay", &RunningNumText::delay);
    d.Field("str", &RunningNumText::str);
    d.Field("number", &RunningNumText::number);
  }

  void SetValue(const std::string& prefix, int value) {
    str = prefix;
    number = value;
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override { tweener.Kill(); }
};

}  // namespace Nolu
