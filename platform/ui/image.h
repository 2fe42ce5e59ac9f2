#pragma once
// Sprite images (simple, nine-sliced, filled) and raw texture images.
#include <memory>

#include "platform/ui/enum_field.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_element.h"

namespace Engine {

class Image : public MaskableGraphic, public ILayoutElement {
 public:
  static constexpr uint32_t kKind = kKindImage;
  Image() { AddKind(kKind); }
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Fill origins: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1;
  // Radial360 Bottom 0, Right 1, Top 2, Left 3.
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  std::shared_ptr<Sprite> sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); SetAllDirty(); }
  // Sprite shown instead of `sprite` while set (selectables' sprite swap).
  std::shared_ptr<Sprite> overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
  void SetOverrideSprite(std::shared_ptr<Sprite> s) { overrideSprite_ = std::move(s); SetAllDirty(); }

  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; SetAllDirty(); }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; SetVerticesDirty(); }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); SetVerticesDirty(); }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; SetVerticesDirty(); }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool c) { fillClockwise_ = c; SetVerticesDirty(); }
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool c) { fillCenter_ = c; SetVerticesDirty(); }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool p) { preserveAspect_ = p; SetVerticesDirty(); }
  float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float v) { pixelsPerUnitMultiplier_ = v > 0.01f ? v : 0.01f; SetAllDirty(); }
  // Pixels of the reference canvas per sprite pixel (the sprite's pixels per unit against the canvas's 100).
  float pixelsPerUnit() const;
  // Alpha below which a point of the sprite does not count as a hit (0: the whole rect hits).
  float alphaHitTestMinimumThreshold = 0;

  const Texture2D* mainTexture() const override;
  // The rect becomes the sprite's pixel size.
  void SetNativeSize() override;
  // Preferred size for layout: the sprite's size (sliced: its borders).
  float preferredWidth() const override;
  float preferredHeight() const override;
  float flexibleWidth() const override { return -1; }
  float flexibleHeight() const override { return -1; }
  bool Raycast(Vector2 screenPoint) const override;

  template <class D>
  static void Describe(D& d) {
    Graphic::Describe(d);
    d.Field("sprite", &Image::sprite_);
    // "type" names the component in content files.
    d.Field("imageType", &Image::type_);
    d.Field("fillMethod", &Image::fillMethod_);
    d.Field("fillAmount", &Image::fillAmount_);
    d.Field("fillOrigin", &Image::fillOrigin_);
    d.Field("fillClockwise", &Image::fillClockwise_);
    d.Field("fillCenter", &Image::fillCenter_);
    d.Field("preserveAspect", &Image::preserveAspect_);
    d.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_);
    d.Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void GenerateSimple(VertexHelper& vh, bool preserveAspect);
  void GenerateSliced(VertexHelper& vh);
  void GenerateFilled(VertexHelper& vh, bool preserveAspect);
  Rect DrawingRect(bool preserveAspect) const;

  std::shared_ptr<Sprite> sprite_;
  std::shared_ptr<Sprite> overrideSprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
  float pixelsPerUnitMultiplier_ = 1;
};

// A texture drawn over the rect with a uv rectangle (downloaded pictures, render targets).
class RawImage : public MaskableGraphic {
 public:
  std::shared_ptr<Texture2D> texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture2D> t) { texture_ = std::move(t); SetVerticesDirty(); }
  Rect uvRect() const { return uvRect_; }
  void SetUvRect(const Rect& r) { uvRect_ = r; SetVerticesDirty(); }

  const Texture2D* mainTexture() const override { return texture_.get(); }
  void SetNativeSize() override;

  template <class D>
  static void Describe(D& d) {
    Graphic::Describe(d);
    d.Field("texture", &RawImage::texture_);
    d.Field("uvRect", &RawImage::uvRect_);
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace Engine

ENGINE_ENUM_FIELD_NAMES(Engine::Image::Type, "Simple", "Sliced", "Tiled", "Filled")
ENGINE_ENUM_FIELD_NAMES(Engine::Image::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")
