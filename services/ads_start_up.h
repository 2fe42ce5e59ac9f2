#pragma once
// Starts both ad SDKs through the facade's wrappers on its first frame, for a first scene that has
// no start-up loader to do it. Each wrapper starts only once, so a loader that starts them as well
// finds them started.
#include "platform/engine/engine.h"

class AdsStartUp : public Engine::Component {
 public:
  template <class D>
  static void Describe(D&) {}

 protected:
  void Start() override;
};
