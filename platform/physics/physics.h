#pragma once
// World queries over the live colliders: ray casts (nearest, or every hit sorted by distance),
// casts from a camera's screen point, and oriented overlap boxes, each against a layer mask.
// Named layers come from content/project.json (see ContentLoader::LoadProjectSettings).
#include <limits>
#include <string>
#include <unordered_map>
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

// The colliders of one world; components register themselves while enabled. Small boxes are
// also filed in a table of world cells by the box around them, so an overlap query looks only at
// the colliders near it; every move, shape or layer change of a registered collider re-files it
// before the next query.
class PhysicsWorld : public Service, public SceneObserver {
 public:
  explicit PhysicsWorld(Context& ctx);
  ~PhysicsWorld() override;
  static PhysicsWorld& Get() { return Context::Current().Get<PhysicsWorld>(); }
  void Add(Collider* c);
  void Remove(Collider* c);
  // A registered collider's shape changed.
  void Refile(Collider* c);
  // Live colliders on the layers of the mask, in the order they were enabled.
  std::vector<Collider*> Live(int layerMask) const;
  // Live colliders that touch or lie inside the box, in enabling order.
  std::vector<Collider*> Overlapping(const OrientedBox& box, int layerMask);
  // The same answer by testing every live collider (what the cell table must agree with).
  std::vector<Collider*> OverlappingByScan(const OrientedBox& box, int layerMask) const;

  // Side of a cell of the table, world units.
  static constexpr float kCellSize = 0.25f;
  // Colliders spanning more cells than this are tested on every query instead.
  static constexpr int kMaxCellsPerCollider = 64;

 private:
  void TransformMoved(Transform* t) override;
  void TransformGone(Transform* t) override;
  void LayerChanged(GameObject* g) override;
  // Files moved colliders again.
  void Sync();
  void File(Collider* c);
  void Unfile(Collider* c);
  static bool BySeq(const Collider* a, const Collider* b);
  static void InsertBySeq(std::vector<Collider*>& list, Collider* c);
  static void EraseFrom(std::vector<Collider*>& list, Collider* c);

  Context& ctx_;
  std::vector<Collider*> colliders_;       // every registered collider, enabling order
  std::vector<Collider*> byLayer_[32];     // the same by layer, enabling order
  std::vector<Collider*> unfiled_;         // registered and not in the table (mesh, large, odd)
  std::unordered_map<uint64_t, std::vector<Collider*>> cells_;
  std::vector<Transform*> moved_;
  uint64_t nextSeq_ = 1;
  uint64_t queryStamp_ = 0;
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
