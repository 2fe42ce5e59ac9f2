// The scene loader and its loading screen: the bar, the black fade, the cloud wipe, and loads and
// unloads of whole and additive scenes with their callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "frame/loading_screen.h"
#include "frame/scene_loader.h"
#include "platform/content/content_loader.h"
#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using Scripts::LoadingScreen;
using Scripts::SceneLoader;

namespace {

// Builds a child under the parent, with its active flag set explicitly so that a test knows which
// parts start hidden. The clouds and images of the screen are made this way.
GameObject* Element(const std::string& name, GameObject* parent, bool active = true) {
  GameObject* g = GameObject::Create(name, true);
  g->transform()->SetParent(parent->transform(), false);
  g->SetActive(active);
  return g;
}

// Counts its frames, to show that frames go on while a scene loads.
class FrameProbe : public Component {
 public:
  int frames = 0;

 protected:
  void Update() override { ++frames; }
};

}  // namespace

// Gives each test the startup content with scene "First" active, plus builders for a loading
// screen and for a loader that owns one. The tests then step frames and compare what the bar, the
// callbacks and the scene manager show against the clock.
class SceneLoaderTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The content path is application-wide, so the old one is kept here and put back in TearDown;
    // otherwise later tests would read this fixture's content.
    previousContent_ = Application::contentPath();
    Application::SetContentPath(std::string(RR_TEST_DATA_DIR) + "/startup_content");
    // A null scene ends the setup with the engine's log in the message, so a content problem is
    // not mistaken for a loader failure.
    ASSERT_NE(SceneManager::Get().LoadScene("First"), nullptr) << LogDump();
  }
  void TearDown() override {
    // Several tests slow or stop game time, so normal speed returns even when an assertion ended
    // the test early.
    Time::SetTimeScale(1);
    EngineTest::TearDown();
    Application::SetContentPath(previousContent_);
  }

  // The loading screen as the content builds it: bar, fade cover and the two clouds.
  LoadingScreen* MakeScreen(GameObject* parent) {
    GameObject* root = Element("LoadingScreen", parent);
    auto* screen = root->AddComponent<LoadingScreen>();
    // The bar's holder, the fade cover and the clouds' holder start inactive, so finding one
    // active later proves that the screen switched it on.
    GameObject* loading = Element("Loading", root, false);
    GameObject* bar = Element("Bar", loading);
    screen->slider = bar->AddComponent<Slider>();
    // The screen gets the parent of the bar, not the bar itself; BarShown reads the active flag of
    // this same object.
    screen->loading = loading->transform();
    GameObject* fade = Element("Fade", root, false);
    screen->imgFade = fade->AddComponent<Image>();
    GameObject* clouds = Element("Clouds", root, false);
    screen->clouds = clouds->transform();
    screen->whiteBack = Element("WhiteBack", clouds)->AddComponent<Image>();
    // Starts fully transparent, so the backdrop's alpha shows how far its fade has come.
    screen->whiteBack->SetColor(Color(1, 1, 1, 0));
    screen->cloud1 = Element("Cloud1", clouds)->rectTransform();
    screen->cloud2 = Element("Cloud2", clouds)->rectTransform();
    // The clouds wait on opposite sides at different heights. The wipe is expected to change only
    // x, and the unequal y values would reveal a change to y.
    screen->cloud1->SetAnchoredPosition({2000, 200});
    screen->cloud2->SetAnchoredPosition({-2000, -300});
    return screen;
  }

  // The screen is made a child of the loader's object, so the two stay together when a whole-scene
  // load replaces the active scene.
  SceneLoader* MakeLoader() {
    GameObject* g = GameObject::Create("SceneLoader", true);
    g->AddComponent<Canvas>();
    auto* loader = g->AddComponent<SceneLoader>();
    loader->loadingScreen = MakeScreen(g);
    return loader;
  }

  // Frames until `pred` holds; the unscaled time at which it first did.
  std::optional<double> TimeWhen(const std::function<bool()>& pred, double maxSeconds) {
    if (!RunUntil(pred, maxSeconds)) return std::nullopt;
    return ctx().clock().unscaledTime;
  }

  // Reads the object's own flag, so an inactive parent would not make the bar count as hidden.
  bool BarShown(LoadingScreen* s) const { return s->loading->gameObject()->activeSelf(); }

  std::string previousContent_;
};

// ---- loading screen -----------------------------------------------------------------------

TEST_F(SceneLoaderTest, showSlidesTheBarToHalfAndHideSlidesItFullThenHidesIt) {
  LoadingScreen* s = MakeScreen(GameObject::Create("Canvas", true));
  // A leftover value away from 0 shows that Show resets the bar before sliding it.
  s->slider->SetValue(0.8f);
  s->Show();
  EXPECT_TRUE(BarShown(s));
  EXPECT_TRUE(s->GetStatus());
  EXPECT_FLOAT_EQ(s->slider->value(), 0);
  // Half of the one-second slide: OutQuart gives 1 - 0.5^4 = 0.9375, and 0.9375 of the way to 0.5
  // is about 0.47.
  RunFor(0.5);
  // OutQuart: most of the way after half the time.
  EXPECT_GT(s->slider->value(), 0.4f);
  EXPECT_LT(s->slider->value(), 0.5f);
  RunFor(0.6);
  EXPECT_FLOAT_EQ(s->slider->value(), 0.5f);
  s->Hide();
  // Half of the half-second slide: InQuart gives 0.5^4 = 0.0625, so the bar stands near 0.5 + 0.5
  // * 0.0625 = 0.53.
  RunFor(0.25);
  // InQuart: slow at first.
  EXPECT_LT(s->slider->value(), 0.6f);
  EXPECT_TRUE(BarShown(s));
  RunFor(0.3);
  EXPECT_FLOAT_EQ(s->slider->value(), 1);
  EXPECT_FALSE(BarShown(s));
  EXPECT_FALSE(s->GetStatus());
}

TEST_F(SceneLoaderTest, hideRightAfterShowSlidesFromZeroToFullInHalfASecond) {
  LoadingScreen* s = MakeScreen(GameObject::Create("Canvas", true));
  s->Show();
  // No frame runs between the two calls, so the hide starts from 0 and must take over from the
  // slide that Show began.
  s->Hide();
  RunFor(0.45);
  EXPECT_TRUE(BarShown(s));
  EXPECT_LT(s->slider->value(), 1);
  RunFor(0.1);
  EXPECT_FLOAT_EQ(s->slider->value(), 1);
  EXPECT_FALSE(BarShown(s));
}

TEST_F(SceneLoaderTest, showWhileHidingKeepsTheBarOn) {
  LoadingScreen* s = MakeScreen(GameObject::Create("Canvas", true));
  s->Show();
  RunFor(1.1);
  s->Hide();
  RunFor(0.2);
  s->Show();
  // Long enough for the interrupted hide to have ended. If its completion still ran, it would
  // switch the bar off and leave it at 1 instead of 0.5.
  RunFor(2);
  EXPECT_TRUE(BarShown(s));
  EXPECT_FLOAT_EQ(s->slider->value(), 0.5f);
}

TEST_F(SceneLoaderTest, cloudWipeRunsItsFourHooksOnUnscaledTime) {
  LoadingScreen* s = MakeScreen(GameObject::Create("Canvas", true));
  Time::SetTimeScale(0.5f);  // the clouds follow real time; only the white backdrop's fades do not
  std::vector<std::pair<std::string, double>> hooks;
  // Makes a hook that records its name and the time it ran. The name is captured by value because
  // the parameter is gone by the time the hook is called, while the list is captured by reference.
  auto at = [&](const char* name) { return [&, name] { hooks.emplace_back(name, ctx().clock().unscaledTime); }; };
  double t0 = ctx().clock().unscaledTime;
  s->CloudFade(at("fadeIn"), at("doneFadeIn"), at("fadeOut"), at("doneFadeOut"));
  EXPECT_TRUE(s->clouds->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(s->cloud1->anchoredPosition().x, 2000);
  EXPECT_FLOAT_EQ(s->cloud2->anchoredPosition().x, -2000);
  EXPECT_FLOAT_EQ(s->cloud1->anchoredPosition().y, 200);  // y stays
  // Just past the one-second close, when both clouds have met at x = 0.
  RunFor(1.05);
  EXPECT_FLOAT_EQ(s->cloud1->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(s->cloud2->anchoredPosition().x, 0);
  RunFor(1.0);  // t = 2.05: opening, half way in real time
  EXPECT_GT(s->cloud1->anchoredPosition().x, 0);
  EXPECT_LT(s->cloud2->anchoredPosition().x, 0);
  // The opening runs from 1.5 to 2.5, but the clouds' object stays active for one more second,
  // until the last hook at 3.5.
  RunFor(0.5);  // t = 2.55: open, settling
  EXPECT_FLOAT_EQ(s->cloud1->anchoredPosition().x, 2000);
  EXPECT_FLOAT_EQ(s->cloud2->anchoredPosition().x, -2000);
  EXPECT_TRUE(s->clouds->gameObject()->activeSelf());
  RunFor(1.0);  // t = 3.55
  EXPECT_FALSE(s->clouds->gameObject()->activeSelf());

  const std::vector<std::pair<std::string, double>> expected = {
      {"fadeIn", 0}, {"doneFadeIn", 1}, {"fadeOut", 1.5}, {"doneFadeOut", 3.5}};
  ASSERT_EQ(hooks.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(hooks[i].first, expected[i].first);
    // Hooks can only run on a frame, so the tolerance is a frame and a half at sixty frames a
    // second, 0.025 s.
    EXPECT_NEAR(hooks[i].second - t0, expected[i].second, 1.5 / 60) << hooks[i].first;
  }
}

// Passes null for all four hooks: the wipe must skip them and still go through its stages,
// including switching its object off at the end.
TEST_F(SceneLoaderTest, cloudWipeWithoutHooksStillOpensAndCloses) {
  LoadingScreen* s = MakeScreen(GameObject::Create("Canvas", true));
  s->CloudFade(nullptr, nullptr, nullptr, nullptr);
  RunFor(1.05);
  // The backdrop fades in from t = 0.5 to 1 on game time.
  EXPECT_NEAR(s->whiteBack->color().a, 1, 0.05);
  // Brings the total to 3.65 s, past the end of the wipe at 3.5.
  RunFor(2.6);
  EXPECT_NEAR(s->whiteBack->color().a, 0, 1e-4);
  EXPECT_FALSE(s->clouds->gameObject()->activeSelf());
}

TEST_F(SceneLoaderTest, blackFadeCoversThenUncoversOnUnscaledTime) {
  LoadingScreen* s = MakeScreen(GameObject::Create("Canvas", true));
  // Game time stands still here, so any progress of the fade must come from unscaled time.
  Time::SetTimeScale(0);
  std::optional<double> in, out;
  double t0 = ctx().clock().unscaledTime;
  s->Fade([&] { in = ctx().clock().unscaledTime; }, [&] { out = ctx().clock().unscaledTime; });
  EXPECT_TRUE(s->imgFade->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(s->imgFade->color().a, 0);
  // Stops between the two callbacks: the screen is covered at 0.5 and the second callback is due
  // at 1.0, so only the first may have run.
  RunFor(0.52);
  ASSERT_TRUE(in);
  EXPECT_NEAR(*in - t0, 0.5, 1.5 / 60);
  EXPECT_FLOAT_EQ(s->imgFade->color().a, 1);
  EXPECT_FALSE(out);
  RunFor(0.5);
  ASSERT_TRUE(out);
  EXPECT_NEAR(*out - t0, 1.0, 1.5 / 60);
  // The cover's object is checked well after the second callback, at about 1.5 s, and not at the
  // moment of the call.
  RunFor(0.5);
  EXPECT_FALSE(s->imgFade->gameObject()->activeSelf());
}

// ---- whole-scene loads ------------------------------------------------------------------------

TEST_F(SceneLoaderTest, loadSceneWaitsForTheFirstCheckAfterOneSecondEvenWhenTheSceneIsReadyAtOnce) {
  SceneLoader* loader = MakeLoader();
  LoadingScreen* screen = loader->loadingScreen.get();
  struct Case {
    int loadFrames;
    double activation;  // the check after which the load is at 0.9
  };
  // Ready within 200 ms, and ready after 1.5 s (the second check takes it).
  for (Case c : {Case{6, 1.0}, Case{90, 2.0}}) {
    // At sixty frames a second, 6 frames are 0.1 s, which the check at 1 s finds ready. 90 frames
    // are 1.5 s, which that check misses and the one at 2 s finds.
    SCOPED_TRACE(c.loadFrames);
    SceneManager::Get().loadFrames = c.loadFrames;
    std::optional<double> activated;
    // The listener writes to a variable of this loop pass, so it is removed by its id before the
    // pass ends. The name test keeps loads of other scenes from setting the time.
    int id = SceneManager::Get().AddSceneLoaded([&](Scene* s, LoadSceneMode) {
      if (s->name() == "GamePlayScreen") activated = ctx().clock().realtimeSinceStartup;
    });
    double t0 = ctx().clock().realtimeSinceStartup;
    loader->LoadScene("GamePlayScreen");
    EXPECT_TRUE(BarShown(screen));
    ASSERT_TRUE(RunUntil([&] { return activated.has_value(); }, 5));
    SceneManager::Get().RemoveSceneLoaded(id);
    // Activation may not come before its check, apart from rounding, and may follow it by at most
    // two and a half frames.
    EXPECT_GE(*activated - t0, c.activation - 1e-6);
    EXPECT_LT(*activated - t0, c.activation + 2.5 / 60);
    EXPECT_EQ(SceneManager::Get().GetActiveScene()->name(), "GamePlayScreen");
    EXPECT_TRUE(BarShown(screen));
    // Hidden 0.5 s after the activation, once the half-second slide to full has run.
    RunFor(0.45);
    EXPECT_TRUE(BarShown(screen));
    RunFor(0.6);
    EXPECT_FALSE(BarShown(screen));
    // The loader and its screen came through the load.
    EXPECT_EQ(SceneLoader::registered(), loader);
    ASSERT_TRUE(loader->loadingScreen);
    // Returns to the first scene, so the second case also has a real change of scene to wait for.
    ASSERT_TRUE(SceneManager::Get().LoadScene("First"));
  }
}

TEST_F(SceneLoaderTest, unknownSceneShowsNoBar) {
  SceneLoader* loader = MakeLoader();
  loader->LoadScene("Nowhere");
  // Neither callback may run for a scene that cannot be found, so each fails the test if called.
  loader->LoadSceneAdditive("Nowhere", [] { FAIL(); }, [] { FAIL(); });
  // Runs beyond the checks at 1 and 2 s, so a load wrongly started would have had time to show
  // itself.
  RunFor(2.5);
  EXPECT_FALSE(BarShown(loader->loadingScreen.get()));
  EXPECT_EQ(SceneManager::Get().GetActiveScene()->name(), "First");
}

TEST_F(SceneLoaderTest, byNameLoaderLoadsTheGameSceneAndAsksForSixtyFrames) {
  // Starts from another rate, so that 60 at the end can only come from the component.
  Application::SetTargetFrameRate(30);
  // No scene loader in the scene: the first use makes one, kept across the load.
  auto roots = ContentLoader::LoadSceneText(
      R"({"objects": [{"name": "Loader", "components": [{"type": "Loading"}, {"type": "TargetFrameRate"}]}]})", "loader");
  ASSERT_EQ(roots.size(), 1u);
  ASSERT_TRUE(RunUntil([] { return SceneManager::Get().GetActiveScene()->name() == "GamePlayScreen"; }, 3));
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_NE(SceneLoader::registered(), nullptr);
  // The object that asked for the load belonged to the replaced content and is gone, while the
  // scene loader created on demand is still registered.
  EXPECT_EQ(GameObject::Find("Loader"), nullptr);
}

// ---- additive loads and unloads ---------------------------------------------------------------

TEST_F(SceneLoaderTest, additiveLoadCallsBackInTheFirstFrameAtNineTenthsAndIsDoneOneSecondLater) {
  SceneLoader* loader = MakeLoader();
  // Counts updates during the load; a load that blocked the frame loop would leave the count far
  // below 20.
  auto* probe = GameObject::Create("Probe")->AddComponent<FrameProbe>();
  SceneManager::Get().loadFrames = 20;
  Time::SetTimeScale(0);  // the settle second is real time
  std::optional<int64_t> callbackFrame;
  std::optional<double> callbackTime, doneTime;
  // Each flag starts at the opposite of its expected value, so a callback that never ran cannot
  // pass the checks below.
  bool activeAtCallback = true, shownAtCallback = false, activeAtDone = true;
  int64_t startFrame = ctx().frameCount();
  double t0 = ctx().clock().unscaledTime;
  loader->LoadSceneAdditive(
      "Minigame",
      [&] {
        callbackFrame = ctx().frameCount();
        callbackTime = ctx().clock().unscaledTime;
        activeAtCallback = SceneManager::Get().GetSceneByName("Minigame") != nullptr;
        shownAtCallback = BarShown(loader->loadingScreen.get());
      },
      [&] {
        doneTime = ctx().clock().unscaledTime;
        activeAtDone = SceneManager::Get().GetSceneByName("Minigame") != nullptr;
      });
  ASSERT_TRUE(RunUntil([&] { return doneTime.has_value(); }, 3));
  ASSERT_TRUE(callbackFrame);
  // The engine reports 0.9 once the scene has been read, `loadFrames` frames after the request.
  EXPECT_EQ(*callbackFrame, startFrame + 20);
  EXPECT_GE(probe->frames, 20);
  EXPECT_FALSE(activeAtCallback);
  EXPECT_TRUE(shownAtCallback);
  EXPECT_NEAR(*doneTime - *callbackTime, 1.0, 1.5 / 60);
  EXPECT_GT(*callbackTime, t0);
  // Activation is allowed with onDone; the scene comes in on the next frame, beside the first.
  EXPECT_FALSE(activeAtDone);
  // The scene is not there yet inside onDone, so frames have to pass before it can be found.
  Step(2);
  EXPECT_NE(SceneManager::Get().GetSceneByName("Minigame"), nullptr);
  // An additive load leaves the active scene as it was.
  EXPECT_EQ(SceneManager::Get().GetActiveScene()->name(), "First");
  Time::SetTimeScale(1);
  RunFor(0.6);
  EXPECT_FALSE(BarShown(loader->loadingScreen.get()));
}

TEST_F(SceneLoaderTest, unloadReportsDoneAfterASecondAndNeverBeforeTheSceneIsGone) {
  SceneLoader* loader = MakeLoader();
  struct Case {
    int unloadFrames;
    double expected;  // seconds from the call to onSceneUnloaded
  };
  // A quick unload: one second. One that takes 2.5 s: when it has finished, not at 1 s.
  for (Case c : {Case{1, 1.0}, Case{150, 2.5}}) {
    SCOPED_TRACE(c.unloadFrames);
    // 150 unload frames are 2.5 s at sixty a second, longer than the one-second minimum; a single
    // frame is far shorter, so there the minimum decides.
    bool loaded = false;
    loader->LoadSceneAdditive("Minigame", nullptr, [&] { loaded = true; });
    // onDone comes a frame before the scene does, so the flag alone would be too early: an unload
    // needs the scene to be present.
    ASSERT_TRUE(RunUntil([&] { return loaded && SceneManager::Get().GetSceneByName("Minigame"); }, 3));
    // Lets the bar of the load finish hiding, so that a bar seen in the unload callback was shown
    // by the unload.
    RunFor(1);
    SceneManager::Get().unloadFrames = c.unloadFrames;
    int unloadCalls = 0;
    std::optional<double> done;
    bool goneAtDone = false, shownAtUnload = false;
    double t0 = ctx().clock().unscaledTime;
    loader->UnLoadSceneAdditive(
        "Minigame",
        [&] {
          ++unloadCalls;
          shownAtUnload = BarShown(loader->loadingScreen.get());
        },
        [&] {
          done = ctx().clock().unscaledTime;
          goneAtDone = SceneManager::Get().GetSceneByName("Minigame") == nullptr;
        });
    EXPECT_EQ(unloadCalls, 1);  // at once
    EXPECT_TRUE(shownAtUnload);
    ASSERT_TRUE(RunUntil([&] { return done.has_value(); }, 5));
    EXPECT_NEAR(*done - t0, c.expected, 1.5 / 60);
    // The time alone would not prove the order; this also requires the scene to be missing when
    // the callback runs.
    EXPECT_TRUE(goneAtDone);
    RunFor(0.6);
    EXPECT_FALSE(BarShown(loader->loadingScreen.get()));
    // The setting stays on the scene manager, so it goes back to one frame for the next pass.
    SceneManager::Get().unloadFrames = 1;
  }
}

TEST_F(SceneLoaderTest, everySceneUnloadReleasesUnusedAssetsOnce) {
  SceneLoader* loader = MakeLoader();
  int releases = 0;
  // Replaces the release step with a counter, so the test sees how often it is called and not what
  // it frees.
  loader->releaseUnusedAssets = [&] {
    ++releases;
    return 0;
  };
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    bool loaded = false, unloaded = false;
    loader->LoadSceneAdditive("Minigame", nullptr, [&] { loaded = true; });
    ASSERT_TRUE(RunUntil([&] { return loaded && SceneManager::Get().GetSceneByName("Minigame"); }, 3));
    loader->UnLoadSceneAdditive("Minigame", nullptr, [&] { unloaded = true; });
    ASSERT_TRUE(RunUntil([&] { return unloaded; }, 3));
    // The total must equal the round. If each unload added another listener, the second round
    // would release more than once and the total would run ahead.
    EXPECT_EQ(releases, round);
  }
  // Any later unload, whoever asks for it, releases them once too.
  bool loaded = false;
  loader->LoadSceneAdditive("Minigame", nullptr, [&] { loaded = true; });
  ASSERT_TRUE(RunUntil([&] { return loaded && SceneManager::Get().GetSceneByName("Minigame"); }, 3));
  // Goes straight to the scene manager, past the loader. The count still has to rise, so the
  // release must hang on the unload itself and not on UnLoadSceneAdditive.
  SceneManager::Get().UnloadSceneAsync("Minigame");
  Step(2);
  EXPECT_EQ(releases, 3);
}

TEST_F(SceneLoaderTest, twoUnloadsOfTheSameSceneBothReportOnceItIsGone) {
  SceneLoader* loader = MakeLoader();
  bool loaded = false;
  loader->LoadSceneAdditive("Minigame", nullptr, [&] { loaded = true; });
  ASSERT_TRUE(RunUntil([&] { return loaded && SceneManager::Get().GetSceneByName("Minigame"); }, 3));
  // 120 frames are 2 s, so the second request, ten frames after the first, arrives while the scene
  // is still unloading.
  SceneManager::Get().unloadFrames = 120;
  // Counters rather than flags, so a callback that ran twice would show.
  int first = 0, second = 0;
  loader->UnLoadSceneAdditive("Minigame", nullptr, [&] { ++first; });
  Step(10);
  loader->UnLoadSceneAdditive("Minigame", nullptr, [&] { ++second; });
  RunFor(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(SceneManager::Get().GetSceneByName("Minigame"), nullptr);
}
