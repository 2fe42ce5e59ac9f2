#pragma once
// The instruction bubble: a one-line instruction that grows in, stays 3 s and shrinks away.
#include <string>

#include "platform/engine/engine.h"

namespace Engine {
class Text;
}

namespace Scripts::UI {

class Guide : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> guide;
  Engine::Ref<Engine::Text> text;

  template <class D>
  static void Describe(D& d);

  void Show(const std::string& txt, float delay);
  void HideWithAnimation(float delay);
  void SetText(const std::string& txt);
};

}  // namespace Scripts::UI
