#pragma once
// Static helpers of the placement engine: pointer and ray tests, component searches up and down a
// hierarchy, and the small grid sums the drag uses.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/ui/event_system.h"

namespace Nolu {

class GameUltils {
 public:
  // An interface ray cast at the pointer through the current event system finds an element.
  static bool IsPointerOverUIObject() {
    Engine::EventSystem* es = Engine::EventSystem::current();
    if (!es) return false;
    Engine::PointerEventData data(es);
    Engine::Vector3 p = Engine::Input::mousePosition();
    data.position = {p.x, p.y};
    std::vector<Engine::RaycastResult> results;
    es->RaycastAll(data, results);
    return !results.empty();
  }

  // The cell id of a world point on an area (any area class).
  template <class AreaT>
  static Engine::Vector2 GetPosIdOf(Engine::Vector3 point, const AreaT* area, float unitLength) {
    Engine::Vector3 p = area->transform()->InverseTransformPoint(point);
    return {(p.x - area->offset.x) / unitLength, (p.z - area->offset.y) / unitLength};
  }

  static std::vector<Engine::RaycastHit> CastRayAll(Engine::Vector3 worldPoint, Engine::Vector3 direction,
                                                    float maxDistance, int layerMask) {
    return Engine::Physics::RaycastAll(Engine::Ray(worldPoint, direction), maxDistance, layerMask);
  }
  static std::vector<Engine::RaycastHit> CastRayAll(Engine::Vector3 worldPoint, int layerMask);
  static Engine::RaycastHit CastRay(Engine::Vector3 worldPoint, int layerMask);
  static Engine::RaycastHit CastRay(int layerMask, Engine::Vector3& castDir);

  // The first T on the object or its nearest ancestor that has one.
  template <class T>
  static T* GetComponentT(Engine::Component* c) {
    return c ? c->GetComponentInParent<T>() : nullptr;
  }
  template <class T>
  static T* GetComponentT(Engine::GameObject* g) {
    return g ? g->GetComponentInParent<T>() : nullptr;
  }
  // The object's own T, then each child's list in child order, depth first.
  template <class T>
  static std::vector<T*> GetComponentsInAllChilds(Engine::Transform* t) {
    std::vector<T*> out;
    Collect(t, out);
    return out;
  }
  // Some element of array2 is in array1.
  template <class T>
  static bool Interference(const std::vector<T>& array1, const std::vector<T>& array2) {
    for (const T& b : array2)
      for (const T& a : array1)
        if (a == b) return true;
    return false;
  }
  static bool FitTo(Engine::Vector2Int size, Engine::Vector2Int toSize) {
    return size == toSize || (size.x == toSize.y && size.y == toSize.x);
  }
  static Engine::Vector3 PlusAngle(Engine::Vector3 fromVector, float angle, Engine::Vector3 axis) {
    return Engine::AngleAxis(angle, axis) * fromVector;
  }
  static float Distance(Engine::Vector2 a, Engine::Vector2 b) { return glm::length(a - b); }
  static void SetLayerToEntireObject(Engine::Transform* target, int layer) {
    if (!target) return;
    target->gameObject()->SetLayer(layer);
    for (Engine::Transform* c : target->children()) SetLayerToEntireObject(c, layer);
  }
  template <class AreaT>
  static bool IsInsideArea(Engine::Vector3 point, const AreaT* area) {
    Engine::Vector3 p = area->transform()->InverseTransformPoint(point);
    if (p.y > 0.01f) return false;
    float x = p.x + area->extents.x, z = p.z + area->extents.y;
    return x >= 0 && x <= area->worldSize.x && z >= 0 && z <= area->worldSize.y;
  }
  static bool IsBetween(float v, float from, float to, float offset) { return (from - offset - v) * (to + offset - v) <= 0; }
  static bool IsBetween(int v, int from, int to) { return (to - v) * (from - v) <= 0; }
  static float DistanceTo(float from, float to) { return std::fabs(from - to); }
  static Engine::Vector2 GetCollapseValue(Engine::Vector2 fromPos, Engine::Vector2Int fromSize, Engine::Vector2 toPos,
                                          Engine::Vector2Int toSize) {
    Engine::Vector2 d = toPos - fromPos;
    Engine::Vector2 s = Engine::Vector2(fromSize + toSize) / 2.0f;
    return {(d.x >= 0 ? s.x : -s.x) - d.x, (d.y >= 0 ? s.y : -s.y) - d.y};
  }
  static float GetLowestX(float itemPosX, int itemSizeX) { return itemPosX - static_cast<float>(itemSizeX) / 2.0f; }
  static float GetDistanceX(Engine::Vector2 fromPoint, Engine::Vector2 fromSize, Engine::Vector2 toPoint) {
    return std::fabs(fromPoint.x - toPoint.x) - fromSize.x / 2.0f;
  }
  static bool ContainsLayer(Engine::LayerMask lm, int layer) { return (lm.value & (1 << layer)) != 0; }

 private:
  template <class T>
  static void Collect(Engine::Transform* t, std::vector<T*>& out) {
    if (!t) return;
    if (T* c = t->gameObject()->GetComponent<T>()) out.push_back(c);
    for (Engine::Transform* child : t->children()) Collect(child, out);
  }
};

}  // namespace Nolu
