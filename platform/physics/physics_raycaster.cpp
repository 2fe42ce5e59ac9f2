/*
 * Turns a screen position into a ray from the camera beside it and appends one result per collider
 * hit. Enabling and disabling enter it in and take it out of the shared registry.
 */
#include "platform/physics/physics_raycaster.h"

#include <cmath>

#include "platform/render/camera.h"

namespace Engine {

Camera* PhysicsRaycaster::eventCamera() const { return GetComponent<Camera>(); }

int PhysicsRaycaster::priority() const {
  Camera* cam = eventCamera();
  // Floor keeps negative depths apart from zero: -0.5 gives -1, where a plain cast would give 0.
  return cam ? static_cast<int>(std::floor(cam->depth)) : 0;
}

void PhysicsRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Camera* cam = eventCamera();
  if (!cam || !cam->isActiveAndEnabled() || cam->targetTexture) return;
  if (!cam->pixelRect().Contains(data.position)) return;
  Ray ray = cam->ScreenPointToRay(Vector3(data.position, 0));
  float length = cam->farClipPlane - cam->nearClipPlane;
  for (const RaycastHit& h : Physics::RaycastAll(ray, length, eventMask.value & cam->cullingMask)) {
    RaycastResult r;
    r.gameObject.Reset(h.gameObject());
    r.module = this;
    r.distance = h.distance;
    r.worldPosition = h.point;
    r.worldNormal = h.normal;
    r.screenPosition = data.position;
    results.push_back(r);
  }
}

void PhysicsRaycaster::OnEnable() { RaycasterRegistry::Get().Add(this); }

void PhysicsRaycaster::OnDisable() {
  // OnDestroy runs this too, so Remove can be called twice, and the context or registry may
  // already be gone.
  if (auto* ctx = Context::CurrentOrNull())
    if (auto* r = ctx->Find<RaycasterRegistry>()) r->Remove(this);
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::PhysicsRaycaster, "Engine.PhysicsRaycaster")
