#pragma once
// What the placement engine's click lands on: an object that takes a click at a 3D point.
#include "platform/engine/math.h"

class IClickable {
 public:
  virtual ~IClickable() = default;
  virtual void Click(Engine::Vector3 clickPosition) = 0;
};
