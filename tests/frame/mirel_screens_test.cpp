/*
 * Drives the older frame's screens frame by frame and checks what is visible, logged and stored at
 * chosen moments. One fixture loads the authored frame over a facade in test mode, one wires a
 * small hub and fade by hand around a scratch content folder, and one builds single buttons. Tests
 * look objects up by path, tap them through the event system, advance with RunFor, and compare
 * against the unscaled clock. Times add up within a test, so a step inserted early shifts the
 * checks after it. Many checks come in pairs that bracket a moment, such as 0.45 s and 0.55 s
 * around a change at 0.5 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/mirel_audio_controller.h"
#include "frame/mirel_button_scale.h"
#include "frame/mirel_check_size.h"
#include "frame/mirel_fade_manager.h"
#include "frame/mirel_manager.h"
#include "frame/mirel_screens.h"
#include "frame/mirel_text_notice.h"
#include "frame/text_warp.h"
#include "platform/content/content_loader.h"
#include "platform/device/application.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/scene_manager.h"
#include "services/bridge_controller.h"
#include "services/max_manager.h"
#include "services/native_ads_mirel.h"
#include "tests/platform/ui_fixture.h"

using namespace Engine;
using Zelvane::Bridge::BridgeController;

namespace {
// The tests count these strings in the log to learn that an ad or a rating request was shown, so
// the spelling has to match the logged text exactly.
const char* const kInterstitial = "=====Intersitial Show success!=====";
const char* const kRate = "=====Rate Success=====";
}  // namespace

// The older frame as the content authors it (content/Resources/Mirel/Frame.json), over a facade
// with its test switch on: interstitials close at once, banners do nothing.
class MirelScreensTest : public UITestSupport::UITest {
 protected:
  // The facade exists and has its test switch on before the frame is instantiated, so the frame's
  // components find it ready from their first frame. The ASSERTs stop the setup early, leaving
  // root null, when the content does not load.
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    GameObject* bridge = GameObject::Create("Bridge");
    facade = bridge->AddComponent<BridgeController>();
    facade->AdsManager = bridge->AddComponent<MaxManager>();
    facade->testGame = true;
    GameObject* tmpl = ContentLoader::LoadTemplate("Mirel/Frame");
    ASSERT_TRUE(tmpl) << LogDump();
    root = Instantiate(tmpl);
    ASSERT_TRUE(root);
    Step();  // first frame: the hub shows the home screen
  }

  // The lookup runs again on each call and also finds inactive objects, which is how the tests
  // reach hidden panels. It gives null when the path leads nowhere.
  GameObject* Obj(const std::string& path) const {
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  template <class T>
  T* At(const std::string& path) const {
    GameObject* g = Obj(path);
    return g ? g->GetComponent<T>() : nullptr;
  }
  // A path that finds nothing reads as inactive. An EXPECT_FALSE on a renamed object would
  // therefore still pass, so these paths have to be kept in step with the content.
  bool Active(const std::string& path) const {
    GameObject* g = Obj(path);
    return g && g->activeInHierarchy();
  }
  // The tap goes to the screen centre of the rectangle and not to the component, so the object
  // must really be reachable there. A failed ASSERT leaves this helper only; the calling test
  // carries on.
  void TapAt(const std::string& path) {
    GameObject* g = Obj(path);
    ASSERT_TRUE(g && g->activeInHierarchy()) << path;
    Tap(RectTransformUtility::ScreenCenter(g->rectTransform()));
  }
  // Runs frames until `pred` holds; the unscaled seconds it took (-1 when it never did).
  double SecondsUntil(const std::function<bool()>& pred, double limit = 5) {
    // The predicate is tested before the first step, so a condition that already holds gives 0.
    // After that the result is only as fine as one frame, which is why callers allow a tolerance.
    double start = Time::unscaledTimeAsDouble();
    while (!pred()) {
      if (Time::unscaledTimeAsDouble() - start > limit) return -1;
      Step();
    }
    return Time::unscaledTimeAsDouble() - start;
  }

  Mirel::UIController* hub() const { return At<Mirel::UIController>("Canvas/UIController"); }
  Mirel::FadeManager* fade() const { return At<Mirel::FadeManager>("Canvas/Fade"); }
  float BlackAlpha() const { return At<Image>("Canvas/Fade/Black")->color().a; }

  // Callbacks can land only on frame boundaries, so timing checks allow two frames, about 0.033 s,
  // on either side.
  static constexpr double kFrame = 1.0 / 60;
  BridgeController* facade = nullptr;
  GameObject* root = nullptr;
};

TEST_F(MirelScreensTest, theFrameStartsOnTheHomeScreenWithMenuMusicAndTheNativePanel) {
  ASSERT_EQ(Mirel::UIController::instance(), hub());
  EXPECT_EQ(hub()->uiHome(), At<Mirel::UIHome>("Canvas/UIController/Home"));
  EXPECT_EQ(hub()->uiWin(), At<Mirel::UIWin>("Canvas/UIController/Win"));
  EXPECT_TRUE(Active("Canvas/UIController/Home/Panel"));
  for (const char* hidden : {"Canvas/UIController/Setting/Panel", "Canvas/UIController/Win/Panel",
                             "Canvas/UIController/Lose/Panel", "Canvas/Fade/Black", "Canvas/Fade/Logo",
                             "Canvas/Fade/Background", "Canvas/Notice/Text"})
    EXPECT_FALSE(Active(hidden)) << hidden;

  auto* audio = Mirel::AudioController::instance();
  ASSERT_TRUE(audio && audio->musicSource);
  EXPECT_TRUE(audio->musicSource->isPlaying());
  // Either of the first two menu clips is accepted, so the test does not depend on which one was
  // chosen.
  EXPECT_TRUE(audio->musicSource->clip == audio->menu[0] || audio->musicSource->clip == audio->menu[1]);

  ASSERT_TRUE(Active("Canvas/NativeAds/Panel"));
  // The native panel needs this time to grow to its full scale; before that its scale may still be
  // on the way to 1.
  RunFor(0.55);
  EXPECT_NEAR(Obj("Canvas/NativeAds/Panel")->transform()->localScale().x, 1, 1e-4f);

  // The title carries the older frame's warp and is bent.
  auto* title = At<Text>("Canvas/UIController/Home/Panel/Title");
  ASSERT_TRUE(title && title->GetComponent<Mirel::WarpTMP>());
  // The starting values are far outside real offsets, so the first visible glyph replaces both.
  // With no visible glyph the difference stays hugely negative and the last check fails.
  float lowest = 1e9f, highest = -1e9f;
  for (const auto& c : title->textInfo().characterInfo)
    if (c.isVisible) {
      // Subtracting the laid-out bottom from the mesh vertex leaves just the shift added by the
      // warp. Unbent text would give every glyph the same shift, and so a spread of 0.
      float y = title->textInfo().vertices[static_cast<size_t>(c.vertexIndex)].y - c.bottomLeft.y;
      lowest = std::min(lowest, y);
      highest = std::max(highest, y);
    }
  EXPECT_GT(highest - lowest, 40) << "glyphs ride the wave";
}

TEST_F(MirelScreensTest, fadeRunsItsStepsAtHalfAndOneAndAHalfSecondsOnTheRealClock) {
  // With scaled time stopped, the fade can advance only on the unscaled clock. A fade tied to game
  // time would stay at its start and fail the checks below.
  Time::SetTimeScale(0);
  double start = Time::unscaledTimeAsDouble(), fadedIn = -1, fadedOut = -1;
  fade()->Fade([&] { fadedIn = Time::unscaledTimeAsDouble() - start; },
               [&] { fadedOut = Time::unscaledTimeAsDouble() - start; });
  ASSERT_TRUE(Active("Canvas/Fade/Black"));
  RunFor(0.25);
  // At 0.25 s the half-second fade is midway. The wide band from 0.2 to 0.8 leaves room for an
  // easing curve while ruling out a jump to either end.
  EXPECT_GT(BlackAlpha(), 0.2f);
  EXPECT_LT(BlackAlpha(), 0.8f);
  RunFor(0.5);  // 0.75 s: held black
  EXPECT_NEAR(BlackAlpha(), 1, 1e-4f);
  EXPECT_NEAR(fadedIn, 0.5, 2 * kFrame);
  // Minus one means the callback has not run yet, so a negative value here shows the second
  // callback is still waiting.
  EXPECT_LT(fadedOut, 0);
  RunFor(0.9);  // 1.65 s
  EXPECT_NEAR(fadedOut, 1.5, 2 * kFrame);
  EXPECT_FALSE(Active("Canvas/Fade/Black"));
  Time::SetTimeScale(1);
}

TEST_F(MirelScreensTest, fadeInHoldsTheBlackAndFadeOutClearsIt) {
  bool inDone = false, outDone = false;
  fade()->FadeIn([&] { inDone = true; });
  EXPECT_NEAR(SecondsUntil([&] { return inDone; }), 0.5, 2 * kFrame);
  // A full second after the fade-in is done shows that nothing clears the black by itself; the
  // caller has to follow with FadeOut.
  RunFor(1);
  EXPECT_TRUE(Active("Canvas/Fade/Black")) << "the black stays after a fade-in";
  EXPECT_NEAR(BlackAlpha(), 1, 1e-4f);

  fade()->FadeOut([&] { outDone = true; });
  // FadeOut keeps the screen fully black at first: it is still black at 0.4 s, and the callback
  // comes 0.6 s later, at 1.0 s in total. This matches the second part of Fade, from 0.5 s to 1.5
  // s.
  RunFor(0.4);
  EXPECT_NEAR(BlackAlpha(), 1, 1e-4f);
  EXPECT_NEAR(SecondsUntil([&] { return outDone; }), 0.6, 2 * kFrame);
  EXPECT_FALSE(Active("Canvas/Fade/Black"));
}

TEST_F(MirelScreensTest, logoSpinsInAndOutAroundTheCallbacks) {
  auto* logo = At<Image>("Canvas/Fade/Logo");
  Transform* t = logo->transform();
  double start = Time::unscaledTimeAsDouble(), landed = -1, gone = -1;
  // The first callback comes when the logo has landed and the second when it has gone. The two
  // halves last 0.8 s each, giving 0.8 s and 1.6 s from the start.
  fade()->FadeAnim([&] { landed = Time::unscaledTimeAsDouble() - start; },
                   [&] { gone = Time::unscaledTimeAsDouble() - start; });
  EXPECT_TRUE(Active("Canvas/Fade/Logo"));
  EXPECT_TRUE(Active("Canvas/Fade/Background"));
  EXPECT_NEAR(t->localScale().x, 5, 1e-4f);
  // Euler angles read back in the range 0 to 360, so a start at -90 degrees appears as 270.
  EXPECT_NEAR(t->localEulerAngles().z, 270, 1e-2f);  // -90
  RunFor(0.3);
  EXPECT_NEAR(logo->color().a, 0, 1e-4f) << "the logo appears after 0.4 s";
  RunFor(0.6);  // 0.9 s: landed, the way out has begun
  EXPECT_NEAR(landed, 0.8, 2 * kFrame);
  EXPECT_LT(gone, 0);
  RunFor(1);
  EXPECT_NEAR(gone, 1.6, 2 * kFrame);
  EXPECT_FALSE(Active("Canvas/Fade/Logo"));
  EXPECT_FALSE(Active("Canvas/Fade/Background"));
  // The way out ends enlarged again but turned to the opposite side, 90 instead of -90. A second
  // run must therefore set its own starting pose and cannot rely on the one left here.
  EXPECT_NEAR(t->localScale().x, 5, 1e-3f);
  EXPECT_NEAR(t->localEulerAngles().z, 90, 1e-2f);
}

TEST_F(MirelScreensTest, backHomeShowsTheHomeScreenUnderTheBlack) {
  // Hiding the home panel first means that its later return can come only from BackHomeFromInGame.
  hub()->uiHome()->DisplayPanelHome(false);
  ASSERT_FALSE(Active("Canvas/UIController/Home/Panel"));
  bool homeWhenCalled = false, out = false;
  // The panel is sampled inside the first callback, which pins the order: the home screen is
  // already up when the caller is told that the screen is black.
  hub()->BackHomeFromInGame([&] { homeWhenCalled = Active("Canvas/UIController/Home/Panel"); }, [&] { out = true; });
  RunFor(0.45);
  EXPECT_FALSE(Active("Canvas/UIController/Home/Panel"));
  RunFor(0.1);
  EXPECT_TRUE(homeWhenCalled);
  // 0.55 s have passed by now, so another 0.95 s puts the end at 1.5 s, the same length as a plain
  // Fade.
  EXPECT_NEAR(SecondsUntil([&] { return out; }), 0.95, 2 * kFrame);
}

TEST_F(MirelScreensTest, settingsShowTheStoredSwitchesAndMoveTheOnePressed) {
  // The preferences are written before the panel opens because the knobs are placed from them on
  // opening. They are stored in the negative sense: true means muted or off, shown as -50 with the
  // off background.
  Mirel::Manager::SetIsMuteMusic(true);
  Mirel::Manager::SetIsOffVibration(false);
  TapAt("Canvas/UIController/Home/Panel/Setting");
  ASSERT_TRUE(Active("Canvas/UIController/Setting/Panel"));
  auto* setting = hub()->uiSetting();
  const std::string popup = "Canvas/UIController/Setting/Panel/Popup";
  EXPECT_EQ(setting->toggleMusic->anchoredPosition().x, -50);
  EXPECT_EQ(setting->bgSetMusic->sprite(), setting->sprBgOff);
  // Sound was not set in this test, so this also checks that a missing preference means on.
  EXPECT_EQ(setting->toggleSound->anchoredPosition().x, 50);
  EXPECT_EQ(setting->bgSetSound->sprite(), setting->sprBgOn);
  RunFor(0.25);
  EXPECT_NEAR(Obj(popup)->transform()->localScale().x, 1, 1e-4f) << "the punch ends at rest";

  auto* audio = Mirel::AudioController::instance();
  TapAt(popup + "/Music/Switch");
  EXPECT_FALSE(Mirel::Manager::IsMuteMusic());
  EXPECT_EQ(setting->bgSetMusic->sprite(), setting->sprBgOn);
  // The preference and the background change with the tap, while the knob slides. Directly after
  // the tap it is still short of 50, and 0.15 s later it has arrived.
  EXPECT_LT(setting->toggleMusic->anchoredPosition().x, 50);
  RunFor(0.15);
  EXPECT_NEAR(setting->toggleMusic->anchoredPosition().x, 50, 1e-3f);
  // The music source gets extra time before its mute flag is read, while the sound source further
  // down is expected to be muted straight after its tap.
  RunFor(0.3);
  EXPECT_FALSE(audio->musicSource->mute);

  TapAt(popup + "/Vibrate/Switch");
  EXPECT_TRUE(Mirel::Manager::IsOffVibration());
  EXPECT_EQ(setting->bgSetVibrate->sprite(), setting->sprBgOff);
  RunFor(0.2);
  EXPECT_NEAR(setting->toggleVibrate->anchoredPosition().x, -50, 1e-3f);

  TapAt(popup + "/Sound/Switch");
  EXPECT_TRUE(Mirel::Manager::IsMuteSound());
  EXPECT_TRUE(audio->soundSource->mute);
}

TEST_F(MirelScreensTest, settingsCloseAfterTheirInterstitialAndLinkOut) {
  hub()->uiSetting()->DisplayPanelSetting(true);
  RunFor(0.3);
  // The count is taken once the panel has opened, so an interstitial logged earlier is not mixed
  // up with the one expected from Close. The two links must not add to it.
  size_t before = LoggedCount(kInterstitial);
  TapAt("Canvas/UIController/Setting/Panel/Popup/RateUs");
  EXPECT_TRUE(Logged(kRate));
  TapAt("Canvas/UIController/Setting/Panel/Popup/YouTube");
  EXPECT_TRUE(Logged("=====Subcribe Youtube Success====="));
  EXPECT_EQ(LoggedCount(kInterstitial), before);
  TapAt("Canvas/UIController/Setting/Panel/Popup/Close");
  EXPECT_EQ(LoggedCount(kInterstitial), before + 1);
  // No frames need to run between the tap and this check, because in test mode the interstitial
  // closes at once and the panel is hidden after it.
  EXPECT_FALSE(Active("Canvas/UIController/Setting/Panel"));
}

TEST_F(MirelScreensTest, winShowsASecondLaterAndRaisesTheLevelAskingForARatingEverySeventh) {
  struct Case {
    int level;
    bool rate;
  } cases[] = {{7, true}, {8, false}, {14, true}};
  auto* win = hub()->uiWin();
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("PlayerData.Level", c.level);
    // The log and the counts carry over from case to case, so the baselines are taken afresh for
    // each one.
    size_t ads = LoggedCount(kInterstitial), rates = LoggedCount(kRate);
    // Stopped game time shows that the one-second wait and the panel's fade-in both run on the
    // unscaled clock.
    Time::SetTimeScale(0);
    win->DisplayPanelWin(true);
    RunFor(0.95);
    EXPECT_FALSE(Active("Canvas/UIController/Win/Panel"));
    EXPECT_EQ(LoggedCount(kInterstitial), ads) << "the interstitial waits a second";
    // The level is raised together with the panel, not when the win is requested. Leaving within
    // that second would keep the old level.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Level", 0), c.level);
    RunFor(0.1);
    EXPECT_EQ(LoggedCount(kInterstitial), ads + 1);
    ASSERT_TRUE(Active("Canvas/UIController/Win/Panel"));
    EXPECT_EQ(LoggedCount(kRate), rates + (c.rate ? 1 : 0)) << c.level;
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Level", 0), c.level + 1);
    EXPECT_TRUE(win->effectFireWork->isPlaying());
    // At 1.05 s the panel has only just begun to fade in, so it is active but still mostly
    // transparent.
    EXPECT_LT(win->canvasGroup->alpha, 0.5f);
    RunFor(0.5);
    EXPECT_NEAR(win->canvasGroup->alpha, 1, 1e-4f);
    Time::SetTimeScale(1);

    win->DisplayPanelWin(false);
    EXPECT_FALSE(Active("Canvas/UIController/Win/Panel"));
    EXPECT_FALSE(Active("Canvas/UIController/Win/Firework"));
    RunFor(0.6);
  }
}

TEST_F(MirelScreensTest, continueFromWinFadesAndHidesItUnderTheBlack) {
  auto* win = hub()->uiWin();
  win->DisplayPanelWin(true);
  RunFor(1.1);
  ASSERT_TRUE(Active("Canvas/UIController/Win/Panel"));
  RunFor(0.5);
  size_t ads = LoggedCount(kInterstitial);
  TapAt("Canvas/UIController/Win/Panel/Continue");
  // The interstitial closes at once in test mode, so the fade it leads to has already begun when
  // the tap returns.
  EXPECT_EQ(LoggedCount(kInterstitial), ads + 1);
  ASSERT_TRUE(Active("Canvas/Fade/Black"));
  // The win panel must outlast the darkening and go only when the screen is black: it is there at
  // 0.4 s and gone at 0.55 s.
  RunFor(0.4);
  EXPECT_TRUE(Active("Canvas/UIController/Win/Panel"));
  RunFor(0.15);
  EXPECT_FALSE(Active("Canvas/UIController/Win/Panel"));
  EXPECT_FALSE(win->effectFireWork->isPlaying());
  RunFor(0.6);
  EXPECT_FALSE(Active("Canvas/NativeAds/Panel")) << "the native panel shrinks away with the screen";
}

TEST_F(MirelScreensTest, loseShowsASecondLaterAndRetryFadesItAway) {
  auto* lose = hub()->uiLose();
  PlayerPrefs::SetInt("PlayerData.Level", 4);
  size_t ads = LoggedCount(kInterstitial);
  lose->DisplayPanelLose(true);
  RunFor(0.95);
  EXPECT_FALSE(Active("Canvas/UIController/Lose/Panel"));
  RunFor(0.1);
  ASSERT_TRUE(Active("Canvas/UIController/Lose/Panel"));
  EXPECT_EQ(LoggedCount(kInterstitial), ads + 1);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Level", 0), 4) << "losing keeps the level";
  RunFor(0.5);
  EXPECT_NEAR(lose->canvasGroup->alpha, 1, 1e-4f);

  TapAt("Canvas/UIController/Lose/Panel/Retry");
  // Two in total: one when the lose panel appeared and one for the retry tap.
  EXPECT_EQ(LoggedCount(kInterstitial), ads + 2);
  RunFor(0.55);
  EXPECT_FALSE(Active("Canvas/UIController/Lose/Panel"));
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Level", 0), 4);
}

TEST_F(MirelScreensTest, skippingALostLevelWithoutAnAdShowsTheNoticeOnly) {
  auto* lose = hub()->uiLose();
  PlayerPrefs::SetInt("PlayerData.Level", 4);
  lose->DisplayPanelLose(true);
  RunFor(1.6);
  // This guards the premise of the test. With a rewarded ad ready, the tap would take another path
  // and the notice would not be expected.
  ASSERT_FALSE(facade->IsRewardReady());
  TapAt("Canvas/UIController/Lose/Panel/WatchAds");
  ASSERT_TRUE(Active("Canvas/Notice/Text"));
  EXPECT_EQ(At<Text>("Canvas/Notice/Text")->text(), "Ad is not ready!");
  // Other ways out of a screen hide it under the black after 0.5 s. Waiting 0.6 s shows that no
  // such fade was quietly started and that the level was not skipped.
  RunFor(0.6);
  EXPECT_TRUE(Active("Canvas/UIController/Lose/Panel"));
  EXPECT_FALSE(Active("Canvas/Fade/Black"));
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Level", 0), 4);
}

TEST_F(MirelScreensTest, playFadesTheHomeScreenAway) {
  TapAt("Canvas/UIController/Home/Panel/Play");
  RunFor(0.45);
  EXPECT_TRUE(Active("Canvas/UIController/Home/Panel"));
  RunFor(0.1);
  EXPECT_FALSE(Active("Canvas/UIController/Home/Panel"));
  // This brings the total to 1.55 s, just past the 1.5 s a full fade takes.
  RunFor(1);
  EXPECT_FALSE(Active("Canvas/Fade/Black"));
  EXPECT_FALSE(Active("Canvas/NativeAds/Panel"));
}

// The additive load behind the logo, against a small content folder of its own.
class MirelLoadSceneTest : public UITestSupport::UITest {
 protected:
  // Builds just enough for a scene load. The old content path is kept before it is replaced, the
  // scratch build lists two scenes, and the hub and fade are wired by hand. No scene called
  // Nowhere is listed, which the last test of this fixture relies on.
  void SetUp() override {
    UITest::SetUp();
    previousContent_ = Application::contentPath();
    std::filesystem::path dir = dataDir() / "content";
    std::filesystem::create_directories(dir / "Scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": ["Scenes/Start", "Scenes/Level"]})";
    std::ofstream(dir / "Scenes/Start.json") << R"({"objects": []})";
    std::ofstream(dir / "Scenes/Level.json") << R"({"objects": [{"name": "Level Root"}]})";
    Application::SetContentPath(dir.string());

    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* hubObj = MakeRect("UIController", canvas, {0, 0}, {1080, 1920});
    // The object stays inactive while its components are added and their fields filled, so they
    // wake fully wired when it is switched on. The fade below is built in the same way.
    hubObj->SetActive(false);
    hubObj->AddComponent<Mirel::UIController>();
    GameObject* homeObj = MakeRect("Home", hubObj, {0, 0}, {1080, 1920});
    auto* home = homeObj->AddComponent<Mirel::UIHome>();
    home->pnlHome.Reset(MakeRect("Panel", homeObj, {0, 0}, {1080, 1920}));
    hubObj->SetActive(true);

    GameObject* fadeObj = MakeRect("Fade", canvas, {0, 0}, {1080, 1920});
    fadeObj->SetActive(false);
    fade = fadeObj->AddComponent<Mirel::FadeManager>();
    fade->imgFade.Reset(MakeImage("Black", fadeObj, {0, 0}, {1080, 1920}));
    fade->background.Reset(MakeRect("Background", fadeObj, {0, 0}, {1080, 1920}));
    fade->imgLogo.Reset(MakeImage("Logo", fadeObj, {0, 0}, {300, 300}));
    for (GameObject* g : {fade->imgFade->gameObject(), fade->background.get(), fade->imgLogo->gameObject()})
      g->SetActive(false);
    fadeObj->SetActive(true);
    Step();
    ASSERT_TRUE(home->pnlHome->activeSelf());
    homePanel = home->pnlHome.get();
  }
  void TearDown() override {
    // The base fixture tears down first, while the content path still points at the scratch
    // folder; the earlier path comes back after that.
    UITest::TearDown();
    Application::SetContentPath(previousContent_);
  }

  std::string previousContent_;
  Mirel::FadeManager* fade = nullptr;
  GameObject* homePanel = nullptr;
};

TEST_F(MirelLoadSceneTest, theSceneLoadsOverTheOpenOnesAndBecomesActiveBehindTheLogo) {
  Scene* first = SceneManager::Get().GetActiveScene();
  double start = Time::unscaledTimeAsDouble(), in = -1, out = -1;
  std::string activeAtIn;
  fade->LoadScene("Level",
                  [&] {
                    in = Time::unscaledTimeAsDouble() - start;
                    // The active scene is read inside the callback, because the caller must be
                    // able to use the new scene as soon as it is told about it.
                    activeAtIn = SceneManager::Get().GetActiveScene()->name();
                  },
                  [&] { out = Time::unscaledTimeAsDouble() - start; });
  RunFor(0.75);
  EXPECT_EQ(SceneManager::Get().GetSceneByName("Level"), nullptr) << "nothing loads before the logo has landed";
  EXPECT_TRUE(homePanel->activeSelf());
  RunFor(0.2);
  EXPECT_FALSE(homePanel->activeSelf());
  // Loading can take a varying number of frames, so the test waits for the callback with a limit
  // instead of running a fixed time. It must come after the logo has landed at 0.8 s and within
  // 0.2 s of that.
  ASSERT_TRUE(RunUntil([&] { return in >= 0; }, 2));
  EXPECT_GT(in, 0.8);
  EXPECT_LT(in, 0.8 + 0.2);
  EXPECT_EQ(activeAtIn, "Level");
  EXPECT_NE(SceneManager::Get().GetSceneByName("Level"), nullptr);
  EXPECT_TRUE(first->isLoaded()) << "the open scene stays";
  EXPECT_NE(GameObject::Find("Level Root"), nullptr);
  ASSERT_TRUE(RunUntil([&] { return out >= 0; }, 2));
  // The way out is timed from the first callback and not from the start, so a slow load delays the
  // end without shortening the logo's 0.8 s exit.
  EXPECT_NEAR(out - in, 0.8, 2.0 / 60);
  EXPECT_FALSE(fade->imgLogo->gameObject()->activeSelf());
}

TEST_F(MirelLoadSceneTest, aSceneThatIsNotInTheBuildTakesTheLogoAwayAndReportsNothing) {
  bool in = false, out = false;
  fade->LoadScene("Nowhere", [&] { in = true; }, [&] { out = true; });
  // Two seconds is longer than the 1.6 s of a complete logo run, so a callback that was merely
  // late would have shown up. A caller gets no signal for an unknown scene apart from the logged
  // error.
  RunFor(2);
  EXPECT_FALSE(in);
  EXPECT_FALSE(out);
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "Nowhere"));
  EXPECT_FALSE(fade->imgLogo->gameObject()->activeSelf());
  EXPECT_FALSE(fade->background->activeSelf());
}

// ---- the shrinking button and the fitters ------------------------------------------------------

class MirelButtonScaleTest : public UITestSupport::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas("Canvas");
  }
  Mirel::ButtonScale* MakeButton(bool withGroup) {
    Image* img = MakeImage("Button", canvas, {0, 0}, {300, 120});
    // The scale and the optional group are in place before ButtonScale is added, since the
    // component records the scale it finds as its base. A base of 2 tells a return to that scale
    // apart from a reset to 1.
    img->transform()->SetLocalScale({2, 2, 2});
    if (withGroup) img->gameObject()->AddComponent<CanvasGroup>();
    auto* b = img->gameObject()->AddComponent<Mirel::ButtonScale>();
    b->SetTargetGraphic(img);
    b->onClick().AddListener([this] { ++clicks; });
    Step();
    return b;
  }
  GameObject* canvas = nullptr;
  int clicks = 0;
};

TEST_F(MirelButtonScaleTest, shrinksWhileHeldAndClicksOnRelease) {
  auto* b = MakeButton(false);
  EXPECT_EQ(b->transition(), Selectable::Transition::None);
  EXPECT_EQ(b->cacheSizeBase, Vector3(2, 2, 2));
  Vector2 centre = RectTransformUtility::ScreenCenter(b->gameObject()->rectTransform());
  Press(centre);
  EXPECT_NEAR(b->transform()->localScale().x, 1.9f, 1e-5f);
  EXPECT_EQ(clicks, 0);
  Release(centre);
  EXPECT_EQ(b->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(clicks, 1);

  // A submit event reaches the button without a pointer, so it must click without the press and
  // release seen above.
  BaseEventData submit(EventSystem::current());
  b->OnSubmit(submit);
  EXPECT_EQ(clicks, 2);
}

TEST_F(MirelButtonScaleTest, switchedOffButtonsFadeToHalfAndDoNotClick) {
  for (bool withGroup : {false, true}) {
    auto* b = MakeButton(withGroup);
    b->Active_Interactable(false);
    // The fade is applied to the CanvasGroup when there is one, and otherwise to the image's own
    // colour.
    auto alpha = [&] {
      return withGroup ? b->GetComponent<CanvasGroup>()->alpha : b->GetComponent<Image>()->color().a;
    };
    EXPECT_NEAR(alpha(), 0.5f, 1e-6f) << withGroup;
    if (withGroup) {
      // With a group the image must stay opaque. Halving both would multiply to 0.25 on screen.
      EXPECT_NEAR(b->GetComponent<Image>()->color().a, 1, 1e-6f);
    }
    int before = clicks;
    Tap(RectTransformUtility::ScreenCenter(b->gameObject()->rectTransform()));
    EXPECT_EQ(clicks, before);
    b->Active_Interactable(true);
    EXPECT_NEAR(alpha(), 1, 1e-6f);
    Tap(RectTransformUtility::ScreenCenter(b->gameObject()->rectTransform()));
    EXPECT_EQ(clicks, before + 1);
    Destroy(b->gameObject());
    // The buttons of both rounds share one place, so the step lets the destroyed one disappear
    // before the next is tapped.
    Step();
  }
}

TEST_F(MirelButtonScaleTest, fittersFollowTheScreenShape) {
  struct CameraCase {
    int w, h;
    float size;
  } cameras[] = {{1080, 2400, 12}, {1080, 1920, 9.6f}, {1440, 1920, 9.6f}, {720, 1600, 12}};
  for (const CameraCase& c : cameras) {
    Screen::SetSize(c.w, c.h);
    GameObject* g = GameObject::Create("Camera");
    g->SetActive(false);
    auto* cam = g->AddComponent<Camera>();
    cam->orthographic = true;
    auto* fit = g->AddComponent<Mirel::CheckSizeCamera>();
    fit->cam.Reset(cam);
    // The size is set during activation, as no frame runs before the check. The screen size
    // therefore has to be in place beforehand.
    g->SetActive(true);
    EXPECT_NEAR(cam->orthographicSize, c.size, 1e-4f) << c.w << "x" << c.h;
  }
  Screen::SetSize(1080, 1920);

  struct CanvasCase {
    float aspect;
    float match;
  } canvases[] = {{0.5f, 0}, {0.549f, 0}, {0.55f, 1}, {0.6f, 1}};
  for (const CanvasCase& c : canvases) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->SetAspect(c.aspect);
    GameObject* g = GameObject::Create("Canvas", true);
    g->SetActive(false);
    auto* scaler = g->AddComponent<CanvasScaler>();
    // The starting value of 0.5 equals neither expected result, so a scaler that was left
    // untouched would fail in each case.
    scaler->matchWidthOrHeight = 0.5f;
    g->AddComponent<Mirel::CheckSizeCanvas>()->cam.Reset(cam);
    g->SetActive(true);
    EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.aspect;
  }
}
