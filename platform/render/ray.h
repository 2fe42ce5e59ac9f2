#pragma once
// A ray in world space: cameras make them from screen points, physics casts them.
#include "platform/engine/math.h"

namespace Engine {

struct Ray {
  Vector3 origin{0};
  Vector3 direction{0, 0, 1};  // unit length
  Ray() = default;
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : Vector3(0, 0, 1)) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
