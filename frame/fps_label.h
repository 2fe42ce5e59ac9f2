#pragma once
// A label that shows the frames per second as a whole number.
#include "platform/engine/engine.h"

namespace Engine {
class Text;
}

class FPS : public Engine::Component {
 public:
  Engine::Ref<Engine::Text> text;
  int value = 0;

  // The whole number nearest to a rate, halves to the even neighbour.
  static int Rounded(float rate);

  template <class D>
  static void Describe(D& d) {
    d.Field("text", &FPS::text);
    d.Field("value", &FPS::value);
  }

 protected:
  void Awake() override;
  void Update() override;
};
