#include "platform/web/texture_request.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace Engine::Web {

std::shared_ptr<Texture2D> DecodeTexture(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.empty()) {
    error = "no picture data";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) {
    error = std::string("not a picture: ") + IMG_GetError();
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = SDL_GetError();
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(&tex->pixels()[static_cast<size_t>(row) * rgba->w * 4],
                static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  tex->Apply();
  return tex;
}

std::shared_ptr<TextureRequest> TextureRequest::Get(const std::string& url, RequestOptions options) {
  auto req = std::make_shared<TextureRequest>();
  req->url_ = url;
  req->request_ = WebRequest::Get(url, std::move(options));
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
  if (result_ == Result::Success) {
    const std::string& body = answer.text();
    std::string error;
    texture_ = DecodeTexture({reinterpret_cast<const uint8_t*>(body.data()), body.size()}, error);
    if (!texture_) {
      result_ = Result::DataProcessingError;
      error_ = error;
    } else {
      // The file name of the address names the texture.
      std::string name = url_.substr(0, url_.find_first_of("?#"));
      texture_->name = name.substr(name.find_last_of('/') + 1);
    }
  }
  request_.reset();
  done_ = true;
  if (completed) {
    auto fn = std::move(completed);
    completed = nullptr;
    fn(*this);
  }
}

}  // namespace Engine::Web
