/*
 * Gives box and mesh colliders their ray and overlap tests and keeps the physics world told when a
 * collider appears, leaves or changes shape. The ray tests carry the ray into the object's local
 * space, find the nearest crossing there, then bring point, normal and distance back to world
 * space. The overlap tests look for a separating axis between world-space boxes, or between a box
 * and each mesh triangle moved into the box's frame. The shape tests don't check whether the
 * collider is live; the physics world's queries do that before calling them.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"

namespace Engine {

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

bool Collider::isLive() const {
  return isActiveAndEnabled() && !IsDestroyRequested() && !gameObject()->IsDestroyRequested();
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(this); }
void Collider::OnDisable() {
  // Either lookup may come back null, and then there is no list to leave.
  if (auto* ctx = Context::CurrentOrNull())
    if (auto* w = ctx->Find<PhysicsWorld>()) w->Remove(this);
}
// Remove returns at once for a collider that is not registered, so running this after OnDisable
// has no further effect.
void Collider::OnDestroy() { OnDisable(); }
void Collider::ShapeChanged() {
  // An unregistered collider has nothing filed; Add files it with its current shape when it is
  // enabled.
  if (!registered_) return;
  if (auto* ctx = Context::CurrentOrNull())
    if (auto* w = ctx->Find<PhysicsWorld>()) w->Refile(this);
}

namespace {

// Slab test of a ray against a box in its own space; t values along the ray's direction.
bool RayBox(const Vector3& o, const Vector3& d, const Vector3& lo, const Vector3& hi, float& tEnter, int& axisEnter,
            float& sign) {
  // The interval starts as the whole line and each axis narrows it to the part between its two
  // planes. With a slab from -1 to 1, origin -5 and direction 2, a is 2 and b is 3, so the ray
  // enters at t = 2.
  float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
  axisEnter = -1;
  sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to the slab never crosses its planes: it is either between them, edges
    // included, or misses the box. Skipping the division also avoids infinities and NaN.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float a = (lo[i] - o[i]) * inv, b = (hi[i] - o[i]) * inv;
    // The normal's sign on this axis: a ray going up the axis enters by the low face, one going
    // down by the high face, which is the case where a and b need swapping.
    float s = -1;
    if (a > b) {
      std::swap(a, b);
      s = 1;
    }
    // The last plane crossed on the way in is the face that is hit. On a tie the earlier axis
    // keeps it.
    if (a > t0) {
      t0 = a;
      axisEnter = i;
      sign = s;
    }
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  // The box lies wholly behind the origin. An origin inside it still returns true, with a tEnter
  // that is not positive, and the caller decides what that means.
  if (t1 < 0) return false;
  tEnter = t0;
  return true;
}

// Ray against a triangle (both faces); t along the direction.
bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c, float& t) {
  // Möller-Trumbore: u and v are the weights of b and c at the crossing. For corners (0,0,0),
  // (1,0,0), (0,1,0), origin (0.25,0.25,1) and direction (0,0,-1), det is 1, u and v are 0.25 and
  // t is 1.
  Vector3 e1 = b - a, e2 = c - a;
  Vector3 p = glm::cross(d, e2);
  float det = glm::dot(e1, p);
  // A determinant near zero means the ray runs along the triangle's plane or the triangle has no
  // area. Testing the absolute value lets both faces be hit.
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1.0f / det;
  Vector3 s = o - a;
  float u = glm::dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  Vector3 q = glm::cross(s, e1);
  float v = glm::dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  t = glm::dot(e2, q) * inv;
  return t >= 0;
}

// Separating-axis test of two oriented boxes.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(a.axis[i], b.axis[j]);
      // Two nearly parallel edges give a cross axis near zero, where both sides of the test are
      // rounding noise. The small addition tips such cases towards overlap.
      AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
    }
  Vector3 tw = b.center - a.center;
  float t[3] = {glm::dot(tw, a.axis[0]), glm::dot(tw, a.axis[1]), glm::dot(tw, a.axis[2])};
  const Vector3& ea = a.halfExtents;
  const Vector3& eb = b.halfExtents;
  // The face axes of a, then those of b. The comparison is strict, so boxes that just touch count
  // as overlapping.
  for (int i = 0; i < 3; ++i) {
    float ra = ea[i], rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    if (std::fabs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j], rb = eb[j];
    if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
  }
  // The nine axes made by crossing an edge of a with an edge of b, needed for boxes that pass each
  // other edge to edge. They are left unnormalised, since both sides scale alike.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
      float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
      if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  return true;
}

// Separating-axis test of a triangle against a box centred at the origin with axes x, y, z.
bool TriangleBoxOverlap(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& h) {
  Vector3 f[3] = {v1 - v0, v2 - v1, v0 - v2};
  auto separated = [&](const Vector3& axis) {
    // An edge parallel to a box axis, or a triangle without area, gives a zero axis, which can
    // separate nothing.
    if (glm::dot(axis, axis) < 1e-14f) return false;
    float p0 = glm::dot(v0, axis), p1 = glm::dot(v1, axis), p2 = glm::dot(v2, axis);
    // The box is centred at the origin, so its shadow on the axis runs from -r to r.
    float r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
    return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
  };
  const Vector3 u[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const Vector3& ui : u)
    for (const Vector3& fj : f)
      if (separated(glm::cross(ui, fj))) return false;
  for (const Vector3& ui : u)
    if (separated(ui)) return false;
  return !separated(glm::cross(f[0], f[1]));
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
  Vector3 c = Vector3(m * Vector4(local.center, 1));
  Vector3 e(0);
  // Adding the absolute scaled columns gives the same box as transforming all eight corners. Half
  // sizes of 1 turned 45 degrees about z give about 1.414 along x and y.
  for (int i = 0; i < 3; ++i) {
    Vector3 axis = Vector3(m[i]) * local.extents[i];
    e += glm::abs(axis);
  }
  Bounds b;
  b.center = c;
  b.extents = e;
  return b;
}

}  // namespace

// ---- box --------------------------------------------------------------------------------------

Bounds BoxCollider::bounds() const { return TransformBounds(transform()->localToWorldMatrix(), Bounds(center_, size_)); }

OrientedBox BoxCollider::WorldBox() const {
  Matrix4x4 m = transform()->localToWorldMatrix();
  OrientedBox b;
  b.center = Vector3(m * Vector4(center_, 1));
  for (int i = 0; i < 3; ++i) {
    Vector3 axis = Vector3(m[i]);
    float len = glm::length(axis);
    // The column's length is the scale along that axis. At zero scale there is no direction to
    // normalise, so a unit axis stands in and the half size becomes 0.
    b.axis[i] = len > 0 ? axis / len : Vector3(i == 0, i == 1, i == 2);
    b.halfExtents[i] = std::fabs(size_[i]) * 0.5f * len;
  }
  return b;
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Matrix4x4 world = transform()->localToWorldMatrix();
  Matrix4x4 inv = glm::inverse(world);
  Vector3 o = Vector3(inv * Vector4(ray.origin, 1));
  // The direction is not normalised after the transform, so a given t marks the same point on the
  // local and the world ray.
  Vector3 d = Vector3(inv * Vector4(ray.direction, 0));
  Vector3 half = glm::abs(size_) * 0.5f;
  float t = 0, sign = 0;
  int axis = -1;
  if (!RayBox(o, d, center_ - half, center_ + half, t, axis, sign)) return false;
  // A ray that starts inside the box does not see it.
  if (t < 0 || axis < 0) return false;
  Vector3 local = o + d * t;
  Vector3 point = Vector3(world * Vector4(local, 1));
  // Measured in world space, because t counts multiples of ray.direction, which need not be a unit
  // vector.
  float dist = glm::length(point - ray.origin);
  if (dist > maxDistance) return false;
  Vector3 ln(0);
  ln[axis] = sign;
  // The inverse transpose keeps the normal at right angles to the face when the scale differs
  // between axes.
  Vector3 n = glm::normalize(Vector3(glm::transpose(inv) * Vector4(ln, 0)));
  hit.collider = const_cast<BoxCollider*>(this);
  hit.point = point;
  hit.normal = n;
  hit.distance = dist;
  return true;
}

bool BoxCollider::Overlaps(const OrientedBox& box) const { return BoxesOverlap(WorldBox(), box); }

// ---- mesh -------------------------------------------------------------------------------------

void MeshCollider::Awake() {
  if (!sharedMesh)
    if (auto* f = GetComponent<MeshFilter>()) sharedMesh = f->sharedMesh;
}

Bounds MeshCollider::bounds() const {
  if (!sharedMesh) return Bounds(transform()->position(), Vector3(0));
  return TransformBounds(transform()->localToWorldMatrix(), sharedMesh->bounds);
}

bool MeshCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  if (!sharedMesh) return false;
  Matrix4x4 world = transform()->localToWorldMatrix();
  Matrix4x4 inv = glm::inverse(world);
  Vector3 o = Vector3(inv * Vector4(ray.origin, 1));
  Vector3 d = Vector3(inv * Vector4(ray.direction, 0));
  const auto& v = sharedMesh->vertices;
  std::vector<int> tris = sharedMesh->triangles();
  float best = std::numeric_limits<float>::infinity();
  int bestTri = -1;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    size_t a = static_cast<size_t>(tris[i]), b = static_cast<size_t>(tris[i + 1]), c = static_cast<size_t>(tris[i + 2]);
    // A negative index becomes a huge size_t in the cast, so this one check drops it along with
    // indices past the end.
    if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
    float t = 0;
    if (RayTriangle(o, d, v[a], v[b], v[c], t) && t < best) {
      best = t;
      bestTri = static_cast<int>(i);
    }
  }
  if (bestTri < 0) return false;
  Vector3 point = Vector3(world * Vector4(o + d * best, 1));
  float dist = glm::length(point - ray.origin);
  // Order by t is also order by world distance, so when the nearest triangle is too far the others
  // are too.
  if (dist > maxDistance) return false;
  size_t i = static_cast<size_t>(bestTri);
  Vector3 wa = Vector3(world * Vector4(v[static_cast<size_t>(tris[i])], 1));
  Vector3 wb = Vector3(world * Vector4(v[static_cast<size_t>(tris[i + 1])], 1));
  Vector3 wc = Vector3(world * Vector4(v[static_cast<size_t>(tris[i + 2])], 1));
  // Taken from world-space corners, so the object's scale is already in the normal.
  Vector3 n = glm::cross(wb - wa, wc - wa);
  n = glm::length(n) > 0 ? glm::normalize(n) : -ray.direction;
  // Either face may be hit, so the normal is turned against the ray whatever the winding.
  if (glm::dot(n, ray.direction) > 0) n = -n;
  hit.collider = const_cast<MeshCollider*>(this);
  hit.point = point;
  hit.normal = n;
  hit.distance = dist;
  return true;
}

bool MeshCollider::Overlaps(const OrientedBox& box) const {
  if (!sharedMesh) return false;
  Bounds wb = bounds();
  // Cheap rejection by the mesh's world bounds before any triangle is transformed.
  if (!BoxesOverlap(OrientedBox{wb.center, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, wb.extents}, box)) return false;
  Matrix4x4 world = transform()->localToWorldMatrix();
  // Triangles into the box's frame.
  auto toBox = [&](const Vector3& local) {
    // The box's axes are unit vectors, so these dot products are world lengths that compare
    // directly with halfExtents.
    Vector3 w = Vector3(world * Vector4(local, 1)) - box.center;
    return Vector3(glm::dot(w, box.axis[0]), glm::dot(w, box.axis[1]), glm::dot(w, box.axis[2]));
  };
  const auto& v = sharedMesh->vertices;
  std::vector<int> tris = sharedMesh->triangles();
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    size_t a = static_cast<size_t>(tris[i]), b = static_cast<size_t>(tris[i + 1]), c = static_cast<size_t>(tris[i + 2]);
    if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
    if (TriangleBoxOverlap(toBox(v[a]), toBox(v[b]), toBox(v[c]), box.halfExtents)) return true;
  }
  return false;
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::BoxCollider, "Engine.BoxCollider")
ENGINE_REGISTER_COMPONENT(Engine::MeshCollider, "Engine.MeshCollider")
