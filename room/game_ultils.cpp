#include "room/game_ultils.h"

#include "platform/render/camera.h"

namespace Nolu {

using namespace Engine;

namespace {
// From a world point away from the camera: along the point minus its own screen point taken back
// into the world at the near clip distance.
Ray AwayFromCamera(Vector3 worldPoint) {
  Camera* cam = Camera::main();
  if (!cam) return Ray(worldPoint, {0, 0, 1});
  Vector3 screen = cam->WorldToScreenPoint(worldPoint);
  Vector3 nearPoint = cam->ScreenToWorldPoint({screen.x, screen.y, cam->nearClipPlane});
  return Ray(worldPoint, worldPoint - nearPoint);
}
}  // namespace

std::vector<RaycastHit> GameUltils::CastRayAll(Vector3 worldPoint, int layerMask) {
  return Physics::RaycastAll(AwayFromCamera(worldPoint), Physics::Infinity, layerMask);
}

RaycastHit GameUltils::CastRay(Vector3 worldPoint, int layerMask) {
  RaycastHit hit;
  Physics::Raycast(AwayFromCamera(worldPoint), hit, Physics::Infinity, layerMask);
  return hit;
}

RaycastHit GameUltils::CastRay(int layerMask, Vector3& castDir) {
  RaycastHit hit;
  Camera* cam = Camera::main();
  castDir = Vector3(0);
  if (!cam) return hit;
  Vector3 m = Input::mousePosition();
  Vector3 from = cam->ScreenToWorldPoint({m.x, m.y, cam->nearClipPlane});
  Vector3 to = cam->ScreenToWorldPoint({m.x, m.y, cam->farClipPlane});
  Vector3 d = to - from;
  if (glm::length(d) >= 0.00001f) castDir = glm::normalize(d);
  Physics::Raycast(Ray(from, d), hit, Physics::Infinity, layerMask);
  return hit;
}

}  // namespace Nolu
