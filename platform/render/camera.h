#pragma once
// Cameras: orthographic or perspective views of the world, drawn by depth into the screen or
// into a render texture. The camera looks along its transform's forward (+z), y up, x right.
// Screen points are pixels with the origin at the bottom left; their z is the distance in
// front of the camera along its forward axis. Viewport points go from 0 to 1.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/ray.h"
#include "platform/render/render_texture.h"

namespace Engine {

// The engine's usual values.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
 public:
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0};
  // Skybox is drawn as the background colour.
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  float depth = 0;       // lower depths draw first
  int cullingMask = -1;  // layer bits
  std::shared_ptr<RenderTexture> targetTexture;
  Rect rect{0, 0, 1, 1};  // normalised viewport on the target

  template <class D>
  static void Describe(D& d) {
    d.Field("orthographic", &Camera::orthographic);
    d.Field("orthographicSize", &Camera::orthographicSize);
    d.Field("fieldOfView", &Camera::fieldOfView);
    d.Field("nearClipPlane", &Camera::nearClipPlane);
    d.Field("farClipPlane", &Camera::farClipPlane);
    d.Field("backgroundColor", &Camera::backgroundColor);
    d.Field("clearFlags", &Camera::clearFlags);
    d.Field("depth", &Camera::depth);
    d.Field("cullingMask", &Camera::cullingMask);
    d.Field("targetTexture", &Camera::targetTexture);
    d.Field("rect", &Camera::rect);
  }

  // The enabled camera tagged "MainCamera" (the first one enabled), or null.
  static Camera* main();
  static std::vector<Camera*> allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  // Width over height of the view: the target's (texture or screen) times the viewport rect,
  // unless set.
  float aspect() const;
  void SetAspect(float a) { aspectOverride_ = a; }
  void ResetAspect() { aspectOverride_ = 0; }
  // Pixels of the viewport on its target.
  Rect pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }
  // Size of the whole target in pixels.
  Vector2 targetSize() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point (orthographic: along the forward axis).
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  // World point in the camera's own axes (x right, y up, z forward distance).
  Vector3 WorldToCameraPoint(const Vector3& world) const;
  Vector3 CameraToWorldPoint(const Vector3& view) const;

  // Draws this camera into its target texture now (nothing without one).
  void Render();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float aspectOverride_ = 0;
};

// The ambient light of the flat shading.
namespace RenderSettings {
Color ambientLight();
void SetAmbientLight(const Color& c);
}  // namespace RenderSettings

}  // namespace Engine
