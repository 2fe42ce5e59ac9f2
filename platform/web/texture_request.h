#pragma once
// A web request for a picture: the GET of web_request.h, then the answer's bytes (PNG, JPEG, BMP,
// GIF...) decoded into a texture on the main thread. Same delivery rules: `isDone()` and
// `completed` only change at the start of a later frame.
//
//   auto req = Web::TextureRequest::Get(url);
//   co_await req;
//   if (req->result() == Web::Result::Success) image->SetTexture(req->texture());
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/render/texture.h"
#include "platform/web/web_request.h"

namespace Engine::Web {

// Decodes a picture file held in memory; null with `error` set when it is not a picture.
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

  std::string url_;
  std::shared_ptr<WebRequest> request_;
  bool done_ = false;
  Result result_ = Result::InProgress;
  long status_ = 0;
  std::string error_;
  std::shared_ptr<Texture2D> texture_;
};

}  // namespace Engine::Web
