/*
 * Keeps RGBA images in memory, makes their bytes on demand from a stored source, and cuts sprites
 * out of them. A texture opened through FromFile takes only its size from the PNG header; the
 * first pixels() call runs the source, and Unload frees the bytes until the next use. The flag
 * pending_ marks bytes that are still to be made, and sourceMutex_ guards the switch between the
 * two states. Writers raise version_ so that backends upload again, but SetPixel leaves that to
 * Apply. A static initialiser registers the texture loader that LoadSpriteFromPng reaches through
 * Resources.
 */
#include "platform/render/texture.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/json/json_limits.h"

namespace Engine {

namespace {
// Clamps first, so the cast cannot overflow, then rounds to nearest: 0.5 becomes 127.5 and is
// stored as 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
}  // namespace

Texture2D::Texture2D(int w, int h, Color fill) {
  Resize(w, h);
  // Resize leaves the pixels zeroed, which is already the clear colour.
  if (ToByte(fill.r) | ToByte(fill.g) | ToByte(fill.b) | ToByte(fill.a)) Fill(fill);
  else ++version_;
}

// Old contents are not carried over: the result is fully transparent at the new size. The source
// goes first, otherwise a later read could run it into a buffer of another size.
void Texture2D::Resize(int w, int h) {
  {
    std::lock_guard lock(sourceMutex_);
    source_ = nullptr;
    pending_.store(false, std::memory_order_release);
  }
  width_ = std::max(0, w);
  height_ = std::max(0, h);
  // The width is widened to size_t before multiplying, so large sides do not overflow int.
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  ++version_;
}

// Only records how to make the pixels; nothing is decoded here. An empty source leaves nothing to
// make later, so the texture becomes a plain transparent one at once.
void Texture2D::SetSource(int w, int h, PixelSource source) {
  std::lock_guard lock(sourceMutex_);
  width_ = std::max(0, w);
  height_ = std::max(0, h);
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
  source_ = std::move(source);
  pending_.store(static_cast<bool>(source_), std::memory_order_release);
  if (!source_) pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  ++version_;
}

// Runs the source while holding the mutex, so two threads reading together decode once. The mutex
// is not recursive: a source must not call back into this texture's pixels, or it would lock
// itself out.
void Texture2D::Materialise() const {
  std::lock_guard lock(sourceMutex_);
  // Checked again under the lock, since another thread may have made the pixels while this one
  // waited.
  if (!pending_.load(std::memory_order_relaxed)) return;
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  // A source that fails may have written some rows already, so the whole buffer is wiped. The
  // image then counts as resident, and the source is not tried again until Unload.
  if (source_ && !source_(pixels_.data())) std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  // The release store comes last and pairs with the acquire load in EnsureResident: a thread that
  // sees false also sees the finished bytes.
  pending_.store(false, std::memory_order_release);
}

// Returns true as well when the pixels were already dropped. The version stays as it is because
// the image has not changed. Pointers into the pixel buffer do not survive this call.
bool Texture2D::Unload() {
  std::lock_guard lock(sourceMutex_);
  if (!source_) return false;
  if (!pending_.load(std::memory_order_relaxed)) {
    std::vector<uint8_t>().swap(pixels_);
    pending_.store(true, std::memory_order_release);
  }
  return true;
}

const std::vector<uint8_t>& Texture2D::pixels() const {
  EnsureResident();
  return pixels_;
}

std::vector<uint8_t>& Texture2D::pixels() {
  // The bytes must be made before the source is let go, or they could no longer be made at all.
  EnsureResident();
  // The caller may write: these pixels are no longer the source's to make again.
  if (source_) {
    std::lock_guard lock(sourceMutex_);
    source_ = nullptr;
  }
  return pixels_;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (width_ <= 0 || height_ <= 0) return Color::clear();
  // Out-of-range reads clamp to the edge, the way a clamped sampler does.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Rows are stored from the top while y counts from the bottom: with height 4, y = 0 reads row 3.
  const uint8_t* p = &pixels()[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Writes outside the image are ignored, unlike reads, which clamp. The version is not raised, so a
// run of calls needs one Apply at the end.
void Texture2D::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels()[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

void Texture2D::Fill(const Color& c) {
  uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  // Taking the pixels for writing also cuts the tie to a source, so Unload can no longer discard
  // the fill.
  std::vector<uint8_t>& out = pixels();
  for (size_t i = 0; i + 3 < out.size(); i += 4) std::memcpy(&out[i], px, 4);
  ++version_;
}

namespace {

// Straight RGBA rows of a PNG file, or null with the reason logged.
SDL_Surface* DecodePng(const std::string& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    Debug::LogError("Texture: cannot read '" + file + "': " + IMG_GetError());
    return nullptr;
  }
  // RGBA32 means the bytes lie in the order R, G, B, A on either endianness, as pixels_ expects.
  // The caller owns the returned surface and must free it.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) Debug::LogError("Texture: cannot convert '" + file + "': " + SDL_GetError());
  return rgba;
}

// Copies row by row because a surface's pitch may be wider than w * 4. The buffer `out` must hold
// w * h * 4 bytes.
void CopyRows(SDL_Surface* rgba, uint8_t* out) {
  SDL_LockSurface(rgba);
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(out + static_cast<size_t>(row) * rgba->w * 4, static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
}

// The size a PNG's header gives, without decoding it.
bool PngSize(const std::string& file, int& w, int& h) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The first 24 bytes are enough: 8 of signature, 4 of chunk length, 4 of chunk type, then width
  // at 16 and height at 20.
  uint8_t head[24];
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  // PNG numbers are big-endian: bytes 0, 0, 2, 28 give 2 * 256 + 28 = 540.
  auto be = [&](int at) {
    return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) | head[at + 3];
  };
  uint32_t pw = be(16), ph = be(20);
  // The format's own bound, and what a texture can hold.
  if (pw == 0 || ph == 0 || pw > 16384 || ph > 16384) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

}  // namespace

bool Texture2D::LoadPng(const std::string& file) {
  SDL_Surface* rgba = DecodePng(file);
  if (!rgba) return false;
  // Reached only after a good decode, so a failed load leaves the old image alone. Resize also
  // clears pending_, which is why pixels_ can be written directly below.
  Resize(rgba->w, rgba->h);
  CopyRows(rgba, pixels_.data());
  SDL_FreeSurface(rgba);
  Apply();
  return true;
}

bool Texture2D::SavePng(const std::string& file) const {
  if (width_ <= 0 || height_ <= 0) {
    Debug::LogError("Texture: cannot save an empty texture to '" + file + "'");
    return false;
  }
  // The surface borrows the texture's memory, so freeing it leaves the pixels alone. The
  // const_cast is there because SDL takes a mutable pointer; saving only reads.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels().data()), width_, height_, 32,
                                                      width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Debug::LogError(std::string("Texture: cannot wrap pixels: ") + SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    Debug::LogError("Texture: cannot write '" + file + "': " + IMG_GetError());
    return false;
  }
  return true;
}

std::shared_ptr<Texture2D> Texture2D::FromFile(const std::string& file) {
  auto t = std::make_shared<Texture2D>();
  int w = 0, h = 0;
  if (!PngSize(file, w, h)) {
    // Not a PNG header: the full read names what is wrong.
    if (!t->LoadPng(file)) return nullptr;
    return t;
  }
  // File name and size are captured by value because the source runs long after this function has
  // returned.
  t->SetSource(w, h, [file, w, h](uint8_t* out) {
    SDL_Surface* rgba = DecodePng(file);
    if (!rgba) return false;
    // The buffer was sized from the header read earlier; copying an image of another size would
    // overrun it or skew its rows.
    bool same = rgba->w == w && rgba->h == h;
    if (same) CopyRows(rgba, out);
    else Debug::LogError("Texture: '" + file + "' changed size since it was first read");
    SDL_FreeSurface(rgba);
    return same;
  });
  return t;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> tex, Rect r, Vector2 pivot, float ppu) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(tex);
  s->rect = r;
  s->pivot = pivot;
  // A zero or negative scale falls back to 100, which keeps bounds() from dividing by zero.
  s->pixelsPerUnit = ppu > 0 ? ppu : 100;
  if (s->texture) s->name = s->texture->name;
  return s;
}

Bounds Sprite::bounds() const {
  // Local bounds in world units, centred where the pivot puts the rectangle.
  Vector2 size = Vector2(rect.width, rect.height) / pixelsPerUnit;
  // A 200x100 rectangle at 100 pixels per unit is 2x1 units; pivot (0, 0) puts its centre at (1,
  // 0.5), pivot (0.5, 0.5) at the origin.
  Vector2 centre = (Vector2(0.5f) - pivot) * size;
  return Bounds(Vector3(centre, 0), Vector3(size, 0));
}

// "Sprites/Coin" -> content/Resources/Sprites/Coin.png; an optional "Sprites/Coin.sprite.json"
// beside it gives the pivot, borders (nine-slicing), pixels per unit and a sub-rectangle.
std::shared_ptr<Sprite> LoadSpriteFromPng(const std::string& path) {
  std::string png = Resources::FindFile(path, ".png");
  if (png.empty()) return nullptr;
  // Goes through Resources rather than FromFile, so the loader registered below supplies the
  // texture.
  auto tex = Resources::Load<Texture2D>(path);
  if (!tex) return nullptr;
  Rect r{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border{0};
  float ppu = 100;
  std::string meta = Resources::FindFile(path, ".sprite.json");
  if (!meta.empty()) {
    nlohmann::json j = JsonLimits::ParseFile(meta, nullptr, JsonLimits::kMaxContentBytes);
    // A missing or non-numeric element reads as 0, so a short array such as "pivot": [0.2] gives
    // (0.2, 0), not the default 0.5 for y.
    auto num = [](const nlohmann::json& a, size_t i) { return a.size() > i && a[i].is_number() ? a[i].get<float>() : 0.0f; };
    if (!j.is_object()) {
      Debug::LogError("Content error: " + meta + ": not a JSON object");
      return nullptr;
    }
    if (j.contains("pivot") && j["pivot"].is_array()) pivot = {num(j["pivot"], 0), num(j["pivot"], 1)};
    if (j.contains("border") && j["border"].is_array())
      border = {num(j["border"], 0), num(j["border"], 1), num(j["border"], 2), num(j["border"], 3)};
    if (j.contains("rect") && j["rect"].is_array())
      r = {num(j["rect"], 0), num(j["rect"], 1), num(j["rect"], 2), num(j["rect"], 3)};
    if (j.contains("pixelsPerUnit") && j["pixelsPerUnit"].is_number()) ppu = j["pixelsPerUnit"].get<float>();
  }
  auto s = Sprite::Create(tex, r, pivot, ppu);
  s->border = border;
  return s;
}

namespace {
// Runs during static initialisation; the bool exists only to give the lambda a place to run.
const bool g_loaders = [] {
  Resources::RegisterLoader(typeid(Texture2D), [](const std::string& path) -> std::shared_ptr<Asset> {
    std::string png = Resources::FindFile(path, ".png");
    if (png.empty()) return nullptr;
    return Texture2D::FromFile(png);
  });
  // Lets a request for the abstract Texture type be served by the Texture2D loader.
  Resources::RegisterAlias(typeid(Texture), typeid(Texture2D));
  // Sprites are loaded by the interface's sprite factory (PNG files and generated shapes).
  return true;
}();

}  // namespace

}  // namespace Engine
