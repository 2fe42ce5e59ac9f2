/*
 * Checks the audio service and its sources against a backend that records voice calls in a map, so
 * a test can read what a sound device would have been told. The fixture installs that backend,
 * builds one AudioSource under a parent object and points the content path at a temporary folder
 * where tests write their own descriptors. Tests start sounds through the source, advance time
 * with Step, then compare the source's answers with the recorded voices. Two tests open another
 * device while sounds play, and the last one drives the SDL mixer backend directly, without the
 * engine fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/audio_source.h"
#include "platform/device/application.h"
#include "platform/engine/engine.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

// A device that remembers what it was told, to check what reaches the speakers.
class RecordingBackend : public AudioBackend {
 public:
  // Holds the latest state of one voice, not a history: a later call overwrites the field it
  // concerns. Start fills the first four fields by position, so their order matters.
  struct VoiceState {
    std::string clip;
    double offset = 0;
    bool loop = false;
    float gain = 0;
    bool paused = false;
    bool stopped = false;
    // Seconds left, as given when looping is switched off. It is -1 for a voice that has just
    // started or was set looping again.
    double expireAfter = -1;
  };
  // Not owned. The map lives in the fixture, so it can still be read after the service has let go
  // of the backend, and it must outlive the backend.
  std::map<int, VoiceState>* voices;
  explicit RecordingBackend(std::map<int, VoiceState>* v) : voices(v) {}
  const char* name() const override { return "recording"; }
  // Ids count up from 1 without reuse, so the first sound of a test is voices_[1]. Paused, stopped
  // and expireAfter keep their defaults.
  int Start(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float gain) override {
    int id = next++;
    (*voices)[id] = {clip->name, offset, loop, gain};
    return id;
  }
  // This and the setters below expect an id that Start gave out: indexing with [] would add a
  // blank entry for an unknown one and upset tests that count voices.
  void SetGain(int v, float g) override { (*voices)[v].gain = g; }
  void SetLoop(int v, bool loop, double remaining) override {
    (*voices)[v].loop = loop;
    (*voices)[v].expireAfter = loop ? -1 : remaining;
  }
  void SetPaused(int v, bool p) override { (*voices)[v].paused = p; }
  // Nothing here measures time, so a voice counts as playing until Stop is called. A clip's
  // natural end therefore has to come from the service's side, as a Stop.
  bool IsPlaying(int v) const override { return voices->count(v) && !voices->at(v).stopped; }
  void Stop(int v) override { (*voices)[v].stopped = true; }
  int next = 1;
};

// Makes a 440 Hz clip in memory, so playback tests need no files. The name is what the recorded
// voices and the play log are matched by.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
  ToneDescriptor d;
  d.frequency = 440;
  d.length = seconds;
  return AudioClip::FromTones(name, d);
}

}  // namespace

class AudioTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Kept for TearDown, because the content path is set through a static call and could otherwise
    // carry over into the next test.
    previousContent_ = Application::contentPath();
    contentDir_ = TestSupport::MakeTempDir("rr-audio-content");
    std::filesystem::create_directories(contentDir_ / "Resources" / "Audio");
    Application::SetContentPath(contentDir_.string());
    auto& service = ctx().Get<AudioService>();
    // Installed before the source is added, so its sounds go to the recording device from the
    // start.
    service.SetBackend(std::make_unique<RecordingBackend>(&voices_));
    // The parent gives the source a path of two parts, "AudioManager/Sound", which the play log is
    // checked for.
    GameObject* root = GameObject::Create("AudioManager");
    GameObject* g = GameObject::Create("Sound");
    g->transform()->SetParent(root->transform());
    source_ = g->AddComponent<AudioSource>();
  }
  // The engine goes down first, while the content folder still exists. The voice maps are fixture
  // members and outlast this call, so a backend released here can still point into them.
  void TearDown() override {
    EngineTest::TearDown();
    Application::SetContentPath(previousContent_);
    std::filesystem::remove_all(contentDir_);
  }
  // The path keeps its extension, while Resources::Load is called without it: "Audio/melody.json"
  // loads as "Audio/melody". The stream is a temporary, so the file is closed and complete when
  // this returns.
  void WriteResource(const std::string& relative, const std::string& text) {
    std::ofstream(contentDir_ / "Resources" / relative) << text;
  }
  AudioService& service() { return ctx().Get<AudioService>(); }

  std::string previousContent_;
  std::filesystem::path contentDir_;
  std::map<int, RecordingBackend::VoiceState> voices_;
  // Separate from voices_, since both devices number their voices from 1 and would overwrite each
  // other's entries in one map.
  std::map<int, RecordingBackend::VoiceState> opened_;
  AudioSource* source_ = nullptr;
};

// One pass lasts 0.25 + 0.1 + 0.4 = 0.75 s, so two passes make 1.5 s, which is 12000 samples at
// 8000 Hz.
TEST_F(AudioTest, toneDescriptorGivesItsLengthWithoutRendering) {
  WriteResource("Audio/melody.json", R"({
    "wave": "triangle", "volume": 0.4,
    "notes": [{"frequency": 440, "length": 0.25}, {"length": 0.1}, {"chord": [262, 330], "length": 0.4}],
    "repeat": 2, "sampleRate": 8000})");
  auto clip = Resources::Load<AudioClip>("Audio/melody");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "melody");
  EXPECT_NEAR(clip->length(), 1.5f, 1e-4);
  EXPECT_EQ(clip->frequency(), 8000);
  // Has to be checked before Samples() is called below: name, length and frequency must be known
  // without producing any sound data.
  EXPECT_FALSE(clip->rendered());
  const auto& pcm = clip->Samples();
  ASSERT_EQ(pcm.size(), 12000u);
  // The rest is silent, the notes are not, and the second pass repeats the first.
  auto peak = [&](size_t from, size_t to) {
    int m = 0;
    for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(static_cast<int>(pcm[i])));
    return m;
  };
  // At 8000 Hz the first note covers samples 0 to 2000, the rest 2000 to 2800 and the chord 2800
  // to 6000, where the second pass begins.
  EXPECT_GT(peak(0, 2000), 8000);
  EXPECT_EQ(peak(2000, 2800), 0);
  EXPECT_GT(peak(2800, 6000), 5000);
  // 0.4 * 32767 is 13106.8, cut to 13106, with 1 added for rounding. The chord's two tones
  // together must stay within the same volume as a single note.
  EXPECT_LE(peak(0, 12000), static_cast<int>(0.4 * 32767) + 1);
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.begin() + 6000, pcm.begin() + 6000));
}

// A square wave swings between its two extremes, so the size of a single sample shows the envelope
// at that moment without searching for a peak.
TEST_F(AudioTest, envelopeRisesAndFadesOut) {
  ToneDescriptor d;
  d.wave = "square";
  d.volume = 1;
  d.frequency = 100;
  d.length = 1;
  d.sampleRate = 8000;
  d.envelope = {0.5f, 0, 1, 0.25f};
  auto pcm = RenderTones(d);
  ASSERT_EQ(pcm.size(), 8000u);
  // Sample 400 at 8000 Hz is 0.05 s, and 0.05 / 0.5 gives the factor 0.1. Sample 7600 is 0.95 s,
  // so 0.05 / 0.25 leaves 0.2 of the level.
  EXPECT_NEAR(std::abs(pcm[400]), 32767 * 0.1, 400);   // 0.05 s into a 0.5 s attack
  EXPECT_NEAR(std::abs(pcm[5000]), 32767, 2);          // held
  EXPECT_NEAR(std::abs(pcm[7600]), 32767 * 0.2, 400);  // 0.05 s before the end of a 0.25 s release
}

TEST_F(AudioTest, badDescriptorsFailNamingTheClip) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"frequency": 440})", "a tone needs a length above 0"},
      {R"({"wave": "organ", "frequency": 440, "length": 1})", "unknown wave 'organ'"},
      {R"({"notes": [{"frequency": 440, "length": 0.2, "wave": "hum"}]})", "note 0: unknown wave 'hum'"},
      {R"({"frequency": 440, "length": 1, "pitch": 2})", "unknown field"},
      {R"({"frequency": 440, "length": 1, "repeat": 0})", "repeat must be at least 1"},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::string name = "Audio/bad" + std::to_string(i++);
    WriteResource(name + ".json", c.text);
    // The log position is taken before each load, so a message from an earlier case cannot satisfy
    // a later one.
    size_t before = LogCapture::Get().Count();
    EXPECT_FALSE(Resources::Load<AudioClip>(name)) << c.text;
    EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, c.message, before)) << c.text << "\n" << LogDump();
    // The files are named bad0 to bad4, so the error must carry the clip's name as well as the
    // reason.
    EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "bad", before)) << c.text;
  }
  EXPECT_FALSE(Resources::Load<AudioClip>("Audio/missing"));
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "audio clip 'Audio/missing' not found"));
}

TEST_F(AudioTest, wavFileLoadsWithItsLength) {
  // 0.25 s of 16-bit mono at 8000 Hz.
  const int frames = 2000;
  std::vector<int16_t> data(frames, 1000);
  // Both helpers write the value's bytes as they lie in memory, which matches WAV's little-endian
  // fields on a little-endian machine.
  auto put32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  {
    // The surrounding block closes the stream, so the whole file is written out before the clip is
    // loaded.
    std::ofstream o(contentDir_ / "Resources" / "Audio" / "beep.wav", std::ios::binary);
    o.write("RIFF", 4);
    // A RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 4000 bytes
    // of samples.
    put32(o, 36 + frames * 2);
    o.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM, one channel, 8000 frames a second, 16000 bytes a
    // second, 2 bytes a frame, 16 bits a sample.
    put32(o, 16);
    put16(o, 1);
    put16(o, 1);
    put32(o, 8000);
    put32(o, 16000);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, frames * 2);
    o.write(reinterpret_cast<const char*>(data.data()), frames * 2);
  }
  auto clip = Resources::Load<AudioClip>("Audio/beep");
  ASSERT_TRUE(clip) << LogDump();
  EXPECT_EQ(clip->name, "beep");
  EXPECT_NEAR(clip->length(), 0.25f, 1e-6);
  EXPECT_EQ(clip->Samples()[100], 1000);

  // The file exists and starts with the right marks but has no chunks, so the error must say that
  // it cannot be read, not that it is missing.
  WriteResource("Audio/broken.wav", "RIFF????WAVE");
  EXPECT_FALSE(Resources::Load<AudioClip>("Audio/broken"));
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "audio clip 'Audio/broken' cannot be read"));
}

TEST_F(AudioTest, clipPlaysForItsLengthOnRealTime) {
  source_->clip = Tone("click", 0.5f);
  Time::SetTimeScale(0);  // sound ignores the game clock
  source_->Play();
  EXPECT_TRUE(source_->isPlaying());
  // A step is 1/60 s, so 0.5 s is 30 steps: after 29 the clip still plays, and the next one ends
  // it.
  Step(29);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_NEAR(source_->time(), 29 / 60.0, 1e-6);
  Step(1);
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_EQ(source_->time(), 0);
  // The recording device does not end voices by itself, so this shows that the end of the clip was
  // passed on as a Stop.
  EXPECT_TRUE(voices_[1].stopped);
  Time::SetTimeScale(1);
}

TEST_F(AudioTest, clearingLoopLetsTheCurrentPassFinish) {
  source_->clip = Tone("digits", 0.5f);
  source_->loop = true;
  source_->Play();
  Step(45);  // 0.75 s: second pass, 0.25 s in
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_NEAR(source_->time(), 0.25, 1e-6);
  source_->loop = false;
  Step(1);
  EXPECT_FALSE(voices_[1].loop);
  // The pass is 0.5 s long and the position is now 0.25 + 1/60, which leaves about 0.2333 s. The
  // device needs this figure to know when to fall silent.
  EXPECT_NEAR(voices_[1].expireAfter, 0.25 - 1 / 60.0, 1e-6);
  // These make 14 frames since looping was cleared, leaving 1/60 s of the pass; the fifteenth
  // frame finishes it.
  Step(13);
  EXPECT_TRUE(source_->isPlaying());
  Step(1);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioTest, oneShotsPlayBesideTheClipAndStopEndsAll) {
  source_->clip = Tone("music", 2.0f);
  source_->volume = 0.5f;
  source_->Play();
  source_->PlayOneShot(Tone("coin", 0.1f), 0.5f);
  EXPECT_EQ(source_->oneShotCount(), 1);
  // Six frames are exactly the coin's 0.1 s, so the one-shot is gone while the 2 s clip goes on.
  Step(6);
  EXPECT_EQ(source_->oneShotCount(), 0);
  EXPECT_TRUE(source_->isPlaying());
  source_->loop = false;
  source_->PlayOneShot(Tone("coin", 0.1f));
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_EQ(source_->oneShotCount(), 0);
  // Includes the first coin, which ran out by itself: finished and interrupted voices alike must
  // be stopped on the device.
  for (auto& [id, v] : voices_) EXPECT_TRUE(v.stopped) << v.clip;

  // The play log keeps its entries after the sounds have ended, in the order they were started.
  const auto& plays = service().plays();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].clip, "music");
  EXPECT_EQ(plays[0].kind, PlayKind::Play);
  EXPECT_EQ(plays[0].source, "AudioManager/Sound");
  EXPECT_EQ(plays[0].sourceId, source_->GetInstanceID());
  EXPECT_EQ(plays[1].kind, PlayKind::OneShot);
  // The one-shot's own 0.5 is multiplied by the source's volume of 0.5.
  EXPECT_FLOAT_EQ(plays[1].volume, 0.25f);
  EXPECT_EQ(service().CountPlays("coin"), 2u);
}

TEST_F(AudioTest, muteAndVolumeReachTheDeviceWhilePlaying) {
  source_->clip = Tone("music", 2.0f);
  source_->loop = true;
  source_->Play();
  EXPECT_EQ(service().plays().back().kind, PlayKind::Loop);
  EXPECT_FLOAT_EQ(voices_[1].gain, 1.0f);
  // Mute and volume are plain fields, so a frame has to pass before the device hears of a change.
  source_->mute = true;
  Step();
  EXPECT_FLOAT_EQ(voices_[1].gain, 0.0f);
  EXPECT_TRUE(source_->isPlaying());  // a muted source plays on, silently
  source_->mute = false;
  source_->volume = 0.3f;
  Step();
  EXPECT_FLOAT_EQ(voices_[1].gain, 0.3f);
}

TEST_F(AudioTest, pauseHoldsThePosition) {
  source_->clip = Tone("music", 1.0f);
  source_->Play();
  Step(12);
  source_->Pause();
  EXPECT_TRUE(voices_[1].paused);
  EXPECT_FALSE(source_->isPlaying());
  // Sixty frames would be enough to finish the 1 s clip if its time still ran. It has to stay at
  // 12 / 60 = 0.2 s.
  Step(60);
  EXPECT_NEAR(source_->time(), 0.2, 1e-6);
  source_->UnPause();
  EXPECT_FALSE(voices_[1].paused);
  // After 12 frames 48 remain: 47 leave the clip playing and one more ends it.
  Step(47);
  EXPECT_TRUE(source_->isPlaying());
  Step(1);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioTest, inactiveSourcePlaysNothingAndDeactivationStops) {
  source_->clip = Tone("music", 1.0f);
  source_->Play();
  source_->gameObject()->SetActive(false);
  // Checked without a Step in between, so deactivation has to stop the sound at once.
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_TRUE(voices_[1].stopped);
  source_->Play();
  source_->PlayOneShot(Tone("coin", 0.1f));
  // Only the first Play was logged; the two refused calls must leave no entry.
  EXPECT_EQ(service().plays().size(), 1u);
  EXPECT_TRUE(LoggedAt(LogLevel::Warning, "Can not play a disabled audio source"));
}

TEST_F(AudioTest, headlessWorldsPlaySilently) {
  Context& c = ctx();
  ASSERT_TRUE(c.options().headless);
  // Built directly, so it has the backend it chose itself; the fixture's service was already given
  // the recording one.
  AudioService fresh(c);
  EXPECT_STREQ(fresh.backendName(), "silent");
}

// The device opens on its own thread while the game goes on; once open it takes over every voice
// still playing, from where it is, and the old device lets go of them.
TEST_F(AudioTest, aDeviceOpenedLaterTakesOverWhatStillPlays) {
  source_->clip = Tone("music", 20.0f);
  source_->loop = true;
  source_->Play();
  source_->PlayOneShot(Tone("click", 0.1f));  // over before the device opens
  source_->PlayOneShot(Tone("chime", 30.0f), 0.5f);
  GameObject* other = GameObject::Create("Ambience");
  auto* held = other->AddComponent<AudioSource>();
  held->clip = Tone("wind", 20.0f);
  held->Play();
  // A paused voice has to move across as well, and arrive paused.
  held->Pause();

  // The new device outlives this body (it is let go when the engine is), so what it records
  // lives in the fixture.
  auto& opened = opened_;
  // The opener waits on this gate in its own thread, so the test decides when the device opens and
  // the frames before that are sure to run without it.
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  service().OpenBackend([&opened, gate](std::string*) -> std::unique_ptr<AudioBackend> {
    gate.wait();
    return std::make_unique<RecordingBackend>(&opened);
  });
  Step(30);  // frames go on while the device is still opening
  EXPECT_TRUE(service().opening());
  // The old device stays in charge until the new one is ready.
  EXPECT_STREQ(service().backendName(), "recording");
  release.set_value();
  double musicAt = 0, chimeAt = 0;
  // Bounded, so a device that never opens fails the check below and does not hang the test.
  // Positions are read before each Step, since the takeover happens inside it from the position
  // reached so far. The chime's is worked out from frames: at i = 3 it is 33 / 60 = 0.55 s.
  for (int i = 0; i < 2000 && service().opening(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    musicAt = source_->time();
    chimeAt = 30 / 60.0 + i / 60.0;
    Step();
  }
  ASSERT_FALSE(service().opening());
  // Music, chime and wind; the click ended before the takeover and must not be started again.
  ASSERT_EQ(opened.size(), 3u);
  // Looked up by clip name, so the test does not depend on the order in which voices are handed
  // over.
  std::map<std::string, RecordingBackend::VoiceState> byClip;
  for (auto& [id, v] : opened) byClip[v.clip] = v;
  ASSERT_EQ(byClip.count("music"), 1u);
  ASSERT_EQ(byClip.count("chime"), 1u);
  ASSERT_EQ(byClip.count("wind"), 1u);
  EXPECT_NEAR(byClip["music"].offset, musicAt, 1e-6);  // time() is a float
  EXPECT_TRUE(byClip["music"].loop);
  EXPECT_NEAR(byClip["chime"].offset, chimeAt, 1e-9);
  EXPECT_FALSE(byClip["chime"].loop);
  EXPECT_FLOAT_EQ(byClip["chime"].gain, 0.5f);
  EXPECT_TRUE(byClip["wind"].paused);
  EXPECT_FALSE(byClip["music"].paused);
  for (auto& [id, v] : voices_) EXPECT_TRUE(v.stopped) << v.clip << " still held by the old device";
  // Later changes go to the new device.
  source_->Stop();
  // Stopping the source ends its clip and its one-shot on the new device, while the wind belongs
  // to another source and goes on.
  for (auto& [id, v] : opened) EXPECT_EQ(v.stopped, v.clip != "wind") << v.clip;
}

TEST_F(AudioTest, aDeviceThatCannotOpenLeavesTheSoundWhereItWas) {
  source_->clip = Tone("music", 20.0f);
  source_->loop = true;
  source_->Play();
  // Failure is a null result plus a text, which must turn up in parentheses in the warning.
  service().OpenBackend([](std::string* error) -> std::unique_ptr<AudioBackend> {
    *error = "no sound card";
    return nullptr;
  });
  for (int i = 0; i < 2000 && service().opening(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Step();
  }
  ASSERT_FALSE(service().opening());
  EXPECT_TRUE(LoggedAt(LogLevel::Warning, "Audio: no sound device (no sound card); playing silently"));
  EXPECT_STREQ(service().backendName(), "recording");
  // Still one voice, so the failed opening did not start the music a second time.
  ASSERT_EQ(voices_.size(), 1u);
  EXPECT_FALSE(voices_.begin()->second.stopped);
  EXPECT_TRUE(source_->isPlaying());
}

// The desktop device, opened on SDL's dummy driver so that it runs anywhere.
TEST(AudioMixerBackend, playsLoopsAndStopsOnTheDummyDriver) {
  // Has to come before the backend is made, because SDL reads the variable when its audio starts
  // up.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto backend = MakeMixerAudioBackend(&error);
  ASSERT_TRUE(backend) << error;
  EXPECT_STREQ(backend->name(), "sdl_mixer");
  auto clip = Tone("tone", 0.5f);
  int once = backend->Start(clip, 0, false, 1.0f);
  int looped = backend->Start(clip, 0.25, true, 0.5f);  // from an offset: the tail plays once
  int third = backend->Start(clip, 0, true, 0.2f);
  // A voice id of 0 stands for a sound that could not start.
  ASSERT_NE(once, 0);
  ASSERT_NE(looped, 0);
  ASSERT_NE(third, 0);
  EXPECT_TRUE(backend->IsPlaying(once));
  EXPECT_TRUE(backend->IsPlaying(third));
  // The next four calls have no result to read back; the test only shows that a running voice
  // accepts them.
  backend->SetGain(once, 0.0f);
  backend->SetPaused(third, true);
  backend->SetPaused(third, false);
  backend->SetLoop(third, false, 0.1);
  backend->Stop(once);
  EXPECT_FALSE(backend->IsPlaying(once));
  // More voices than the first channels: the device makes room.
  std::vector<int> many;
  for (int i = 0; i < 40; ++i) many.push_back(backend->Start(clip, 0, true, 0.1f));
  for (int v : many) EXPECT_NE(v, 0);
  for (int v : many) backend->Stop(v);
  backend->Stop(looped);
  backend->Stop(third);
  unsetenv("SDL_AUDIODRIVER");
}
