/*
 * Checks the interface widgets in running frames, above all the lock that a press puts on a
 * MyButton and the ways it ends: by time, by a kill of its tween or by the end of a close
 * animation. Tests put widgets under a canvas, call the press handlers directly, step frames of
 * 1/60 s and then read the widget's state and the recorded sounds and vibrations. The rest covers
 * the scale punch, the test for a pointer over the interface, the endless strip, the spinner and
 * widgets read from scene text. Timed checks are written as frame counts, so a change of a
 * duration moves them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/audio_manager.h"
#include "frame/base_button.h"
#include "frame/infinitie_scroll.h"
#include "frame/manager.h"
#include "frame/my_button.h"
#include "frame/small_widgets.h"
#include "frame/ui_appear.h"
#include "frame/ui_detection.h"
#include "platform/audio/audio_service.h"
#include "platform/engine/engine.h"
#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/content/content_loader.h"
#include "platform/sdk/android.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using Scripts::Utils::MyButton;

namespace {

// The name is what the click counts below look for; pitch and length do not matter to these tests.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
  ToneDescriptor d;
  d.frequency = 440;
  d.length = seconds;
  return AudioClip::FromTones(name, d);
}

}  // namespace

// Fixture with a canvas and a sound manager that has only the button click set, so a press can be
// counted by its sound and its vibration as well as by its listener.
class ButtonTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas_ = GameObject::Create("Canvas", true);
    canvas_->AddComponent<Canvas>();
    GameObject* audio = GameObject::Create("AudioManager");
    // Kept inactive until its source and clip are set, so the manager does not wake half filled.
    audio->SetActive(false);
    audio_ = audio->AddComponent<Scripts::AudioManager>();
    audio_->soundSource = audio->AddComponent<AudioSource>();
    audio_->buttonClick = Tone("buttonClick", 0.05f);
    audio->SetActive(true);
    Step();
  }
  MyButton* Make(const std::string& name, int* clicks = nullptr) {
    GameObject* g = GameObject::Create(name, true);
    g->transform()->SetParent(canvas_->transform(), false);
    auto* b = g->AddComponent<MyButton>();
    // The listener keeps the bare pointer, so the counter must live for as long as the button can
    // still be pressed.
    if (clicks) b->onClick().AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Calls the handler directly, with no hit test and no event system. A press therefore reaches
  // buttons that are inactive or disabled too, and it is the button's own check that has to turn
  // it away.
  void Click(MyButton* b, InputButton which = InputButton::Left) {
    PointerEventData e(nullptr);
    e.button = which;
    b->OnPointerClick(e);
  }
  // Counts played click sounds, not listener calls: a locked button adds to this number while its
  // action does not run.
  size_t Clicks() const { return ctx_->Get<AudioService>().CountPlays("buttonClick"); }
  size_t Buzzes() { return ctx().Get<Sdk::Android::Device>().CountVibrations(28); }

  GameObject* canvas_ = nullptr;
  Scripts::AudioManager* audio_ = nullptr;
};

TEST_F(ButtonTest, aPressLocksForTwoSecondsAndThreeFramesWhileLockedPressesOnlySound) {
  int clicks = 0;
  MyButton* b = Make("Play", &clicks);
  Click(b);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->canClick);
  EXPECT_EQ(Clicks(), 1u);
  EXPECT_EQ(Buzzes(), 1u);
  // The press at frame 30 must not restart the lock. All frames count from the first press: 30 +
  // 92 = 122 is still locked and one more, 123, is free.
  Step(30);
  Click(b);  // locked: the click and its vibration, nothing else
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Clicks(), 2u);
  EXPECT_EQ(Buzzes(), 2u);
  Click(b, InputButton::Right);  // not the primary button: not a press at all
  EXPECT_EQ(Clicks(), 2u);
  // 2 s plus three frames of 1/60 s: locked through frame 122, free at frame 123.
  Step(92);
  EXPECT_FALSE(b->canClick);
  Step(1);
  EXPECT_TRUE(b->canClick);
  Click(b);
  EXPECT_EQ(clicks, 2);
}

// With the time scale at 0 the scaled three frames drop out and the real 2 s remain: 119 frames
// are locked and frame 120 is free.
TEST_F(ButtonTest, theLockRunsOnRealTimeAndSurvivesTheFlowsCompleteAll) {
  int clicks = 0;
  MyButton* b = Make("Play", &clicks);
  Time::SetTimeScale(0);  // the three frames are scaled: they add nothing now
  Step();
  Click(b);
  int other = 0;
  Tween::DelayedCall(5, [&other] { ++other; });
  // Completes the running tweens except those with the listed id. The 5 s call fires at once, so
  // other becomes 1, while the button's lock goes on; without the exception the press would be
  // open again immediately.
  Tween::KillAll(true, {"buttonTween"});
  EXPECT_EQ(other, 1);
  EXPECT_FALSE(b->canClick);
  Step(119);
  EXPECT_FALSE(b->canClick);
  Step(1);
  EXPECT_TRUE(b->canClick);
  Time::SetTimeScale(1);
}

// The unlock hangs on the end of the tween, however it ends, and not only on its completion. No
// frame is stepped here, so the button must be free as soon as the kill returns.
TEST_F(ButtonTest, aKillOfTheLockEndsItRatherThanLeavingTheButtonDead) {
  MyButton* b = Make("Play");
  Click(b);
  Tween::Kill("buttonTween");
  EXPECT_TRUE(b->canClick);
}

TEST_F(ButtonTest, relatedButtonsAreLockedButNotPressed) {
  int pressed = 0, firstClicks = 0, secondClicks = 0;
  MyButton* b = Make("Buy", &pressed);
  MyButton* r1 = Make("Ad", &firstClicks);
  MyButton* r2 = Make("Close", &secondClicks);
  r1->times = 1;
  r2->times = 3;
  // Buy and Ad now name each other. If locking a related button also locked that button's own
  // relations, the two would go round in a circle.
  r1->relateButtons = {Ref<MyButton>(b)};  // not followed from a related button
  b->relateButtons = {Ref<MyButton>(r1), Ref<MyButton>(r2)};
  Click(b);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(firstClicks + secondClicks, 0);
  EXPECT_FALSE(b->canClick);
  EXPECT_FALSE(r1->canClick);
  EXPECT_FALSE(r2->canClick);
  // Every button is locked for its own time plus three frames (0.05 s): Ad until 1.05 s, Buy with
  // the default 2 until 2.05 s, Close until 3.05 s. The checks fall just after these points, at
  // 1.1, 2.1 and 3.1 s.
  RunFor(1.1);
  EXPECT_TRUE(r1->canClick);
  EXPECT_FALSE(b->canClick);
  RunFor(1.0);
  EXPECT_TRUE(b->canClick);
  EXPECT_FALSE(r2->canClick);
  RunFor(1.0);
  EXPECT_TRUE(r2->canClick);
}

// Both presses come in the same frame, so even a lock of a single frame would swallow the second.
TEST_F(ButtonTest, zeroTimesNeverLocks) {
  int clicks = 0;
  MyButton* b = Make("Play", &clicks);
  b->times = 0;
  Click(b);
  Click(b);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(b->canClick);
}

// Unlike a locked button, which still sounds and vibrates, a button that is disabled or whose
// object is inactive gives no response at all.
TEST_F(ButtonTest, inactiveOrDisabledButtonsIgnoreThePressEntirely) {
  int clicks = 0;
  MyButton* b = Make("Play", &clicks);
  b->SetInteractable(false);
  Click(b);
  b->SetInteractable(true);
  b->gameObject()->SetActive(false);
  Click(b);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Clicks(), 0u);
  EXPECT_EQ(Buzzes(), 0u);
  // The content-bound press skips the test.
  b->ButtonClickEvent();
  // The object is still inactive here, yet the listener runs, because this entry does not check
  // the state that OnPointerClick checks.
  EXPECT_EQ(clicks, 1);
}

// The two switches reach differently far: withSound turns off the sound and the vibration
// together, while the stored mute drops the sound and leaves the vibration.
TEST_F(ButtonTest, soundFollowsTheButtonsSwitch) {
  MyButton* b = Make("Quiet");
  b->withSound = false;
  Click(b);
  EXPECT_EQ(Clicks(), 0u);
  EXPECT_EQ(Buzzes(), 0u);
  PlayerPrefs::SetInt("IsMuteSound", 1);
  MyButton* loud = Make("Loud");
  Click(loud);
  EXPECT_EQ(Clicks(), 0u);
  EXPECT_EQ(Buzzes(), 1u);  // muted sound still vibrates
}

TEST_F(ButtonTest, anAnimatedButtonUnlocksWhenItsCloseEnds) {
  MyButton* b = Make("Next");
  b->withAnimation = true;
  // Fills m_UIAppear from the button's own object; the assertion below stops the test if there is
  // no element to close.
  b->OnValidate();
  ASSERT_TRUE(b->m_UIAppear);
  b->m_UIAppear->Reset();
  b->m_UIAppear->fading = true;
  b->m_UIAppear->closeDuration = 0.3f;
  Step();
  Click(b);
  EXPECT_FALSE(b->canClick);
  // The close takes 0.3 s, 18 frames, so the button is still locked at frame 17. RunFor then ends
  // at about 0.38 s, far below the usual 2 s, so the unlock can only come from the close and not
  // from the timer.
  Step(17);
  EXPECT_FALSE(b->canClick);
  RunFor(0.1);
  EXPECT_TRUE(b->canClick);
}

// The close of an inactive element never calls back; such a lock must still end.
TEST_F(ButtonTest, anAnimatedButtonWhoseElementIsInactiveDoesNotStayLocked) {
  struct Case {
    const char* name;
    bool deactivateBeforePress;
  } cases[] = {{"element inactive at the press", true}, {"element deactivated during the close", false}};
  // Both cases reach the same trap, a close whose end is not reported, from two sides: the element
  // is inactive before the close starts, or it goes inactive 5 frames into a close of 30.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    MyButton* b = Make("Next", &clicks);
    GameObject* element = GameObject::Create("Element", true);
    element->transform()->SetParent(canvas_->transform(), false);
    auto* appear = element->AddComponent<Nolu::UIAppear>();
    appear->Reset();
    appear->fading = true;
    appear->closeDuration = 0.5f;
    b->withAnimation = true;
    b->m_UIAppear = appear;
    Step();
    if (c.deactivateBeforePress) element->SetActive(false);
    Click(b);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->canClick);
    if (!c.deactivateBeforePress) {
      Step(5);
      element->SetActive(false);  // a screen switch mid-close
    }
    // 2.2 s is past the ordinary lock of 2 s and three frames, so the button must be free by now
    // even though no close has ended. The next press proves that it also acts again.
    RunFor(2.2);
    EXPECT_TRUE(b->canClick);
    Click(b);
    EXPECT_EQ(clicks, 2);
  }
}

// The action runs at once and only once. The wait afterwards covers the return from the pressed
// state, which must not count as a second click.
TEST_F(ButtonTest, submitPressesAndShowsThePressedState) {
  int clicks = 0;
  MyButton* b = Make("Play", &clicks);
  BaseEventData e(nullptr);
  b->OnSubmit(e);
  EXPECT_EQ(clicks, 1);
  RunFor(0.2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, baseButtonPunchesOnceAndLetsTheButtonAct) {
  GameObject* g = GameObject::Create("Gift", true);
  g->transform()->SetParent(canvas_->transform(), false);
  auto* button = g->AddComponent<Button>();
  auto* punch = g->AddComponent<Scripts::BaseButton>();
  int actions = 0, done = 0;
  button->onClick().AddListener([&actions] { ++actions; });
  punch->completedAnimCallback.AddListener([&done] { ++done; });
  // A starting scale other than 1 shows that the punch works from the object's own scale: its x
  // goes from 2 to 2.2 and back to 2, not to 1.
  g->transform()->SetLocalScale({2, 2, 1});
  Step();
  button->onClick().Invoke();
  EXPECT_TRUE(punch->isAnimRun);
  RunFor(0.25);
  button->onClick().Invoke();  // during the punch: the action runs, no second punch or sound
  EXPECT_EQ(actions, 2);
  EXPECT_EQ(Clicks(), 1u);
  // 0.25 + 0.25 s after the first press is the peak of the punch, where x is 2 * 1.1 = 2.2 and z
  // is 0. Had the second press restarted the punch, the peak would come later.
  RunFor(0.25);
  EXPECT_NEAR(g->transform()->localScale().x, 2.2f, 1e-3);
  EXPECT_NEAR(g->transform()->localScale().z, 0.0f, 1e-3);
  // 1.05 s in total: the punch is over, z is back at 1 as well, and two presses have led to one
  // completed callback.
  RunFor(0.55);
  EXPECT_FALSE(punch->isAnimRun);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(g->transform()->localScale().x, 2.0f, 1e-4);
  EXPECT_NEAR(g->transform()->localScale().z, 1.0f, 1e-4);
}

TEST_F(ButtonTest, pointerOverTheInterfaceOnlyWhileTheEventSystemIsOn) {
  GameObject* esObject = GameObject::Create("EventSystem");
  auto* es = esObject->AddComponent<EventSystem>();
  GameObject* panel = GameObject::Create("Panel", true);
  panel->transform()->SetParent(canvas_->transform(), false);
  panel->AddComponent<Image>();
  panel->rectTransform()->SetSizeDelta({400, 400});
  auto& input = InputSystem::Get();
  Vector2 centre(Screen::width() / 2.0f, Screen::height() / 2.0f);
  input.FeedPointerMove(0, centre);
  Step();
  EXPECT_TRUE(Scripts::Utils::UIDetection::IsPointerOverUIObject());
  input.FeedPointerMove(0, {10, 10});
  Step();
  EXPECT_FALSE(Scripts::Utils::UIDetection::IsPointerOverUIObject());
  input.FeedPointerMove(0, centre);
  // The pointer is back over the panel, so the false below comes from the disabled event system
  // alone and not from the position.
  es->SetEnabled(false);  // a room load
  Step();
  EXPECT_FALSE(Scripts::Utils::UIDetection::IsPointerOverUIObject());
}

// The strip holds its items three times, so it can jump by a whole set without a visible change.
// One step is 90 wide plus 10 spacing = 100, a set of four is 400, and the strip starts at -400,
// one set in.
TEST_F(ButtonTest, endlessStripTriplesItsItemsAndWrapsBack) {
  GameObject* strip = GameObject::Create("Strip", true);
  strip->transform()->SetParent(canvas_->transform(), false);
  GameObject* content = GameObject::Create("Content", true);
  content->transform()->SetParent(strip->transform());
  auto* hlg = content->AddComponent<HorizontalLayoutGroup>();
  hlg->spacing = 10;
  for (int i = 0; i < 4; ++i) {
    GameObject* item = GameObject::Create("Item" + std::to_string(i), true);
    item->transform()->SetParent(content->transform());
    item->rectTransform()->SetSizeDelta({90, 90});
  }
  // Inactive while the scroll gets its content and layout, because the tripling needs both fields.
  strip->SetActive(false);
  auto* scroll = strip->AddComponent<InfinitieScroll>();
  scroll->contentPanelTransform = content->rectTransform();
  scroll->hlg = hlg;
  strip->SetActive(true);
  Step();
  ASSERT_EQ(content->transform()->childCount(), 12);
  EXPECT_FLOAT_EQ(scroll->itemSize, 100);
  EXPECT_EQ(content->transform()->GetChild(0)->gameObject()->name(), "Item0");
  EXPECT_EQ(content->transform()->GetChild(4)->gameObject()->name(), "Item0");
  EXPECT_FLOAT_EQ(content->transform()->localPosition().x, -400);
  // Beyond the range by more than one set: -850 + 2 * 400 = -50, where the same items are in view.
  content->transform()->SetLocalPosition({-850, 0, 0});
  Step();
  EXPECT_FLOAT_EQ(content->transform()->localPosition().x, -50);

  int starts = 0;
  RectTransform* landed = nullptr;
  scroll->spinDuration = 1;
  scroll->OnSpinStart([&starts] { ++starts; });
  scroll->OnSpinEnd([&landed](RectTransform* t) { landed = t; });
  RectTransform* target = scroll->itemsToAdd[6].get();
  scroll->Spin(target);
  scroll->Spin(scroll->itemsToAdd[2].get());  // while spinning: ignored
  EXPECT_EQ(starts, 1);
  // Just past the spin of 1 s. The end callback receives the very item that was passed to Spin,
  // and the start callback ran once because the second request was refused.
  RunFor(1.1);
  EXPECT_EQ(landed, target);
  EXPECT_FALSE(scroll->isSpinning);
  EXPECT_NEAR(content->transform()->localPosition().x, -500, 1e-2);
}

// One second of frames turns the spinner by -150 degrees, so the expected angles are -150, -300
// and -450, the last brought back by one full turn: -450 + 360 = -90.
TEST_F(ButtonTest, spinnerTurnsClockwiseOnGameTime) {
  GameObject* g = GameObject::Create("Spinner", true);
  auto* r = g->AddComponent<RotateUI>();
  Step(60);
  EXPECT_NEAR(r->angles.z, -150.0f, 1e-2);
  Step(60);
  EXPECT_NEAR(r->angles.z, -300.0f, 1e-2);
  Step(60);
  EXPECT_NEAR(r->angles.z, -90.0f, 1e-2);  // -450 kept within a turn, sign kept
}

// The game's own switch decides: the event system the player-data manager holds, even where
// another one is on.
TEST_F(ButtonTest, pointerOverTheInterfaceFollowsTheManagersEventSystem) {
  // The content path is shared by the whole application, so the old one is kept and put back at
  // the end.
  std::string previous = Application::contentPath();
  Application::SetContentPath(std::string(RR_TEST_DATA_DIR) + "/frame_content");
  auto roots = ContentLoader::LoadSceneText(R"({"objects": [
    {"name": "EventSystem", "components": [{"type": "Engine.EventSystem"}]},
    {"name": "Manager", "components": [{"type": "_Scripts.Manager", "firstLevel": {"room": "@Rooms/RoomTutorial"},
       "levelList": {"levels": [{"room": "@Rooms/RoomA"}, {"room": "@Rooms/RoomB"}, {"room": "@Rooms/RoomC"}]}}]}]})",
                                            "game.json");
  ASSERT_EQ(roots.size(), 2u) << LogDump();
  Scripts::Manager* manager = Scripts::Manager::instance();
  ASSERT_TRUE(manager && manager->EventSystem());
  GameObject* canvas = GameObject::Create("Canvas", true);
  canvas->AddComponent<Canvas>();
  GameObject* panel = GameObject::Create("Panel", true);
  panel->transform()->SetParent(canvas->transform(), false);
  panel->AddComponent<Image>();
  InputSystem::Get().FeedPointerMove(0, {Screen::width() / 2.0f, Screen::height() / 2.0f});
  Step();
  EXPECT_TRUE(Scripts::Utils::UIDetection::IsPointerOverUIObject());
  manager->EnableEvenSystem(false);
  // This second event system is on while the manager's is off. A check that accepted just any
  // enabled one would answer true here.
  GameObject::Create("OtherEventSystem")->AddComponent<EventSystem>();
  Step();
  EXPECT_FALSE(Scripts::Utils::UIDetection::IsPointerOverUIObject());
  manager->EnableEvenSystem(true);
  // No frame is stepped after the switch, so the check must read the manager's event system
  // directly and not a result from the last frame.
  EXPECT_TRUE(Scripts::Utils::UIDetection::IsPointerOverUIObject());
  Application::SetContentPath(previous);
}

// Buttons as scenes write them: the click bound to a method, related buttons and the close
// animation by path, eases by name.
TEST_F(ButtonTest, buttonsAndAnimationsReadFromContent) {
  // Next refers to Canvas/Back, which stands later in the text, so paths can only be resolved once
  // the objects of the scene have been created. Relations, the bound click and the animation
  // element all depend on this.
  auto roots = ContentLoader::LoadSceneText(R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Engine.Canvas"}],
    "children": [
      {"name": "Next", "rect": {}, "components": [
        {"type": "Engine.CanvasGroup"},
        {"type": "Nolu.UIAppear", "closeDuration": 0.2, "fading": true, "canvasGroup": "Canvas/Next",
         "anims": [{"appearType": 1, "ease": "OutBack", "closeEase": "InQuad", "startValue": [0, -200, 0]}]},
        {"type": "_Scripts.Utils.MyButton", "times": 1.5, "withAnimation": true, "m_UIAppear": "Canvas/Next",
         "relateButtons": ["Canvas/Back"],
         "m_OnClick": [{"target": "Canvas/Back", "component": "_Scripts.Utils.MyButton", "method": "ButtonClick"}]}]},
      {"name": "Back", "rect": {}, "components": [{"type": "_Scripts.Utils.MyButton", "withSound": false}]}]}]})",
                                            "screen.json");
  ASSERT_EQ(roots.size(), 1u) << LogDump();
  auto* next = GameObject::Find("Canvas/Next")->GetComponent<MyButton>();
  auto* back = GameObject::Find("Canvas/Back")->GetComponent<MyButton>();
  ASSERT_TRUE(next && back);
  EXPECT_FLOAT_EQ(next->times, 1.5f);
  ASSERT_EQ(next->relateButtons.size(), 1u);
  EXPECT_EQ(next->relateButtons[0].get(), back);
  auto* appear = next->m_UIAppear.get();
  ASSERT_TRUE(appear && appear->canvasGroup);
  ASSERT_EQ(appear->anims.size(), 1u);
  EXPECT_EQ(appear->anims[0].appearType, Nolu::EAppearType::move);
  EXPECT_EQ(appear->anims[0].ease, Ease::OutBack);
  EXPECT_EQ(appear->anims[0].closeEase, Ease::InQuad);
  EXPECT_FALSE(back->withSound);
  RunFor(0.6);
  Click(next);
  EXPECT_FALSE(next->canClick);
  EXPECT_FALSE(back->canClick);
  // 0.25 s is past the close of 0.2 s but far below the 1.5 s in times, so the button must have
  // been freed by its animation.
  RunFor(0.25);
  EXPECT_TRUE(next->canClick);  // its close has ended
}
