#pragma once
// The frame-rate overlay of the hidden debug mode: the smoothed frame time and rate in red,
// drawn over everything near the bottom left of the screen.
#include <string>

#include "platform/engine/engine.h"

namespace Engine {
class Painter;
}

class FPSDisplay : public Engine::Component {
 public:
  float deltaTime = 0;

  // "16.7 ms (60 fps)".
  std::string Text() const;
  // The label pass: font size 4 % of the screen height, in the rectangle (0, h - 100) of width w
  // and height 2 % of h, measured from the top; the text hangs from the rectangle's top.
  void Draw(Engine::Painter& painter) const;

  template <class D>
  static void Describe(D&) {}

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int overlay_ = 0;
};
