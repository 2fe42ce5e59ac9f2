/*
 * Drives the animator through JSON controllers and checks its states, events, curves and log
 * messages frame by frame. Controller texts are written into a temporary content folder, loaded
 * through Resources and, where they are to run, attached to a "Box" object with a "Lid" child. The
 * fixed step of 1/60 s turns times into exact frame counts: 15 steps are 0.25 s. The frame that
 * enters a state already counts towards its time, so 30 steps after a controller is attached its
 * first state stands at 0.5 s. Events reach the sink components by method name, and the sinks
 * record what the tests compare.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/device/application.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

// Receives animation events and notes the frame of each.
class EventSink : public Component {
 public:
  std::vector<std::string> calls;
  // Handler, argument and frame go into one string, so a single comparison checks all three:
  // Count(3) on frame 42 gives "Count3@42".
  void Note(const std::string& what) { calls.push_back(what + "@" + std::to_string(Time::frameCount())); }
  void Hit() { Note("Hit"); }
  void Count(int n) { Note("Count" + std::to_string(n)); }
  void Say(const std::string& s) { Note("Say:" + s); }
  // Lets an event change the machine that is firing it; needs `animator` set, which Make does.
  void Fire() { animator->SetTrigger("Go"); }
  Animator* animator = nullptr;
  template <class D>
  static void Describe(D& d) {
    // The strings here are what a controller's "function" field must match; renaming one without
    // the JSON leaves the event with no receiver.
    d.Method("Hit", &EventSink::Hit);
    d.Method("Count", &EventSink::Count);
    d.Method("Say", &EventSink::Say);
    d.Method("Fire", &EventSink::Fire);
  }
};

// A second receiver on the same object: every component with the method hears the event.
class EchoSink : public Component {
 public:
  int hits = 0;
  void Hit() { ++hits; }
  template <class D>
  static void Describe(D& d) {
    d.Method("Hit", &EchoSink::Hit);
  }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(EventSink, "Tests.EventSink")
ENGINE_REGISTER_COMPONENT(EchoSink, "Tests.EchoSink")

class AnimTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Read before the override below, since TearDown has to put this path back.
    previousContent_ = Application::contentPath();
    contentDir_ = TestSupport::MakeTempDir("rr-anim-content");
    std::filesystem::create_directories(contentDir_ / "Resources" / "Anim");
    Application::SetContentPath(contentDir_.string());
  }
  void TearDown() override {
    // The engine goes down first, while the content folder still exists; only then is the path
    // restored and the folder removed.
    EngineTest::TearDown();
    Application::SetContentPath(previousContent_);
    std::filesystem::remove_all(contentDir_);
  }
  std::shared_ptr<AnimatorController> Controller(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the load below reads it.
    std::ofstream(contentDir_ / "Resources" / "Anim" / (name + ".json")) << text;
    // The resource name leaves out the "Resources" folder and the extension:
    // Resources/Anim/loop.json loads as "Anim/loop". The result is null when the controller is
    // rejected.
    return Resources::Load<AnimatorController>("Anim/" + name);
  }
  // An animated object with a child "Lid", an event sink and the controller.
  Animator* Make(const std::shared_ptr<AnimatorController>& c) {
    GameObject* g = GameObject::Create("Box");
    GameObject* lid = GameObject::Create("Lid");
    lid->transform()->SetParent(g->transform());
    sink_ = g->AddComponent<EventSink>();
    auto* a = g->AddComponent<Animator>();
    a->controller = c;
    // Closes the loop for EventSink::Fire. A second Make in the same test repoints sink_ to the
    // newer object's sink.
    sink_->animator = a;
    return a;
  }
  std::string previousContent_;
  std::filesystem::path contentDir_;
  // Sink of the object made last; owned by its game object, not by the fixture.
  EventSink* sink_ = nullptr;
};

TEST_F(AnimTest, eventsFireOnTheFramesThatReachThem) {
  auto c = Controller("events", R"({
    "states": [{"name": "Open", "length": 1, "events": [
      {"time": 0, "function": "Hit"}, {"time": 0.5, "function": "Count", "argument": 3},
      {"time": 1, "function": "Say", "argument": "done"}]}]})");
  ASSERT_TRUE(c) << LogDump();
  Make(c);
  // Expected frames are relative to this one, as the frame counter need not start at zero for a
  // test.
  int start = Time::frameCount();
  Step(90);
  auto at = [&](int f) { return std::to_string(start + f); };
  // The event at time 0 comes on the first step, 0.5 s on the 30th and 1 s on the 60th. The 30
  // steps after the end show that a state that does not loop fires nothing twice.
  EXPECT_EQ(sink_->calls, (std::vector<std::string>{"Hit@" + at(1), "Count3@" + at(30), "Say:done@" + at(60)}));
}

TEST_F(AnimTest, loopingStateRepeatsItsEventsAndCountsPasses) {
  auto c = Controller("loop", R"({
    "states": [{"name": "Spin", "length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "Hit"}]}]})");
  ASSERT_TRUE(c) << LogDump();
  Animator* a = Make(c);
  // Added after the animator, and still hears all three events.
  auto* echo = a->gameObject()->AddComponent<EchoSink>();
  Step(75);  // 1.25 s: the event at 0.25, 0.75 and 1.25
  EXPECT_EQ(sink_->calls.size(), 3u);
  EXPECT_EQ(echo->hits, 3);
  auto info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Spin"));
  EXPECT_TRUE(info.IsName("Base Layer.Spin"));
  // Whole passes stay in the value: 1.25 s / 0.5 s = 2.5, two full passes and half of the third.
  EXPECT_NEAR(info.normalizedTime, 2.5f, 1e-5);
}

TEST_F(AnimTest, triggersBoolsAndExitTimesMoveBetweenStates) {
  auto c = Controller("machine", R"({
    "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Held", "type": "Bool", "default": true}],
    "defaultState": "Idle",
    "states": [{"name": "Idle", "loop": true}, {"name": "Run", "length": 0.5}, {"name": "Rest"},
               {"name": "Fallen"}],
    "transitions": [{"from": "Idle", "to": "Run", "trigger": "Go"},
                    {"from": "Run", "to": "Rest", "exitTime": 1},
                    {"from": "Any", "to": "Fallen", "conditions": [{"parameter": "Held", "value": false}]}]})");
  ASSERT_TRUE(c) << LogDump();
  Animator* a = Make(c);
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(a->GetBool("Held"));
  a->SetTrigger("Go");
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  EXPECT_FALSE(a->GetBool("Go"));  // used up by the transition
  // 1 + 28 = 29 frames are 0.483 s, just short of exit time 1, which is a fraction of the state's
  // length (0.5 s). The next step makes it 30 frames and the move to Rest.
  Step(28);  // the entering frame counts: 29 frames of 0.5 s
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  Step(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Rest"));
  a->SetBool("Held", false);
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Fallen"));
  Step(5);  // an Any transition does not re-enter its own target
  // One entering frame plus five more, in a state whose length defaults to 1 s. Re-entering on
  // each step would hold the value at 1/60, as the condition on "Held" remains true.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 6 / 60.0, 1e-5);

  // A trigger set where no transition takes it stays set until reset.
  a->SetTrigger(Animator::StringToHash("Go"));
  // The machine stands in Fallen, and the only transition using "Go" leaves from Idle, so nothing
  // consumes the trigger. It is set by hash and reset by name: both reach the same parameter.
  Step(3);
  EXPECT_TRUE(a->GetBool("Go"));
  a->ResetTrigger("Go");
  EXPECT_FALSE(a->GetBool("Go"));
  a->SetTrigger("Nope");
  EXPECT_TRUE(LoggedAt(LogLevel::Warning, "Parameter 'Nope' does not exist."));
}

TEST_F(AnimTest, curvesWriteTheObjectAndItsChildren) {
  auto c = Controller("curves", R"({
    "states": [{"name": "Open", "length": 1, "curves": [
      {"path": "Lid", "property": "localPosition.y", "keys": [[0, 0], [1, 10]]},
      {"path": "", "property": "localScale", "keys": [[0, 0, 0, 1], [0.5, 2, 4, 1]]},
      {"path": "Lid", "property": "localEulerAngles", "keys": [[0, 0, 0, 0], [1, 0, 0, 90]]},
      {"path": "Lid", "property": "active", "keys": [[0, 1], [0.75, 0]]},
      {"path": "Lid", "property": "localPosition.x", "keys": [[0, 5], [0.5, 7]], "interpolation": "constant"}]}]})");
  ASSERT_TRUE(c) << LogDump();
  Animator* a = Make(c);
  Transform* lid = a->transform()->Find("Lid");
  // The z of 3 has no curve; it shows whether writing x and y disturbs the remaining axis.
  lid->SetLocalPosition({0, 0, 3});
  Step(15);  // 0.25 s
  // A quarter of the way from 0 to 10. The scale keys end at 0.5 s, so that curve is halfway: x =
  // 1 of 2, y = 2 of 4.
  EXPECT_NEAR(lid->localPosition().y, 2.5f, 1e-4);
  EXPECT_FLOAT_EQ(lid->localPosition().z, 3.0f);  // axes without a curve keep their value
  // Constant interpolation holds 5 until the key at 0.5 s; a linear curve would give 6 here.
  EXPECT_FLOAT_EQ(lid->localPosition().x, 5.0f);
  EXPECT_NEAR(a->transform()->localScale().x, 1.0f, 1e-4);
  EXPECT_NEAR(a->transform()->localScale().y, 2.0f, 1e-4);
  EXPECT_NEAR(lid->localEulerAngles().z, 22.5f, 1e-3);
  EXPECT_TRUE(lid->gameObject()->activeSelf());
  Step(30);  // 0.75 s
  EXPECT_FLOAT_EQ(lid->localPosition().x, 7.0f);
  EXPECT_FALSE(lid->gameObject()->activeSelf());
  Step(60);  // past the end: held at the last keys
  // The lid has been inactive since 0.75 s, yet its curves are still written, because the animator
  // sits on the parent.
  EXPECT_NEAR(lid->localPosition().y, 10.0f, 1e-4);
  // Time runs on past the end even though the pose is held: 15 + 30 + 60 = 105 frames, 105 / 60 =
  // 1.75.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.75f, 1e-4);
}

TEST_F(AnimTest, playSwitchesAtTheNextStepAndKeepsARunningState) {
  auto c = Controller("play", R"({
    "states": [{"name": "Idle", "loop": true}, {"name": "Pressed", "length": 2,
                "events": [{"time": 1, "function": "Hit"}]}]})");
  ASSERT_TRUE(c) << LogDump();
  Animator* a = Make(c);
  Step();
  a->Play("Pressed");
  // Play only records the request; the state changes during the next step.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Pressed"));
  Step(29);
  a->Play("Pressed");  // already playing: goes on
  Step();
  // 1 + 29 + 1 = 31 frames of a state 2 s (120 frames) long. A restart would have given 1 / 120.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 31 / 120.0, 1e-5);
  // An explicit start time does restart a running state. 0.5 of 2 s is 1 s, exactly the event's
  // time; until now the state had only reached 31/60 s, so this is the first Hit.
  a->Play("Pressed", 0, 0.5f);  // from the middle: the event at 1 s is due at once
  Step();
  EXPECT_EQ(sink_->calls.size(), 1u);
  a->Play("Missing");
  EXPECT_TRUE(LoggedAt(LogLevel::Warning, "could not be found"));
}

TEST_F(AnimTest, unscaledAnimatorsRunWhileTheGameIsPaused) {
  auto c = Controller("pause", R"({"states": [{"name": "Idle", "loop": true}]})");
  ASSERT_TRUE(c);
  Animator* game = Make(c);
  Animator* ui = Make(c);
  ui->updateMode = AnimatorUpdateMode::UnscaledTime;
  // The scale is global, so both animators get it; only the update mode tells them apart.
  Time::SetTimeScale(0);
  Step(30);
  Time::SetTimeScale(1);
  EXPECT_FLOAT_EQ(game->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  EXPECT_NEAR(ui->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5);
}

TEST_F(AnimTest, disablingStartsOverUnlessStateIsKept) {
  auto c = Controller("reset", R"({
    "parameters": [{"name": "On", "type": "Bool"}],
    "states": [{"name": "Idle", "loop": true}, {"name": "Lit", "loop": true}],
    "transitions": [{"from": "Idle", "to": "Lit", "conditions": [{"parameter": "On"}]}]})");
  ASSERT_TRUE(c);
  Animator* a = Make(c);
  a->SetBool("On", true);
  Step(2);
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Lit"));
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // Parameters go back to their defaults along with the state, which is why "On" has to be set
  // again for the second half.
  EXPECT_FALSE(a->GetBool("On"));

  a->keepAnimatorStateOnDisable = true;
  a->SetBool("On", true);
  Step(2);
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Lit"));
}

TEST_F(AnimTest, eventHandlersMaySteerTheMachine) {
  auto c = Controller("steer", R"({
    "parameters": [{"name": "Go", "type": "Trigger"}],
    "states": [{"name": "A", "length": 0.5, "events": [{"time": 0.05, "function": "Nobody"}, {"time": 0.1, "function": "Fire"}]},
               {"name": "B"}],
    "transitions": [{"from": "A", "to": "B", "trigger": "Go"}]})");
  ASSERT_TRUE(c) << LogDump();
  Animator* a = Make(c);
  // The events fall on the 3rd and 6th frames. A missing receiver logs a warning and does not keep
  // the later event from firing.
  Step(6);  // 0.1 s: both events, the first without a receiver
  EXPECT_TRUE(LoggedAt(LogLevel::Warning, "Animation event 'Nobody' of state 'A' on 'Box' has no receiver"));
  // Transitions were already examined for this step when Fire set "Go", so A is still current.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  Step();  // the trigger set by the event moves the machine on the next step
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

TEST_F(AnimTest, controllerFromAComponentField) {
  // The animator's declared fields read as content reads them.
  struct Reader : ReadContext {
    GameObject* ResolveObject(const std::string&) override { return nullptr; }
  } reader;
  reader.file = "hand.json";
  // The returned pointer is not needed: the file only has to exist for the "controller" field
  // below to find it by name.
  Controller("field", R"({"states": [{"name": "Idle", "length": 1, "events": [{"time": 0.5, "function": "Hit"}]}]})");
  Animator* a = Make(nullptr);
  // Kept off while its fields are filled in, then enabled with the controller in place.
  a->SetEnabled(false);
  ReadFields(*a->typeInfo(), a, Json::parse(R"({"controller": "Anim/field", "speed": 2, "updateMode": 2})"), reader);
  ASSERT_TRUE(a->controller);
  EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
  a->SetEnabled(true);
  Step(15);  // at speed 2, 0.25 s reach the event at 0.5
  EXPECT_EQ(sink_->calls.size(), 1u);
}

TEST_F(AnimTest, badControllersFailWithTheReason) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"states": []})", "no states"},
      {R"({"states": [{"name": "A", "length": 0}]})", "state 'A': length must be above 0"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "state 'A' appears twice"},
      {R"({"defaultState": "B", "states": [{"name": "A"}]})", "default state 'B' does not exist"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})", "unknown state 'C'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "trigger": "T"}]})",
       "unknown parameter 'T'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A"}]})", "needs a condition or an exit time"},
      {R"({"states": [{"name": "A", "curves": [{"property": "colour", "keys": [[0, 1]]}]}]})", "unknown property"},
      {R"({"states": [{"name": "A", "curves": [{"property": "localScale", "keys": [[0, 1]]}]}]})",
       "key 0 needs 4 numbers"},
      {R"({"states": [{"name": "A", "events": [{"time": 2, "function": "F"}]}]})", "event 'F' lies outside the state"},
      {R"({"parameters": [{"name": "P", "type": "Float"}], "states": [{"name": "A"}]})", "type is Trigger or Bool"},
      {R"({"states": [{"name": "A", "blend": 1}]})", "unknown field"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Only messages logged after this point count, so one case cannot pass on the error of an
    // earlier one.
    size_t before = LogCapture::Get().Count();
    // Each text gets its own file name, bad0, bad1 and so on, so every load refers to a separate
    // resource.
    EXPECT_FALSE(Controller("bad" + std::to_string(i++), c.text)) << c.text;
    EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, c.message, before)) << c.text << "\n" << LogDump();
  }
}

TEST_F(AnimTest, customPropertiesAreWrittenThroughTheirSetter) {
  std::vector<float> seen;
  RegisterAnimatedProperty("tests.glow", [&seen](GameObject*, float v) { seen.push_back(v); });
  auto c = Controller("custom", R"({"states": [{"name": "A", "length": 1, "curves": [
      {"property": "tests.glow", "keys": [[0, 0], [1, 1]]}]}]})");
  ASSERT_TRUE(c) << LogDump();
  Make(c);
  Step(30);
  // The setter runs once per step, and the last value is that of 30 frames: 0.5 s on a ramp from 0
  // to 1.
  ASSERT_EQ(seen.size(), 30u);
  EXPECT_NEAR(seen.back(), 0.5f, 1e-5);
}

TEST_F(AnimTest, alphaCurvesFadeCanvasGroupsAndGraphics) {
  auto c = Controller("fade", R"({"states": [{"name": "In", "length": 1, "curves": [
      {"path": "", "property": "alpha", "keys": [[0, 0], [1, 1]]},
      {"path": "Lid", "property": "alpha", "keys": [[0, 1], [1, 0]]}]}]})");
  ASSERT_TRUE(c) << LogDump();
  Animator* a = Make(c);
  // Both components arrive after the animator has its controller but before the first step. The
  // same "alpha" property then finds a CanvasGroup on the box and an Image on the lid.
  auto* group = a->gameObject()->AddComponent<CanvasGroup>();
  auto* image = a->transform()->Find("Lid")->gameObject()->AddComponent<Image>();
  Step(15);
  EXPECT_NEAR(group->GetAlpha(), 0.25f, 1e-4);
  EXPECT_NEAR(image->color().a, 0.75f, 1e-4);
}
