/*
 * Checks the QC panel first alone, with hand-made objects in place of the game's, and then inside
 * the running game. The standalone tests cover number parsing, the single instance, the show and
 * hide switches, the colour picker's events, the frame-rate overlays and the click logger. The
 * game tests start a headless game, add the panel bare or from its template, and drive it by
 * direct calls, fed pointer input or a small script. Input takes effect only as frames run, so
 * presses and lifts are followed by steps.
 */
#include "frame/qc.h"

#include <gtest/gtest.h>

#include "frame/click_logger.h"
#include "frame/color_picker.h"
#include "frame/fps_label.h"
#include "frame/main_background.h"
#include "platform/content/content_loader.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_raycaster.h"
#include "platform/runner/script_runner.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "room/decor_manager.h"
#include "room/new_decoration.h"
#include "room/new_furniture.h"
#include "room/room.h"
#include "room/trash_manager.h"
#include "screens/ui_daily_challenge.h"
#include "screens/ui_in_game.h"
#include "screens/ui_setting.h"
#include "services/fps_display.h"
#include "tests/support/engine_fixture.h"
// The game started headless, as the screens' tests play it.
#include "tests/screens/screens_fixture.cpp"

using namespace Engine;

// ---- the panel on its own ---------------------------------------------------------------------

class QCTest : public TestSupport::EngineTest {
 protected:
  // The panel has none of its references set; a test fills in the ones it needs before stepping.
  QC* MakePanel(const std::string& name = "QC") { return GameObject::Create(name)->AddComponent<QC>(); }
};

// Spaces around the number and one leading sign are accepted. A fraction, trailing letters, a
// second sign, an inner space or a value too large for an int makes the whole text fail; nothing
// is read in part or clamped here.
TEST_F(QCTest, roomIndexTextIsReadAsAWholeNumberOnly) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"3", true, 3},       {" 12 ", true, 12},   {"+4", true, 4},   {"-2", true, -2},  {"999", true, 999},
      {"", false, 0},       {"  ", false, 0},     {"abc", false, 0}, {"3.5", false, 0}, {"12x", false, 0},
      {"99999999999", false, 0}, {"+-1", false, 0}, {"++1", false, 0}, {"1 2", false, 0},
  };
  for (const Case& c : cases) {
    // A start value that no case expects, so a parse that reports success without writing its
    // result is caught.
    int value = -777;
    EXPECT_EQ(QC::ParseWholeNumber(c.text, value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST_F(QCTest, theFirstPanelStaysTheOneAndALaterOneDropsOnlyItsComponent) {
  QC* first = MakePanel("First");
  QC* second = MakePanel("Second");
  // The surplus component is gone only once a frame has run. From here on the pointer `second`
  // must not be used, which is why the object is looked up by name.
  Step();
  EXPECT_EQ(QC::instance.get(), first);
  GameObject* secondObject = GameObject::Find("Second");
  ASSERT_NE(secondObject, nullptr);
  EXPECT_EQ(secondObject->GetComponent<QC>(), nullptr);
  (void)second;
  Destroy(first->gameObject());
  Step();
  // The reference empties when its panel is destroyed, so a later panel can become the instance.
  EXPECT_FALSE(QC::instance);
}

// DisplayUI drives the setting, currency and clean objects, and DisplayUI2 the guide and the
// sample. Each switch has its own flag and leaves the other group as it was.
TEST_F(QCTest, switchesShowAndHideTheirObjectsTogether) {
  QC* qc = MakePanel();
  GameObject* setting = GameObject::Create("Setting");
  GameObject* currency = GameObject::Create("Currency");
  GameObject* clean = GameObject::Create("Clean");
  GameObject* guide = GameObject::Create("Guide");
  GameObject* sample = GameObject::Create("Sample");
  qc->btnSetting.Reset(setting);
  qc->currencyGroup.Reset(currency);
  qc->btnClean.Reset(clean);
  qc->guide.Reset(guide);
  qc->sample.Reset(sample);
  Step();
  qc->DisplayUI(false);
  EXPECT_FALSE(setting->activeSelf() || currency->activeSelf() || clean->activeSelf());
  EXPECT_TRUE(guide->activeSelf() && sample->activeSelf());
  EXPECT_FALSE(qc->uiDisplayed);
  qc->DisplayUI(true);
  EXPECT_TRUE(setting->activeSelf() && currency->activeSelf() && clean->activeSelf());
  EXPECT_TRUE(qc->uiDisplayed);
  qc->DisplayUI2(false);
  EXPECT_FALSE(guide->activeSelf() || sample->activeSelf());
  EXPECT_TRUE(setting->activeSelf());
  EXPECT_FALSE(qc->uiDisplayed2);
  qc->DisplayUI2(true);
  EXPECT_TRUE(guide->activeSelf() && sample->activeSelf());
  EXPECT_TRUE(qc->uiDisplayed2);
}

// Puts a camera with a MainBackground, a hidden picker and a panel together, so that the picker's
// events can be followed to the camera's background colour.
class QCColourTest : public QCTest {
 protected:
  void SetUp() override {
    QCTest::SetUp();
    GameObject* cam = GameObject::Create("Main Camera");
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
    cam->AddComponent<Scripts::MainBackground>();
    GameObject* pickerObject = GameObject::Create("Picker");
    picker = pickerObject->AddComponent<Lumo::ColorPicker::ColorPicker>();
    pickerObject->SetActive(false);
    qc = MakePanel();
    // The picker is set before the first step, so the panel already has it when its first frame
    // runs.
    qc->colorPicker.Reset(picker);
    qc->color = Color(0.5f, 0.5f, 0.5f, 1);
    Step();
  }
  static bool Same(const Color& a, const Color& b) { return a == b; }
  Camera* camera = nullptr;
  Lumo::ColorPicker::ColorPicker* picker = nullptr;
  QC* qc = nullptr;
};

// A change only previews on the background, a submit stores the colour in qc->color, and a cancel
// paints the background from that stored colour. The events are invoked directly, so the picker
// need not be open.
TEST_F(QCColourTest, pickingPreviewsSubmitKeepsAndCancelRestoresTheLastSubmitted) {
  const Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
  picker->OnChanged.Invoke(red);
  EXPECT_TRUE(Same(camera->backgroundColor, red));
  picker->OnSubmit.Invoke(red);
  EXPECT_TRUE(Same(qc->color, red));
  picker->OnChanged.Invoke(green);
  picker->OnChanged.Invoke(blue);
  EXPECT_TRUE(Same(camera->backgroundColor, blue));
  // Two previews later the stored colour is still red, which is what lets the cancel return to red
  // and not to green, the preview before last.
  EXPECT_TRUE(Same(qc->color, red));
  picker->OnCancel.Invoke();
  EXPECT_TRUE(Same(camera->backgroundColor, red));
  // Cancelling before anything was submitted goes back to the starting colour.
  qc->color = Color(0.5f, 0.5f, 0.5f, 1);
  picker->OnChanged.Invoke(green);
  picker->UI_Button_Cancel();
  EXPECT_TRUE(Same(camera->backgroundColor, Color(0.5f, 0.5f, 0.5f, 1)));
  EXPECT_FALSE(picker->gameObject()->activeSelf());
}

TEST_F(QCColourTest, thePickerOpensWithTheKeptColourAfterTheSettingsHaveGone) {
  qc->OnColorPickerClick();
  // The opening is delayed: still hidden after 0.5 s, shown by 0.7 s.
  RunFor(0.5);
  EXPECT_FALSE(picker->gameObject()->activeSelf());
  RunFor(0.2);
  ASSERT_TRUE(picker->gameObject()->activeSelf());
  EXPECT_TRUE(Same(picker->currentColor(), Color(0.5f, 0.5f, 0.5f, 1)));
  // Opening fires a change, which the background previews.
  EXPECT_TRUE(Same(camera->backgroundColor, Color(0.5f, 0.5f, 0.5f, 1)));
  // Set directly, without a change event, to show that Apply submits the colour the picker holds
  // at that moment.
  picker->_currentColor = Color(0.2f, 0.4f, 0.6f, 1);
  picker->UI_Button_Apply();
  EXPECT_TRUE(Same(qc->color, Color(0.2f, 0.4f, 0.6f, 1)));
}

// ---- the frame-rate overlays and the click logger --------------------------------------------

TEST_F(QCTest, frameRateLabelRoundsHalvesToEvenAndShowsTheRate) {
  // A tie goes to the even neighbour: 60.5 gives 60 but 61.5 gives 62, and 0.5 gives 0. Other
  // values go to the nearest number.
  struct Case {
    float rate;
    int shown;
  } cases[] = {{60.5f, 60}, {61.5f, 62}, {59.4f, 59}, {59.6f, 60}, {0.5f, 0}};
  for (const Case& c : cases) EXPECT_EQ(FPS::Rounded(c.rate), c.shown) << c.rate;

  // Starts from a rate other than 60, so the check below proves that the FPS component changed it.
  Application::SetTargetFrameRate(30);
  GameObject* g = GameObject::Create("Fps");
  auto* label = g->AddComponent<Text>();
  auto* fps = g->AddComponent<FPS>();
  fps->text.Reset(label);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  Step(3);
  EXPECT_EQ(fps->value, 60);
  EXPECT_EQ(label->text(), "60");
}

// The text shows the frame time in milliseconds and its inverse as the rate. At 2 s the rate is
// 0.5, shown as 1, where the FPS label would round the same value to 0.
TEST_F(QCTest, frameTimeOverlayTextRoundsTiesAwayFromZero) {
  GameObject* g = GameObject::Create("Overlay");
  auto* overlay = g->AddComponent<FPSDisplay>();
  struct Case {
    float deltaTime;
    const char* text;
  } cases[] = {
      {1.0f / 60.0f, "16.7 ms (60 fps)"},
      {2.0f, "2000.0 ms (1 fps)"},  // half a frame per second is a tie
      {0.025f, "25.0 ms (40 fps)"},
      {0.1f, "100.0 ms (10 fps)"},
  };
  for (const Case& c : cases) {
    // Text is read straight after the assignment; a step in between would move deltaTime towards
    // the real frame time.
    overlay->deltaTime = c.deltaTime;
    EXPECT_EQ(overlay->Text(), c.text) << c.deltaTime;
  }
  // From 0 it closes in on the frame time by a tenth each frame.
  overlay->deltaTime = 0;
  Step(1);
  // A tenth of the way from 0 to 1/60 s is about 0.00167 s.
  EXPECT_NEAR(overlay->deltaTime, 0.1f / 60.0f, 1e-5f);
  // Each frame leaves nine tenths of the gap, so after 180 more frames the rest is far below the
  // one decimal shown.
  RunFor(3);
  EXPECT_EQ(overlay->Text(), "16.7 ms (60 fps)");
}

// A press reaches the collider through the event system and the raycaster on the camera, so both
// must exist before the pointer is fed.
TEST_F(QCTest, clickLoggerLogsAPressOnItsCollider) {
  GameObject* es = GameObject::Create("EventSystem");
  es->AddComponent<EventSystem>();
  GameObject* cam = GameObject::Create("Main Camera");
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  cam->AddComponent<PhysicsRaycaster>();
  cam->transform()->SetPosition({0, 0, -10});
  GameObject* box = GameObject::Create("Native");
  box->AddComponent<BoxCollider>();
  box->AddComponent<TestClick>();
  Step();
  // The box sits at the world origin, so projecting that point gives a screen position on it
  // whatever the screen size.
  Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
  InputSystem::Get().FeedPointerDown(0, {centre.x, centre.y});
  Step(2);
  InputSystem::Get().FeedPointerUp(0, {centre.x, centre.y});
  Step();
  EXPECT_TRUE(Logged("Native---- on click"));
  // A press beside the box logs nothing more.
  size_t before = LoggedCount("Native---- on click");
  InputSystem::Get().FeedPointerDown(0, {5, 5});
  Step(2);
  InputSystem::Get().FeedPointerUp(0, {5, 5});
  Step();
  // The first message is still in the log, so the count is compared; asking whether it was logged
  // would be true either way.
  EXPECT_EQ(LoggedCount("Native---- on click"), before);
}

// ---- the panel in the running game ------------------------------------------------------------

class QCGameTest : public ScreensTesting::ScreensGame {
 protected:
  // The single step gives the panel its first frame, so tests can call it right away.
  QC* AddPanel() {
    auto* qc = Engine::GameObject::Create("QC")->AddComponent<QC>();
    ctx().Step(1.0 / 60);
    return qc;
  }
  // A screen point over neither the interface nor a collider (or over a collider when asked).
  std::optional<Vector2> FindPoint(bool onCollider) {
    Camera* camera = Camera::main();
    auto* es = EventSystem::current();
    if (!camera || !es) return std::nullopt;
    for (int y = 40; y < 960; y += 40)
      for (int x = 20; x < 540; x += 40) {
        PointerEventData data(es);
        data.position = {static_cast<float>(x), static_cast<float>(y)};
        std::vector<RaycastResult> ui;
        es->RaycastAll(data, ui);
        if (!ui.empty()) continue;
        RaycastHit hit;
        // One comparison serves both searches: with onCollider false a miss is wanted, with true a
        // hit.
        if (Physics::RaycastFromScreen(*camera, data.position, hit) == onCollider) return data.position;
      }
    return std::nullopt;
  }
  // Holds one finger still at `p` for `seconds`, then lifts it.
  void Hold(Vector2 p, double seconds) {
    InputSystem::Get().FeedPointerDown(0, p);
    Run(seconds);
    InputSystem::Get().FeedPointerUp(0, p);
    ctx().Step(1.0 / 60);
  }
  GameObject* SettingButton() { return Find(ScreensTesting::Path::kSettingButton); }
};

TEST_F(QCGameTest, jumpingToARoomByIndexClampsAndIgnoresText) {
  Start({.level = 2, .gold = 500});
  QC* qc = AddPanel();
  const int rooms = m()->maxLevel;
  // At least three rooms keep the cases apart: index 1, the last room and room 0 are then all
  // different.
  ASSERT_GE(rooms, 3);
  struct Case {
    const char* text;
    int room;  // -1: nothing happens
  } cases[] = {{"1", 1}, {"999", rooms - 1}, {"-4", 0}, {"abc", -1}, {"", -1}, {"2.0", -1}};
  // JumpToRoom returns whether the text was a whole number. A number out of range still counts and
  // is clamped, so 999 goes to the last room and -4 to room 0, while 2.0 is refused as text.
  for (const Case& c : cases) {
    Scripts::Level* before = m()->currentRoom;
    EXPECT_EQ(qc->JumpToRoom(c.text), c.room >= 0) << c.text;
    if (c.room < 0) {
      EXPECT_EQ(m()->currentRoom, before) << c.text;
      continue;
    }
    EXPECT_EQ(m()->currentRoom, m()->GetLevel(c.room)) << c.text;
    EXPECT_TRUE(Active(ScreensTesting::Path::kPnlInGame)) << c.text;
    auto* setting = hub()->UISetting();
    // No settings screen, or one without a panel, passes as well; what matters is that no open
    // settings panel covers the room.
    EXPECT_TRUE(!setting || !setting->pnlSetting || !setting->pnlSetting->activeSelf()) << c.text;
  }
}

TEST_F(QCGameTest, theJumpButtonReadsTheField) {
  Start({.level = 2, .gold = 500});
  QC* qc = AddPanel();
  GameObject* field = GameObject::Create("Field");
  qc->level.Reset(field->AddComponent<InputField>());
  qc->level->SetText("0");
  qc->OnButtonClick();
  EXPECT_EQ(m()->currentRoom, m()->GetLevel(0));
  qc->level->SetText("x");
  qc->OnButtonClick();
  // Still room 0 from the first click: text that does not parse leaves the current room alone.
  EXPECT_EQ(m()->currentRoom, m()->GetLevel(0));
}

TEST_F(QCGameTest, longPressOnEmptySpaceTogglesTheCornerButtonsAndAShortOneDoesNot) {
  Start({6, 3000, 0});
  QC* qc = AddPanel();
  // A room bought and entered the player's way.
  ASSERT_TRUE(OpenRoomSelection());
  ASSERT_TRUE(TapWhenReady(ScreensTesting::Path::Buy(1)));
  ASSERT_TRUE(EnterRoom());
  Run(1);
  // Searched only after the room has been entered, because its colliders decide which points are
  // empty.
  std::optional<Vector2> empty = FindPoint(false);
  ASSERT_TRUE(empty) << "no empty spot on screen";
  GameObject* setting = SettingButton();
  GameObject* currency = Find(ScreensTesting::Path::kCurrency);
  GameObject* clean = Find(ScreensTesting::Path::kBtnClean);
  ASSERT_TRUE(setting && currency && clean);
  // The buttons must be visible to begin with, or the hiding further down would prove nothing.
  ASSERT_TRUE(setting->activeSelf());
  // Held less than a second: nothing.
  Hold(*empty, 0.6);
  // The flag starts out false although the buttons are showing, so the first toggle sets it to
  // true and changes nothing on screen.
  EXPECT_FALSE(qc->uiDisplayed);
  // The first long press "shows" what is shown; the second hides it.
  Hold(*empty, 1.3);
  EXPECT_TRUE(qc->uiDisplayed);
  EXPECT_TRUE(setting->activeSelf());
  Hold(*empty, 1.3);
  EXPECT_FALSE(qc->uiDisplayed);
  EXPECT_FALSE(setting->activeSelf() || currency->activeSelf() || clean->activeSelf());
  // A long press that starts on something of the room does nothing.
  std::optional<Vector2> solid = FindPoint(true);
  ASSERT_TRUE(solid) << "nothing of the room on screen";
  Hold(*solid, 1.3);
  // The flag was false before this hold, and a toggle would have made it true.
  EXPECT_FALSE(qc->uiDisplayed);
  // Out of the room (no room input), a long press does nothing either.
  m()->readyToPlay = false;
  Hold(*empty, 1.3);
  EXPECT_FALSE(qc->uiDisplayed);
}

TEST_F(QCGameTest, dailySwitchFlipsTheStoredFlag) {
  Start({.level = 4, .gold = 500});
  QC* qc = AddPanel();
  // The argument includes inactive objects, so the daily challenge is found even while its screen
  // is closed.
  auto all = FindObjectsOfType<Scripts::UI::UIDailyChallenge>(true);
  ASSERT_FALSE(all.empty());
  Scripts::UI::UIDailyChallenge* daily = all.front();
  bool was = daily->IsDone();
  qc->ResetDaily();
  EXPECT_EQ(daily->IsDone(), !was);
  // Read back from the stored record, as a fresh run would.
  EXPECT_EQ(all.back()->IsDone(), !was);
  // Despite its name the call is a toggle: a second one brings back the first state.
  qc->ResetDaily();
  EXPECT_EQ(daily->IsDone(), was);
}

TEST_F(QCGameTest, thePanelTemplateJumpsToTheTypedRoomFromItsButton) {
  Start({.level = 2, .gold = 500});
  GameObject* prefab = ContentLoader::LoadTemplate("QA/QC");
  ASSERT_NE(prefab, nullptr) << LogDump();
  GameObject* panel = Instantiate(prefab);
  // The tap path further down begins with this name, so it must be set before the button is looked
  // for.
  panel->SetName("QC");
  Run(0.1);
  QC* qc = panel->GetComponent<QC>();
  ASSERT_NE(qc, nullptr);
  ASSERT_TRUE(qc->level);
  // The HUD's corner buttons come from the hub when the template leaves them unset.
  GameObject* setting = SettingButton();
  ASSERT_NE(setting, nullptr);
  qc->DisplayUI(false);
  EXPECT_FALSE(setting->activeSelf());
  qc->DisplayUI(true);
  EXPECT_TRUE(setting->activeSelf());
  qc->level->SetText("1");
  ASSERT_TRUE(TapWhenReady("QC/Canvas/Panel/BtnGo"));
  // The tap needs frames to reach the button, so the room is awaited for up to 2 s.
  ASSERT_TRUE(RunUntil([this] { return m()->currentRoom == m()->GetLevel(1); }, 2));
  EXPECT_TRUE(Active(ScreensTesting::Path::kPnlInGame));
}

// The same room asked for twice from the panel's field and button: whenever the second jump
// comes (the first still loading, just built, or long played), the room that stays has its own
// managers and no copy of them is refused.
TEST_F(QCGameTest, jumpingTwiceToTheSameRoomLeavesOneRoomWithItsOwnManagers) {
  const double gaps[] = {0, 0.3, 1.2, 3};
  for (double gap : gaps) {
    SCOPED_TRACE("second jump after " + std::to_string(gap) + " s");
    Start({.level = 6, .gold = 3000});
    GameObject* panel = Instantiate(ContentLoader::LoadTemplate("QA/QC"));
    panel->SetName("QC");
    Run(0.2);
    // Made anew in each round, because the context it works on is replaced at the end of the loop
    // body.
    ScriptRunner runner(ctx());
    // Two script lines: type 2 into the room field, then tap the button. The typed number is an
    // index, so the expected room is GetLevel(2).
    const std::string jump = "type QC/Canvas/Panel/Level 2\ntap QC/Canvas/Panel/BtnGo";
    auto r = runner.RunText(jump, "first jump");
    ASSERT_TRUE(r.ok) << r.error;
    Run(gap);
    r = runner.RunText(jump, "second jump");
    ASSERT_TRUE(r.ok) << r.error;
    // Loading must have ended and the room object must exist; checking either alone could catch
    // the moment between the two jumps' rooms.
    ASSERT_TRUE(RunUntil([this] { return !m()->loading() && m()->currentLevelObject; }, 5));
    // One more second gives a leftover copy of the room time to start up and be noticed.
    Run(1);
    EXPECT_FALSE(Logged("Duplicate instance")) << LogDump();
    ASSERT_EQ(m()->currentRoom, m()->GetLevel(2));
    GameObject* room = m()->currentLevelObject.get();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(FindObjectsOfType<Scripts::Room>().size(), 1u);
    // A manager that is missing fails here just like one that belongs to another room.
    auto ownedByRoom = [room](Component* c) { return c && c->transform()->IsChildOf(room->transform()); };
    EXPECT_TRUE(ownedByRoom(Scripts::Trash::TrashManager::registered()));
    EXPECT_TRUE(ownedByRoom(Scripts::Decor::NewFurniture::registered()));
    EXPECT_TRUE(ownedByRoom(Scripts::Decor::NewDecoration::registered()));
    EXPECT_TRUE(ownedByRoom(Scripts::Decor::DecorManager::registered()));
    // Each gap gets a fresh game. The SetUp after the last round leaves a live fixture for the
    // TearDown that the test framework runs itself.
    TearDown();
    SetUp();
  }
}
