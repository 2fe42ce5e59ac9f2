#pragma once
// The frame-rate overlay of the hidden debug mode: smoothed frame time and rate, drawn in red at
// the top left.
#include <string>

#include "platform/engine/engine.h"

class FPSDisplay : public Engine::Component {
 public:
  float deltaTime = 0;

  // "16.7 ms (60 fps)".
  std::string Text() const;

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
