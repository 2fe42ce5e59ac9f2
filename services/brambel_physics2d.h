#pragma once
// The little 2D physics the publisher's touch test needs: box colliders in the x-y plane and a
// ray cast that finds the nearest one along a ray. A ray that starts inside a box hits it at
// distance 0. The engine's physics has no 2D side yet; this stays small on purpose.
#include <limits>
#include <optional>

#include "platform/engine/engine.h"

namespace Zelvane::Physics2D {

// A rectangle around the object's position (`offset` and `size` in its local units), turned and
// scaled with its transform.
class BoxCollider2D : public Engine::Component {
 public:
  Engine::Vector2 offset{0, 0};
  Engine::Vector2 size{1, 1};

  template <class D>
  static void Describe(D& d) {
    d.Field("offset", &BoxCollider2D::offset);
    d.Field("size", &BoxCollider2D::size);
  }

  // Where along the ray (in units of `direction`) it enters the box, or none.
  std::optional<float> Intersect(Engine::Vector2 origin, Engine::Vector2 direction) const;

 protected:
  bool HasLifecycle() const override { return false; }
};

struct RaycastHit2D {
  BoxCollider2D* collider = nullptr;
  Engine::Vector2 point{0, 0};
  float distance = 0;
};

// The nearest active collider along the ray within `distance`; none when nothing is hit or the
// direction is zero.
std::optional<RaycastHit2D> Raycast(Engine::Vector2 origin, Engine::Vector2 direction,
                                    float distance = std::numeric_limits<float>::infinity());

}  // namespace Zelvane::Physics2D
