/*
 * Fetches pictures, texts and raw bytes over the web as coroutines and keeps local copies of
 * videos. Each loader suspends on its request and then reports through a callback. The texture,
 * string and byte loaders log a failure and end without calling back, while LoadFile passes on the
 * request without judging it. GetVideo gets its target from VideoPath, answers from disk when the
 * file exists, and otherwise runs the byte loader with a higher size limit.
 */
#include "services/cross_promotion_downloads.h"

#include <filesystem>
#include <fstream>

#include "platform/device/application.h"
#include "platform/sdk/android.h"
#include "platform/web/texture_request.h"

namespace Zelvane::CrossPromotion::Downloads {

namespace {

using Engine::Web::Result;

bool Failed(Result r) {
  return r == Result::ConnectionError || r == Result::ProtocolError || r == Result::DataProcessingError;
}

// Videos are larger than the default answer limit.
constexpr size_t kMaxVideoBytes = 256u << 20;

// The parameters are taken by value because the coroutine keeps running after the caller's own
// strings may be gone.
Engine::Routine LoadBytesLimited(std::string url, size_t maxBytes, BytesCallback callback) {
  Engine::Web::RequestOptions options;
  options.maxBodyBytes = maxBytes;
  auto request = Engine::Web::WebRequest::Get(url, options);
  co_await std::shared_ptr<Engine::AsyncOperation>(request);
  if (Failed(request->result())) {
    Engine::Debug::Log(request->error());
    co_return;
  }
  const std::string& body = request->text();
  Engine::Debug::Log("Downloaded " + std::to_string(body.size()) + " bytes from " + url);
  if (callback) callback(std::vector<uint8_t>(body.begin(), body.end()));
}

}  // namespace

Engine::Routine LoadTexture(std::string url, TextureCallback callback) {
  if (url.empty()) co_return;
  auto request = Engine::Web::TextureRequest::Get(url);
  co_await std::shared_ptr<Engine::AsyncOperation>(request);
  if (Failed(request->result())) {
    Engine::Debug::Log(request->error());
    co_return;
  }
  if (callback) callback(request->texture());
}

Engine::Routine LoadString(std::string url, TextCallback callback) {
  auto request = Engine::Web::WebRequest::Get(url);
  co_await std::shared_ptr<Engine::AsyncOperation>(request);
  if (Failed(request->result())) {
    Engine::Debug::Log(request->error());
    co_return;
  }
  Engine::Debug::Log(request->text());
  if (callback) callback(request->text());
}

// Same path as a video download, but with the limit a default-built RequestOptions carries.
Engine::Routine LoadBytes(std::string url, BytesCallback callback) {
  co_await LoadBytesLimited(std::move(url), Engine::Web::RequestOptions{}.maxBodyBytes, std::move(callback));
}

Engine::Routine LoadFile(std::string url, RequestCallback callback) {
  auto request = Engine::Web::WebRequest::Get(url);
  co_await std::shared_ptr<Engine::AsyncOperation>(request);
  if (callback) callback(*request);
}

std::optional<std::string> VideoPath(const std::string& url) {
  // The query and fragment go first, so a "/" inside them cannot be taken for the last path
  // separator: "a/clip.mp4?x=b/c" gives "clip.mp4". Without any "/", find_last_of returns npos,
  // npos + 1 wraps to 0, and the whole address is the name.
  std::string address = url.substr(0, url.find_first_of("?#"));
  std::string name = address.substr(address.find_last_of('/') + 1);
  // An address ending in "/" leaves an empty name. Refusing a leading dot also rules out "." and
  // "..".
  if (name.empty() || name.size() > 128 || name.front() == '.') return std::nullopt;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == '%';
    if (!plain) return std::nullopt;
  }
  return Engine::Application::persistentDataPath() + "/" + kVideoFolder + "/" + name;
}

void GetVideo(Engine::Component* owner, const std::string& url, TextCallback callback) {
  std::optional<std::string> path = VideoPath(url);
  if (!path) {
    Engine::Debug::LogError("No local copy for the video \"" + url + "\": its address does not end in a file name");
    return;
  }
  std::error_code ec;
  // An error while asking counts as "not there" and leads to a download. When the copy exists, the
  // callback runs before GetVideo returns, and no owner is needed.
  if (std::filesystem::exists(*path, ec)) {
    if (callback) callback(*path);
    return;
  }
  if (!owner) return;
  std::string target = *path;
  // The lambda holds copies of the path and callback, since it runs after GetVideo has returned.
  // The limit is 256 << 20 = 268,435,456 bytes.
  owner->StartCoroutine(LoadBytesLimited(url, kMaxVideoBytes, [target, callback](const std::vector<uint8_t>& bytes) {
    std::error_code folderError;
    // The folder error is not examined here: without the folder, opening the file below fails and
    // is reported there.
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), folderError);
    // Written beside the target and renamed, so a cut-off write never looks like a copy.
    std::string part = target + ".part";
    {
      // The inner block closes the stream before the rename.
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      // Also true when the file could not be opened, as writing to an unopened stream sets its
      // error state.
      if (!out) {
        Engine::Debug::LogError("Cannot write the video copy " + target);
        std::error_code ignore;
        std::filesystem::remove(part, ignore);
        return;
      }
    }
    std::error_code renameError;
    std::filesystem::rename(part, target, renameError);
    if (renameError) {
      Engine::Debug::LogError("Cannot write the video copy " + target + ": " + renameError.message());
      return;
    }
    if (callback) callback(target);
  }));
}

bool CheckAppInstallation(const std::string& bundleId) {
  Sdk::Android::PlayerClass* player = Sdk::Android::FindPlayerClass();
  // A missing player class and a missing activity end in the same error below.
  Sdk::Android::Activity* activity = player ? player->GetStaticActivity("currentActivity") : nullptr;
  if (!activity) {
    Engine::Debug::LogError("CheckAppInstallation: there is no Android activity to ask");
    return false;
  }
  return activity->hasLaunchIntentForPackage(bundleId);
}

}  // namespace Zelvane::CrossPromotion::Downloads
