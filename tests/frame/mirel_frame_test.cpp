/*
 * Covers the older frame's classes: the manager with its stored switches, vibration, the audio
 * controller, the pop-up notice and the loading screen. They meet through static instances and
 * shared preference keys: a toggle on the manager writes a key, and sound, music and vibration
 * follow it. Vibrations and plays are read back from the device and audio services, which keep a
 * list of what was asked of them. Notices and the loading screen are judged by their widgets at
 * set times, so those tests build a canvas first and then run the clock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/mirel_audio_controller.h"
#include "frame/mirel_loading_scene.h"
#include "frame/mirel_manager.h"
#include "frame/mirel_text_notice.h"
#include "frame/mirel_vibration.h"
#include "platform/audio/audio_service.h"
#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/android.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using Sdk::Android::VibrationRequest;

namespace {

// Builds a clip from a generated tone, so no sound file is needed. The name matters, since plays
// are counted by it.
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
    // The object stays inactive until all fields are set, so the controller starts with its
    // sources and clips in place.
    g->SetActive(false);
    auto* c = g->AddComponent<Mirel::AudioController>();
    c->musicSource = GameObject::Create("Music")->AddComponent<AudioSource>();
    c->soundSource = GameObject::Create("Sound")->AddComponent<AudioSource>();
    c->menu = {Tone("menu_a", 5), Tone("menu_b", 5)};
    // Left empty on purpose: the music test needs a list with nothing to play.
    c->inGame = {};
    // All twelve effects carry the same name, so one count of "clip" adds up the plays of every
    // effect.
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
  // Only the setter holds the minimum of 1. A 0 already in the store is read back as it is, so
  // callers can still meet it.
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
  // The instance becomes null and does not pass to the second manager, although that one is still
  // alive.
  EXPECT_EQ(Mirel::Manager::instance(), nullptr);
}

TEST_F(MirelTest, togglesFlipTheStoredSwitchesAndApplyThem) {
  auto* m = GameObject::Create("Manager")->AddComponent<Mirel::Manager>();
  Mirel::AudioController* audioController = MakeController();
  EXPECT_TRUE(m->SetSound());
  EXPECT_EQ(PlayerPrefs::GetInt("IsMuteSound"), 1);
  // The sound source follows within the call itself, while music is given a quarter of a second
  // before each check.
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
  // The typed 28 picks the overload that takes milliseconds. No manager exists in this test: the
  // timed call needs only the stored switch, unlike the older calls tested next.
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
  // Away from Android both calls must return quietly and leave the list of requests as it was.
  Mirel::Vibration::Cancel();
  EXPECT_FALSE(Mirel::Vibration::HasVibrator());
  EXPECT_EQ(device().vibrations().size(), 1u);
}

TEST_F(MirelTest, olderOperationsNeedAManagerWithVibrationOn) {
  // Six calls, run three times: without a manager, with one, and with one whose vibration is
  // switched off. Only the middle run may leave requests.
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
  // Four requests from six calls: the two iOS ones leave nothing on this device.
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].kind, VibrationRequest::Kind::Default);
  EXPECT_EQ(v[1].milliseconds, 50);
  EXPECT_EQ(v[2].milliseconds, 100);
  EXPECT_EQ(v[3].kind, VibrationRequest::Kind::Pattern);
  // The numbers alternate between pause and buzz in milliseconds: start at once, buzz 50, rest 50,
  // buzz 50. A repeat of -1 plays the pattern once.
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
  // Member pointers let one loop call all ten effects that vibrate; win and lose are called apart,
  // as they only sound.
  Op vibrating[] = {&Mirel::AudioController::PlaySoundButtonClick, &Mirel::AudioController::PlaySoundToggleClick,
                    &Mirel::AudioController::PlaySoundBoxClick, &Mirel::AudioController::PlaySoundBoxClose,
                    &Mirel::AudioController::PlaySoundBoxHide, &Mirel::AudioController::PlaySoundStuffPack,
                    &Mirel::AudioController::PlaySoundBoxKnife, &Mirel::AudioController::PlaySoundSkocth,
                    &Mirel::AudioController::PlaySoundRemoveFurniture, &Mirel::AudioController::PlaySoundBoxFurniture};
  for (Op op : vibrating) (c->*op)();
  c->PlaySoundWin();
  c->PlaySoundLose();
  EXPECT_EQ(device().CountVibrations(28), 10u);
  // Ten effects plus win and lose make twelve plays against ten vibrations.
  EXPECT_EQ(audio().CountPlays("clip"), 12u);
  for (auto& p : audio().plays()) EXPECT_EQ(p.kind, PlayKind::OneShot);

  // With sound muted nothing plays, the vibrations stay.
  audio().ClearPlays();
  Mirel::Manager::SetIsMuteSound(true);
  c->PlaySoundButtonClick();
  EXPECT_TRUE(audio().plays().empty());
  // Only the plays were cleared, so the ten earlier vibrations still count and this click makes
  // eleven.
  EXPECT_EQ(device().CountVibrations(28), 11u);
}

TEST_F(MirelTest, olderMusicRestartsEvenWhilePlaying) {
  Mirel::AudioController* c = MakeController();
  c->PlayMenuMusic();
  // Thirty frames carry the track forward, so a time of 0 after the second call can only come from
  // a restart.
  Step(30);
  c->PlayMenuMusic();
  EXPECT_EQ(audio().plays().size(), 2u);
  EXPECT_EQ(c->musicSource->time(), 0.0f);
  c->PlayInGameMusic();  // an empty list plays nothing and leaves the track alone
  EXPECT_EQ(audio().plays().size(), 2u);
  EXPECT_TRUE(c->musicSource->isPlaying());
}

class MirelScreenTest : public MirelTest {
 protected:
  void SetUp() override {
    MirelTest::SetUp();
    canvas_ = GameObject::Create("Canvas", true);
    canvas_->AddComponent<Canvas>();
    Step();
  }
  Text* Label(const std::string& name) {
    GameObject* g = GameObject::Create(name, true);
    g->transform()->SetParent(canvas_->transform(), false);
    return g->AddComponent<Text>();
  }
  GameObject* canvas_ = nullptr;
};

TEST_F(MirelScreenTest, noticePopsRisesAndFadesInOnePointSevenSeconds) {
  Text* label = Label("Notice");
  // Starts hidden, so the notice itself has to switch the label on.
  label->gameObject()->SetActive(false);
  auto* notice = GameObject::Create("TextNotice")->AddComponent<Mirel::TextNotice>();
  notice->txt = label;
  EXPECT_EQ(Mirel::TextNotice::instance(), notice);
  Time::SetTimeScale(0);  // screen animations follow real time
  Mirel::TextNotice::instance()->ActiveNotice("Ad is not ready!");
  Transform* t = label->transform();
  EXPECT_EQ(label->text(), "Ad is not ready!");
  EXPECT_TRUE(label->gameObject()->activeSelf());
  EXPECT_EQ(t->localScale(), Vector3(0, 0, 0));
  RunFor(0.2);
  // The pop from nothing to full size is over by 0.2 s, well before the rise begins.
  EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4);
  EXPECT_EQ(t->localPosition().y, 0.0f);  // the rise waits 0.38 s
  RunFor(0.3);
  EXPECT_GT(t->localPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(label->color().a, 1.0f);
  RunFor(0.9);  // 1.4 s
  // The rise has reached its full 200 units while the fade is still under way, so the two overlap.
  EXPECT_NEAR(t->localPosition().y, 200.0f, 1e-3);
  EXPECT_LT(label->color().a, 1.0f);
  EXPECT_GT(label->color().a, 0.0f);
  RunFor(0.3);  // 1.7 s
  EXPECT_NEAR(label->color().a, 0.0f, 1e-4);
  EXPECT_FALSE(label->gameObject()->activeSelf());
  Time::SetTimeScale(1);
}

TEST_F(MirelScreenTest, aSecondNoticeStartsOverAndRunsItsFullTime) {
  Text* label = Label("Notice");
  auto* notice = GameObject::Create("TextNotice")->AddComponent<Mirel::TextNotice>();
  notice->txt = label;
  notice->ActiveNotice("first");
  RunFor(1.35);  // risen and fading
  notice->ActiveNotice("second");
  Transform* t = label->transform();
  EXPECT_EQ(label->text(), "second");
  EXPECT_EQ(t->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(t->localScale(), Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(label->color().a, 1.0f);
  // The first notice would have ended at 1.7 s, and 1.35 + 0.5 = 1.85 is past that. If its
  // animation were still running, it would have faded or hidden the label by now.
  RunFor(0.5);  // the first one's end has passed without effect
  EXPECT_TRUE(label->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(label->color().a, 1.0f);
  // 0.5 + 1.2 = 1.7 s since the second call, which is the whole length of one notice.
  RunFor(1.2);
  EXPECT_FALSE(label->gameObject()->activeSelf());
}

namespace {
// Notes each frame what a loading screen shows, from outside the scene it replaces.
class LoadingProbe : public Component {
 public:
  // Refs turn false when the scene change destroys the widgets, and Update then stops noting
  // instead of reading a dead label.
  Ref<Text> label;
  Ref<Slider> bar;
  std::vector<std::string> shown;
  std::vector<float> fills;
  void Update() override {
    if (!label) return;
    // Adds an entry only when the text changes, so a value held for many frames appears once. Both
    // lists grow together, which lets the test match text and fill by index.
    if (shown.empty() || shown.back() != label->text()) {
      shown.push_back(label->text());
      fills.push_back(bar ? bar->value() : -1);
    }
  }
};
}  // namespace

TEST_F(MirelScreenTest, loadingScreenCountsToItsFakeEndThenFollowsTheLoad) {
  auto dir = TestSupport::MakeTempDir("rr-mirel-loading");
  std::filesystem::create_directories(dir / "Scenes");
  std::ofstream(dir / "build.json") << R"({"scenes": ["Scenes/Loading", "Scenes/Game"]})";
  std::ofstream(dir / "Scenes" / "Loading.json") << R"({"objects": []})";
  std::ofstream(dir / "Scenes" / "Game.json") << R"({"objects": [{"name": "GameRoot"}]})";
  std::string previous = Application::contentPath();
  Application::SetContentPath(dir.string());
  SceneManager::Get().loadFrames = 10;

  Text* progressLabel = Label("Progress");
  Text* loadingLabel = Label("Loading");
  GameObject* sliderObject = GameObject::Create("Bar", true);
  sliderObject->transform()->SetParent(canvas_->transform(), false);
  auto* bar = sliderObject->AddComponent<Slider>();
  GameObject* probeObject = GameObject::Create("Probe");
  // Without this the probe would be destroyed with the old scene and could not show that the label
  // has gone.
  DontDestroyOnLoad(probeObject);
  auto* probe = probeObject->AddComponent<LoadingProbe>();
  probe->label = progressLabel;
  probe->bar = bar;

  // A seed whose fake end is 70.
  uint64_t seed = 1;
  // Tries seeds until the first draw leaves a remainder of 10 when divided by 20, the draw that
  // leads to an end of 70.
  for (;; ++seed) {
    ctx().Seed(seed);
    if (Random::Range(0, 10000) % 20 == 10) break;
  }
  // The trial draw used up the first number, so the seed is set again for the loading screen to
  // draw that same one.
  ctx().Seed(seed);
  GameObject* screen = GameObject::Create("LoadingScene");
  screen->SetActive(false);
  auto* loading = screen->AddComponent<Mirel::LoadingScene>();
  loading->txtLoading = loadingLabel;
  loading->txtProgress = progressLabel;
  loading->progress = bar;
  // A rate other than 60, so that the 60 read below must have been set by the loading screen as it
  // became active.
  Application::SetTargetFrameRate(30);
  screen->SetActive(true);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  Step();
  EXPECT_EQ(loadingLabel->text(), "Loading   ");
  RunFor(0.1);
  // Each dot takes the place of a space, so the text stays ten characters long.
  EXPECT_EQ(loadingLabel->text(), "Loading.  ");
  RunFor(0.2);
  EXPECT_EQ(loadingLabel->text(), "Loading...");

  // Waits for both halves of the change: the new scene is there and the old label is destroyed.
  ASSERT_TRUE(RunUntil([&] { return SceneManager::Get().GetSceneByName("Game") != nullptr && !probe->label; }, 10));
  Application::SetContentPath(previous);
  std::filesystem::remove_all(dir);

  // At least 72 entries: 0% to 69% make 70, then 70% itself, and one or more from the real load.
  ASSERT_GE(probe->shown.size(), 72u);
  for (int i = 0; i < 70; ++i) {
    EXPECT_EQ(probe->shown[static_cast<size_t>(i)], std::to_string(i) + "%");
    // The bar holds the percentage as a fraction, so "35%" goes with 0.35.
    EXPECT_NEAR(probe->fills[static_cast<size_t>(i)], i * 0.01f, 1e-5);
  }
  EXPECT_EQ(probe->shown[70], "70%");  // the real load starts from the fake end
  int last = 70;
  for (size_t i = 71; i < probe->shown.size(); ++i) {
    int v = std::stoi(probe->shown[i]);
    // How far the real load jumps at a time is left open; it must only rise, stay within 100 and
    // end there.
    EXPECT_GT(v, last);
    EXPECT_LE(v, 100);
    last = v;
  }
  EXPECT_EQ(last, 100);
  EXPECT_FLOAT_EQ(probe->fills.back(), 1.0f);
  EXPECT_TRUE(GameObject::Find("GameRoot"));
}
