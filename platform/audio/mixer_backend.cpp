// The desktop sound device: SDL_mixer channels, one per playing voice. The mixer is opened
// with the sound device, so a run without sound never loads it nor the codecs it links.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_service.h"
#include "platform/engine/shared_library.h"
#include "platform/sdl/sdl_subsystems.h"

#ifndef RR_MIXER_SONAME
// A build may define its own library name; Mixer lists this one ahead of the plain
// libSDL2_mixer.so.
#define RR_MIXER_SONAME "libSDL2_mixer-2.0.so.0"
#endif

namespace Engine {

namespace {

// The few mixer calls the backend makes, looked up once.
struct MixerApi {
  // decltype takes only the type from the SDL_mixer header, so naming these functions creates no
  // link dependency on the library.
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_ExpireChannel) ExpireChannel = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
};

// Loads the library once per process and keeps the outcome, so after a failure later calls report
// the same reason without trying again. The && chain stops at the first name that cannot be bound.
// The library object is static because the function pointers need it to stay loaded.
const MixerApi* Mixer(std::string* error) {
  static std::once_flag once;
  static MixerApi api;
  static bool ok = false;
  static std::string why;
  std::call_once(once, [] {
    static SharedLibrary lib;
    ok = lib.Open({RR_MIXER_SONAME, "libSDL2_mixer.so"}, why) && lib.Bind(api.OpenAudio, "Mix_OpenAudio", why) &&
         lib.Bind(api.QuerySpec, "Mix_QuerySpec", why) && lib.Bind(api.AllocateChannels, "Mix_AllocateChannels", why) &&
         lib.Bind(api.HaltChannel, "Mix_HaltChannel", why) && lib.Bind(api.FreeChunk, "Mix_FreeChunk", why) &&
         lib.Bind(api.CloseAudio, "Mix_CloseAudio", why) && lib.Bind(api.QuickLoad_RAW, "Mix_QuickLoad_RAW", why) &&
         lib.Bind(api.Volume, "Mix_Volume", why) && lib.Bind(api.PlayChannel, "Mix_PlayChannel", why) &&
         lib.Bind(api.ExpireChannel, "Mix_ExpireChannel", why) && lib.Bind(api.Pause, "Mix_Pause", why) &&
         lib.Bind(api.Resume, "Mix_Resume", why) && lib.Bind(api.Playing, "Mix_Playing", why);
  });
  if (!ok && error) *error = why;
  return ok ? &api : nullptr;
}

// Each voice id leads through voices_ to a channel, and owners_ leads back from the channel to the
// id. Ids count up from 1, leaving 0 for "none", and a stopped id is erased, so an old handle does
// not reach a channel that another voice has since taken.
class MixerBackend : public AudioBackend {
 public:
  // sdlAudio_ and mixOpen_ record how far opening got, so the destructor undoes just those steps
  // after a failure.
  bool Open(std::string* error) {
    mix_ = Mixer(error);
    if (!mix_) return false;
    if (!StartSdlSubsystems(SDL_INIT_AUDIO, error)) return false;
    sdlAudio_ = true;
    if (mix_->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    mixOpen_ = true;
    int channels = 0;
    // The device may have opened with other values than those asked for; clips are converted to
    // what is reported here.
    mix_->QuerySpec(&freq_, &format_, &channels);
    channels_ = channels;
    owners_.assign(static_cast<size_t>(mix_->AllocateChannels(32)), 0);
    return true;
  }

  ~MixerBackend() override {
    if (mixOpen_) {
      // Channels are halted before the chunks they read are freed. Freeing a quick-loaded chunk
      // leaves its samples alone; those belong to Entry::data, which outlives this body.
      mix_->HaltChannel(-1);
      for (auto& [id, v] : voices_)
        if (v.partial) mix_->FreeChunk(v.partial);
      for (auto& [clip, e] : chunks_)
        if (e.chunk) mix_->FreeChunk(e.chunk);
      mix_->CloseAudio();
    }
    if (sdlAudio_) StopSdlSubsystems(SDL_INIT_AUDIO);
  }

  const char* name() const override { return "sdl_mixer"; }

  int Start(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float gain) override {
    Entry* e = ChunkOf(clip);
    if (!e || !e->chunk) return 0;
    int ch = FreeChannel();
    if (ch < 0) return 0;
    Mix_Chunk* chunk = e->chunk;
    Mix_Chunk* partial = nullptr;
    int frameBytes = channels_ * (SDL_AUDIO_BITSIZE(format_) / 8);
    // Rounds to whole frames before multiplying, so the tail never begins in the middle of a
    // frame. With 16-bit stereo at 44100 Hz, 0.25 s is 11025 frames of 4 bytes, or 44100 bytes.
    Uint32 skip = static_cast<Uint32>(std::lround(offset * freq_)) * static_cast<Uint32>(frameBytes);
    if (skip > 0 && skip < e->chunk->alen) {
      // Starting part-way: a chunk over the tail of the same samples (the loop restarts whole).
      partial = mix_->QuickLoad_RAW(e->chunk->abuf + skip, e->chunk->alen - skip);
      chunk = partial;
      // Looping this chunk would repeat the tail alone. It plays once, and AudioSource::SyncDevice
      // starts a new voice if the channel is idle when the position wraps.
      loop = false;
    }
    // Set before playing, so the sound does not begin at the level the channel's last voice left.
    // A gain of 0.5 becomes 64 of 128.
    mix_->Volume(ch, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    if (mix_->PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
      if (partial) mix_->FreeChunk(partial);
      return 0;
    }
    int id = nextId_++;
    owners_[static_cast<size_t>(ch)] = id;
    voices_[id] = {ch, partial};
    return id;
  }

  void SetGain(int voice, float gain) override {
    if (int ch = ChannelOf(voice); ch >= 0) mix_->Volume(ch, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
  }

  // Looping is ended by a timer, not by changing the channel's loop count: 1.25 s left becomes
  // 1250 ms. The minimum of 1 ms matters because 0 would mean no expiry. Turning looping on only
  // removes the timer; a channel started once still plays out and is restarted at the wrap.
  void SetLoop(int voice, bool loop, double remaining) override {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    mix_->ExpireChannel(ch, loop ? -1 : std::max(1, static_cast<int>(std::lround(remaining * 1000.0))));
  }

  void SetPaused(int voice, bool paused) override {
    if (int ch = ChannelOf(voice); ch >= 0) {
      if (paused) mix_->Pause(ch);
      else mix_->Resume(ch);
    }
  }

  // The mixer counts a paused channel as playing.
  bool IsPlaying(int voice) const override {
    int ch = ChannelOf(voice);
    return ch >= 0 && mix_->Playing(ch);
  }

  // A channel whose sound has run out stays owned until this call, so each voice needs its Stop.
  // The halt comes before the free because the channel may still be reading the partial chunk.
  void Stop(int voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    mix_->HaltChannel(it->second.channel);
    if (it->second.partial) mix_->FreeChunk(it->second.partial);
    owners_[static_cast<size_t>(it->second.channel)] = 0;
    voices_.erase(it);
  }

 private:
  struct Entry {
    // Holding the clip also keeps its address from being reused, which the pointer key of chunks_
    // relies on.
    std::shared_ptr<AudioClip> clip;  // kept: the chunk reads its converted copy
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;
  };
  struct VoiceSlot {
    int channel = -1;
    Mix_Chunk* partial = nullptr;
  };

  // Converts a clip on first use and caches the result, failures included: an entry with a null
  // chunk makes Start return 0 without another attempt. The returned pointer stays valid as the
  // map grows, since unordered_map does not move its elements.
  Entry* ChunkOf(const std::shared_ptr<AudioClip>& clip) {
    auto found = chunks_.find(clip.get());
    if (found != chunks_.end()) return &found->second;
    Entry& e = chunks_[clip.get()];
    e.clip = clip;
    const std::vector<int16_t>& pcm = clip->Samples();
    if (pcm.empty()) return &e;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(), format_,
                          static_cast<Uint8>(channels_), freq_) < 0)
      return &e;
    size_t bytes = pcm.size() * sizeof(int16_t);
    // SDL converts in place, so the buffer needs room for the largest intermediate size. Going
    // from mono 22050 Hz to stereo 44100 Hz makes 16-bit data about four times as long.
    e.data.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(e.data.data(), pcm.data(), bytes);
    cvt.buf = e.data.data();
    cvt.len = static_cast<int>(bytes);
    size_t outBytes = bytes;
    if (cvt.needed) {
      if (SDL_ConvertAudio(&cvt) < 0) return &e;
      outBytes = static_cast<size_t>(cvt.len_cvt);
    }
    e.data.resize(outBytes);
    // The chunk points into e.data without copying, so the vector must have its final size by now
    // and stay untouched while the chunk lives.
    e.chunk = mix_->QuickLoad_RAW(e.data.data(), static_cast<Uint32>(outBytes));
    return &e;
  }

  int FreeChannel() {
    // A channel no live voice owns, idle ones first; more channels when every one is taken.
    int fallback = -1;
    for (size_t i = 0; i < owners_.size(); ++i) {
      if (owners_[i] != 0) continue;
      if (!mix_->Playing(static_cast<int>(i))) return static_cast<int>(i);
      if (fallback < 0) fallback = static_cast<int>(i);
    }
    if (fallback >= 0) {
      mix_->HaltChannel(fallback);
      return fallback;
    }
    // Doubling 32 channels gives 64, and the first new one, 32, is returned. If the mixer grants
    // no more, the result is -1 and Start reports no voice.
    size_t old = owners_.size();
    owners_.resize(static_cast<size_t>(mix_->AllocateChannels(static_cast<int>(old * 2))), 0);
    return owners_.size() > old ? static_cast<int>(old) : -1;
  }

  int ChannelOf(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1 : it->second.channel;
  }

  const MixerApi* mix_ = nullptr;
  bool sdlAudio_ = false;
  bool mixOpen_ = false;
  int freq_ = 44100;
  Uint16 format_ = AUDIO_S16SYS;
  int channels_ = 2;
  int nextId_ = 1;
  // Indexed by channel; holds the owning voice's id, or 0 when free.
  std::vector<int> owners_;
  std::unordered_map<int, VoiceSlot> voices_;
  std::unordered_map<const AudioClip*, Entry> chunks_;
};

}  // namespace

// When Open fails, destroying b releases whatever it had already started.
std::unique_ptr<AudioBackend> MakeMixerAudioBackend(std::string* error) {
  auto b = std::make_unique<MixerBackend>();
  if (!b->Open(error)) return nullptr;
  return b;
}

}  // namespace Engine
