/*
 * Turns downloaded bytes into a texture: the size is read from the header, checked against the
 * bounds, then SDL_image decodes and the result is converted to packed RGBA. In TextureRequest,
 * the end of the WebRequest runs Finish, which hands a successful body to a worker thread. The
 * worker posts the picture to the main-thread queue, where Deliver builds the texture, marks the
 * request done and calls the callback. The worker and the callbacks hold weak pointers, so pending
 * work does not keep a dropped request alive.
 */
#include "platform/web/texture_request.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <thread>

#include "platform/engine/context.h"

namespace Engine::Web {

namespace {

uint32_t Big16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t Big32(const uint8_t* p) { return Big16(p) << 16 | Big16(p + 2); }
uint32_t Little16(const uint8_t* p) { return static_cast<uint32_t>(p[1]) << 8 | p[0]; }
uint32_t Little32(const uint8_t* p) { return Little16(p + 2) << 16 | Little16(p); }

std::optional<PictureSize> Sized(int64_t w, int64_t h) {
  // Sizes arrive as 64-bit values so that a PNG field above INT32_MAX is refused here and does not
  // turn negative in the cast.
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return std::nullopt;
  return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

// Walks the segments after the two-byte start marker. Each is FF, a marker byte and a big-endian
// length that counts its own two bytes but not the marker: a segment of length 16 at offset 2 puts
// the next at 2 + 2 + 16 = 20.
std::optional<PictureSize> JpegSize(std::span<const uint8_t> b) {
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) return std::nullopt;
    uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    uint32_t length = Big16(&b[i + 2]);
    if (length < 2) return std::nullopt;
    // Start-of-frame markers carry the size; C4, C8 and CC are other segments.
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // The bytes needed are marker (2), length (2), precision (1), height (2) and width (2), nine
      // in all, with height at +5 ahead of width at +7.
      if (i + 9 > b.size()) return std::nullopt;
      return Sized(Big16(&b[i + 7]), Big16(&b[i + 5]));
    }
    i += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureSize> ReadPictureSize(std::span<const uint8_t> b) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 24 && std::memcmp(b.data(), kPng, 8) == 0 && std::memcmp(&b[12], "IHDR", 4) == 0)
    return Sized(Big32(&b[16]), Big32(&b[20]));
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) return JpegSize(b);
  if (b.size() >= 10 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0))
    return Sized(Little16(&b[6]), Little16(&b[8]));
  if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
    // The info header's height is negative for rows stored from the top.
    int64_t w = static_cast<int32_t>(Little32(&b[18]));
    // Widened before the sign is dropped, since negating INT32_MIN would overflow an int; the
    // resulting 2147483648 is then refused by Sized.
    int64_t h = static_cast<int32_t>(Little32(&b[22]));
    return Sized(w, h < 0 ? -h : h);
  }
  return std::nullopt;
}

std::optional<Picture> DecodePicture(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.empty()) {
    error = "no picture data";
    return std::nullopt;
  }
  std::optional<PictureSize> size = ReadPictureSize(bytes);
  if (!size) {
    error = "not a picture (PNG, JPEG, GIF or BMP)";
    return std::nullopt;
  }
  // Both limits matter: 4096x4096 passes the side limit but not the 2097152 pixels, while
  // 2048x1024 just fits.
  if (size->width > kMaxPictureSide || size->height > kMaxPictureSide ||
      int64_t{size->width} * size->height > kMaxPicturePixels) {
    error = "the picture is " + std::to_string(size->width) + "x" + std::to_string(size->height) +
            " pixels, more than a downloaded picture may be";
    return std::nullopt;
  }
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = "the picture file is too large";
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return std::nullopt;
  }
  // The 1 makes IMG_Load_RW close `rw`, on failure as well, so it is not closed here.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) {
    error = std::string("not a picture: ") + IMG_GetError();
    return std::nullopt;
  }
  // The header may have lied about the size the decoder found.
  if (loaded->w != size->width || loaded->h != size->height) {
    SDL_FreeSurface(loaded);
    error = "the picture's size does not match its header";
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = SDL_GetError();
    return std::nullopt;
  }
  Picture out{rgba->w, rgba->h, std::vector<uint8_t>(static_cast<size_t>(rgba->w) * rgba->h * 4)};
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may be larger than width * 4, while Picture keeps
  // its rows without padding.
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(&out.rgba[static_cast<size_t>(row) * rgba->w * 4],
                static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

namespace {
std::shared_ptr<Texture2D> ToTexture(Picture picture) {
  auto tex = std::make_shared<Texture2D>();
  tex->Resize(picture.width, picture.height);
  tex->pixels().swap(picture.rgba);
  tex->Apply();
  return tex;
}
}  // namespace

std::shared_ptr<Texture2D> DecodeTexture(std::span<const uint8_t> bytes, std::string& error) {
  std::optional<Picture> picture = DecodePicture(bytes, error);
  return picture ? ToTexture(std::move(*picture)) : nullptr;
}

std::shared_ptr<TextureRequest> TextureRequest::Get(const std::string& url, RequestOptions options) {
  auto req = std::make_shared<TextureRequest>();
  req->url_ = url;
  req->request_ = WebRequest::Get(url, std::move(options));
  req->self_ = req;
  // A shared pointer in the callback would make a cycle, since the request owns the WebRequest
  // that holds the callback, and the destructor could not run.
  std::weak_ptr<TextureRequest> weak = req;
  auto finish = [weak](WebRequest& answer) {
    if (auto self = weak.lock()) self->Finish(answer);
  };
  // An answer that could not even be started is already done.
  if (req->request_->isDone()) finish(*req->request_);
  else req->request_->completed = finish;
  return req;
}

TextureRequest::~TextureRequest() {
  if (!done_ && request_) {
    // Cleared before the abort so that the transfer's end has no callback left to run.
    request_->completed = nullptr;
    request_->Abort();
  }
}

void TextureRequest::Abort() {
  if (request_) request_->Abort();
}

void TextureRequest::Finish(WebRequest& answer) {
  result_ = answer.result();
  status_ = answer.responseCode();
  error_ = answer.error();
  Context* ctx = Context::CurrentOrNull();
  if (result_ != Result::Success || !ctx) {
    Deliver(std::nullopt, error_);
    return;
  }
  // Decoded on a worker; the result comes back through the main-thread queue at a later frame.
  auto body = std::make_shared<std::string>(answer.text());
  // The body is already copied, so the WebRequest can go. From here on Abort does nothing, and a
  // decode that has begun runs to its end.
  request_.reset();
  std::weak_ptr<TextureRequest> weak = self_;
  std::shared_ptr<MainThreadQueue> main = ctx->mainThreadShared();
  std::thread([weak, main, body] {
    std::string error;
    std::optional<Picture> picture =
        DecodePicture({reinterpret_cast<const uint8_t*>(body->data()), body->size()}, error);
    body->clear();
    body->shrink_to_fit();
    main->Post([weak, picture = std::move(picture), error = std::move(error)]() mutable {
      if (auto self = weak.lock()) self->Deliver(std::move(picture), std::move(error));
    });
  }).detach();
}

void TextureRequest::Deliver(std::optional<Picture> picture, std::string error) {
  if (result_ == Result::Success) {
    if (!picture) {
      result_ = Result::DataProcessingError;
      error_ = std::move(error);
    } else {
      texture_ = ToTexture(std::move(*picture));
      // The file name of the address names the texture.
      std::string name = url_.substr(0, url_.find_first_of("?#"));
      texture_->name = name.substr(name.find_last_of('/') + 1);
    }
  }
  request_.reset();
  done_ = true;
  if (completed) {
    // Moved out before the call, so the callback runs once and may assign `completed` again while
    // it runs.
    auto fn = std::move(completed);
    completed = nullptr;
    fn(*this);
  }
}

}  // namespace Engine::Web
