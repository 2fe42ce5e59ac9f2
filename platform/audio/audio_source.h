#pragma once
// A sound emitter on a game object: one clip of its own (played, looped, paused, stopped) and any
// number of one-shots on top of it.
//
// Playback follows real (unscaled) time and is tracked here whatever the device: a clip started
// at time t plays until t + length / pitch, or wraps while `loop` is set. `loop`, `volume`,
// `mute` and `pitch` are read live; clearing `loop` lets the current pass finish.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"

namespace Engine {

class AudioService;

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool playOnAwake = false;
  bool loop = false;
  bool mute = false;
  float volume = 1.0f;  // 0 to 1
  float pitch = 1.0f;   // playback rate
  int priority = 128;   // kept for content; every voice plays

  template <class D>
  static void Describe(D& d) {
    d.Field("clip", &AudioSource::clip);
    d.Field("playOnAwake", &AudioSource::playOnAwake);
    d.Field("loop", &AudioSource::loop);
    d.Field("mute", &AudioSource::mute);
    d.Field("volume", &AudioSource::volume);
    d.Field("pitch", &AudioSource::pitch);
    d.Field("priority", &AudioSource::priority);
    d.Method("Play", &AudioSource::Play);
    d.Method("Stop", &AudioSource::Stop);
    d.Method("Pause", &AudioSource::Pause);
    d.Method("UnPause", &AudioSource::UnPause);
  }

  ~AudioSource() override;

  // Plays `clip` from the start (a paused clip starts over).
  void Play();
  // Stops the clip and every one-shot; the time returns to 0.
  void Stop();
  // Holds the clip and the one-shots where they are; UnPause goes on from there.
  void Pause();
  void UnPause();
  // Plays `shot` once at volume × `volumeScale`, beside the source's own clip.
  void PlayOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale = 1.0f);

  // True while the clip or a one-shot sounds (a paused source is not playing).
  bool isPlaying() const;
  // Position in the source's clip, in seconds.
  float time() const { return static_cast<float>(main_.pos); }
  void SetTime(float seconds);
  int oneShotCount() const { return static_cast<int>(shots_.size()); }

  // Advanced by the audio service once per frame.
  void Advance(double dt);
  // The service changes its device: the voices leave the old one, then go on on the new one
  // from where they are.
  void LeaveDevice();
  void StartOnDevice();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double pos = 0;
    float scale = 1;
    int handle = 0;  // the device's voice; 0 without one
    float sentGain = -1;
    bool sentLoop = false;
  };
  AudioService* Service() const;
  float GainOf(const Voice& v) const;
  void StartDevice(Voice& v, bool looping);
  void StopDevice(Voice& v);
  void SyncDevice(Voice& v, bool looping, bool wrapped);
  void StopAll();

  Voice main_;
  bool mainPlaying_ = false;
  bool paused_ = false;
  std::vector<Voice> shots_;
};

}  // namespace Engine
