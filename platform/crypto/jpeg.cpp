#include "platform/crypto/jpeg.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/log.h"

namespace Engine::Crypto {

namespace {

// The largest side a JPEG header can state.
constexpr int kMaxSide = 65535;

// An SDL stream that appends to a growing byte vector.
struct Sink {
  std::vector<uint8_t>* out;
  size_t pos = 0;
};

Sink* SinkOf(SDL_RWops* rw) { return static_cast<Sink*>(rw->hidden.unknown.data1); }

Sint64 SinkSize(SDL_RWops* rw) { return static_cast<Sint64>(SinkOf(rw)->out->size()); }

Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  Sink* s = SinkOf(rw);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos)
                                        : static_cast<Sint64>(s->out->size());
  Sint64 to = base + offset;
  if (to < 0) return SDL_SetError("seek before the start");
  s->pos = static_cast<size_t>(to);
  return to;
}

size_t SinkRead(SDL_RWops*, void*, size_t, size_t) {
  SDL_SetError("write-only stream");
  return 0;
}

size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  Sink* s = SinkOf(rw);
  if (size == 0 || count == 0) return 0;
  if (count > SIZE_MAX / size) return 0;
  size_t bytes = size * count;
  if (s->pos + bytes > s->out->size()) s->out->resize(s->pos + bytes);
  std::memcpy(s->out->data() + s->pos, data, bytes);
  s->pos += bytes;
  return count;
}

int SinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

void InitJpeg() {
  static std::once_flag once;
  std::call_once(once, [] {
    if ((IMG_Init(IMG_INIT_JPG) & IMG_INIT_JPG) == 0)
      Debug::LogWarning(std::string("Crypto: JPEG support did not start (") + IMG_GetError() +
                        "); encoding may fail");
  });
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodeJpeg(std::span<const uint8_t> rgba, int width, int height,
                                               int quality) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    Debug::LogError("Crypto: JPEG encode: a picture of " + std::to_string(width) + "x" +
                    std::to_string(height) + " cannot be encoded");
    return std::nullopt;
  }
  const size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (rgba.size() != need) {
    Debug::LogError("Crypto: JPEG encode: " + std::to_string(width) + "x" + std::to_string(height) +
                    " RGBA needs " + std::to_string(need) + " bytes, got " +
                    std::to_string(rgba.size()));
    return std::nullopt;
  }
  quality = std::clamp(quality, 1, 100);
  InitJpeg();

  // The surface only reads the pixels.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                         width * 4, SDL_PIXELFORMAT_RGBA32),
      &SDL_FreeSurface);
  if (!surface) {
    Debug::LogError(std::string("Crypto: JPEG encode: ") + SDL_GetError());
    return std::nullopt;
  }

  std::vector<uint8_t> out;
  Sink sink{&out};
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    Debug::LogError(std::string("Crypto: JPEG encode: ") + SDL_GetError());
    return std::nullopt;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = SinkSize;
  rw->seek = SinkSeek;
  rw->read = SinkRead;
  rw->write = SinkWrite;
  rw->close = SinkClose;
  rw->hidden.unknown.data1 = &sink;

  int rc = IMG_SaveJPG_RW(surface.get(), rw, 1, quality);
  if (rc != 0 || out.size() < 4) {
    Debug::LogError(std::string("Crypto: JPEG encode failed: ") + IMG_GetError());
    return std::nullopt;
  }
  return out;
}

}  // namespace Engine::Crypto
