#pragma once
// The window's painter: triangles through SDL_RenderGeometry, textures uploaded once per
// version and dropped when unused for a while.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/painter.h"

namespace Engine {

class SdlPainter : public Painter {
 public:
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter() override;

  int width() const override;
  int height() const override;
  void Clear(const Color& c) override;
  void DrawTriangles(const std::vector<PaintVertex>& vertices, const std::vector<uint32_t>& indices,
                     const Texture2D* texture) override;
  void PushClip(const Rect& r) override;
  void PopClip() override;

  // Once per shown frame: forgets textures not drawn for a few seconds.
  void EndFrame();
  // Pixels of the current target (from the bottom left) into `dest` at (destX, destY).
  bool Read(const Rect& source, Texture2D& dest, int destX, int destY);
  size_t cachedTextures() const { return cache_.size(); }

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  SDL_Texture* TextureFor(const Texture2D& t);
  void ApplyClip();

  SDL_Renderer* renderer_;
  std::unordered_map<int, Cached> cache_;  // by the texture's instance id
  std::vector<Rect> clips_;
  bool clipEmpty_ = false;
  uint64_t frame_ = 0;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
};

}  // namespace Engine
