#pragma once
// The downloads both cross-promotion components share: pictures, texts, bytes and whole
// requests as routines of the component that starts them, and the local copy of a video.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"
#include "platform/web/web_request.h"

namespace Zelvane::CrossPromotion::Downloads {

using TextureCallback = std::function<void(std::shared_ptr<Engine::Texture2D>)>;
using TextCallback = std::function<void(const std::string&)>;
using BytesCallback = std::function<void(const std::vector<uint8_t>&)>;
using RequestCallback = std::function<void(Engine::Web::WebRequest&)>;

// Nothing for an empty address; a failure logs the request's error text and delivers nothing.
Engine::Routine LoadTexture(std::string url, TextureCallback callback);
// On success the downloaded data are logged, then handed over (when a callback is given).
Engine::Routine LoadString(std::string url, TextCallback callback);
Engine::Routine LoadBytes(std::string url, BytesCallback callback);
// Hands the finished request over, whatever its outcome.
Engine::Routine LoadFile(std::string url, RequestCallback callback);

// Where the local copy of the video at `url` lives: the data folder's kVideoFolder and the part of
// the address after its last "/" (without its query). None when that part is not a safe file name
// (letters, digits, "-", "_", ".", "%", not starting with a dot, at most 128 bytes), so an address
// can neither choose another place nor take the name of one of the game's own files.
constexpr const char* kVideoFolder = "cross_promotion_videos";
std::optional<std::string> VideoPath(const std::string& url);
// The local copy's path to `callback`: at once when it exists, else after downloading it.
void GetVideo(Engine::Component* owner, const std::string& url, TextCallback callback);

// Whether Android's package manager has a launch intent for the package; a failed question is
// logged as an error and gives false.
bool CheckAppInstallation(const std::string& bundleId);

}  // namespace Zelvane::CrossPromotion::Downloads
