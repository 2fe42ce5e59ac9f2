/*
 * Draws triangle lists through an SDL renderer, turning the engine's coordinates, which start at
 * the bottom left with y upwards, into SDL's, which start at the top left. Textures are kept by
 * instance id and uploaded again when their version or size changes; EndFrame moves the frame
 * counter by which their age is measured, so it has to run once per frame. Clip rectangles form a
 * stack in which each entry is already cut to the one below, and DrawTriangles draws nothing while
 * the top one covers no pixel.
 */
#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/log.h"

namespace Engine {

namespace {
// Clamps before scaling, so values outside 0 to 1 cannot wrap around in the byte; 0.5 becomes
// 127.5 and rounds to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
constexpr uint64_t kKeepFrames = 300;
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {
  // Triangles without a texture blend by the renderer's own mode, which SDL starts as no blending.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlPainter::~SdlPainter() {
  // Has to run while the renderer still exists: SDL frees a renderer's textures along with it, and
  // these pointers would then dangle.
  for (auto& [id, c] : cache_)
    if (c.texture) SDL_DestroyTexture(c.texture);
}

int SdlPainter::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlPainter::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void SdlPainter::Clear(const Color& c) {
  // SDL_RenderClear ignores the clip rectangle: the whole target, as the contract says.
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_RenderClear(renderer_);
}

SDL_Texture* SdlPainter::TextureFor(const Texture2D& t) {
  // The upload below reads width * height * 4 bytes, so a shorter pixel buffer is refused; 64 x 64
  // needs 16384.
  if (t.width() <= 0 || t.height() <= 0 || t.pixels().size() < size_t(t.width()) * t.height() * 4) return nullptr;
  Cached& c = cache_[t.GetInstanceID()];
  // Marked before the early return, so that a cache hit also keeps the texture from ageing out.
  c.lastUsed = frame_;
  if (c.texture && c.version == t.version() && c.w == t.width() && c.h == t.height()) return c.texture;
  // An SDL texture cannot change its size, so a resized one is made anew; a mere version change
  // reuses it.
  if (c.texture && (c.w != t.width() || c.h != t.height())) {
    SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
  }
  if (!c.texture) {
    c.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
    if (!c.texture) {
      Debug::LogError(std::string("Window: cannot make a texture: ") + SDL_GetError());
      // This ends the life of `c`, which refers into the map. With the entry gone, the next draw
      // tries again.
      cache_.erase(t.GetInstanceID());
      return nullptr;
    }
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    c.w = t.width();
    c.h = t.height();
  }
  SDL_UpdateTexture(c.texture, nullptr, t.pixels().data(), t.width() * 4);
  c.version = t.version();
  return c.texture;
}

void SdlPainter::DrawTriangles(const std::vector<PaintVertex>& vertices, const std::vector<uint32_t>& indices,
                               const Texture2D* texture) {
  if (clipEmpty_ || vertices.empty() || indices.empty()) return;
  SDL_Texture* tex = texture ? TextureFor(*texture) : nullptr;
  const float h = static_cast<float>(height());
  verts_.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const PaintVertex& v = vertices[i];
    // With a height of 600, y = 10 from the bottom becomes 590 from the top. The v coordinate is
    // flipped likewise, as pixel rows are stored top row first.
    verts_[i].position = {v.position.x, h - v.position.y};
    verts_[i].tex_coord = {v.uv.x, 1.0f - v.uv.y};
    verts_[i].color = {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
  }
  indices_.clear();
  indices_.reserve(indices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    // SDL rejects the whole call for a single index out of range, so only the bad triangle is
    // dropped.
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size()) continue;
    indices_.insert(indices_.end(), {int(indices[i]), int(indices[i + 1]), int(indices[i + 2])});
  }
  if (SDL_RenderGeometry(renderer_, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                         static_cast<int>(indices_.size())) != 0) {
    static bool warned = false;
    if (!warned) Debug::LogWarning(std::string("Window: drawing failed: ") + SDL_GetError());
    warned = true;
  }
}

void SdlPainter::ApplyClip() {
  clipEmpty_ = false;
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& r = clips_.back();
  // A pixel belongs to the clip when its centre does: an edge at 10.3 starts at pixel 10, one at
  // 10.6 at pixel 11. Rectangles sharing an edge round it alike and neither overlap nor leave a
  // gap.
  int x0 = static_cast<int>(std::ceil(r.x - 0.5f)), x1 = static_cast<int>(std::ceil(r.xMax() - 0.5f));
  int y0 = static_cast<int>(std::ceil(r.y - 0.5f)), y1 = static_cast<int>(std::ceil(r.yMax() - 0.5f));
  if (x1 <= x0 || y1 <= y0) {
    // An empty SDL clip rectangle would mean no clipping at all.
    clipEmpty_ = true;
    return;
  }
  SDL_Rect sr{x0, height() - y1, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(renderer_, &sr);
}

void SdlPainter::PushClip(const Rect& r) {
  Rect n = r;
  if (!clips_.empty()) {
    const Rect& c = clips_.back();
    float x0 = std::max(c.x, r.x), y0 = std::max(c.y, r.y);
    float x1 = std::min(c.xMax(), r.xMax()), y1 = std::min(c.yMax(), r.yMax());
    // Rectangles that do not meet get size 0, not a negative one: 0 to 100 against 150 to 200
    // gives x = 150, width 0.
    n = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(n);
  ApplyClip();
}

void SdlPainter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void SdlPainter::EndFrame() {
  ++frame_;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // A texture last drawn at frame 10 goes when the counter reaches 311.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

bool SdlPainter::Read(const Rect& source, Texture2D& dest, int destX, int destY) {
  const int W = width(), H = height();
  int x0 = std::max(0, static_cast<int>(std::floor(source.x)));
  int y0 = std::max(0, static_cast<int>(std::floor(source.y)));
  int x1 = std::min(W, static_cast<int>(std::floor(source.x + source.width)));
  int y1 = std::min(H, static_cast<int>(std::floor(source.y + source.height)));
  if (x1 <= x0 || y1 <= y0) return false;
  std::vector<uint8_t> buf(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
  SDL_Rect r{x0, H - y1, x1 - x0, y1 - y0};
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, buf.data(), (x1 - x0) * 4) != 0) {
    Debug::LogError(std::string("Window: cannot read pixels: ") + SDL_GetError());
    return false;
  }
  // Taken from the unclamped source, so a cut-off part still takes up room: with source.x = -5 and
  // destX = 0, screen column 0 lands in column 5.
  const int offX = static_cast<int>(std::floor(source.x)), offY = static_cast<int>(std::floor(source.y));
  for (int y = y0; y < y1; ++y) {
    int dy = destY + (y - offY);
    if (dy < 0 || dy >= dest.height()) continue;
    // Both the read buffer and `dest` store the top row first, while y counts upwards, hence the
    // two reversed row numbers.
    const uint8_t* row = &buf[static_cast<size_t>(y1 - 1 - y) * (x1 - x0) * 4];
    for (int x = x0; x < x1; ++x) {
      int dx = destX + (x - offX);
      if (dx < 0 || dx >= dest.width()) continue;
      uint8_t* d = &dest.pixels()[(static_cast<size_t>(dest.height() - 1 - dy) * dest.width() + dx) * 4];
      std::memcpy(d, row + static_cast<size_t>(x - x0) * 4, 4);
      d[3] = 255;  // the screen is opaque
    }
  }
  return true;
}

}  // namespace Engine
