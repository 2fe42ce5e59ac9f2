/*
 * Checks the sound manager by what it leaves behind: the plays recorded by the audio service, the
 * vibrations recorded by the device and the state of its two sources. Most tests build a manager
 * from generated tones through Make, call its play, stop or mute methods, step the frames and
 * compare. The stored PlayerPrefs switches are an input shared with the manager, so whether they
 * are written before Make, after it or in the middle of a fade is part of the case. The last test
 * loads the game's own template instead of the hand-built object.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/audio_manager.h"
#include "platform/content/content_loader.h"
#include "platform/audio/audio_service.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/sdk/android.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using Scripts::AudioManager;

namespace {

// The name is what the tests look plays up by, and the length is what their frame counts rest on;
// the pitch makes no difference to them.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
  ToneDescriptor d;
  d.frequency = 440;
  d.length = seconds;
  return AudioClip::FromTones(name, d);
}

}  // namespace

// Fixture for a manager built by hand. Plays and vibrations are recorded in the engine context and
// add up until they are cleared, so a test that counts them more than once must clear them in
// between.
class AudioManagerTest : public TestSupport::EngineTest {
 protected:
  // The sound manager as the game scene holds it: two sources on children, every clip set.
  AudioManager* Make() {
    GameObject* g = GameObject::Create("AudioManager");
    GameObject* music = GameObject::Create("Music");
    GameObject* sound = GameObject::Create("Sound");
    music->transform()->SetParent(g->transform());
    sound->transform()->SetParent(g->transform());
    g->SetActive(false);  // fields first, as content sets them before the manager wakes
    auto* m = g->AddComponent<AudioManager>();
    m->musicSource = music->AddComponent<AudioSource>();
    m->soundSource = sound->AddComponent<AudioSource>();
    m->menu = {Tone("menu_a", 10), Tone("menu_b", 10)};
    m->inGame = {Tone("game_a", 10), Tone("game_b", 10)};
    m->daily = {Tone("daily_a", 10)};
    m->buttonClick = Tone("buttonClick", 0.05f);
    m->toggleClick = Tone("toggleClick", 0.05f);
    m->boxClick = Tone("boxClick", 0.05f);
    m->removeFurniture = Tone("removeFurniture", 0.2f);
    m->coin3 = Tone("coin3", 0.06f);
    m->displayDigits = Tone("displayDigits", 0.5f);
    m->keyPress = Tone("keyPress", 0.1f);
    m->win = Tone("win", 0.5f);
    g->SetActive(true);
    Step();  // first frame: the stored switches are applied
    return m;
  }
  AudioService& audio() { return ctx().Get<AudioService>(); }
  Sdk::Android::Device& device() { return ctx().Get<Sdk::Android::Device>(); }
};

// Runs the five effects under the four switch settings, 20 cases. The switches go straight to the
// store after Make, without telling the manager, so an effect passes only if it follows the values
// stored at the moment it plays.
TEST_F(AudioManagerTest, clickEffectsPlayAndVibrateByTheirOwnSwitches) {
  struct Case {
    const char* name;
    void (AudioManager::*play)();
    const char* clip;
    bool vibrates;
  } effects[] = {
      {"button", &AudioManager::PlaySoundButtonClick, "buttonClick", true},
      {"toggle", &AudioManager::PlaySoundToggleClick, "toggleClick", true},
      {"remove", &AudioManager::PlaySoundRemoveFurniture, "removeFurniture", true},
      {"box", &AudioManager::PlaySoundBoxClick, "boxClick", false},
      {"win", &AudioManager::PlaySoundWin, "win", false},
  };
  struct Switches {
    bool muteSound, vibrationOff;
  } settings[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  AudioManager* m = Make();
  for (const Switches& s : settings) {
    PlayerPrefs::SetInt("IsMuteSound", s.muteSound ? 1 : 0);
    PlayerPrefs::SetInt("IsOffVibration", s.vibrationOff ? 1 : 0);
    for (const Case& c : effects) {
      // Both records are emptied before the call, so a count of 0 or 1 belongs to this effect
      // alone and not to an earlier round.
      audio().ClearPlays();
      device().ClearVibrations();
      (m->*c.play)();
      SCOPED_TRACE(std::string(c.name) + " mute=" + std::to_string(s.muteSound) + " vibOff=" + std::to_string(s.vibrationOff));
      EXPECT_EQ(audio().CountPlays(c.clip), s.muteSound ? 0u : 1u);
      bool vibrated = c.vibrates && !s.vibrationOff;
      // The total is checked first: with exactly one vibration recorded, finding one of 28 below
      // means there was no other with a different value.
      ASSERT_EQ(device().vibrations().size(), vibrated ? 1u : 0u);
      if (vibrated) {
        EXPECT_EQ(device().CountVibrations(28), 1u);
      }
    }
  }
}

TEST_F(AudioManagerTest, effectsPlayAsOneShotsOnTheSoundSource) {
  AudioManager* m = Make();
  m->PlaySoundBoxClick();
  m->PlaySoundBoxClick();
  ASSERT_EQ(audio().CountPlays("boxClick"), 2u);
  auto plays = audio().PlaysOf("boxClick");
  EXPECT_EQ(plays[0].kind, PlayKind::OneShot);
  EXPECT_EQ(plays[0].source, "AudioManager/Sound");
  // No frame passes between the two calls, so both one-shots still sound on the one source: the
  // second is added and does not cut the first off.
  EXPECT_EQ(m->soundSource->oneShotCount(), 2);
  // Clips not set in the scene play nothing.
  audio().ClearPlays();
  m->PlaySoundPop();
  m->PlaySoundMessage();
  EXPECT_TRUE(audio().plays().empty());
}

// A one-shot clears the loop flag but lets the running pass finish. The digits last 0.5 s, so
// passes end at 0.5 s and 1.0 s; the one-shot comes at frame 36 and the source falls quiet at
// frame 60, not at once.
TEST_F(AudioManagerTest, aOneShotEndsARunningLoopAfterItsPass) {
  AudioManager* m = Make();
  m->PlayDisplayDigits();
  Step(36);  // 0.6 s: the second pass of the 0.5 s digits, 0.1 s in
  EXPECT_EQ(audio().PlaysOf("displayDigits").at(0).kind, PlayKind::Loop);
  m->PlaySoundCoin3();
  EXPECT_FALSE(m->soundSource->loop);
  Step(23);  // 0.9833 s: digits still sounding
  // The time is the position within the pass, not since the start: 0.9833 - 0.5 is about 0.48 s.
  EXPECT_GT(m->soundSource->time(), 0.35f);
  Step(1);  // 1.0 s: the pass is over and the source is quiet
  EXPECT_FALSE(m->soundSource->isPlaying());
}

TEST_F(AudioManagerTest, aNewLoopReplacesTheRunningOne) {
  AudioManager* m = Make();
  m->PlayDisplayDigits();
  Step(10);
  m->PlaySoundKeyPress();
  EXPECT_EQ(m->soundSource->clip, m->keyPress);
  EXPECT_TRUE(m->soundSource->loop);
  EXPECT_EQ(m->soundSource->time(), 0.0f);
  // 60 frames are 1 s, ten passes of the 0.1 s key sound, so a source that still plays must be
  // looping.
  Step(60);
  EXPECT_TRUE(m->soundSource->isPlaying());
  m->StopSound();
  EXPECT_FALSE(m->soundSource->loop);
  EXPECT_FALSE(m->soundSource->isPlaying());
}

TEST_F(AudioManagerTest, musicNeverInterruptsARunningTrack) {
  AudioManager* m = Make();
  m->PlayInGameMusic();
  ASSERT_TRUE(m->musicSource->isPlaying());
  auto track = m->musicSource->clip;
  EXPECT_TRUE(track == m->inGame[0] || track == m->inGame[1]);
  m->PlayMenuMusic();
  m->PlayDailyMusic();
  EXPECT_EQ(m->musicSource->clip, track);
  // Three requests but one recorded play: the menu and daily requests were dropped while the track
  // ran.
  EXPECT_EQ(audio().plays().size(), 1u);
  m->StopInGameMusic();
  EXPECT_FALSE(m->musicSource->isPlaying());
  m->PlayMenuMusic();
  auto menuTrack = m->musicSource->clip;
  EXPECT_TRUE(menuTrack == m->menu[0] || menuTrack == m->menu[1]);
  EXPECT_TRUE(m->musicSource->isPlaying());

  // Each track of the list comes up over many picks.
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    // Without the stop, the running track would block the next request and the loop would see one
    // name forty times.
    m->StopInGameMusic();
    m->PlayMenuMusic();
    seen.insert(m->musicSource->clip->name);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"menu_a", "menu_b"}));
}

TEST_F(AudioManagerTest, emptyOrMissingPlaylistEntriesPlayNothing) {
  AudioManager* m = Make();
  m->daily.clear();
  m->PlayDailyMusic();
  // This list is not empty, so a check for an empty list does not catch it: the picked entry
  // itself is null and must lead to no play.
  m->menu = {nullptr};
  m->PlayMenuMusic();
  EXPECT_FALSE(m->musicSource->isPlaying());
  EXPECT_TRUE(audio().plays().empty());
}

TEST_F(AudioManagerTest, firstFrameAppliesTheStoredSwitches) {
  PlayerPrefs::SetInt("IsMuteMusic", 1);
  PlayerPrefs::SetInt("IsMuteSound", 1);
  // The switches are stored first because Make runs the frame that applies them. The muted music
  // source gets both the mute flag and volume 0.
  AudioManager* m = Make();
  EXPECT_TRUE(m->isMuteMusic);
  EXPECT_TRUE(m->musicSource->mute);
  EXPECT_EQ(m->musicSource->volume, 0.0f);
  EXPECT_TRUE(m->soundSource->mute);
}

// The true passed to SetMuteMusic asks for the gradual change, not for muting: the same call
// unmutes and later mutes, and the stored switch gives the direction. Either way the volume moves
// first and the mute flag changes at the end.
TEST_F(AudioManagerTest, smoothUnmuteIsSilentThenFullAndMuteFadesOut) {
  PlayerPrefs::SetInt("IsMuteMusic", 1);
  AudioManager* m = Make();
  m->PlayInGameMusic();
  AudioSource* music = m->musicSource.get();

  PlayerPrefs::SetInt("IsMuteMusic", 0);
  m->SetMuteMusic(true);
  Time::SetTimeScale(0);  // the fade follows real time
  // 6 frames are 0.1 s, about the middle of the fade, so the volume lies well between 0 and 1
  // while the source is still muted.
  Step(6);
  EXPECT_TRUE(music->mute);
  EXPECT_GT(music->volume, 0.1f);
  EXPECT_LT(music->volume, 0.9f);
  RunFor(0.2);
  EXPECT_FALSE(music->mute);
  EXPECT_FLOAT_EQ(music->volume, 1.0f);

  PlayerPrefs::SetInt("IsMuteMusic", 1);
  m->SetMuteMusic(true);
  Step(6);
  EXPECT_FALSE(music->mute);
  EXPECT_GT(music->volume, 0.1f);
  EXPECT_LT(music->volume, 0.9f);
  RunFor(0.2);
  EXPECT_TRUE(music->mute);
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
  EXPECT_TRUE(music->isPlaying());  // muted, not stopped
  Time::SetTimeScale(1);
}

TEST_F(AudioManagerTest, theFadeEndAppliesTheSwitchOfThatMoment) {
  AudioManager* m = Make();
  AudioSource* music = m->musicSource.get();
  PlayerPrefs::SetInt("IsMuteMusic", 1);
  m->SetMuteMusic(true);
  Step(3);
  PlayerPrefs::SetInt("IsMuteMusic", 0);
  m->SetMuteMusic(true);  // switched back before the first fade is over
  Step(9);  // the first fade ends: it applies "not muted", the state of then
  EXPECT_FALSE(music->mute);
  RunFor(0.2);
  EXPECT_FALSE(music->mute);
  EXPECT_FLOAT_EQ(music->volume, 1.0f);
}

// The game's own sound manager template: every effect and playlist has a generated clip.
TEST_F(AudioManagerTest, theGameTemplateHasEveryClip) {
  GameObject* tmpl = ContentLoader::LoadTemplate("Audio/AudioManager");
  ASSERT_TRUE(tmpl) << LogDump();
  GameObject* g = Instantiate(tmpl);
  auto* m = g->GetComponent<AudioManager>();
  ASSERT_TRUE(m);
  ASSERT_TRUE(m->musicSource && m->soundSource);
  EXPECT_EQ(m->musicSource->gameObject()->name(), "Music");
  EXPECT_TRUE(m->musicSource->loop);
  std::vector<AudioManager::Clip> clips = {
      m->buttonClick, m->toggleClick, m->boxClick, m->boxClose, m->boxHide, m->boxKnife, m->boxPlank, m->skotch,
      m->removeFurniture, m->newFurniture, m->boxFurniture, m->giftFillerAppear, m->giftFillerFill,
      m->giftFillerGone, m->stuffPack, m->coin, m->coin2, m->coin3, m->cashRegister, m->displayDigits, m->keyPress,
      m->pop, m->message, m->receive, m->send, m->star1, m->star2, m->star3, m->rubberStamp, m->wrong, m->win,
      m->lose};
  for (auto* list : {&m->menu, &m->inGame, &m->daily}) {
    EXPECT_EQ(list->size(), 2u);
    // The tracks join the effects, so the loop below checks 38 clips, 32 effects and 6 tracks, for
    // presence and length.
    clips.insert(clips.end(), list->begin(), list->end());
  }
  for (const auto& c : clips) {
    ASSERT_TRUE(c);
    EXPECT_GT(c->length(), 0.02f) << c->name;
    EXPECT_LT(c->length(), 60.0f) << c->name;
  }
  // Effects are short; tracks last long enough to loop over a screen.
  EXPECT_LT(m->buttonClick->length(), 0.2f);
  EXPECT_GT(m->menu[0]->length(), 10.0f);
  // Rendered, the click is a real sound within range.
  const auto& pcm = m->buttonClick->Samples();
  int peak = 0;
  // As an int, even the lowest sample, -32768, has an absolute value. The peak must pass 3000 of
  // 32767, about 9 percent of the range, which a silent clip would fail.
  for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 3000);
  Step();
  m->PlayMenuMusic();
  EXPECT_TRUE(m->musicSource->isPlaying());
}
