// Texture2D and Sprite bodies used until the renderer's own land; the renderer's files replace
// this one (delete it then).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/render/texture.h"

namespace Engine {

namespace {
// Clamping comes first so the cast can't leave the byte's range, and the added 0.5 rounds to
// nearest: 0.5 becomes 128, and 1.7 becomes 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture2D::Texture2D(int w, int h, Color fill) {
  Resize(w, h);
  Fill(fill);
}

// Old pixels are dropped, not rescaled: every byte becomes 0, transparent black. A negative size
// counts as 0 and leaves an empty buffer.
void Texture2D::Resize(int w, int h) {
  width_ = std::max(0, w);
  height_ = std::max(0, h);
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  ++version_;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return Color::clear();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Rows are stored top first while y counts up from the bottom, hence the flip: with height 4, y
  // = 0 reads stored row 3. The cast makes the product size_t rather than int.
  const uint8_t* p = &pixels_[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  // A write outside the texture is dropped, whereas GetPixel clamps to the nearest edge pixel.
  // Unlike Fill, this leaves version_ as it was.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

void Texture2D::Fill(const Color& c) {
  uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  for (size_t i = 0; i + 3 < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
  ++version_;
}

bool Texture2D::LoadPng(const std::string& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return false;
  // RGBA32 means the bytes lie as R, G, B, A in memory on either endianness, the layout GetPixel
  // and SetPixel index.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  Resize(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row because the surface's pitch may be wider than width * 4. Both sides hold the
  // top row first, so no flip is needed.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&pixels_[static_cast<size_t>(y) * width_ * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(width_) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  Apply();
  return true;
}

bool Texture2D::SavePng(const std::string& file) const {
  if (width_ == 0 || height_ == 0) return false;
  // The surface borrows pixels_ without copying, so freeing it leaves the texture's buffer alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                                      width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

std::shared_ptr<Texture2D> Texture2D::FromFile(const std::string& file) {
  auto t = std::make_shared<Texture2D>();
  if (!t->LoadPng(file)) return nullptr;
  return t;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> tex, Rect r, Vector2 pivot, float ppu) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(tex);
  s->rect = r;
  s->pivot = pivot;
  s->pixelsPerUnit = ppu;
  return s;
}

Bounds Sprite::bounds() const {
  Vector3 size(rect.width / pixelsPerUnit, rect.height / pixelsPerUnit, 0);
  // The centre is measured from the pivot: a 100x50 rect at 100 pixels per unit with pivot (0, 0)
  // has size (1, 0.5) and centre (0.5, 0.25).
  Vector3 center((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0);
  return Bounds(center, size);
}

}  // namespace Engine
