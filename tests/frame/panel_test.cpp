/*
 * Drives UIAppear, ClosePanel and LoopAnim frame by frame and checks the scale, opacity, position,
 * events and callbacks they produce. The fixture builds a canvas, and Element hangs an inactive
 * UIAppear under it whose start and finish events land in events_, stamped with the frame count.
 * Durations turn into frames at 60 per second, so 0.2 s is 12 steps. Timing is set before
 * activation, because activation starts the appear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/close_panel.h"
#include "frame/loop_anim.h"
#include "frame/ui_appear.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using Nolu::UIAppear;

class PanelTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas_ = GameObject::Create("Canvas", true);
    canvas_->AddComponent<Canvas>();
    Step();
  }
  // An inactive element with one scale step; activate it to start the appear.
  UIAppear* Element(const std::string& name, float duration, float closeDuration, bool fading,
                    Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, true);
    g->transform()->SetParent(parent ? parent : canvas_->transform(), false);
    // Deactivated before the component is added, so the caller can still change delay, fading or
    // steps before anything plays.
    g->SetActive(false);
    auto* a = g->AddComponent<UIAppear>();
    a->Reset();
    a->duration = duration;
    a->closeDuration = closeDuration;
    a->fading = fading;
    Nolu::AppearAnim step;
    // Linear easing makes half the time equal half the scale, which the 0.5 checks in the tests
    // rely on.
    step.ease = Ease::Linear;
    step.closeEase = Ease::Linear;
    a->anims = {step};
    // The name is captured by value: the event fires long after this call, when the reference
    // parameter may be gone.
    a->onStartEvt.AddListener([this, name] { events_.push_back(name + ":start@" + std::to_string(Time::frameCount())); });
    a->onFinishEvt.AddListener([this, name] { events_.push_back(name + ":finish@" + std::to_string(Time::frameCount())); });
    return a;
  }
  float Alpha(UIAppear* a) { return a->canvasGroup->GetAlpha(); }
  GameObject* canvas_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(PanelTest, appearGrowsFromNothingAndFadesInByHalfTime) {
  UIAppear* a = Element("Card", 0.5f, 0, true);
  a->appearDelay = 0.2f;
  int start = Time::frameCount();
  a->gameObject()->SetActive(true);
  EXPECT_EQ(Alpha(a), 0.0f);
  EXPECT_EQ(a->transform()->localScale(), Vector3(0, 0, 1));
  Step(12);  // the delay
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0], "Card:start@" + std::to_string(start + 12));
  // 15 frames are half of the 30-frame motion. The fade has already ended there, while the linear
  // scale is only at 0.5.
  Step(15);  // 0.25 s into the motion: fully visible, half grown
  EXPECT_NEAR(Alpha(a), 1.0f, 1e-4);
  EXPECT_NEAR(a->transform()->localScale().x, 0.5f, 0.05f);
  RunFor(0.5);
  EXPECT_EQ(a->transform()->localScale(), Vector3(1, 1, 1));
  ASSERT_EQ(events_.size(), 2u);
  // 12 frames of delay plus 30 of motion put the finish at start + 42; the run above goes on to
  // frame 57, so a late or repeated finish would show.
  EXPECT_EQ(events_[1], "Card:finish@" + std::to_string(start + 12 + 30));
}

TEST_F(PanelTest, appearWithoutFadingShowsAtOnceAndRunsOnRealTime) {
  UIAppear* a = Element("Card", 0.5f, 0, false);
  // With the game clock stopped, the appear can only finish if it counts real time.
  Time::SetTimeScale(0);
  a->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(Alpha(a), 1.0f);
  RunFor(0.6);
  EXPECT_EQ(a->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(events_.size(), 2u);
  Time::SetTimeScale(1);
}

TEST_F(PanelTest, closeShrinksAndFadesThenCallsBack) {
  UIAppear* a = Element("Card", 0.5f, 0.3f, true);
  a->gameObject()->SetActive(true);
  RunFor(0.6);
  int called = 0;
  // The arguments are the callback, whether to deactivate the object at the end, and the delay in
  // seconds.
  a->Close([&called] { ++called; }, false, 0);
  // The close lasts 0.3 s, or 18 frames. The one run inside Close plus these 8 make 9, hence
  // values near 0.5.
  Step(8);  // about halfway: the first step of the fade ran in the calling frame
  EXPECT_NEAR(Alpha(a), 0.5f, 0.06f);
  EXPECT_NEAR(a->transform()->localScale().x, 0.5f, 0.07f);
  EXPECT_EQ(called, 0);
  RunFor(0.2);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(Alpha(a), 0.0f);
  EXPECT_EQ(a->transform()->localScale(), Vector3(0, 0, 1));
  EXPECT_TRUE(a->gameObject()->activeSelf());  // stays active, invisible
}

TEST_F(PanelTest, closeWithoutFadingIsInvisibleAndCalledBackAtOnce) {
  UIAppear* a = Element("Card", 0.5f, 0.3f, false);
  a->gameObject()->SetActive(true);
  RunFor(0.6);
  int called = 0;
  a->Close([&called] { ++called; }, true, 0);
  // Checked without a single step in between: with fading off, the 0.3 s close duration is not
  // waited for.
  EXPECT_EQ(called, 1);
  EXPECT_EQ(Alpha(a), 0.0f);
  EXPECT_FALSE(a->gameObject()->activeSelf());
}

TEST_F(PanelTest, closeOfAnInactiveElementNeverCallsBack) {
  UIAppear* a = Element("Card", 0.5f, 0.3f, false);
  int called = 0;
  // The callback is dropped here, not run at once, so a caller must not wait on an element that is
  // inactive. ClosePanel differs: closed already, it calls back immediately.
  a->Close([&called] { ++called; }, false, 0);
  RunFor(1);
  EXPECT_EQ(called, 0);
}

TEST_F(PanelTest, aCloseDuringTheAppearWins) {
  UIAppear* a = Element("Card", 1.0f, 0.2f, true);
  a->gameObject()->SetActive(true);
  Step(10);
  a->Close(nullptr, false, 0);
  // The appear had 50 of its 60 frames left, so 1.5 s is long enough for it to finish and
  // overwrite the closed state if the close had not stopped it.
  RunFor(1.5);
  EXPECT_EQ(a->transform()->localScale(), Vector3(0, 0, 1));
  EXPECT_EQ(Alpha(a), 0.0f);
  EXPECT_EQ(events_.size(), 1u);  // started, never finished
}

TEST_F(PanelTest, appearOnAnInactiveElementActivatesItAndCallsBackAfterItsDelay) {
  UIAppear* a = Element("Card", 0.5f, 0, false);
  a->anims[0].appearType = Nolu::EAppearType::move;
  a->anims[0].startValue = {0, -300, 0};
  int called = 0, at = 0;
  a->Appear([&] { ++called; at = Time::frameCount(); }, 0.5f);
  int start = Time::frameCount();
  EXPECT_TRUE(a->gameObject()->activeSelf());
  RunFor(1.2);
  EXPECT_EQ(called, 1);
  // 30 frames of the delay passed to Appear plus 30 of the motion. The start frame may be read
  // after the call because no step has run since.
  EXPECT_EQ(at, start + 60);
  EXPECT_NEAR(a->transform()->localPosition().y, 0.0f, 1e-3);
}

TEST_F(PanelTest, panelWaitsForItsLongestCloseThenDeactivates) {
  GameObject* panel = GameObject::Create("Panel", true);
  panel->transform()->SetParent(canvas_->transform(), false);
  UIAppear* a = Element("A", 0.1f, 0.2f, true, panel->transform());
  UIAppear* b = Element("B", 0.1f, 0.6f, true, panel->transform());
  a->gameObject()->SetActive(true);
  b->gameObject()->SetActive(true);
  // The panel is inactive while its listeners are attached, so the open event fired by the
  // activation below is not missed.
  panel->SetActive(false);
  auto* close = panel->AddComponent<Nolu::ClosePanel>();
  std::vector<std::string> log;
  auto note = [&log](const char* what) { log.push_back(std::string(what) + "@" + std::to_string(Time::frameCount())); };
  close->onOpenEvt.AddListener([&] { note("open"); });
  close->onStartCloseEvt.AddListener([&] { note("startClose"); });
  close->onCloseEvt.AddListener([&] { note("close"); });
  panel->SetActive(true);
  // Reset fills uIAppears from the elements below the panel; the closing wait is worked out from
  // that list.
  close->Reset();
  ASSERT_EQ(close->uIAppears.size(), 2u);
  RunFor(0.2);
  int start = Time::frameCount();
  int finished = 0;
  close->Close([&] { ++finished; }, false, 0.5f);
  RunFor(1.2);
  // The open event came 12 frames (0.2 s) before start. Closing begins after the 0.5 s delay, at
  // +30, and ends 36 frames later at +66, because B's 0.6 s outlasts A's 0.2 s.
  EXPECT_EQ(log, (std::vector<std::string>{"open@" + std::to_string(start - 12), "startClose@" + std::to_string(start + 30),
                                           "close@" + std::to_string(start + 66)}));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(panel->activeSelf());

  // Closed already: the callback at once, no events.
  log.clear();
  close->Close([&] { ++finished; }, false, 0);
  EXPECT_EQ(finished, 2);
  EXPECT_TRUE(log.empty());

  // Reopened, closed with the main events ignored.
  close->ActiveAll();
  // The one entry is the open event of the reopening; it must still be the only one after the
  // silent close.
  EXPECT_EQ(log.size(), 1u);
  close->_close(true);
  RunFor(1);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PanelTest, panelWaitsFollowTheGameClock) {
  GameObject* panel = GameObject::Create("Panel", true);
  panel->transform()->SetParent(canvas_->transform(), false);
  auto* close = panel->AddComponent<Nolu::ClosePanel>();
  Time::SetTimeScale(0);
  close->Close(nullptr, false, 0.5f);
  // Two real seconds pass without using up any of the 0.5 s delay. Unlike an element's appear, the
  // panel's wait stops with the time scale.
  RunFor(2);
  EXPECT_TRUE(panel->activeSelf());
  Time::SetTimeScale(1);
  RunFor(0.6);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PanelTest, pulseCyclesBetweenRestAndPeak) {
  struct Case {
    bool loopY;
    // The peak is 1.1 times the rest size of 2. With loopY off, y stays at 2.0 while x still
    // grows.
    Vector3 peak;
  } cases[] = {{true, {2.2f, 2.2f, 1}}, {false, {2.2f, 2.0f, 1}}};
  for (const Case& c : cases) {
    GameObject* g = GameObject::Create("Pulse", true);
    g->transform()->SetParent(canvas_->transform(), false);
    g->SetActive(false);
    auto* pulse = g->AddComponent<Nolu::LoopAnim>();
    pulse->originSize = {2, 2, 1};
    pulse->loopY = c.loopY;
    g->SetActive(true);
    Step(17);  // the 0.3 s wait
    // The wait takes 18 frames, so after 17 the object still has its own scale of 1; originSize is
    // applied only when the pulse begins.
    EXPECT_EQ(g->transform()->localScale(), Vector3(1, 1, 1));
    Step();  // the rest scale, and the first step up
    EXPECT_NEAR(g->transform()->localScale().x, 2.0f, 0.02f);
    Step(15);  // 0.25 s up
    EXPECT_TRUE(NearlyEqual(g->transform()->localScale(), c.peak) || glm::length(g->transform()->localScale() - c.peak) < 0.02f);
    float maxX = 0;
    // 60 frames cover about 23 down and 15 up again, so the next peak falls inside the loop.
    for (int i = 0; i < 60; ++i) {
      Step();
      maxX = std::max(maxX, g->transform()->localScale().x);
    }
    EXPECT_NEAR(maxX, 2.2f, 0.02f);  // a second pulse began after 0.38 s down
    g->SetActive(false);
    Vector3 frozen = g->transform()->localScale();
    Step(30);
    // Deactivating stops the pulse where it is; the scale does not return to originSize.
    EXPECT_EQ(g->transform()->localScale(), frozen);
  }
}

TEST_F(PanelTest, pulseStartsWhenTheAppearHasFinished) {
  UIAppear* a = Element("Badge", 0.4f, 0, false);
  a->appearDelay = 0.1f;
  auto* pulse = a->gameObject()->AddComponent<Nolu::LoopAnim>();
  a->transform()->SetLocalScale({1, 1, 1});
  pulse->OnValidate();
  // The pulse's delay is the appear's delay plus its duration, 0.1 + 0.4, so both animations do
  // not drive the scale at once.
  EXPECT_FLOAT_EQ(pulse->delay, 0.5f);
  EXPECT_EQ(pulse->originSize, Vector3(1, 1, 1));
}
