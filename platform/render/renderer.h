#pragma once
// Renderers: meshes with materials, sprites and lines.
//
// Materials: `sharedMaterials` are what the renderer holds, possibly shared with others.
// `material()` and `materials()` give this renderer's own copies: a material loaded from
// content is replaced by a copy named "<name> (Instance)" the first time it is asked for;
// materials made at run time (copies, instances) are used as they are.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace Engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Component {
 public:
  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) { materials_ = std::move(m); }

  // The first material as this renderer's own copy (null when it has none).
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
  // Every material as this renderer's own copy.
  std::vector<std::shared_ptr<Material>> materials();
  void SetMaterials(std::vector<std::shared_ptr<Material>> m) { materials_ = std::move(m); }

  int sortingOrder = 0;
  std::string sortingLayerName = "Default";
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;

  // World-space box around what it draws.
  virtual Bounds bounds() const = 0;
  // Drawn by some enabled camera in the last rendered frame.
  bool isVisible() const { return visibleFrame_ != 0 && visibleFrame_ >= lastRenderedFrame(); }

  template <class D>
  static void Describe(D& d) {
    d.Field("materials", &Renderer::materials_);
    d.Field("sortingOrder", &Renderer::sortingOrder);
    d.Field("sortingLayerName", &Renderer::sortingLayerName);
    d.Field("shadowCastingMode", &Renderer::shadowCastingMode);
    d.Field("receiveShadows", &Renderer::receiveShadows);
  }

  // Set by the render service.
  void MarkVisible(int64_t frame) { visibleFrame_ = frame; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  static int64_t lastRenderedFrame();
  std::vector<std::shared_ptr<Material>> materials_;

 private:
  int64_t visibleFrame_ = 0;
};

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  // This filter's own copy of the mesh, made on first use when the mesh comes from content.
  std::shared_ptr<Mesh> mesh();
  void SetMesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); }

  // "mesh": a built-in shape ("box", "quad", "plane", "cylinder", "sphere") or a mesh resource.
  template <class D>
  static void Describe(D& d) {
    d.Field("mesh", &MeshFilter::sharedMesh);
  }

 protected:
  bool HasLifecycle() const override { return false; }
};

class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  template <class D>
  static void Describe(D& d) {
    Renderer::Describe(d);
  }
 protected:
  // Drawn by the render service; no Update or LateUpdate of its own, so a room's thousand
  // renderers stay out of the per-frame update calls.
  bool HasFrameUpdate() const override { return false; }
};

class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false, flipY = false;

  Bounds bounds() const override;
  template <class D>
  static void Describe(D& d) {
    Renderer::Describe(d);
    d.Field("sprite", &SpriteRenderer::sprite);
    d.Field("color", &SpriteRenderer::color);
    d.Field("flipX", &SpriteRenderer::flipX);
    d.Field("flipY", &SpriteRenderer::flipY);
  }
 protected:
  // Drawn by the render service; no Update or LateUpdate of its own, so a room's thousand
  // renderers stay out of the per-frame update calls.
  bool HasFrameUpdate() const override { return false; }
};

// A strip through its points, facing the camera; width in world units.
class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f, endWidth = 0.1f;
  float widthMultiplier = 1;
  Color startColor = Color::white(), endColor = Color::white();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int n) { positions_.resize(std::max(0, n)); }
  void SetPosition(int index, const Vector3& p) {
    if (index >= 0 && index < positionCount()) positions_[index] = p;
  }
  Vector3 GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[index] : Vector3(0);
  }
  void SetPositions(const std::vector<Vector3>& points) { positions_ = points; }
  const std::vector<Vector3>& positions() const { return positions_; }
  // The points in world space.
  std::vector<Vector3> WorldPositions() const;
  void SetWidth(float start, float end) { startWidth = start; endWidth = end; }
  void SetColors(const Color& start, const Color& end) { startColor = start; endColor = end; }

  Bounds bounds() const override;
  template <class D>
  static void Describe(D& d) {
    Renderer::Describe(d);
    d.Field("positions", &LineRenderer::positions_);
    d.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    d.Field("loop", &LineRenderer::loop);
    d.Field("startWidth", &LineRenderer::startWidth);
    d.Field("endWidth", &LineRenderer::endWidth);
    d.Field("widthMultiplier", &LineRenderer::widthMultiplier);
    d.Field("startColor", &LineRenderer::startColor);
    d.Field("endColor", &LineRenderer::endColor);
  }

 private:
  std::vector<Vector3> positions_;
 protected:
  // Drawn by the render service; no Update or LateUpdate of its own, so a room's thousand
  // renderers stay out of the per-frame update calls.
  bool HasFrameUpdate() const override { return false; }
};

}  // namespace Engine
