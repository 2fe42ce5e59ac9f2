/*
 * Keeps the playback position of a source's clip and one-shots by adding up frame time, and makes
 * the device follow. Play and PlayOneShot start a voice; Advance then steps its position, ends or
 * wraps it, and lets SyncDevice pass on changes of gain and looping. The position decides when a
 * voice ends, not the device, so a voice with handle 0 runs its full course unheard. One paused_
 * flag covers all voices of the source.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_service.h"

namespace Engine {

namespace {
// Frame steps add up in binary fractions; a clip ends on the frame that reaches its end.
constexpr double kEndSlack = 1e-7;
}  // namespace

AudioSource::~AudioSource() = default;

AudioService* AudioSource::Service() const {
  Context* c = Context::CurrentOrNull();
  return c ? c->Find<AudioService>() : nullptr;
}

void AudioSource::Awake() { Context::Current().Get<AudioService>().Register(this); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  StopAll();
  main_.pos = 0;
}

void AudioSource::OnDestroy() {
  StopAll();
  if (AudioService* s = Service()) s->Unregister(this);
}

// The product is clamped, so volume 0.8 with scale 1.5 gives 1, not 1.2.
float AudioSource::GainOf(const Voice& v) const {
  return mute ? 0.0f : std::clamp(volume * v.scale, 0.0f, 1.0f);
}

// Expects a voice without a live handle, since the old one is overwritten. A voice started on a
// paused source is paused at once and waits for UnPause.
void AudioSource::StartDevice(Voice& v, bool looping) {
  AudioService* s = Service();
  if (!s || !v.clip) return;
  v.sentGain = GainOf(v);
  v.sentLoop = looping;
  v.handle = s->backend().Start(v.clip, v.pos, looping, v.sentGain);
  if (paused_ && v.handle) s->backend().SetPaused(v.handle, true);
}

// Leaves pos alone, which is what lets StartDevice resume the voice on another device.
void AudioSource::StopDevice(Voice& v) {
  if (v.handle)
    if (AudioService* s = Service()) s->backend().Stop(v.handle);
  v.handle = 0;
}

// Sends only what differs from sentGain and sentLoop. At a wrap, a voice without a handle also
// gets another try at a device channel.
void AudioSource::SyncDevice(Voice& v, bool looping, bool wrapped) {
  AudioService* s = Service();
  if (!s) return;
  AudioBackend& b = s->backend();
  if (wrapped && (!v.handle || !b.IsPlaying(v.handle))) {
    // The device played its pass out (it was started once, or from an offset): start it looping.
    StopDevice(v);
    StartDevice(v, looping);
    return;
  }
  if (!v.handle) return;
  float gain = GainOf(v);
  if (gain != v.sentGain) {
    b.SetGain(v.handle, gain);
    v.sentGain = gain;
  }
  if (looping != v.sentLoop) {
    double len = v.clip ? v.clip->lengthSeconds() : 0;
    double rate = pitch > 0 ? pitch : 1.0;
    // The remaining time is in real seconds: 1.5 s of clip left at pitch 1.5 is 1 s. A pitch of 0
    // or less counts as 1 to keep the division valid.
    b.SetLoop(v.handle, looping, std::max(0.0, len - v.pos) / rate);
    v.sentLoop = looping;
  }
}

void AudioSource::LeaveDevice() {
  StopDevice(main_);
  for (auto& v : shots_) StopDevice(v);
}

void AudioSource::StartOnDevice() {
  if (mainPlaying_) StartDevice(main_, loop);
  for (auto& v : shots_) StartDevice(v, false);
}

// Does not rewind main_.pos; Stop and OnDisable do that themselves.
void AudioSource::StopAll() {
  StopDevice(main_);
  for (auto& v : shots_) StopDevice(v);
  shots_.clear();
  mainPlaying_ = false;
  paused_ = false;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  if (!clip) return;
  StopDevice(main_);
  // The pause flag is shared, so restarting the clip also releases the held one-shots. The main
  // voice was stopped just above and needs no resume.
  if (paused_) {
    paused_ = false;
    if (AudioService* s = Service())
      for (auto& v : shots_)
        if (v.handle) s->backend().SetPaused(v.handle, false);
  }
  // The voice keeps its own reference, so assigning another clip to the source does not alter the
  // pass being played.
  main_.clip = clip;
  main_.pos = 0;
  main_.scale = 1;
  mainPlaying_ = true;
  StartDevice(main_, loop);
  if (AudioService* s = Service()) s->Record(*this, *clip, loop ? PlayKind::Loop : PlayKind::Play, volume);
}

void AudioSource::Stop() {
  StopAll();
  main_.pos = 0;
}

void AudioSource::Pause() {
  if (paused_) return;
  paused_ = true;
  if (AudioService* s = Service()) {
    if (main_.handle) s->backend().SetPaused(main_.handle, true);
    for (auto& v : shots_)
      if (v.handle) s->backend().SetPaused(v.handle, true);
  }
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (AudioService* s = Service()) {
    if (main_.handle) s->backend().SetPaused(main_.handle, false);
    for (auto& v : shots_)
      if (v.handle) s->backend().SetPaused(v.handle, false);
  }
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  if (!shot) {
    Debug::LogWarning("PlayOneShot was called with a null AudioClip.");
    return;
  }
  Voice v;
  v.clip = shot;
  v.scale = volumeScale;
  // Must come before push_back, which copies the voice together with its handle.
  StartDevice(v, false);
  shots_.push_back(v);
  if (AudioService* s = Service()) s->Record(*this, *shot, PlayKind::OneShot, volume * volumeScale);
}

bool AudioSource::isPlaying() const { return !paused_ && (mainPlaying_ || !shots_.empty()); }

// Before the first Play the length comes from `clip`. A playing voice is restarted on the device,
// which has no seek call. A time set while stopped is lost at the next Play, which starts from 0.
void AudioSource::SetTime(float seconds) {
  double len = main_.clip ? main_.clip->lengthSeconds() : (clip ? clip->lengthSeconds() : 0);
  main_.pos = std::clamp<double>(seconds, 0.0, len);
  if (mainPlaying_) {
    StopDevice(main_);
    StartDevice(main_, loop);
  }
}

void AudioSource::Advance(double dt) {
  if (paused_) return;
  // A negative pitch gives a step of 0, so the voice stands still rather than running backwards.
  double step = dt * std::max(0.0f, pitch);
  if (mainPlaying_) {
    double len = main_.clip ? main_.clip->lengthSeconds() : 0;
    main_.pos += step;
    bool wrapped = false;
    if (main_.pos >= len - kEndSlack) {
      if (loop && len > 0) {
        // Keeps the overshoot: with a 0.5 s clip, 0.52 becomes 0.02. A position within the slack
        // below the end comes out slightly negative and is set to 0. The len > 0 test keeps fmod
        // from dividing by zero, so an empty clip ends even when looping.
        main_.pos = std::fmod(main_.pos + kEndSlack, len) - kEndSlack;
        if (main_.pos < 0) main_.pos = 0;
        wrapped = true;
      } else {
        mainPlaying_ = false;
        main_.pos = 0;
        StopDevice(main_);
      }
    }
    if (mainPlaying_) SyncDevice(main_, loop, wrapped);
  }
  for (auto it = shots_.begin(); it != shots_.end();) {
    it->pos += step;
    if (it->pos >= it->clip->lengthSeconds() - kEndSlack) {
      StopDevice(*it);
      it = shots_.erase(it);
    } else {
      SyncDevice(*it, false, false);
      ++it;
    }
  }
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::AudioSource, "Engine.AudioSource")
