#pragma once
// Graphics: elements that draw a mesh in their rect. A graphic builds its mesh in its rect's
// local space; components implementing IMeshModifier on the same object may then change it
// (bend glyphs, add shadows) before the canvas transforms it to screen pixels.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"

namespace Engine {

class Canvas;

struct UIVertex {
  Vector3 position{0};  // rect-local units
  Color color = Color::white();
  Vector2 uv0{0};
};

// Collects vertices and triangles while a graphic builds its mesh.
class VertexHelper {
 public:
  void Clear() { vertices_.clear(); indices_.clear(); }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(const Vector3& position, const Color& color, const Vector2& uv) { vertices_.push_back({position, color, uv}); }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddTriangle(int a, int b, int c) {
    indices_.push_back(static_cast<uint32_t>(a));
    indices_.push_back(static_cast<uint32_t>(b));
    indices_.push_back(static_cast<uint32_t>(c));
  }
  // Four vertices: bottom left, top left, top right, bottom right.
  void AddUIVertexQuad(const UIVertex quad[4]);
  void AddQuad(const Vector2& min, const Vector2& max, const Color& color, const Vector2& uvMin, const Vector2& uvMax);
  void PopulateUIVertex(UIVertex& v, int i) const { v = vertices_[static_cast<size_t>(i)]; }
  void SetUIVertex(const UIVertex& v, int i) { vertices_[static_cast<size_t>(i)] = v; }
  std::vector<UIVertex>& vertices() { return vertices_; }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  std::vector<uint32_t>& indices() { return indices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<uint32_t> indices_;
};

// A component on a graphic's object that edits its mesh after it is built.
struct IMeshModifier {
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Graphic : public Component {
 public:
  static constexpr uint32_t kKind = kKindGraphic;
  Graphic() { AddKind(kKind); }
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; SetVerticesDirty(); }
  bool raycastTarget = true;
  // Extra margin of the hit area (left, bottom, right, top), in rect units; negative grows it.
  Vector4 raycastPadding{0};
  // Masks and rect masks clip this graphic when set.
  bool maskable = true;

  RectTransform* rectTransform() const { return gameObject()->rectTransform(); }
  // The canvas this graphic draws with (the nearest enabled canvas above it).
  Canvas* canvas() const;
  // Its place in the draw order of the last frame drawn or ray-cast (-1 when not drawn).
  int depth() const { return depth_; }

  // Texture the mesh samples (null for plain colour).
  virtual const Texture2D* mainTexture() const { return nullptr; }

  // Mesh rebuilt on the next draw; layout recomputed on the next layout pass.
  void SetVerticesDirty() { verticesDirty_ = true; }
  // Its reported sizes changed: the layout around it is redone.
  void SetLayoutDirty();
  void SetAllDirty() { SetVerticesDirty(); SetLayoutDirty(); }
  virtual void SetNativeSize() {}

  // The "canvas renderer" colour: multiplied with the mesh colour, animated by cross fades.
  Color canvasRendererColor() const { return rendererColor_; }
  void SetCanvasRendererColor(const Color& c) { rendererColor_ = c; }
  // Fades the renderer colour (or only its alpha) to the target over `duration` seconds.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  // Whether a screen point hits this graphic (inside the rect, padding applied).
  virtual bool Raycast(Vector2 screenPoint) const;

  // The mesh after modifiers, in rect-local units (rebuilt when dirty).
  const VertexHelper& GetMesh();
  // Replaces the built mesh until the next rebuild (a modifier's upload of vertex data).
  void SetMesh(const VertexHelper& vh) { mesh_ = vh; verticesDirty_ = false; }
  // Rebuilds the mesh now (modifiers included).
  void Rebuild();

  template <class D>
  static void Describe(D& d) {
    d.Field("color", &Graphic::color_);
    d.Field("raycastTarget", &Graphic::raycastTarget);
    d.Field("raycastPadding", &Graphic::raycastPadding);
    d.Field("maskable", &Graphic::maskable);
  }

 protected:
  // Builds the mesh in rect-local units. The default is a quad over the rect in `color`.
  virtual void OnPopulateMesh(VertexHelper& vh);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnAfterDeserialize() override { SetAllDirty(); }
  // Pixel-snapped rect in local units.
  Rect GetPixelAdjustedRect() const;
  // True when the built mesh no longer matches (a font atlas was rebuilt, say).
  virtual bool MeshStale() const { return false; }

  Color color_ = Color::white();

 private:
  friend class UISystem;
  VertexHelper mesh_;
  bool verticesDirty_ = true;
  bool layoutDirty_ = true;
  int depth_ = -1;
  Color rendererColor_ = Color::white();
  // Running cross fade.
  bool fading_ = false;
  bool fadeIgnoreTimeScale_ = false;
  Color fadeFrom_, fadeTo_;
  float fadeDuration_ = 0, fadeElapsed_ = 0;
  bool fadeAlpha_ = true, fadeRGB_ = true;
  // Cache key so geometry follows rect changes without explicit dirtying.
  Rect lastRect_;
};

// A plain-colour graphic without texture (a panel); also the base of Image and RawImage.
class MaskableGraphic : public Graphic {};

}  // namespace Engine
