/*
 * Casts rays against boxes by clipping the ray to each box's two pairs of sides. Raycast makes the
 * direction unit length, asks each active collider for its entry distance through Intersect and
 * keeps the smallest. Intersect works in the box's local frame, so turned and scaled boxes need no
 * extra cases.
 */
#include "services/brambel_physics2d.h"

#include <cmath>

namespace Zelvane::Physics2D {

std::optional<float> BoxCollider2D::Intersect(Engine::Vector2 origin, Engine::Vector2 direction) const {
  // In the box's own frame the box is axis-aligned; an affine map keeps the ray parameter.
  Engine::Transform* t = transform();
  Engine::Vector3 o = t->InverseTransformPoint({origin.x, origin.y, t->position().z});
  Engine::Vector3 d = t->InverseTransformVector({direction.x, direction.y, 0});
  Engine::Vector2 lo = offset - size * 0.5f;
  Engine::Vector2 hi = offset + size * 0.5f;
  float enter = 0;
  float leave = std::numeric_limits<float>::infinity();
  const float os[2] = {o.x, o.y};
  const float ds[2] = {d.x, d.y};
  const float los[2] = {lo.x, lo.y};
  const float his[2] = {hi.x, hi.y};
  for (int axis = 0; axis < 2; ++axis) {
    // A ray parallel to these two sides never crosses them, so only its origin decides; this also
    // avoids dividing by zero.
    if (std::fabs(ds[axis]) < 1e-12f) {
      if (os[axis] < los[axis] || os[axis] > his[axis]) return std::nullopt;
      continue;
    }
    float a = (los[axis] - os[axis]) / ds[axis];
    float b = (his[axis] - os[axis]) / ds[axis];
    // For sides at -0.5 and 0.5, a ray from 3 heading -1 gives a = 3.5 and b = 2.5, so they must
    // be swapped to put the entry first.
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
    if (enter > leave) return std::nullopt;
  }
  return enter;
}

std::optional<RaycastHit2D> Raycast(Engine::Vector2 origin, Engine::Vector2 direction, float distance) {
  float length = glm::length(direction);
  // Written as a negated test so that a NaN length is turned away too.
  if (!(length > 0)) return std::nullopt;
  Engine::Vector2 unit = direction / length;
  std::optional<RaycastHit2D> best;
  for (BoxCollider2D* c : Engine::FindObjectsOfType<BoxCollider2D>()) {
    if (!c->isActiveAndEnabled()) continue;
    std::optional<float> at = c->Intersect(origin, unit);
    if (!at || *at > distance) continue;
    if (!best || *at < best->distance) best = RaycastHit2D{c, origin + unit * *at, *at};
  }
  return best;
}

}  // namespace Zelvane::Physics2D

ENGINE_REGISTER_COMPONENT(Zelvane::Physics2D::BoxCollider2D, "Zelvane.Physics2D.BoxCollider2D")
