#pragma once
// Audio clips: sound data shared by resource path.
//
// A clip resource "Audio/click" is either content/Resources/Audio/click.wav or a tone descriptor
// content/Resources/Audio/click.json that the game renders itself:
//
//   {"wave": "sine",                 // sine | square | triangle | saw | noise
//    "volume": 0.5,
//    "envelope": {"attack": 0.005, "decay": 0.02, "sustain": 0.7, "release": 0.04},
//    "frequency": 880, "slideTo": 1320, "length": 0.08,       // one tone, or
//    "notes": [{"frequency": 440, "length": 0.2}, {"length": 0.1},   // a rest (no frequency)
//              {"chord": [262, 330, 392], "length": 0.4, "wave": "triangle"}],
//    "repeat": 2, "sampleRate": 22050}
//
// Notes inherit wave, volume and envelope from the top level unless they give their own. A clip
// knows its length from the descriptor alone; samples are rendered on first use, so runs without a
// sound device never render them.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/asset.h"

namespace Engine {

// Values below 0 inherit the descriptor's (for a note) or the defaults (for the descriptor).
struct ToneEnvelope {
  float attack = -1;   // seconds from silence to full level (default 0.005)
  float decay = -1;    // seconds from full level to the sustain level (default 0)
  float sustain = -1;  // level held until the release (default 1)
  float release = -1;  // seconds of fade at the end of the note (default 0.02)
  template <class D>
  static void Describe(D& d) {
    d.Field("attack", &ToneEnvelope::attack);
    d.Field("decay", &ToneEnvelope::decay);
    d.Field("sustain", &ToneEnvelope::sustain);
    d.Field("release", &ToneEnvelope::release);
  }
};

struct ToneNote {
  float frequency = 0;            // 0: a rest unless `chord` is given
  std::vector<float> chord;       // several frequencies at once
  float slideTo = 0;              // end frequency of a glide; 0: none
  float length = 0;               // seconds
  std::string wave;               // empty: the descriptor's
  float volume = -1;              // below 0: the descriptor's
  ToneEnvelope envelope;
  template <class D>
  static void Describe(D& d) {
    d.Field("frequency", &ToneNote::frequency);
    d.Field("chord", &ToneNote::chord);
    d.Field("slideTo", &ToneNote::slideTo);
    d.Field("length", &ToneNote::length);
    d.Field("wave", &ToneNote::wave);
    d.Field("volume", &ToneNote::volume);
    d.Field("envelope", &ToneNote::envelope);
  }
};

struct ToneDescriptor {
  std::string wave = "sine";
  float volume = 0.5f;
  ToneEnvelope envelope;
  float frequency = 0;
  std::vector<float> chord;
  float slideTo = 0;
  float length = 0;
  std::vector<ToneNote> notes;
  int repeat = 1;
  int sampleRate = 22050;
  template <class D>
  static void Describe(D& d) {
    d.Field("wave", &ToneDescriptor::wave);
    d.Field("volume", &ToneDescriptor::volume);
    d.Field("envelope", &ToneDescriptor::envelope);
    d.Field("frequency", &ToneDescriptor::frequency);
    d.Field("chord", &ToneDescriptor::chord);
    d.Field("slideTo", &ToneDescriptor::slideTo);
    d.Field("length", &ToneDescriptor::length);
    d.Field("notes", &ToneDescriptor::notes);
    d.Field("repeat", &ToneDescriptor::repeat);
    d.Field("sampleRate", &ToneDescriptor::sampleRate);
  }

  // The notes to play, in order, with the top level's defaults applied (a single tone becomes one note).
  std::vector<ToneNote> ResolvedNotes() const;
  // Empty when the descriptor can be rendered; otherwise what is wrong with it.
  std::string Validate() const;
  double Length() const;
};

class AudioClip : public Asset {
 public:
  // A clip of `frames` sample frames; samples are zero until written.
  static std::shared_ptr<AudioClip> Create(const std::string& name, int frames, int channels, int frequency);
  // A clip rendered from a tone descriptor (samples on first use).
  static std::shared_ptr<AudioClip> FromTones(const std::string& name, ToneDescriptor descriptor);
  // A clip from a WAV file, converted to 16-bit samples; null with `error` set when it cannot be read.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& file, std::string* error);

  // Seconds of sound.
  float length() const { return static_cast<float>(lengthSeconds()); }
  double lengthSeconds() const;
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  int samples() const { return frames_; }  // sample frames per channel

  // Interleaved 16-bit samples, rendered on first call.
  const std::vector<int16_t>& Samples() const;
  bool rendered() const;
  // Writes samples (from frame `offset`); false when they do not fit.
  bool SetData(const std::vector<int16_t>& data, int offset);

 private:
  int frequency_ = 22050;
  int channels_ = 1;
  int frames_ = 0;
  mutable std::once_flag renderOnce_;
  mutable std::vector<int16_t> data_;
  std::function<std::vector<int16_t>()> render_;
  mutable bool rendered_ = false;
};

// Renders the descriptor as mono 16-bit samples at its sample rate.
std::vector<int16_t> RenderTones(const ToneDescriptor& descriptor);

}  // namespace Engine
