#pragma once
// Colliders: the shapes that ray casts and overlap tests see. A collider takes part while it is
// enabled and its object is active; one whose destruction has been asked for is left out.
#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/mesh.h"
#include "platform/render/ray.h"

namespace Engine {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point{0};
  Vector3 normal{0};
  float distance = 0;
  Transform* transform() const;
  GameObject* gameObject() const;
};

// A box in world space with its own axes (unit vectors) and half sizes along them.
struct OrientedBox {
  Vector3 center{0};
  Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vector3 halfExtents{0};
};

class Collider : public Component {
 public:
  static constexpr uint32_t kKind = kKindCollider;
  Collider() { AddKind(kKind); }
  bool isTrigger = false;

  // Box around the collider in world space.
  virtual Bounds bounds() const = 0;
  // The nearest crossing of the ray within `maxDistance`.
  virtual bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
  virtual bool Overlaps(const OrientedBox& box) const = 0;
  // Takes part in queries now.
  bool isLive() const;

  template <class D>
  static void Describe(D& d) {
    d.Field("isTrigger", &Collider::isTrigger);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool HasFrameUpdate() const override { return false; }
  // The shape changed: the physics world re-files a registered collider.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  // Kept by the world while registered.
  uint64_t worldSeq_ = 0;        // enabling order
  int worldLayer_ = -1;          // the layer bucket it is filed under
  bool registered_ = false;
  bool hashed_ = false;          // filed in the cell table (else always tested)
  int cellLo_[3] = {0, 0, 0}, cellHi_[3] = {-1, -1, -1};
  uint64_t queryStamp_ = 0;
};

class BoxCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
  }
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& s) {
    size_ = s;
    ShapeChanged();
  }

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  bool Overlaps(const OrientedBox& box) const override;
  // The collider as a box in world space (the object's scale applied).
  OrientedBox WorldBox() const;

  template <class D>
  static void Describe(D& d) {
    Collider::Describe(d);
    d.Field("center", &BoxCollider::center_);
    d.Field("size", &BoxCollider::size_);
  }

 private:
  Vector3 center_{0};
  Vector3 size_{1, 1, 1};
};

// Triangles of a mesh: the object's mesh filter's when none is set.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  bool convex = false;  // kept for content; the triangles are tested either way

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  bool Overlaps(const OrientedBox& box) const override;

  template <class D>
  static void Describe(D& d) {
    Collider::Describe(d);
    d.Field("sharedMesh", &MeshCollider::sharedMesh);
    d.Field("convex", &MeshCollider::convex);
  }

 protected:
  void Awake() override;
};

}  // namespace Engine
