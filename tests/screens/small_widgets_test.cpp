// The click guard, the texture scroller and the prize wheel's button.
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "screens/small_screen_widgets.h"
#include "tests/platform/ui_fixture.h"

namespace {

using namespace Engine;
using namespace UITestSupport;
using Scripts::UI::AntiSpamButton;

// Builds a canvas with two buttons, one carrying the click guard and one listed as related to it.
// The wheel and scroller tests reuse the same canvas.
class SmallWidgetsTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas("Canvas");
    guarded = MakeButton("Guarded", {0, 0});
    related = MakeButton("Related", {0, 400});
    // Counts the presses that get through the guard, which is what the tap tests compare.
    guarded->onClick().AddListener([this] { ++actions; });
    guard = guarded->gameObject()->AddComponent<AntiSpamButton>();
    guard->relateButtons.emplace_back(related);
    Step();  // the guard's first frame hooks it to the button
  }
  Button* MakeButton(const std::string& name, Vector2 pos) {
    return MakeImage(name, canvas, pos, {300, 150})->gameObject()->AddComponent<Button>();
  }
  // The point lies over the guarded button at the canvas centre. The related one sits 400 units
  // away, so it never receives the tap itself.
  void TapGuarded() { Tap({540, 960}); }

  GameObject* canvas = nullptr;
  Button* guarded = nullptr;
  Button* related = nullptr;
  AntiSpamButton* guard = nullptr;
  int actions = 0;
};

TEST_F(SmallWidgetsTest, aSecondTapWithinTheGuardsTimeDoesNothing) {
  TapGuarded();
  ASSERT_EQ(actions, 1);
  EXPECT_FALSE(guarded->interactable());
  EXPECT_FALSE(related->interactable());
  // The lock must still hold after 1.5 seconds and be gone after another 0.5, which places its end
  // between those two moments.
  RunFor(1.5);
  TapGuarded();
  EXPECT_EQ(actions, 1);
  RunFor(0.5);
  EXPECT_TRUE(guarded->interactable());
  EXPECT_TRUE(related->interactable());
  TapGuarded();
  EXPECT_EQ(actions, 2);
}

TEST_F(SmallWidgetsTest, switchedOffDuringTheWaitItStaysDisabledUntilEnabledAgain) {
  struct Case {
    bool enableOnActive;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    guard->enableOnActive = c.enableOnActive;
    // The previous case can leave both buttons disabled, so they are switched on again before the
    // tap.
    guarded->SetInteractable(true);
    related->SetInteractable(true);
    TapGuarded();
    // Switching the object off in mid-wait keeps the lock from ending: three seconds is longer
    // than the normal wait, yet both stay disabled. Switching it on again frees them only when
    // enableOnActive is set.
    guarded->gameObject()->SetActive(false);
    RunFor(3);
    EXPECT_FALSE(guarded->interactable()) << c.enableOnActive;
    EXPECT_FALSE(related->interactable()) << c.enableOnActive;
    guarded->gameObject()->SetActive(true);
    EXPECT_EQ(guarded->interactable(), c.enableOnActive);
    EXPECT_EQ(related->interactable(), c.enableOnActive);
  }
}

TEST_F(SmallWidgetsTest, withCanSpamEveryTapCounts) {
  guard->canSpam = true;
  for (int i = 0; i < 4; ++i) TapGuarded();
  EXPECT_EQ(actions, 4);
  EXPECT_TRUE(related->interactable());
}

TEST_F(SmallWidgetsTest, theTextureMovesByItsVelocityPerFixedStepOnceAFrame) {
  Image* holder = MakeImage("Strip", canvas, {0, -600}, {600, 100});
  GameObject* g = holder->gameObject();
  // The image is removed and a frame is run before the raw image takes its place on the same
  // object.
  Destroy(holder);
  Step();
  auto* raw = g->AddComponent<RawImage>();
  auto* scroll = g->AddComponent<Scripts::UI::TextureOffsetAnimator>();
  scroll->velocity = {0.5f, -1};
  Step(10);
  Rect r = raw->uvRect();
  // Ten frames at 0.02 per step move x by 10 * 0.5 * 0.02 = 0.1 and y by -0.2. The negative value
  // is expected as it is, not wrapped into 0 to 1.
  EXPECT_NEAR(r.x, 10 * 0.5f * 0.02f, 1e-4);
  EXPECT_NEAR(r.y, -10 * 0.02f, 1e-4);
  EXPECT_FLOAT_EQ(r.width, 1);
  EXPECT_FLOAT_EQ(r.height, 1);
}

TEST_F(SmallWidgetsTest, theSpinButtonTurnsTheWheelToAPieceOnce) {
  GameObject* wheelObject = MakeRect("Wheel", canvas, {0, 0}, {500, 500});
  auto* wheel = wheelObject->AddComponent<Scripts::UI::PickerWheel>();
  wheel->spinDuration = 1;
  int starts = 0, ends = 0;
  wheel->onSpinStart.AddListener([&] { ++starts; });
  wheel->onSpinEnd.AddListener([&] { ++ends; });
  auto* spin = guarded->gameObject()->AddComponent<Scripts::UI::Spin>();
  spin->pickerWheel.Reset(wheel);
  spin->OnButtonClick();
  // The second press arrives during the turn and must be ignored, so one start and one end are
  // counted.
  spin->OnButtonClick();  // while it turns
  EXPECT_TRUE(wheel->isSpinning());
  // Slightly longer than the spin duration of 1, so the turn has ended before the results are
  // read.
  RunFor(1.2);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(wheel->isSpinning());
  ASSERT_GE(wheel->lastPiece(), 0);
  ASSERT_LT(wheel->lastPiece(), wheel->pieces);
  float z = wheelObject->transform()->localEulerAngles().z;
  float piece = 360.0f / wheel->pieces;
  // The wheel turns back by the piece's angle. With 8 pieces, piece 3 lies at 135 degrees and the
  // wheel rests at 225; the outer fmod brings piece 0 from 360 to 0.
  float expected = std::fmod(360.0f - std::fmod(wheel->lastPiece() * piece, 360.0f), 360.0f);
  EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), expected, 0.5f);
}

}  // namespace
