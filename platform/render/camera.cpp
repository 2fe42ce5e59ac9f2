/*
 * Converts points between world, viewport and screen space, builds rays through them, and finds
 * the cameras in use. A world point goes into the camera's own axes, then to the viewport, then to
 * pixels; the opposite path undoes the same steps, so a change to one formula needs its inverse
 * changed too. Depth passes through as z, unscaled. Cameras join the render service's list on
 * enable and leave it on disable, and the static lookups search that list.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/device/screen.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_service.h"

namespace Engine {

Camera* Camera::main() {
  Context* ctx = Context::CurrentOrNull();
  if (!ctx) return nullptr;
  auto* rs = ctx->Find<RenderService>();
  if (!rs) return nullptr;
  for (Camera* c : rs->cameras())
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  Context* ctx = Context::CurrentOrNull();
  if (!ctx) return out;
  if (auto* rs = ctx->Find<RenderService>())
    for (Camera* c : rs->cameras())
      if (c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

void Camera::OnEnable() { RenderService::Get().Add(this); }
void Camera::OnDisable() { RenderService::Get().Remove(this); }

Vector2 Camera::targetSize() const {
  if (targetTexture) {
    const auto& d = targetTexture->descriptor();
    return {static_cast<float>(d.width), static_cast<float>(d.height)};
  }
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// The edges are clamped, not the size, so a rect partly off the target is cut: x -0.25 with width
// 0.75 runs from 0 to 0.5, which is 400 pixels of an 800 pixel wide target.
Rect Camera::pixelRect() const {
  Vector2 size = targetSize();
  float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
  return {x0 * size.x, y0 * size.y, std::max(0.0f, x1 - x0) * size.x, std::max(0.0f, y1 - y0) * size.y};
}

// An override of zero or less counts as unset; a view without height gives 1 rather than dividing
// by zero.
float Camera::aspect() const {
  if (aspectOverride_ > 0) return aspectOverride_;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::WorldToCameraPoint(const Vector3& world) const {
  const Transform* t = transform();
  return glm::inverse(t->rotation()) * (world - t->position());
}

Vector3 Camera::CameraToWorldPoint(const Vector3& view) const {
  const Transform* t = transform();
  return t->position() + t->rotation() * view;
}

namespace {
float HalfTan(float fovDegrees) { return std::tan(fovDegrees * 0.5f * Mathf::Deg2Rad); }
}  // namespace

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector3 v = WorldToCameraPoint(world);
  float a = aspect();
  if (orthographic) {
    float s = orthographicSize != 0 ? orthographicSize : 1e-6f;
    return {v.x / (s * a) * 0.5f + 0.5f, v.y / s * 0.5f + 0.5f, v.z};
  }
  float t = HalfTan(fieldOfView);
  // Near-zero depth is replaced to avoid dividing by zero. Other negative depths stay, so a point
  // behind the camera comes out mirrored, and the negative z returned tells it apart.
  float z = std::fabs(v.z) > 1e-7f ? v.z : 1e-7f;
  return {v.x / (z * t * a) * 0.5f + 0.5f, v.y / (z * t) * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& p) const {
  Rect r = pixelRect();
  return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(const Vector3& p) const {
  float nx = p.x * 2 - 1, ny = p.y * 2 - 1;
  float a = aspect();
  Vector3 v;
  if (orthographic) {
    v = {nx * orthographicSize * a, ny * orthographicSize, p.z};
  } else {
    // With a 60 degree view, p.y 1 and z 10 give 1 * 10 * 0.577 = 5.77 units above the axis; z 0
    // gives the camera's position whatever x and y are.
    float t = HalfTan(fieldOfView);
    v = {nx * p.z * t * a, ny * p.z * t, p.z};
  }
  return CameraToWorldPoint(v);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

Ray Camera::ViewportPointToRay(const Vector3& p) const {
  // The caller's p.z is ignored; the near plane's distance replaces it.
  Vector3 origin = ViewportToWorldPoint({p.x, p.y, nearClipPlane});
  if (orthographic) return Ray(origin, transform()->forward());
  return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

void Camera::Render() { RenderService::Get().RenderToTexture(*this); }

namespace RenderSettings {
Color ambientLight() { return RenderService::Get().ambientLight; }
void SetAmbientLight(const Color& c) { RenderService::Get().ambientLight = c; }
}  // namespace RenderSettings

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Camera, "Engine.Camera")
