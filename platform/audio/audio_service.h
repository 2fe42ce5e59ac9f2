#pragma once
// The sound device of one engine world and the record of what was asked of it.
//
// On the desktop the device is SDL_mixer; headless runs, CI (SDL_AUDIODRIVER=dummy) and machines
// without a sound card get a silent device. Play state is tracked by the sources either way, so
// game logic and tests behave the same with or without sound. Opening a device (loading the mixer
// and its codecs, waking the sound server) takes tens of milliseconds, so it happens on a thread
// of its own: frames go on silently meanwhile, and at the first frame after it opened the device
// takes over every voice still playing, from where it is.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/context.h"

namespace Engine {

class AudioSource;

// What a device must do; voice handles are the device's own, 0 for "none".
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // Starts `clip` at `offset` seconds, looping or once, at `gain` (0 to 1).
  virtual int Start(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float gain) = 0;
  virtual void SetGain(int voice, float gain) = 0;
  // The voice plays on for `remaining` seconds and ends (when looping stops), or keeps looping.
  virtual void SetLoop(int voice, bool loop, double remaining) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  virtual void Stop(int voice) = 0;
};

std::unique_ptr<AudioBackend> MakeSilentAudioBackend();
// Null (with `error` set) when no sound device can be opened.
std::unique_ptr<AudioBackend> MakeMixerAudioBackend(std::string* error);

enum class PlayKind { Play, Loop, OneShot };

// One play request, as the game made it.
struct PlayRecord {
  std::string clip;    // the clip's name (its file name without extension)
  std::string source;  // path of the source's object ("AudioManager/Sound")
  int sourceId = 0;    // instance id of the AudioSource
  PlayKind kind = PlayKind::Play;
  float volume = 1;    // source volume × one-shot scale at that moment
  bool muted = false;  // the source's mute at that moment
  int64_t frame = 0;
  double time = 0;     // unscaled time
};

class AudioService : public Service {
 public:
  explicit AudioService(Context& ctx);
  ~AudioService() override;

  const std::vector<PlayRecord>& plays() const { return plays_; }
  void ClearPlays() { plays_.clear(); }
  // Requests for the named clip, in order.
  std::vector<PlayRecord> PlaysOf(const std::string& clipName) const;
  size_t CountPlays(const std::string& clipName) const;

  AudioBackend& backend() { return *backend_; }
  const char* backendName() const { return backend_->name(); }
  // Swaps the device (tests use a recording one); do it before anything plays. A device still
  // being opened is waited for and dropped.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  // Opens a device on another thread; `open` returns null (with the reason set) when there is
  // none. Until it opens, the current device plays.
  using Opener = std::function<std::unique_ptr<AudioBackend>(std::string* error)>;
  void OpenBackend(Opener open);
  bool opening() const { return opening_.valid(); }

  // Used by the sources.
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  void Record(const AudioSource& source, const AudioClip& clip, PlayKind kind, float volume);

 private:
  void Advance();
  void TakeOpenedBackend();

  Context& ctx_;
  std::unique_ptr<AudioBackend> backend_;
  struct Opened {
    std::unique_ptr<AudioBackend> backend;
    std::string error;
  };
  std::future<Opened> opening_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<PlayRecord> plays_;
  int hook_ = 0;
};

}  // namespace Engine
