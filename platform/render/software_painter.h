#pragma once
// A CPU painter into a texture: triangles with texture sampling (bilinear, clamped), straight
// alpha blending and clip rectangles. Used headless (screenshots, tests, captures) and for
// cameras that draw into render textures. Shared triangle edges are drawn once, so a
// translucent quad of two triangles blends evenly.
//
// Two paths draw the same pictures. The reference path works every pixel out in float from the
// triangle's weights. The fast path, the default, finds the axis-aligned quads most of a screen
// is made of and draws them a row span at a time in integer arithmetic (texel columns worked out
// once per quad, texel rows once per pixel row), finds each triangle's spans exactly instead of
// testing every pixel of its box, and splits the rows of large draws over a few worker threads.
// Between BeginFrame and EndFrame it holds the frame's draws and draws them band by band of rows
// (each band stays in the cache while every draw passes over it), sharing the bands among the
// threads once a frame.
// Coverage is the same to the pixel; colours stay within one step per channel of the reference,
// whatever the number of threads.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/painter.h"

namespace Engine {

class SoftwarePainter : public Painter {
 public:
  enum class Path { Fast, Reference };
  // Draws into `target` at its current size; call target.Apply() when done.
  explicit SoftwarePainter(Texture2D& target, Path path = Path::Fast);
  ~SoftwarePainter() override;

  int width() const override { return target_.width(); }
  int height() const override { return target_.height(); }
  void Clear(const Color& c) override;
  void DrawTriangles(const std::vector<PaintVertex>& vertices, const std::vector<uint32_t>& indices,
                     const Texture2D* texture) override;
  void PushClip(const Rect& r) override;
  void PopClip() override;
  void BeginFrame() override;
  void EndFrame() override;

  Texture2D& target() { return target_; }
  Path path() const { return path_; }
  // Triangles drawn since construction (for tests and benchmarks).
  uint64_t trianglesDrawn() const { return triangles_; }

  // Threads that share the rows of large draws, the caller's included (0: as many as suit the
  // machine, at most 8). Pictures do not depend on it.
  static void SetThreads(int n);
  static int threads();

  // For an owner that lets a texture go while frames may be held (a glyph atlas replaced by a
  // bigger one mid-frame): keeps it until no held frame can still read it.
  static void KeepWhileHeld(std::shared_ptr<const Texture2D> texture);

  struct IRect {
    int x0, y0, x1, y1;  // pixel rows from the bottom, half-open
  };
  struct Batch;  // draws made ready: one call's, or a held frame's

 private:
  IRect clip() const { return clips_.empty() ? IRect{0, 0, width(), height()} : clips_.back(); }
  void ReferenceTriangle(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c, const Texture2D* tex);
  void FastTriangles(const std::vector<PaintVertex>& v, const std::vector<uint32_t>& idx, const Texture2D* tex);
  void Paint(Batch& batch);
  bool AddQuad(const PaintVertex* const (&t)[6], const Texture2D* tex, Batch& batch);
  void AddTriangle(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c, const Texture2D* tex,
                   Batch& batch);

  Texture2D& target_;
  Path path_;
  std::vector<IRect> clips_;
  uint64_t triangles_ = 0;
  Batch* held_ = nullptr;  // the frame's draws, between BeginFrame and EndFrame
};

}  // namespace Engine
