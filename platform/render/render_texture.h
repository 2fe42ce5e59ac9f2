#pragma once
// A texture that cameras draw into. It is made at its described size; a changed description
// applies after Release, at Create or the next time a camera draws into it.
#include <memory>

#include "platform/render/texture.h"

namespace Engine {

struct RenderTextureDescriptor {
  int width = 256;
  int height = 256;
  int depthBufferBits = 24;
  template <class D>
  static void Describe(D& d) {
    d.Field("width", &RenderTextureDescriptor::width);
    d.Field("height", &RenderTextureDescriptor::height);
    d.Field("depth", &RenderTextureDescriptor::depthBufferBits);
  }
};

class RenderTexture : public Texture2D {
 public:
  RenderTexture() = default;
  RenderTexture(int w, int h, int depth = 24);
  explicit RenderTexture(const RenderTextureDescriptor& d) : RenderTexture(d.width, d.height, d.depthBufferBits) {}
  static std::shared_ptr<RenderTexture> Create(const RenderTextureDescriptor& d) { return std::make_shared<RenderTexture>(d); }

  // The described size; the pixels (width(), height()) follow at Create or the next draw.
  void SetWidth(int w) { desc_.width = w > 0 ? w : 1; }
  void SetHeight(int h) { desc_.height = h > 0 ? h : 1; }
  const RenderTextureDescriptor& descriptor() const { return desc_; }
  int depth() const { return desc_.depthBufferBits; }

  // Makes the pixels match the description; true when they exist afterwards.
  bool Create();
  bool IsCreated() const { return width() > 0 && height() > 0; }
  // Frees the pixels; the next draw makes them again at the described size.
  void Release() { Resize(0, 0); }
  // Number of times a camera drew into it.
  uint64_t drawCount = 0;

 private:
  RenderTextureDescriptor desc_;
};

}  // namespace Engine
