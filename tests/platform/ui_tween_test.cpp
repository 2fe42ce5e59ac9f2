// Interface tweens move their values over time and stop with their component.
#include "platform/ui/ui_tweens.h"
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Tweens advance only while frames run, so each test starts one, runs for a set time and then
// reads the value it left.
class UITweenTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas("Canvas");
  }
  GameObject* canvas = nullptr;
};

// Three tweens run side by side, two of them on the same image, and must not stop or disturb each
// other.
TEST_F(UITweenTest, fadesColoursFillsAndValuesReachTheirEnds) {
  Image* img = MakeImage("Img", canvas, {0, 0}, {100, 100});
  img->SetType(Image::Type::Filled);
  auto* group = canvas->AddComponent<CanvasGroup>();
  // Linear easing makes the halfway values simple to work out: the alpha goes from 1 to 0, the
  // group from 1 to 0.5 and the fill from 1 to 0.25, so after half a second they are 0.5, 0.75 and
  // 0.625.
  DOFade(img, 0.0f, 1.0f).SetEase(Ease::Linear);
  DOFade(group, 0.5f, 1.0f).SetEase(Ease::Linear);
  DOFillAmount(img, 0.25f, 1.0f).SetEase(Ease::Linear);
  RunFor(0.5);
  EXPECT_NEAR(img->color().a, 0.5f, 0.03f);
  EXPECT_NEAR(group->alpha, 0.75f, 0.02f);
  EXPECT_NEAR(img->fillAmount(), 0.625f, 0.03f);
  RunFor(0.6);
  // Exact comparison is right here: once the time is over, the end value itself is written,
  // whatever the last frame's length.
  EXPECT_EQ(img->color().a, 0.0f);
  EXPECT_EQ(group->alpha, 0.5f);
  EXPECT_EQ(img->fillAmount(), 0.25f);

  DOColor(img, Color::red(), 0.2f);
  RunFor(0.3);
  // The alpha was left at 0 by the fade, so reaching opaque red shows that a colour tween moves
  // the alpha too.
  EXPECT_EQ(img->color(), Color::red());
}

TEST_F(UITweenTest, sliderValueTweenFiresItsEventAndSnaps) {
  GameObject* bar = MakeRect("Bar", canvas, {0, 0}, {300, 20});
  auto* s = bar->AddComponent<Slider>();
  // Raises the maximum first, so that the target 10 lies within the slider's range.
  s->SetMaxValue(10);
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  DOValue(s, 10, 1.0f, true).SetEase(Ease::Linear);
  RunFor(1.1);
  EXPECT_EQ(s->value(), 10);
  ASSERT_FALSE(seen.empty());
  for (float v : seen) EXPECT_EQ(v, std::round(v)) << "snapped to whole values";
  // From 0 to 10 there are only ten whole steps, although far more frames than that pass in a
  // second.
  EXPECT_LE(seen.size(), 10u) << "repeated whole values do not fire again";
}

TEST_F(UITweenTest, counterWritesWholeNumbersAndDiesWithItsLabel) {
  GameObject* g = MakeRect("Gold", canvas, {0, 0}, {300, 80});
  Text* t = g->AddComponent<Text>();
  TweenHandle h = DOCounter(t, 100, 200, 1.0f).SetEase(Ease::Linear);
  // The start value is written when the tween is made, before any frame has run.
  EXPECT_EQ(t->text(), "100");
  RunFor(0.5);
  int mid = std::stoi(t->text());
  // The counter passes 100 numbers a second, so a tolerance of 3 stands for about 30 ms of frame
  // timing.
  EXPECT_NEAR(mid, 150, 3);
  // From here on t and g must not be used, as the objects go away during the next steps. Only the
  // handle may still be asked.
  Destroy(g);
  Step(2);  // gone at the end of the first frame; the tween dies at its next step
  EXPECT_FALSE(h.IsActive()) << "the tween ends with its target";
  RunFor(0.6);  // and touches nothing after
}

TEST_F(UITweenTest, killByTargetStopsAFade) {
  Image* img = MakeImage("Img", canvas, {0, 0}, {100, 100});
  DOFade(img, 0.0f, 1.0f).SetEase(Ease::Linear);
  RunFor(0.25);
  // Finds the tween by the object it works on, so no handle has to be kept.
  Tween::Kill(img);
  // Killing leaves the value where it stands, about 0.75 after a quarter of the fade, and does not
  // jump to the end value.
  float a = img->color().a;
  RunFor(0.5);
  EXPECT_EQ(img->color().a, a);
  EXPECT_GT(a, 0.5f);
}

}  // namespace
