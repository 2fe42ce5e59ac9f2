/*
 * Opens a video address, paints a placeholder from its first bytes and from then on only advances
 * a clock. Play and Prepare both lead to Open, which drops the previous stream and ends in Opened
 * or Failed: at once for a local file, from the request's completion for an http(s) address.
 * Opened starts the clock if playing was asked for, and Update runs it up to clipSeconds.
 * CancelOpen keeps at most one request pending.
 */
#include "platform/sdk/video.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/device/application.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/web/web_request.h"

namespace Engine {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

void VideoPlayer::Start() {
  if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::Play() {
  // Resumes an open stream at its current time; a changed url is opened from zero.
  if (prepared_ && preparedUrl_ == url) {
    playing_ = true;
    return;
  }
  Open(true);
}

void VideoPlayer::Prepare() {
  if (prepared_ && preparedUrl_ == url) return;
  Open(false);
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  CancelOpen();
  playing_ = false;
  prepared_ = false;
  playWhenOpen_ = false;
  time_ = 0;
  preparedUrl_.clear();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnDestroy() { CancelOpen(); }

void VideoPlayer::CancelOpen() {
  if (opening_) {
    // The callback goes first, so an abort that reports completion cannot come back as a failure
    // of a stream no longer wanted.
    opening_->completed = nullptr;
    opening_->Abort();
    opening_.reset();
  }
  openingUrl_.clear();
}

void VideoPlayer::Open(bool playWhenOpen) {
  CancelOpen();
  prepared_ = false;
  playing_ = false;
  time_ = 0;
  preparedUrl_.clear();
  playWhenOpen_ = playWhenOpen;
  // A copy, because `url` is public and may change while the request is under way.
  const std::string address = url;
  if (address.empty()) {
    Failed(address, "no address to play");
    return;
  }
  if (StartsWith(address, "http://") || StartsWith(address, "https://")) {
    // Both ends of a byte range are inclusive: 65536 bytes are asked for as 0-65535.
    Web::RequestOptions options;
    // A stream is opened by its first bytes; a server that ignores the range is cut off there.
    options.headers = {{"Range", "bytes=0-" + std::to_string(kOpenBytes - 1)}};
    options.maxBodyBytes = kOpenBytes;
    openingUrl_ = address;
    opening_ = Web::WebRequest::Get(address, options);
    Ref<VideoPlayer> self(this);
    opening_->completed = [self, address](Web::WebRequest& r) {
      if (!self || self->openingUrl_ != address) return;
      // Cleared before Opened or Failed, whose callbacks may call Play; clearing afterwards would
      // drop the request started there.
      self->opening_.reset();
      self->openingUrl_.clear();
      long code = r.responseCode();
      bool answered = code >= 200 && code < 300;
      if (r.result() == Web::Result::Success && answered) self->Opened(address, r.text());
      else if (r.result() == Web::Result::DataProcessingError && answered) self->Opened(address, r.text());
      else self->Failed(address, r.error().empty() ? "HTTP " + std::to_string(code) : r.error());
    };
    return;
  }
  std::string path = StartsWith(address, "file://") ? address.substr(7) : address;
  std::error_code ec;
  if (path.empty() || path[0] != '/' || !std::filesystem::is_regular_file(path, ec)) {
    Failed(address, "no such video");
    return;
  }
  // Local videos are the copies in the data folder; an address cannot point the player elsewhere.
  std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
  std::filesystem::path folder = std::filesystem::weakly_canonical(Application::persistentDataPath(), ec);
  // Compares whole path components, so with the folder /data/app the file /data/app2/a.mp4 does
  // not match. Reaching the end of `real` as well means the path is the folder itself.
  auto [f, r] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
  if (ec || f != folder.end() || r == real.end()) {
    Failed(address, "local videos play from the data folder only");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::string head(kOpenBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Trims the buffer to what was read, so the padding of a short file does not enter the hash.
  head.resize(static_cast<size_t>(in.gcount()));
  Opened(address, head);
}

void VideoPlayer::Opened(const std::string& openedUrl, const std::string& firstBytes) {
  prepared_ = true;
  preparedUrl_ = openedUrl;
  time_ = 0;
  ShowPlaceholder(firstBytes);
  if (prepareCompleted) prepareCompleted(*this);
  // Read after the callback: a Stop made in prepareCompleted clears the flag, and the stream stays
  // stopped.
  if (playWhenOpen_) playing_ = true;
}

void VideoPlayer::Failed(const std::string& openedUrl, const std::string& message) {
  prepared_ = false;
  playing_ = false;
  Debug::LogError("VideoPlayer cannot play \"" + openedUrl + "\": " + message);
  if (errorReceived) errorReceived(*this, message);
}

void VideoPlayer::ShowPlaceholder(const std::string& firstBytes) {
  if (!targetImage) return;
  // A dark frame tinted by the stream's first bytes, with a lighter band: each video looks its own.
  size_t h = std::hash<std::string>{}(firstBytes);
  // Each channel takes one byte of the hash: 0 gives 0.15 and 255 gives 0.5. The band adds 0.3, so
  // it reaches 0.8 at the brightest and is not clipped.
  Color tint(0.15f + 0.35f * static_cast<float>(h & 0xff) / 255.0f,
             0.15f + 0.35f * static_cast<float>((h >> 8) & 0xff) / 255.0f,
             0.15f + 0.35f * static_cast<float>((h >> 16) & 0xff) / 255.0f, 1.0f);
  if (!picture_) picture_ = std::make_shared<Texture2D>(64, 36);
  picture_->Fill(tint);
  for (int y = 14; y < 22; ++y)
    for (int x = 8; x < 56; ++x) picture_->SetPixel(x, y, Color(tint.r + 0.3f, tint.g + 0.3f, tint.b + 0.3f, 1.0f));
  picture_->Apply();
  targetImage->SetTexture(picture_);
}

void VideoPlayer::Update() {
  if (!playing_) return;
  time_ += Time::deltaTime();
  if (clipSeconds > 0 && time_ >= clipSeconds) {
    if (isLooping) {
      // Keeps the overshoot: with a 10 second clip, 10.02 becomes 0.02. A frame longer than
      // several loops still reports loopPointReached once.
      time_ = std::fmod(time_, clipSeconds);
    } else {
      time_ = clipSeconds;
      playing_ = false;
    }
    if (loopPointReached) loopPointReached(*this);
  }
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::VideoPlayer, "Engine.VideoPlayer")
