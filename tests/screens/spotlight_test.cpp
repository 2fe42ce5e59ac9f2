// Spotlight hints: the target lifted above the dim on an overriding canvas and the only thing a
// finger reaches, shown once, cleaned without a trace, and never left lifted by a hint that goes.
#include "platform/anim/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/screen_util.h"
#include "screens/spotlight_hints.h"
#include "tests/screens/screens_fixture.h"

namespace {

using namespace ScreensTesting;
using namespace Scripts::UI;
using Engine::Canvas;
using Engine::GameObject;
using ScreenUtil::Existing;

// Shows hints on the home screen through the hub or by instantiating their prefabs, and judges
// them from outside. The tests count Canvas components on the target, hit-test other buttons and
// watch references that go empty when an object is destroyed. Each test starts from SetUp's level
// 3 game after 1.2 s, asks for a hint and must run past the 0.1 s delay before a lift can be
// expected. Cleaning then has two stages: the lift goes within a frame, while the hint object
// lives on until its fade ends.
const std::string kChallenge = "Canvas/Home/Pnl/BtnDailyChallenge";
const std::string kReward = "Canvas/Home/Pnl/BtnDailyReward";

// Counting tells a second lift stacked on the first (2) and a leftover (1) from the wanted 1 or 0,
// which a plain GetComponent could not. The path must name an existing object, because the result
// of Find is used unchecked.
size_t Canvases(const std::string& path) { return Engine::GameObject::Find(path)->GetComponents<Canvas>().size(); }

class SpotlightTest : public ScreensGame {
 protected:
  void SetUp() override {
    ScreensGame::SetUp();
    Start({3, 0, 0});
    Run(1.2);
  }
  // With a null target the hint lands on the daily challenge button, the default the tests below
  // rely on. The result is null when no tutorial exists, so check it before use.
  DailyChallengeTutorial* Tutorial(int hand) {
    hub()->ShowDailyChallengeButtonHint(hand, nullptr);
    return Existing<DailyChallengeTutorial>();
  }
};

TEST_F(SpotlightTest, theTargetIsLiftedAboveTheDimAndIsAllAFingerReaches) {
  ASSERT_TRUE(Hittable(Path::kPlay));
  DailyChallengeTutorial* t = Tutorial(1);
  ASSERT_NE(t, nullptr);
  Run(0.05);
  EXPECT_FALSE(t->HintShowing()) << "the show waits 0.1 s";
  Run(0.1);
  ASSERT_TRUE(t->HintShowing());
  EXPECT_TRUE(t->hand1->activeSelf());
  EXPECT_FALSE(t->hand2->activeSelf());
  EXPECT_TRUE(t->hand1->GetComponent<Engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Pressed"));
  Canvas* lift = Find(kChallenge)->GetComponent<Canvas>();
  ASSERT_NE(lift, nullptr);
  EXPECT_TRUE(lift->overrideSorting);
  EXPECT_EQ(lift->sortingOrder, 2);
  // By now 0.75 s have passed since the request, enough for the dim to reach its resting alpha of
  // 0.5 before the hit tests.
  Run(0.6);
  EXPECT_NEAR(t->dime->color().a, 0.5f, 0.01f);
  EXPECT_TRUE(Hittable(kChallenge));
  EXPECT_FALSE(Hittable(Path::kPlay));
  EXPECT_FALSE(Hittable(kReward));
  // Shown again: nothing more.
  t->ShowHint(1);
  Run(0.2);
  EXPECT_EQ(Canvases(kChallenge), 1u);
}

TEST_F(SpotlightTest, cleaningTakesTheLiftAwayAndTheHintGoesAfterItsFade) {
  // The two hints fade for different times, so each case carries its own limit.
  struct Case {
    bool tutorial;
    double gone;  // seconds after the clean
  } cases[] = {{true, 0.5}, {false, 1.0}};
  for (const Case& c : cases) {
    GameObject* hintObject = nullptr;
    if (c.tutorial) {
      Tutorial(1);
      hintObject = Existing<DailyChallengeTutorial>()->gameObject();
    } else {
      // The hint of the select button, pointed at the home screen's challenge button.
      auto* h = Engine::Instantiate<SelectButtonHint>(hub()->selectButtonHint.get(), hub()->hintParent.get());
      h->SetButtonSelect(Find(kChallenge));
      h->ShowHint();
      hintObject = h->gameObject();
    }
    // The reference turns false once the object is destroyed, while the raw pointer would dangle
    // and could not be tested.
    Engine::Ref<GameObject> alive(hintObject);
    Run(0.8);
    ASSERT_EQ(Canvases(kChallenge), 1u);
    if (c.tutorial) Existing<DailyChallengeTutorial>()->CleanHint(1);
    else hintObject->GetComponent<SelectButtonHint>()->CleanHint();
    Run(1.0 / 60);
    EXPECT_EQ(Canvases(kChallenge), 0u) << c.tutorial;
    // For the tutorial this checks at about 0.42 s, just inside its 0.5 s, and the next run at
    // about 0.57 s, just past it. The select hint is checked the same way around 1.0 s.
    Run(c.gone - 0.1);
    EXPECT_TRUE(alive) << c.tutorial;
    Run(0.15);
    EXPECT_FALSE(alive) << c.tutorial;
    EXPECT_TRUE(Hittable(Path::kPlay)) << c.tutorial;
  }
}

TEST_F(SpotlightTest, aTargetWithItsOwnCanvasLosesItForTheLift) {
  GameObject* target = Find(kReward);
  Canvas* own = target->AddComponent<Canvas>();
  // Held as a reference because the hint destroys this canvas, after which the raw pointer must
  // not be touched.
  Engine::Ref<Canvas> ownRef(own);
  auto* h = Engine::Instantiate<HomeButtonHint>(hub()->homeButtonHint.get(), hub()->hintParent.get());
  h->SetButtonHome(target);
  h->ShowHint();
  Run(0.2);
  EXPECT_FALSE(ownRef);
  ASSERT_EQ(Canvases(kReward), 1u);
  EXPECT_EQ(target->GetComponent<Canvas>(), h->canvas1.get());
  EXPECT_TRUE(h->canvas1->overrideSorting);
}

TEST_F(SpotlightTest, aCleanBeforeTheShowAndADestroyedHintLeaveNothingLifted) {
  // Cleaned within the 0.1 s before the show: the show never comes.
  DailyChallengeTutorial* t = Tutorial(1);
  t->CleanHint(1);
  Run(0.3);
  EXPECT_EQ(Canvases(kChallenge), 0u);
  // Together with the run before it this makes 0.8 s, past the 0.5 s a cleaned tutorial needs to
  // go.
  Run(0.5);
  EXPECT_EQ(Existing<DailyChallengeTutorial>(), nullptr);

  // Showing, then replaced in the same frame by a new tutorial with another target.
  Tutorial(1);
  Run(0.3);
  ASSERT_EQ(Canvases(kChallenge), 1u);
  DailyChallengeTutorial::DestroyAll();
  hub()->ShowDailyChallengeButtonHint(2, Find(kReward));
  Run(0.3);
  EXPECT_EQ(Canvases(kChallenge), 0u) << "the old target is let down";
  EXPECT_EQ(Engine::FindObjectsOfType<DailyChallengeTutorial>().size(), 1u);
  DailyChallengeTutorial* now = Existing<DailyChallengeTutorial>();
  ASSERT_NE(now, nullptr);
  EXPECT_TRUE(now->HintShowing()) << "the new one was not refused as a duplicate";
  EXPECT_TRUE(now->hand2->activeSelf());
  EXPECT_EQ(Canvases(kReward), 1u);
}

TEST_F(SpotlightTest, theQuickCleanAndSampleHintsLightTheGuideWithTheirText) {
  struct Case {
    bool clean;
    const char* text;
  } cases[] = {{true, "Click For Quick Cleanup"}, {false, "Click To See The Sample"}};
  for (const Case& c : cases) {
    if (c.clean) hub()->ShowCleanButtonHint();
    else hub()->ShowHintButtonHint();
    Run(0.8);
    EXPECT_EQ(TextAt(Path::kGuide + "/Text"), c.text);
    EXPECT_EQ(Canvases(Path::kGuide), 1u) << c.text;
    // The HUD's own button, lifted with its guide.
    Engine::Ref<Canvas> lift;
    if (c.clean) {
      auto* h = Existing<CleanButtonHint>();
      ASSERT_TRUE(h->canvas);
      EXPECT_EQ(h->canvas->gameObject(), hub()->cleanButton.get());
      // Kept outside the branch because the hint is gone by the time the lift is checked.
      lift = h->canvas;
      h->CleanHint();
    } else {
      auto* h = Existing<HintButtonHint>();
      ASSERT_TRUE(h->canvas);
      EXPECT_EQ(h->canvas->gameObject(), hub()->hintButton.get());
      lift = h->canvas;
      h->CleanHint();
    }
    // Both cases light the same guide, so the first hint must be gone before the second is shown.
    Run(1.2);
    EXPECT_EQ(Canvases(Path::kGuide), 0u) << c.text;
    EXPECT_FALSE(lift) << c.text;
  }
}

}  // namespace
