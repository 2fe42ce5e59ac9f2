#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"

namespace Engine {

// ---- layers -----------------------------------------------------------------------------------

int LayerMask::GetMask(std::initializer_list<const char*> names) {
  int mask = 0;
  for (const char* n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
  int mask = 0;
  for (const auto& n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

int LayerMask::NameToLayer(const std::string& name) { return TypeRegistry::NameToLayer(name); }
std::string LayerMask::LayerToName(int layer) { return TypeRegistry::LayerToName(layer); }

void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& v, ReadContext& ctx) {
  if (j.is_number_integer()) {
    v.value = j.get<int>();
    return;
  }
  if (!j.is_array()) ctx.Fail("expected a layer mask: a whole number or a list of layer names");
  v.value = 0;
  for (const auto& n : j) {
    if (!n.is_string()) ctx.Fail("expected a layer name");
    int l = LayerMask::NameToLayer(n.get<std::string>());
    if (l < 0) ctx.Fail("no layer named '" + n.get<std::string>() + "'");
    v.value |= 1 << l;
  }
}

// ---- world ------------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void PhysicsWorld::Remove(Collider* c) { colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end()); }

std::vector<Collider*> PhysicsWorld::Live(int layerMask) const {
  std::vector<Collider*> out;
  for (Collider* c : colliders_) {
    int layer = c->gameObject()->layer();
    if (layer < 0 || layer > 31 || !(layerMask & (1 << layer))) continue;
    if (c->isLive()) out.push_back(c);
  }
  return out;
}

// ---- queries ----------------------------------------------------------------------------------

namespace Physics {

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  for (Collider* c : PhysicsWorld::Get().Live(layerMask)) {
    RaycastHit h;
    if (c->IntersectRay(ray, maxDistance, h)) hits.push_back(h);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  bool found = false;
  for (Collider* c : PhysicsWorld::Get().Live(layerMask)) {
    RaycastHit h;
    if (c->IntersectRay(ray, maxDistance, h) && (!found || h.distance < hit.distance)) {
      hit = h;
      found = true;
    }
  }
  return found;
}

bool Raycast(const Ray& ray, float maxDistance, int layerMask) {
  RaycastHit h;
  return Raycast(ray, h, maxDistance, layerMask);
}

bool RaycastFromScreen(const Camera& camera, const Vector2& screenPoint, RaycastHit& hit, float maxDistance, int layerMask) {
  return Raycast(camera.ScreenPointToRay(Vector3(screenPoint, 0)), hit, maxDistance, layerMask);
}

std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                  int layerMask) {
  OrientedBox box;
  box.center = center;
  box.halfExtents = glm::abs(halfExtents);
  Quaternion q = glm::normalize(orientation);
  box.axis[0] = q * Vector3(1, 0, 0);
  box.axis[1] = q * Vector3(0, 1, 0);
  box.axis[2] = q * Vector3(0, 0, 1);
  std::vector<Collider*> out;
  for (Collider* c : PhysicsWorld::Get().Live(layerMask))
    if (c->Overlaps(box)) out.push_back(c);
  return out;
}

}  // namespace Physics

}  // namespace Engine
