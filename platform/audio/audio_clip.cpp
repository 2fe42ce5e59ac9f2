/*
 * Makes audio clips of 16-bit samples, either decoded from a WAV file or synthesised from a tone
 * description. The resource loader takes a WAV when there is one; otherwise it reads the
 * description, validates it and builds a clip that knows its frame count at once but renders its
 * samples on the first call to Samples. Counting and rendering both start from ResolvedNotes and
 * round each note's length alike, which keeps the two in agreement.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/content/content_loader.h"
#include "platform/engine/log.h"

namespace Engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool KnownWave(const std::string& w) {
  return w == "sine" || w == "square" || w == "triangle" || w == "saw" || w == "noise";
}

// A negative value means "not set"; 0 is a real setting and is kept.
float Inherit(float own, float fallback) { return own >= 0 ? own : fallback; }

ToneEnvelope Resolve(const ToneEnvelope& own, const ToneEnvelope& base) {
  return {Inherit(own.attack, base.attack), Inherit(own.decay, base.decay), Inherit(own.sustain, base.sustain),
          Inherit(own.release, base.release)};
}

// The last fallback, in seconds apart from the sustain level: a 5 ms attack and a 20 ms release,
// with full level between.
const ToneEnvelope kDefaultEnvelope{0.005f, 0.0f, 1.0f, 0.02f};

// One period of the wave at phase p in [0, 1).
double WaveAt(const std::string& wave, double p, uint32_t& noise) {
  if (wave == "square") return p < 0.5 ? 1.0 : -1.0;
  // Rises from -1 at p = 0 to 1 at p = 0.5, then falls back: p = 0.75 gives 0.
  if (wave == "triangle") return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
  if (wave == "saw") return 2.0 * p - 1.0;
  if (wave == "noise") {
    noise = noise * 1664525u + 1013904223u;  // fixed sequence: the same clip every run
    // The top 24 bits divided by 2^23 lie in [0, 2), so the result lies in [-1, 1). The phase
    // plays no part; each call gives a new value.
    return static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
  return std::sin(kTwoPi * p);
}

// Gain at t seconds into a note. With attack 0.1, decay 0.2 and sustain 0.5, t = 0.05 gives 0.5, t
// = 0.2 gives 0.75, and from 0.3 on it holds 0.5.
double EnvelopeAt(const ToneEnvelope& e, double t, double length) {
  double g = 1.0;
  if (e.attack > 0 && t < e.attack) g = t / e.attack;
  else if (e.decay > 0 && t < e.attack + e.decay) g = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
  else g = e.sustain;
  double left = length - t;
  // The release is measured back from the end of the note. Taking the smaller gain keeps a short
  // note, still in its attack, from jumping up when the release begins.
  if (e.release > 0 && left < e.release) g = std::min(g, std::max(0.0, left / e.release) * e.sustain);
  return g;
}

}  // namespace

// Fills gaps from the note to the descriptor and, for envelopes, on to the default. Without a note
// list the descriptor's own fields form a single note.
std::vector<ToneNote> ToneDescriptor::ResolvedNotes() const {
  ToneEnvelope base = Resolve(envelope, kDefaultEnvelope);
  std::vector<ToneNote> out;
  if (notes.empty()) {
    ToneNote n;
    n.frequency = frequency;
    n.chord = chord;
    n.slideTo = slideTo;
    n.length = length;
    out.push_back(n);
  } else {
    out = notes;
  }
  for (auto& n : out) {
    if (n.wave.empty()) n.wave = wave;
    if (n.volume < 0) n.volume = volume;
    n.envelope = Resolve(n.envelope, base);
  }
  return out;
}

// Returns an empty text when the description is usable, else the first problem found.
std::string ToneDescriptor::Validate() const {
  if (sampleRate < 8000 || sampleRate > 96000) return "sampleRate must lie between 8000 and 96000";
  if (repeat < 1) return "repeat must be at least 1";
  if (!KnownWave(wave)) return "unknown wave '" + wave + "'";
  if (notes.empty() && length <= 0) return "a tone needs a length above 0";
  auto resolved = ResolvedNotes();
  for (size_t i = 0; i < resolved.size(); ++i) {
    const ToneNote& n = resolved[i];
    std::string at = notes.empty() ? std::string("the tone") : "note " + std::to_string(i);
    if (!KnownWave(n.wave)) return at + ": unknown wave '" + n.wave + "'";
    if (n.length < 0) return at + ": length below 0";
    if (n.frequency < 0 || n.slideTo < 0) return at + ": frequency below 0";
    // Rendering a slide divides by the first chord frequency, so zero must not get through.
    for (float f : n.chord)
      if (f <= 0) return at + ": chord frequencies must be above 0";
  }
  // A single listed note may have length 0, as long as the sum is above it.
  if (Length() <= 0) return "the notes have no length";
  return {};
}

// Seconds over all repeats: notes of 0.25 and 0.5 repeated twice give 1.5.
double ToneDescriptor::Length() const {
  double total = 0;
  for (auto& n : ResolvedNotes()) total += std::max(0.0f, n.length);
  return total * std::max(1, repeat);
}

// Renders the notes once and copies that pass for each repeat, so noise too is identical in every
// repeat.
std::vector<int16_t> RenderTones(const ToneDescriptor& d) {
  std::vector<int16_t> pass;
  uint32_t noise = 0x2545F491u;
  for (const ToneNote& n : d.ResolvedNotes()) {
    int count = static_cast<int>(std::lround(std::max(0.0f, n.length) * d.sampleRate));
    std::vector<float> freqs = n.chord;
    // With no chord and frequency 0 there are no voices, and the note is written as silence of its
    // full length.
    if (freqs.empty() && n.frequency > 0) freqs.push_back(n.frequency);
    std::vector<double> phase(freqs.size(), 0.0);
    for (int i = 0; i < count; ++i) {
      double t = static_cast<double>(i) / d.sampleRate;
      double v = 0;
      for (size_t k = 0; k < freqs.size(); ++k) {
        double f = freqs[k];
        // The slide scales all voices by one ratio, which keeps the chord's intervals. From 440 to
        // 880, halfway through, the factor is 1.5: 440 becomes 660 and a second voice at 550
        // becomes 825.
        if (n.slideTo > 0 && n.length > 0) f = freqs[k] * (1.0 + (n.slideTo / freqs[0] - 1.0) * t / n.length);
        v += WaveAt(n.wave, phase[k], noise);
        // Adding up the phase step by step keeps the wave continuous while the frequency slides.
        // Dropping the whole part keeps it in the [0, 1) that WaveAt expects.
        phase[k] += f / d.sampleRate;
        phase[k] -= std::floor(phase[k]);
      }
      // Averaging the voices keeps a chord within the range of a single wave.
      if (!freqs.empty()) v /= static_cast<double>(freqs.size());
      v *= EnvelopeAt(n.envelope, t, n.length) * n.volume;
      // A volume above 1 could otherwise leave the 16-bit range.
      v = std::clamp(v, -1.0, 1.0);
      pass.push_back(static_cast<int16_t>(std::lround(v * 32767.0)));
    }
  }
  std::vector<int16_t> out;
  out.reserve(pass.size() * std::max(1, d.repeat));
  for (int r = 0; r < std::max(1, d.repeat); ++r) out.insert(out.end(), pass.begin(), pass.end());
  return out;
}

// ---- clip ------------------------------------------------------------------------------------

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int frames, int channels, int frequency) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->frames_ = std::max(0, frames);
  c->channels_ = std::max(1, channels);
  c->frequency_ = std::max(1, frequency);
  c->data_.assign(static_cast<size_t>(c->frames_) * c->channels_, 0);
  // The zeros are already the samples, and there is no render function to run later.
  c->rendered_ = true;
  return c;
}

std::shared_ptr<AudioClip> AudioClip::FromTones(const std::string& name, ToneDescriptor descriptor) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->channels_ = 1;
  c->frequency_ = descriptor.sampleRate;
  int frames = 0;
  // Rounds per note, as RenderTones does. At 8000 Hz two notes of 0.0003 s give 2 + 2 = 4 frames,
  // while rounding their sum would give 5.
  for (auto& n : descriptor.ResolvedNotes())
    frames += static_cast<int>(std::lround(std::max(0.0f, n.length) * descriptor.sampleRate));
  c->frames_ = frames * std::max(1, descriptor.repeat);
  // The descriptor is moved into the closure last, after its rate and repeat count have been read.
  c->render_ = [d = std::move(descriptor)] { return RenderTones(d); };
  return c;
}

// Converts to 16-bit samples with one or two channels and keeps the file's sample rate.
std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& file, std::string* error) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes)) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioCVT cvt;
  int channels = std::clamp<int>(spec.channels, 1, 2);
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, channels, spec.freq) < 0) {
    if (error) *error = SDL_GetError();
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate size, not just
  // for the input.
  std::vector<Uint8> work(static_cast<size_t>(bytes) * std::max(1, cvt.len_mult));
  std::memcpy(work.data(), buffer, bytes);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  int outBytes = cvt.needed ? cvt.len_cvt : static_cast<int>(bytes);
  // Two bytes per sample: 4000 bytes of stereo make 1000 frames. A partial frame at the end is
  // dropped.
  int frames = outBytes / (2 * channels);
  auto c = Create(std::filesystem::path(file).stem().string(), frames, channels, spec.freq);
  std::memcpy(c->data_.data(), work.data(), static_cast<size_t>(frames) * 2 * channels);
  return c;
}

double AudioClip::lengthSeconds() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }

const std::vector<int16_t>& AudioClip::Samples() const {
  // Concurrent first callers wait here until one of them has rendered. The resize holds the data
  // to the announced frame count.
  std::call_once(renderOnce_, [this] {
    if (render_) {
      data_ = render_();
      data_.resize(static_cast<size_t>(frames_) * channels_, 0);
    }
    rendered_ = true;
  });
  return data_;
}

bool AudioClip::rendered() const { return rendered_; }

bool AudioClip::SetData(const std::vector<int16_t>& data, int offset) {
  // Rendering has to happen first: before it a tone clip holds no data to write into, and a later
  // render would replace what was written.
  Samples();
  size_t start = static_cast<size_t>(std::max(0, offset)) * channels_;
  // The offset counts frames, so 10 in a stereo clip starts at sample 20. Data that does not fit
  // is refused whole.
  if (offset < 0 || start + data.size() > data_.size()) return false;
  std::copy(data.begin(), data.end(), data_.begin() + static_cast<std::ptrdiff_t>(start));
  return true;
}

// ---- resource loader -------------------------------------------------------------------------

namespace {

std::shared_ptr<Asset> LoadClipResource(const std::string& path) {
  std::string wav = Resources::FindFile(path, ".wav");
  // A WAV that exists but cannot be read ends in null; the JSON description is not tried instead.
  if (!wav.empty()) {
    std::string error;
    auto clip = AudioClip::LoadWav(wav, &error);
    if (!clip) Debug::LogError("Content error: audio clip '" + path + "' cannot be read: " + error);
    return clip;
  }
  if (Resources::FindFile(path, ".json").empty()) {
    Debug::LogError("Content error: audio clip '" + path + "' not found");
    return nullptr;
  }
  ToneDescriptor d;
  d.envelope = kDefaultEnvelope;
  if (!ContentLoader::ReadRecordAsset(path, DescribeType<ToneDescriptor>(), &d)) return nullptr;
  // Checked now because the later render has no way to report a bad description.
  if (std::string bad = d.Validate(); !bad.empty()) {
    Debug::LogError("Content error: audio clip '" + path + "': " + bad);
    return nullptr;
  }
  return AudioClip::FromTones(std::filesystem::path(path).filename().string(), std::move(d));
}

const bool kClipLoaderRegistered = [] {
  Resources::RegisterLoader(typeid(AudioClip), LoadClipResource);
  return true;
}();

}  // namespace

}  // namespace Engine
