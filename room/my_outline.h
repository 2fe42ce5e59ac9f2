#pragma once
// The pulsing outline of a decor target: two extra materials (a mask and a fill that extrudes
// along smoothed normals kept in the mesh's fourth texture-coordinate channel) appended to every
// renderer while the component is on.
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "room/decor_stuff.h"

namespace Scripts {

class MyOutline : public Engine::Component {
 public:
  // Meshes already prepared, shared by every outline.
  static std::vector<std::weak_ptr<Engine::Mesh>>& registeredMeshes();

  DecorType type = DecorType::Decor;
  Engine::Color outlineColor{0.670588f, 0.019608f, 0, 1};
  float outlineWidth = 0.8f;
  bool precomputeOutline = false;
  std::vector<std::shared_ptr<Engine::Mesh>> bakeKeys;
  std::vector<std::vector<Engine::Vector3>> bakeValues;
  std::vector<Engine::Ref<Engine::Renderer>> renderers;
  std::shared_ptr<Engine::Material> outlineMaskMaterial;
  std::shared_ptr<Engine::Material> outlineFillMaterial;
  bool needsUpdate = false;
  Engine::TweenHandle _tweener;

  template <class D>
  static void Describe(D& d) {
    d.Field("type", &MyOutline::type);
    d.Field("outlineColor", &MyOutline::outlineColor);
    d.Field("outlineWidth", &MyOutline::outlineWidth);
    d.Field("precomputeOutline", &MyOutline::precomputeOutline);
  }

  Engine::Color OutlineColor() const { return outlineColor; }
  void SetOutlineColor(const Engine::Color& c) {
    outlineColor = c;
    needsUpdate = true;
  }
  float OutlineWidth() const { return outlineWidth; }
  void SetOutlineWidth(float w) {
    outlineWidth = w;
    needsUpdate = true;
  }

  // Stores the smoothed normals of every mesh below (each mesh once).
  void Bake();
  void LoadSmoothNormals();
  // Vertices at one position share the normalised sum of their normals.
  static std::vector<Engine::Vector3> SmoothNormals(const Engine::Mesh& mesh);
  // Appends one submesh holding every triangle, so the appended outline materials draw the whole
  // mesh; nothing for a single submesh or more submeshes than materials.
  static void CombineSubmeshes(Engine::Mesh& mesh, const std::vector<std::shared_ptr<Engine::Material>>& materials);
  void UpdateMaterialProperties();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  static bool IsRegistered(const std::shared_ptr<Engine::Mesh>& mesh);
};

}  // namespace Scripts
