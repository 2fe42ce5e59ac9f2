// Buttons, toggles, sliders and scroll views driven by fingers through the input service.
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Puts an event system and one canvas in place before each test, then lets the tests press, move
// and release a finger and read what the controls report. With the 1080 x 1920 screen of the base
// class the canvas centre is screen point (540, 960), so a control at position (x, y) is touched
// at (540 + x, 960 + y).
class UIControlsTest : public UITest {
 protected:
  // The base set-up has to come first: it fixes the screen size, and the canvas works out its root
  // rect from that size as soon as it is made.
  void SetUp() override {
    UITest::SetUp();
    es = MakeEventSystem();
    canvas = MakeCanvas("Canvas");
  }
  // Adds the button to an object that already has an image, which gives the finger something to
  // hit and becomes the button's target graphic. The default size at (0, 0) covers x 440..640 and
  // y 910..1010.
  Button* MakeButton(const std::string& name, Vector2 pos, Vector2 size = {200, 100}) {
    Image* img = MakeImage(name, canvas, pos, size);
    return img->gameObject()->AddComponent<Button>();
  }
  EventSystem* es = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(UIControlsTest, buttonClicksOnPressAndReleaseOverIt) {
  Button* b = MakeButton("Play", {0, 0});
  int clicks = 0;
  int id = b->onClick().AddListener([&] { ++clicks; });
  Press({540, 960});
  EXPECT_EQ(clicks, 0) << "a press alone is not a click";
  // The finger has slid 20 right and 10 up but is still inside the button, so a small movement
  // does not spoil the click.
  Release({560, 970});
  EXPECT_EQ(clicks, 1);

  // Pressed on it, released elsewhere: no click.
  Press({540, 960});
  // y 400 lies well below the button's bottom edge at 910.
  MoveTo({540, 400});
  Release({540, 400});
  EXPECT_EQ(clicks, 1);

  // Pressed elsewhere, released on it: no click either.
  Press({540, 400});
  MoveTo({540, 960});
  Release({540, 960});
  EXPECT_EQ(clicks, 1);

  // AddListener hands out the id that RemoveListener needs, which is why it was kept above.
  b->onClick().RemoveListener(id);
  Tap({540, 960});
  EXPECT_EQ(clicks, 1) << "a removed listener is not called";
}

TEST_F(UIControlsTest, buttonIgnoresTapsWhenNotInteractableOrWhenTheSystemIsOff) {
  Button* b = MakeButton("Play", {0, 0});
  int clicks = 0;
  b->onClick().AddListener([&] { ++clicks; });
  b->SetInteractable(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  b->SetInteractable(true);
  // The button's own flag is on again by now, so the group alone has to block this tap.
  b->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 0) << "a group can switch interaction off";
  // Both switches are back on, which leaves the event system as the only thing that can stop the
  // next tap.
  b->GetComponent<CanvasGroup>()->interactable = true;

  es->SetEnabled(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  es->SetEnabled(true);
  // A total of exactly one also shows that the taps made while something was off are dropped, not
  // saved up and delivered later.
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIControlsTest, clickHandlerMaySwitchTheEventSystemOff) {
  Button* b = MakeButton("Play", {0, 0});
  int clicks = 0;
  b->onClick().AddListener([&] {
    ++clicks;
    // This runs while the release is still being handled, so the system is switched off in the
    // middle of its own work and must still finish cleaning up the press.
    es->SetEnabled(false);
  });
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(es->enabled());
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  es->SetEnabled(true);
  // If the first press had been left half finished, this tap could be lost or counted twice; the
  // total has to go from 1 to 2.
  Tap({540, 960});
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(b->IsPressed()) << "the released press left no pressed state behind";
}

TEST_F(UIControlsTest, buttonTintsThroughItsStates) {
  Button* b = MakeButton("Play", {0, 0});
  Graphic* g = b->targetGraphic();
  ASSERT_NE(g, nullptr) << "the image on the same object is the target";
  Press({540, 960});
  RunFor(0.2);  // past the fade
  // Exact equality works only because the wait has outlasted the fade; during it the colour lies
  // between two states.
  EXPECT_EQ(g->canvasRendererColor(), b->colors().pressedColor);
  Release({540, 960});
  RunFor(0.2);
  // A click also selects the button, so after the release it rests on the selected colour and not
  // on the normal one.
  EXPECT_EQ(g->canvasRendererColor(), b->colors().selectedColor);
  b->SetInteractable(false);
  RunFor(0.2);
  // The button is still selected here, so this also checks that the disabled colour wins over the
  // selected one.
  EXPECT_EQ(g->canvasRendererColor(), b->colors().disabledColor);
}

TEST_F(UIControlsTest, dragOverAButtonInAScrollViewScrollsInsteadOfClicking) {
  GameObject* view = MakeImage("View", canvas, {0, 0}, {600, 600})->gameObject();  // y 660..1260
  view->AddComponent<RectMask2D>();
  // Stretched to the view's width and hung from its top edge. The content is 1800 tall in a 600
  // tall view, so its y position can run from 0 (top) to 1200 (bottom), growing as the content
  // moves up.
  GameObject* content = MakeRect("Content", view, {0, 0}, {0, 1800}, {0, 1}, {1, 1}, {0.5f, 1});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content.Reset(content->rectTransform());
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  // Without inertia the content stands still once the finger is lifted, so the positions below can
  // be checked exactly.
  scroll->inertia = false;
  // Hangs 50 below the content's top edge: its centre is 150 below the view's top (y 1110).
  Image* item = MakeRect("Item", content, {0, -50}, {400, 200}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1})->AddComponent<Image>();
  Button* b = item->gameObject()->AddComponent<Button>();
  int clicks = 0;
  b->onClick().AddListener([&] { ++clicks; });
  std::vector<Vector2> values;
  scroll->onValueChanged.AddListener([&](Vector2 v) { values.push_back(v); });
  Step();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f) << "starts at the top";

  Vector2 start = RectTransformUtility::ScreenCenter(item->rectTransform());
  Press(start);
  // Ten frames of 30 each add up to 300. The finger ends at y 1410, above the view's top edge at
  // 1260, and the drag keeps working out there.
  for (int i = 1; i <= 10; ++i) MoveTo(start + Vector2(0, 30.0f * i));
  Release(start + Vector2(0, 300));
  EXPECT_EQ(clicks, 0);
  // The full 300 is expected, so the first part of the movement, before it counts as a drag, must
  // not be lost.
  EXPECT_NEAR(content->rectTransform()->anchoredPosition().y, 300, 0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 300.0f / 1200.0f, 1e-3f);
  // Has to stop the test when nothing was reported, because back() on an empty vector is
  // undefined.
  ASSERT_FALSE(values.empty());
  EXPECT_NEAR(values.back().y, 0.75f, 1e-3f);

  // Clamped: dragging far past the end stops at the bottom edge.
  Press({540, 700});
  // The item now spans y 1310..1510, so the press at 700 landed on the view's own image. The moves
  // ask for 2000 more, but only 900 of the 1200 are left.
  for (int i = 1; i <= 20; ++i) MoveTo({540, 700 + 100.0f * i});
  Release({540, 2700});
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3f);
  EXPECT_NEAR(content->rectTransform()->anchoredPosition().y, 1200, 0.5f);

  // Moves the content at once; the position is read back without a frame in between.
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(content->rectTransform()->anchoredPosition().y, 0, 0.5f);
  // A small tap still clicks the button.
  Step();
  Tap(RectTransformUtility::ScreenCenter(item->rectTransform()));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIControlsTest, scrollViewKeepsMovingAfterAFlickAndSlowsDown) {
  GameObject* view = MakeImage("View", canvas, {0, 0}, {600, 600})->gameObject();
  GameObject* content = MakeRect("Content", view, {0, 0}, {0, 3000}, {0, 1}, {1, 1}, {0.5f, 1});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content.Reset(content->rectTransform());
  scroll->horizontal = false;
  Press({540, 800});
  // 240 units in six frames give the content its speed. It can travel 3000 - 600 = 2400 in all, so
  // about 2160 is left and the end does not stop the glide.
  for (int i = 1; i <= 6; ++i) MoveTo({540, 800 + 40.0f * i});
  Release({540, 1040});
  // Taken after the release frame, so whatever is gained from here on comes from inertia and not
  // from the finger.
  float afterRelease = content->rectTransform()->anchoredPosition().y;
  RunFor(0.25);
  float later = content->rectTransform()->anchoredPosition().y;
  EXPECT_GT(later, afterRelease + 20) << "inertia carries it on";
  float v1 = scroll->velocity().y;
  RunFor(0.25);
  // Sizes are compared without their sign, so the check holds whichever direction counts as
  // positive.
  EXPECT_LT(std::fabs(scroll->velocity().y), std::fabs(v1)) << "and it slows down";
}

TEST_F(UIControlsTest, toggleFlipsOnClickAndGroupsKeepOneOn) {
  // The toggle sits on the background image. The check mark lies on top of it and takes no
  // touches, so a tap in the middle still reaches the background.
  auto makeToggle = [&](const std::string& name, Vector2 pos) {
    Image* bg = MakeImage(name, canvas, pos, {100, 100});
    Image* check = MakeImage("Check", bg->gameObject(), {0, 0}, {60, 60});
    check->raycastTarget = false;
    auto* t = bg->gameObject()->AddComponent<Toggle>();
    t->graphic.Reset(check);
    return t;
  };
  Toggle* a = makeToggle("A", {-200, 0});
  Toggle* b = makeToggle("B", {200, 0});
  std::vector<std::string> events;
  // Both toggles write to one list, so the order of their events is checked along with their
  // number.
  a->onValueChanged.AddListener([&](bool on) { events.push_back(std::string("A") + (on ? "+" : "-")); });
  b->onValueChanged.AddListener([&](bool on) { events.push_back(std::string("B") + (on ? "+" : "-")); });

  Tap({340, 960});
  EXPECT_TRUE(a->isOn());
  // Lets the fade finish, since the alpha is compared exactly with 1 and later with 0.
  RunFor(0.2);
  EXPECT_EQ(a->graphic->canvasRendererColor().a, 1.0f) << "the check mark fades in";
  Tap({340, 960});
  EXPECT_FALSE(a->isOn());
  RunFor(0.2);
  EXPECT_EQ(a->graphic->canvasRendererColor().a, 0.0f) << "the check mark fades out";
  EXPECT_EQ(events, (std::vector<std::string>{"A+", "A-"}));

  auto* group = GameObject::Create("Group")->AddComponent<ToggleGroup>();
  a->SetGroup(group);
  b->SetGroup(group);
  // Cleared before the frame runs, because the group turning A on during that frame is itself
  // reported as the first "A+".
  events.clear();
  Step();
  EXPECT_TRUE(a->isOn()) << "a group that may not be all off turns its first toggle on";
  // This tap adds no event: the list checked below has nothing between the group's "A+" and the
  // "A-" caused by tapping B.
  Tap({340, 960});
  EXPECT_TRUE(a->isOn()) << "the last one on stays on";
  Tap({740, 960});
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  // The toggle that loses reports before the one that wins, so "A-" comes ahead of "B+".
  EXPECT_EQ(events, (std::vector<std::string>{"A+", "A-", "B+"}));
  // Skips the listeners but not the group's rule: B goes off as well, and neither change is
  // reported.
  a->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(b->isOn());
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(UIControlsTest, sliderFollowsTheFingerAndClampsItsValue) {
  GameObject* bar = MakeImage("Slider", canvas, {0, 0}, {500, 40})->gameObject();  // x 290..790
  // Fill area and handle area both stretch over the whole bar, so the range 0..10 spreads over 500
  // pixels and one unit is 50 pixels.
  GameObject* fillArea = MakeRect("Fill Area", bar, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  // Made with no size of its own; the width measured later comes wholly from the slider's value.
  Image* fill = MakeImage("Fill", fillArea, {0, 0}, {0, 0});
  GameObject* handleArea = MakeRect("Handle Area", bar, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  Image* handle = MakeImage("Handle", handleArea, {0, 0}, {40, 60});
  auto* s = bar->AddComponent<Slider>();
  s->SetFillRect(fill->rectTransform());
  s->SetHandleRect(handle->rectTransform());
  s->SetMinValue(0);
  s->SetMaxValue(10);
  s->SetTargetGraphic(handle);
  std::vector<float> values;
  // Added after the range is set, so the list holds only the changes made from here on.
  s->onValueChanged.AddListener([&](float v) { values.push_back(v); });

  s->SetValue(2.5f);
  EXPECT_EQ(values, std::vector<float>{2.5f});
  // 2.5 of 10 is a quarter of the 500 wide bar, which is 125. The centre of the handle sits where
  // the fill ends.
  EXPECT_NEAR(RectTransformUtility::ScreenRect(fill->rectTransform()).width, 125, 0.01f);
  EXPECT_NEAR(RectTransformUtility::ScreenCenter(handle->rectTransform()).x, 290 + 125, 0.01f);
  s->SetValue(42);
  EXPECT_EQ(s->value(), 10);
  s->SetValueWithoutNotify(0);
  // The two entries are 2.5 and the clamped 10; the silent change to 0 adds none.
  EXPECT_EQ(values.size(), 2u);

  // Press on the track jumps there, then the drag follows.
  Press({290 + 100, 960});
  // The handle stood at the left end, covering x 270..310, so x 390 is bare track. 100 of 500
  // pixels is a fifth of the range, which gives 2.
  EXPECT_NEAR(s->value(), 2, 1e-3f);
  MoveTo({290 + 400, 960});
  EXPECT_NEAR(s->value(), 8, 1e-3f);
  // Far beyond the bar and the screen, yet the drag still belongs to the slider and its value
  // stops at the maximum.
  MoveTo({2000, 960});
  EXPECT_EQ(s->value(), 10);
  Release({2000, 960});

  s->SetWholeNumbers(true);
  Press({290 + 160, 960});  // 3.2 rounds to 3
  Release({290 + 160, 960});
  EXPECT_EQ(s->value(), 3);
  s->SetInteractable(false);
  // This spot would give 9 if the slider still listened.
  Press({290 + 450, 960});
  Release({290 + 450, 960});
  EXPECT_EQ(s->value(), 3);
}

TEST_F(UIControlsTest, submitFiresTheButtonAndShowsThePressedStateBriefly) {
  Button* b = MakeButton("Play", {0, 0});
  int clicks = 0;
  b->onClick().AddListener([&] { ++clicks; });
  BaseEventData e(es);
  // Calls the submit handler directly on the object, with no finger or hit test involved, so the
  // click and the tint have to come from OnSubmit alone.
  ExecuteEvents::Execute<ISubmitHandler, BaseEventData>(b->gameObject(), e, &ISubmitHandler::OnSubmit);
  EXPECT_EQ(clicks, 1);
  Step(2);
  // The fade may be only part of the way after two frames, so the check asks just for a colour
  // that has left normal.
  EXPECT_NE(b->targetGraphic()->canvasRendererColor(), b->colors().normalColor);
  RunFor(0.3);
  // Ends on normal, not selected, because a bare submit does not select the button.
  EXPECT_EQ(b->targetGraphic()->canvasRendererColor(), b->colors().normalColor);
}

}  // namespace
