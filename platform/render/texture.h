#pragma once
// Pixel images on the CPU side; backends upload them when their version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"

namespace Engine {

class Texture : public Asset {
 public:
  virtual int width() const = 0;
  virtual int height() const = 0;
};

class Texture2D : public Texture {
 public:
  Texture2D() = default;
  Texture2D(int w, int h, Color fill = Color::clear());
  int width() const override { return width_; }
  int height() const override { return height_; }
  void Resize(int w, int h);
  // Straight (not premultiplied) RGBA, 8 bits per channel, rows from the top.
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  Color GetPixel(int x, int y) const;     // y from the bottom, as game code expects
  void SetPixel(int x, int y, const Color& c);
  void Fill(const Color& c);
  // Marks the pixels changed so backends upload them again.
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }
  // Copies a rectangle of the screen as last drawn (pixels from the bottom left) to (destX,
  // destY) of this texture; call Apply() afterwards, as with any pixel change.
  void ReadPixels(const Rect& source, int destX, int destY);
  bool LoadPng(const std::string& file);
  bool SavePng(const std::string& file) const;
  static std::shared_ptr<Texture2D> FromFile(const std::string& file);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

// A rectangle of a texture, with a pivot and borders for nine-slicing (pixels).
class Sprite : public Asset {
 public:
  std::shared_ptr<Texture2D> texture;
  Rect rect;                 // pixels within the texture, origin bottom left
  Vector2 pivot{0.5f, 0.5f}; // normalised
  Vector4 border{0};         // left, bottom, right, top
  float pixelsPerUnit = 100;
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> tex, Rect r, Vector2 pivot = {0.5f, 0.5f},
                                        float ppu = 100);
  Bounds bounds() const;
};

// A sprite from "<path>.png" under content/Resources (with an optional "<path>.sprite.json" for
// pivot, borders, pixels per unit and sub-rectangle); null when there is no such PNG.
std::shared_ptr<Sprite> LoadSpriteFromPng(const std::string& path);

}  // namespace Engine
