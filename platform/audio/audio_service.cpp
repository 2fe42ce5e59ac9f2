/*
 * Holds the current sound device, swaps in one opened on another thread, and steps the registered
 * sources once per frame. The device is silent at first, so sources have something to call while
 * the real one opens. A frame hook runs Advance, which takes over a newly opened device and then
 * moves the sources on. Requests are logged in plays_ whether or not a device sounded them.
 */
#include "platform/audio/audio_service.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"

namespace Engine {

namespace {

class SilentBackend : public AudioBackend {
 public:
  const char* name() const override { return "silent"; }
  int Start(const std::shared_ptr<AudioClip>&, double, bool, float) override { return 0; }
  void SetGain(int, float) override {}
  void SetLoop(int, bool, double) override {}
  void SetPaused(int, bool) override {}
  bool IsPlaying(int) const override { return false; }
  void Stop(int) override {}
};

// RR_NO_SOUND silences with any text except an empty one or "0", so even "false" turns sound off.
bool WantsSilence(const Context& ctx) {
  if (ctx.options().headless) return true;
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver && std::strcmp(driver, "dummy") == 0) return true;
  const char* off = std::getenv("RR_NO_SOUND");
  return off && *off && std::strcmp(off, "0") != 0;
}

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() { return std::make_unique<SilentBackend>(); }

AudioService::AudioService(Context& ctx) : ctx_(ctx) {
  backend_ = MakeSilentAudioBackend();
  if (!WantsSilence(ctx)) OpenBackend(MakeMixerAudioBackend);
  // Sound follows real time: voices move on at the start of each frame by its unscaled length.
  hook_ = ctx_.AddFrameHook(FramePhase::FrameStart, 100, [this] { Advance(); });
}

// The hook goes first, so no frame can call Advance during teardown; a device still being opened
// is then waited for.
AudioService::~AudioService() {
  ctx_.RemoveFrameHook(hook_);
  if (opening_.valid()) opening_.get();
  sources_.clear();
  backend_.reset();
}

// A pending device is dropped here, or TakeOpenedBackend would later replace the one given.
// Sources are not told of the swap, so a voice already started would pass its old handle to the
// new device.
void AudioService::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (opening_.valid()) opening_.get();
  backend_ = backend ? std::move(backend) : MakeSilentAudioBackend();
}

void AudioService::OpenBackend(Opener open) {
  if (opening_.valid()) opening_.get();
  opening_ = std::async(std::launch::async, [open = std::move(open)] {
    Opened o;
    o.backend = open(&o.error);
    return o;
  });
}

void AudioService::TakeOpenedBackend() {
  if (!opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  // get() empties the future, so the result is taken once and opening() turns false even when no
  // device was found.
  Opened o = opening_.get();
  if (!o.backend) {
    Debug::LogWarning("Audio: no sound device (" + o.error + "); playing silently");
    return;
  }
  // Voices on the old device are let go with it; the sources start theirs again on the new one.
  auto live = sources_;
  // Runs while backend_ is still the old device, because a handle means something only to the
  // device that issued it.
  for (auto& s : live)
    if (s) s->LeaveDevice();
  backend_ = std::move(o.backend);
  for (auto& s : live)
    if (s) s->StartOnDevice();
}

void AudioService::Register(AudioSource* source) {
  for (auto& s : sources_)
    if (s.get() == source) return;
  sources_.push_back(Ref<AudioSource>(source));
}

void AudioService::Unregister(AudioSource* source) {
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                [source](const Ref<AudioSource>& s) { return !s || s.get() == source; }),
                 sources_.end());
}

void AudioService::Record(const AudioSource& source, const AudioClip& clip, PlayKind kind, float volume) {
  PlayRecord r;
  r.clip = clip.name;
  r.source = source.transform() ? source.transform()->GetPath() : std::string();
  r.sourceId = source.GetInstanceID();
  r.kind = kind;
  r.volume = volume;
  r.muted = source.mute;
  r.frame = ctx_.frameCount();
  r.time = ctx_.clock().unscaledTime;
  plays_.push_back(std::move(r));
}

std::vector<PlayRecord> AudioService::PlaysOf(const std::string& clipName) const {
  std::vector<PlayRecord> out;
  for (auto& p : plays_)
    if (p.clip == clipName) out.push_back(p);
  return out;
}

size_t AudioService::CountPlays(const std::string& clipName) const {
  return static_cast<size_t>(std::count_if(plays_.begin(), plays_.end(), [&](const PlayRecord& p) { return p.clip == clipName; }));
}

// A new device is taken before the step, so voices start on it from their present position. The
// loop walks a copy, so a change to sources_ meanwhile cannot upset it.
void AudioService::Advance() {
  TakeOpenedBackend();
  double dt = ctx_.clock().unscaledDeltaTime;
  auto live = sources_;
  for (auto& s : live)
    if (s) s->Advance(dt);
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [](const Ref<AudioSource>& s) { return !s; }),
                 sources_.end());
}

}  // namespace Engine
