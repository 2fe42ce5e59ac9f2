#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/mirel_audio_controller.h"
#include "frame/mirel_manager.h"
#include "frame/mirel_vibration.h"
#include "platform/audio/audio_service.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/sdk/android.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using Sdk::Android::VibrationRequest;

namespace {

std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
  ToneDescriptor d;
  d.frequency = 440;
  d.length = seconds;
  return AudioClip::FromTones(name, d);
}

}  // namespace

class MirelTest : public TestSupport::EngineTest {
 protected:
  Sdk::Android::Device& device() { return ctx().Get<Sdk::Android::Device>(); }
  AudioService& audio() { return ctx().Get<AudioService>(); }
  Mirel::AudioController* MakeController() {
    GameObject* g = GameObject::Create("Audio");
    g->SetActive(false);
    auto* c = g->AddComponent<Mirel::AudioController>();
    c->musicSource = GameObject::Create("Music")->AddComponent<AudioSource>();
    c->soundSource = GameObject::Create("Sound")->AddComponent<AudioSource>();
    c->menu = {Tone("menu_a", 5), Tone("menu_b", 5)};
    c->inGame = {};
    for (auto* clip : {&c->buttonClick, &c->toggleClick, &c->boxClick, &c->boxClose, &c->boxHide, &c->boxKnife,
                       &c->skotch, &c->removeFurniture, &c->boxFurniture, &c->stuffPack, &c->win, &c->lose})
      *clip = Tone("clip", 0.1f);
    g->SetActive(true);
    Step();
    return c;
  }
};

TEST_F(MirelTest, levelReadsOneWhenNothingIsStoredAndNeverStoresLess) {
  auto* m = GameObject::Create("Manager")->AddComponent<Mirel::Manager>();
  EXPECT_EQ(Mirel::Manager::instance(), m);
  EXPECT_EQ(m->Level(), 1);
  PlayerPrefs::SetInt("PlayerData.Level", 0);  // what the current frame stores at level 0
  EXPECT_EQ(m->Level(), 0);
  for (int v : {0, -3}) {
    m->SetLevel(v);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Level", -100), 1);
  }
  m->SetLevel(7);
  EXPECT_EQ(m->Level(), 7);
}

TEST_F(MirelTest, firstManagerStaysTheInstanceAndLaterOnesLive) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* first = a->AddComponent<Mirel::Manager>();
  auto* second = b->AddComponent<Mirel::Manager>();
  Step();
  EXPECT_EQ(Mirel::Manager::instance(), first);
  EXPECT_EQ(b->GetComponent<Mirel::Manager>(), second);
  Destroy(a);
  Step();
  EXPECT_EQ(Mirel::Manager::instance(), nullptr);
}

TEST_F(MirelTest, togglesFlipTheStoredSwitchesAndApplyThem) {
  auto* m = GameObject::Create("Manager")->AddComponent<Mirel::Manager>();
  Mirel::AudioController* audioController = MakeController();
  EXPECT_TRUE(m->SetSound());
  EXPECT_EQ(PlayerPrefs::GetInt("IsMuteSound"), 1);
  EXPECT_TRUE(audioController->soundSource->mute);
  EXPECT_FALSE(m->SetSound());
  EXPECT_FALSE(audioController->soundSource->mute);

  EXPECT_TRUE(m->SetMusic());
  EXPECT_EQ(PlayerPrefs::GetInt("IsMuteMusic"), 1);
  RunFor(0.25);
  EXPECT_TRUE(audioController->musicSource->mute);
  EXPECT_FALSE(m->SetMusic());
  RunFor(0.25);
  EXPECT_FALSE(audioController->musicSource->mute);
  EXPECT_FLOAT_EQ(audioController->musicSource->volume, 0.5f);  // the older frame's full volume

  EXPECT_TRUE(m->SetVibration());
  EXPECT_EQ(PlayerPrefs::GetInt("IsOffVibration"), 1);
  EXPECT_FALSE(m->SetVibration());
}

TEST_F(MirelTest, timedVibrationFollowsTheSwitchAndTheDevice) {
  Mirel::Vibration::Vibrate(int64_t{28});
  ASSERT_EQ(device().vibrations().size(), 1u);
  EXPECT_EQ(device().vibrations()[0].kind, VibrationRequest::Kind::Timed);
  EXPECT_EQ(device().vibrations()[0].milliseconds, 28);

  PlayerPrefs::SetInt("IsOffVibration", 1);
  Mirel::Vibration::Vibrate(int64_t{28});
  EXPECT_EQ(device().vibrations().size(), 1u);

  PlayerPrefs::SetInt("IsOffVibration", 0);
  device().isAndroid = false;  // the editor or another platform
  Mirel::Vibration::Vibrate(int64_t{28});
  Mirel::Vibration::Cancel();
  EXPECT_FALSE(Mirel::Vibration::HasVibrator());
  EXPECT_EQ(device().vibrations().size(), 1u);
}

TEST_F(MirelTest, olderOperationsNeedAManagerWithVibrationOn) {
  auto olderCalls = [] {
    Mirel::Vibration::Vibrate();
    Mirel::Vibration::VibratePop();
    Mirel::Vibration::VibratePeek();
    Mirel::Vibration::VibrateNope();
    Mirel::Vibration::VibrateIOS(Mirel::ImpactFeedbackStyle::Heavy);
    Mirel::Vibration::VibrateIOS_SelectionChanged();
  };
  olderCalls();
  EXPECT_TRUE(device().vibrations().empty());

  GameObject::Create("Manager")->AddComponent<Mirel::Manager>();
  olderCalls();
  const auto& v = device().vibrations();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].kind, VibrationRequest::Kind::Default);
  EXPECT_EQ(v[1].milliseconds, 50);
  EXPECT_EQ(v[2].milliseconds, 100);
  EXPECT_EQ(v[3].kind, VibrationRequest::Kind::Pattern);
  EXPECT_EQ(v[3].pattern, (std::vector<int64_t>{0, 50, 50, 50}));
  EXPECT_EQ(v[3].repeat, -1);

  device().ClearVibrations();
  Mirel::Manager::SetIsOffVibration(true);
  olderCalls();
  EXPECT_TRUE(device().vibrations().empty());
}

TEST_F(MirelTest, olderControllerVibratesOnAllButWinAndLose) {
  Mirel::AudioController* c = MakeController();
  EXPECT_EQ(Mirel::AudioController::instance(), c);
  EXPECT_FLOAT_EQ(c->musicSource->volume, 0.5f);
  using Op = void (Mirel::AudioController::*)();
  Op vibrating[] = {&Mirel::AudioController::PlaySoundButtonClick, &Mirel::AudioController::PlaySoundToggleClick,
                    &Mirel::AudioController::PlaySoundBoxClick, &Mirel::AudioController::PlaySoundBoxClose,
                    &Mirel::AudioController::PlaySoundBoxHide, &Mirel::AudioController::PlaySoundStuffPack,
                    &Mirel::AudioController::PlaySoundBoxKnife, &Mirel::AudioController::PlaySoundSkocth,
                    &Mirel::AudioController::PlaySoundRemoveFurniture, &Mirel::AudioController::PlaySoundBoxFurniture};
  for (Op op : vibrating) (c->*op)();
  c->PlaySoundWin();
  c->PlaySoundLose();
  EXPECT_EQ(device().CountVibrations(28), 10u);
  EXPECT_EQ(audio().CountPlays("clip"), 12u);
  for (auto& p : audio().plays()) EXPECT_EQ(p.kind, PlayKind::OneShot);

  // With sound muted nothing plays, the vibrations stay.
  audio().ClearPlays();
  Mirel::Manager::SetIsMuteSound(true);
  c->PlaySoundButtonClick();
  EXPECT_TRUE(audio().plays().empty());
  EXPECT_EQ(device().CountVibrations(28), 11u);
}

TEST_F(MirelTest, olderMusicRestartsEvenWhilePlaying) {
  Mirel::AudioController* c = MakeController();
  c->PlayMenuMusic();
  Step(30);
  c->PlayMenuMusic();
  EXPECT_EQ(audio().plays().size(), 2u);
  EXPECT_EQ(c->musicSource->time(), 0.0f);
  c->PlayInGameMusic();  // an empty list plays nothing and leaves the track alone
  EXPECT_EQ(audio().plays().size(), 2u);
  EXPECT_TRUE(c->musicSource->isPlaying());
}
