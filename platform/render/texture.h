#pragma once
// Pixel images on the CPU side; backends upload them when their version changes.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
  // Writes an image's straight RGBA rows, top first, into a zeroed buffer of its size; false
  // when the source has gone bad (the image then stays transparent).
  using PixelSource = std::function<bool(uint8_t* rgba)>;

  Texture2D() = default;
  Texture2D(int w, int h, Color fill = Color::clear());
  int width() const override { return width_; }
  int height() const override { return height_; }
  void Resize(int w, int h);
  // Straight (not premultiplied) RGBA, 8 bits per channel, rows from the top. Pixels from a
  // source are made here on first use; taking them for writing ends the tie to the source.
  std::vector<uint8_t>& pixels();
  const std::vector<uint8_t>& pixels() const;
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
  // A PNG whose size is read at once and whose pixels are decoded when first used; null when
  // the file is not a readable PNG.
  static std::shared_ptr<Texture2D> FromFile(const std::string& file);

  // A `w`x`h` image whose pixels `source` makes when something first reads them, so an image
  // nothing draws costs no memory.
  void SetSource(int w, int h, PixelSource source);
  // True while the pixels are held in memory (made, loaded or written).
  bool resident() const { return !pending_.load(std::memory_order_acquire); }
  // Frees pixels that the source can make again (after an upload, or when the screen that
  // showed them has gone); the next use makes them anew. False when there is no source.
  bool Unload();

 private:
  void Materialise() const;
  void EnsureResident() const {
    if (pending_.load(std::memory_order_acquire)) Materialise();
  }

  int width_ = 0, height_ = 0;
  mutable std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  PixelSource source_;
  mutable std::atomic<bool> pending_{false};
  mutable std::mutex sourceMutex_;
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
