#pragma once
// World queries over the live colliders: ray casts (nearest, or every hit sorted by distance),
// casts from a camera's screen point, and oriented overlap boxes, each against a layer mask.
// Named layers come from content/project.json (see ContentLoader::LoadProjectSettings).
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/collider.h"

namespace Engine {

class Camera;

// A set of layers as bits; in content a whole number or a list of layer names.
struct LayerMask {
  int value = -1;
  LayerMask() = default;
  LayerMask(int v) : value(v) {}
  operator int() const { return value; }

  // Bits of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<const char*> names);
  static int GetMask(const std::vector<std::string>& names);
  // -1 when no layer has that name.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
};

template <>
struct FieldCodec<LayerMask> {
  static void Read(const Json& j, LayerMask& v, ReadContext& ctx);
  static OrderedJson Write(const LayerMask& v, WriteContext&) { return v.value; }
  static void Clone(const LayerMask& s, LayerMask& d, CloneContext&) { d = s; }
};

// The colliders of one world; components register themselves while enabled.
class PhysicsWorld : public Service {
 public:
  explicit PhysicsWorld(Context&) {}
  static PhysicsWorld& Get() { return Context::Current().Get<PhysicsWorld>(); }
  void Add(Collider* c);
  void Remove(Collider* c);
  // Live colliders, in the order they were enabled.
  std::vector<Collider*> Live(int layerMask) const;

 private:
  std::vector<Collider*> colliders_;
};

namespace Physics {
constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr int IgnoreRaycastLayer = 1 << 2;
// Every layer but "Ignore Raycast".
constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
constexpr int AllLayers = -1;

// The nearest hit (triggers included).
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
// Every hit, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
// From a camera through a screen point (pixels, origin bottom left).
bool RaycastFromScreen(const Camera& camera, const Vector2& screenPoint, RaycastHit& hit, float maxDistance = Infinity,
                       int layerMask = DefaultRaycastLayers);
// Colliders that touch or lie inside the box (centre, half sizes, rotation), in enabling order.
std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                  const Quaternion& orientation = QuaternionIdentity(), int layerMask = AllLayers);
}  // namespace Physics

}  // namespace Engine
