#pragma once
// What renderers and the user interface hand to a backend: textured, coloured triangles in
// screen pixels (origin bottom left), drawn in the order given.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/texture.h"

namespace Engine {

struct PaintVertex {
  Vector2 position;  // screen pixels, origin bottom left
  Vector2 uv;        // 0..1, origin bottom left
  Color color;       // multiplied with the texture (straight alpha)
};

class Painter {
 public:
  virtual ~Painter() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Whole target filled with a colour (a camera's background).
  virtual void Clear(const Color& c) = 0;
  // Triangles; `texture` may be null for plain colour.
  virtual void DrawTriangles(const std::vector<PaintVertex>& vertices, const std::vector<uint32_t>& indices,
                             const Texture2D* texture) = 0;
  // Clip rectangle in screen pixels (scroll views, masks); nested clips intersect.
  virtual void PushClip(const Rect& r) = 0;
  virtual void PopClip() = 0;
  // A whole frame's draws come between these: a painter may hold them and draw them together,
  // so the target's pixels are complete only after EndFrame.
  virtual void BeginFrame() {}
  virtual void EndFrame() {}
};

}  // namespace Engine
