#pragma once
// A web request for a picture: the GET of web_request.h, then the answer's bytes (PNG, JPEG, BMP,
// GIF) decoded into a texture on a worker thread, never on the main one. A picture whose header
// gives more than kMaxPictureSide pixels a side or kMaxPicturePixels in all is refused before it
// is decoded, so a small file cannot ask for a huge image. Same delivery rules: `isDone()` and
// `completed` only change at the start of a later frame.
//
//   auto req = Web::TextureRequest::Get(url);
//   co_await req;
//   if (req->result() == Web::Result::Success) image->SetTexture(req->texture());
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "platform/web/web_request.h"

namespace Engine::Web {

constexpr int kMaxPictureSide = 4096;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 21;  // 8 MiB of RGBA

struct PictureSize {
  int width = 0;
  int height = 0;
};
// The size a PNG, JPEG, GIF or BMP file says it has, from its header alone; nullopt for anything
// else or a header that does not read.
std::optional<PictureSize> ReadPictureSize(std::span<const uint8_t> bytes);

// A decoded picture: straight RGBA rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
// Decodes a picture file held in memory, within the size bounds above; nullopt with `error` set
// when it is not a picture or is too large. Safe on any thread.
std::optional<Picture> DecodePicture(std::span<const uint8_t> bytes, std::string& error);
// The same into a texture; main thread.
std::shared_ptr<Texture2D> DecodeTexture(std::span<const uint8_t> bytes, std::string& error);

class TextureRequest : public AsyncOperation {
 public:
  static std::shared_ptr<TextureRequest> Get(const std::string& url, RequestOptions options = {});

  bool isDone() const override { return done_; }
  const std::string& url() const { return url_; }
  // An answer that is not a picture is a DataProcessingError.
  Result result() const { return result_; }
  long responseCode() const { return status_; }
  const std::string& error() const { return error_; }
  // The picture once the request succeeded, else null.
  std::shared_ptr<Texture2D> texture() const { return texture_; }

  void Abort();

  // Called on the main thread when the request finishes.
  std::function<void(TextureRequest&)> completed;

  TextureRequest() = default;
  // A request let go of before its answer stops the transfer.
  ~TextureRequest() override;

 private:
  void Finish(WebRequest& answer);
  void Deliver(std::optional<Picture> picture, std::string error);

  std::string url_;
  std::weak_ptr<TextureRequest> self_;
  std::shared_ptr<WebRequest> request_;
  bool done_ = false;
  Result result_ = Result::InProgress;
  long status_ = 0;
  std::string error_;
  std::shared_ptr<Texture2D> texture_;
};

}  // namespace Engine::Web
