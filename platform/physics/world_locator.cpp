// Screen points of world objects for scripted fingers: the centre of the object's collider (or
// what it draws) as the frontmost screen camera that renders its layer sees it.
#include <algorithm>
#include <optional>

#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_script.h"

namespace Engine {

namespace {

std::optional<Vector2> WorldScreenPoint(GameObject* g) {
  if (!g || !g->activeInHierarchy()) return std::nullopt;
  Vector3 centre = g->transform()->position();
  if (auto* c = g->GetComponent<Collider>(); c && c->isLive()) centre = c->bounds().center;
  else if (auto* r = g->GetComponent<Renderer>()) centre = r->bounds().center;
  auto cams = Camera::allCameras();
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
  for (Camera* cam : cams) {
    if (cam->targetTexture || !(cam->cullingMask & (1 << g->layer()))) continue;
    Vector3 p = cam->WorldToScreenPoint(centre);
    if (p.z <= 0 || !cam->pixelRect().Contains(Vector2(p.x, p.y))) continue;
    return Vector2(p.x, p.y);
  }
  return std::nullopt;
}

const bool g_locator = [] {
  UIScript::RegisterLocator(WorldScreenPoint);
  return true;
}();

}  // namespace

}  // namespace Engine
