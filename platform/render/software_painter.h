#pragma once
// A CPU painter into a texture: triangles with texture sampling (bilinear, clamped), straight
// alpha blending and clip rectangles. Used headless (screenshots, tests, captures) and for
// cameras that draw into render textures. Shared triangle edges are drawn once, so a
// translucent quad of two triangles blends evenly.
#include <vector>

#include "platform/render/painter.h"

namespace Engine {

class SoftwarePainter : public Painter {
 public:
  // Draws into `target` at its current size; call target.Apply() when done.
  explicit SoftwarePainter(Texture2D& target);

  int width() const override { return target_.width(); }
  int height() const override { return target_.height(); }
  void Clear(const Color& c) override;
  void DrawTriangles(const std::vector<PaintVertex>& vertices, const std::vector<uint32_t>& indices,
                     const Texture2D* texture) override;
  void PushClip(const Rect& r) override;
  void PopClip() override;

  Texture2D& target() { return target_; }
  // Triangles drawn since construction (for tests and benchmarks).
  uint64_t trianglesDrawn() const { return triangles_; }

 private:
  struct IRect {
    int x0, y0, x1, y1;  // pixel rows from the bottom, half-open
  };
  void Triangle(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c, const Texture2D* tex);
  IRect clip() const { return clips_.empty() ? IRect{0, 0, width(), height()} : clips_.back(); }

  Texture2D& target_;
  std::vector<IRect> clips_;
  uint64_t triangles_ = 0;
};

}  // namespace Engine
