#pragma once
// A video player that streams its address. There is no video decoder here: playing opens the
// stream (the first bytes of an http(s) address, or a local file) and, once it answers, counts
// the playing time on the game clock and shows a placeholder picture in its target image, so the
// screens around it behave as with a real player. A stream that does not open is an error: it is
// logged and `errorReceived` is told.
//
//   player->url = "https://cdn.example.org/promo.mp4";
//   player->Play();   // isPlaying() once the stream answers
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace Engine {

class RawImage;
class Texture2D;
namespace Web {
class WebRequest;
}

class VideoPlayer : public Component {
 public:
  std::string url;
  bool playOnAwake = false;
  bool isLooping = true;
  // Where the picture goes (optional).
  Ref<RawImage> targetImage;
  // Seconds of a stream when it does not loop; 0 plays until stopped.
  double clipSeconds = 0;

  // Opens `url` (again when it changed or was stopped) and plays once it answers.
  void Play();
  void Pause();
  void Stop();
  // Opens the stream without playing.
  void Prepare();

  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  // Playing time of the current stream, seconds.
  double time() const { return time_; }
  // The address the open stream belongs to.
  const std::string& preparedUrl() const { return preparedUrl_; }

  std::function<void(VideoPlayer&)> prepareCompleted;
  std::function<void(VideoPlayer&, const std::string& message)> errorReceived;
  std::function<void(VideoPlayer&)> loopPointReached;

  // Bytes asked of an http(s) stream to open it.
  static constexpr size_t kOpenBytes = 64 * 1024;

  template <class D>
  static void Describe(D& d) {
    d.Field("url", &VideoPlayer::url);
    d.Field("playOnAwake", &VideoPlayer::playOnAwake);
    d.Field("isLooping", &VideoPlayer::isLooping);
    d.Field("targetImage", &VideoPlayer::targetImage);
    d.Field("clipSeconds", &VideoPlayer::clipSeconds);
    d.Method("Play", &VideoPlayer::Play);
    d.Method("Pause", &VideoPlayer::Pause);
    d.Method("Stop", &VideoPlayer::Stop);
  }

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Open(bool playWhenOpen);
  void Opened(const std::string& openedUrl, const std::string& firstBytes);
  void Failed(const std::string& openedUrl, const std::string& message);
  void ShowPlaceholder(const std::string& firstBytes);
  void CancelOpen();

  bool prepared_ = false;
  bool playing_ = false;
  bool playWhenOpen_ = false;
  double time_ = 0;
  std::string preparedUrl_;
  std::string openingUrl_;
  std::shared_ptr<Web::WebRequest> opening_;
  std::shared_ptr<Texture2D> picture_;
};

}  // namespace Engine
