/*
 * Checks when component callbacks run, when objects die, and how copying, lookup, reparenting and
 * scene unloading treat them. A recording component appends "label.callback" to the fixture's
 * event list through a global pointer, and tests clear that list between actions so that each
 * comparison covers one action alone. Events expected before a step must have happened
 * synchronously inside the call just made; the others need a frame to pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

// Points at the running test's list between SetUp and TearDown and is null otherwise, so a
// callback outside that span records nothing.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
 public:
  // The default shows up in events that fire before a test has assigned its own label.
  std::string label = "r";
  int value = 0;
  Ref<GameObject> other;
  Ref<Recorder> peer;
  // The instantiate test expects all four of these fields to be filled in a copy before its Awake
  // runs.
  template <class D>
  static void Describe(D& d) {
    d.Field("label", &Recorder::label);
    d.Field("value", &Recorder::value);
    d.Field("other", &Recorder::other);
    d.Field("peer", &Recorder::peer);
  }
  void Say(const std::string& what) {
    if (g_events) g_events->push_back(label + "." + what);
  }

 protected:
  void Awake() override { Say("Awake"); }
  void OnEnable() override { Say("OnEnable"); }
  void Start() override { Say("Start"); }
  void Update() override { Say("Update"); }
  void LateUpdate() override { Say("LateUpdate"); }
  void OnDisable() override { Say("OnDisable"); }
  void OnDestroy() override { Say("OnDestroy"); }
  void OnApplicationPause(bool p) override { Say(p ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool f) override { Say(f ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Say("Quit"); }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(Recorder, "Tests.Recorder")

class LifecycleTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events = &events;
  }
  void TearDown() override {
    // The base teardown goes first while the pointer is still set, so callbacks fired by it write
    // into a list that is still alive. Clearing the pointer afterwards keeps later callbacks off
    // the destroyed fixture.
    EngineTest::TearDown();
    g_events = nullptr;
  }
  // On an active object Awake and OnEnable have already been logged as "r." when the label is
  // assigned. On an inactive one they come later and carry the given label.
  Recorder* Make(const std::string& label, GameObject* g) {
    auto* r = g->AddComponent<Recorder>();
    r->label = label;
    return r;
  }
  std::vector<std::string> events;
};

TEST_F(LifecycleTest, awakeAndEnableRunInsideAddComponentStartBeforeFirstUpdate) {
  GameObject* g = GameObject::Create("A");
  // The label is set after AddComponent, so the first two events carry the default label.
  Make("a", g);
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  events.clear();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  events.clear();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, inactiveObjectWakesOnFirstActivationAndDisableStopsUpdates) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  child->transform()->SetParent(parent->transform());
  // Only the parent is switched off, yet the child counts as inactive too, so adding a component
  // to it must not wake it.
  parent->SetActive(false);
  Make("c", child);
  EXPECT_TRUE(events.empty());
  Step();
  EXPECT_TRUE(events.empty());
  parent->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  events.clear();
  parent->SetActive(false);
  // OnDisable arrives inside SetActive, without waiting for a frame.
  EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable"}));
  events.clear();
  Step();
  EXPECT_TRUE(events.empty());
  // A disabled component on an active object: no Start until it is enabled.
  parent->SetActive(true);
  auto* r = child->GetComponent<Recorder>();
  // No frame has run while this component was enabled, so its Start is still pending. The clear
  // that follows drops the enable and disable events of the setup.
  r->SetEnabled(false);
  events.clear();
  Step();
  EXPECT_TRUE(events.empty());
  r->SetEnabled(true);
  Step();
  // OnEnable comes from SetEnabled itself and the other three from the step. Awake is absent
  // because it already ran on the first activation.
  EXPECT_EQ(events, (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, destroyIsDeferredToEndOfFrameAndHandlesReadNull) {
  GameObject* g = GameObject::Create("A");
  GameObject* child = GameObject::Create("B");
  child->transform()->SetParent(g->transform());
  Ref<GameObject> ref(g);
  // The child's component is tracked as well, to show that destroying the parent takes the whole
  // subtree with it.
  Ref<Recorder> childRec(Make("b", child));
  Make("a", g);
  Step();
  events.clear();
  Destroy(g);
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_TRUE(childRec);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRec);
  // The frame still updated them, then both were disabled and destroyed.
  ASSERT_GE(events.size(), 4u);
  // The events are searched, not compared as a list, so the order in which the two objects are
  // torn down stays open.
  EXPECT_NE(std::find(events.begin(), events.end(), "a.OnDestroy"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "b.OnDestroy"), events.end());
  EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(LifecycleTest, destroyOfComponentLeavesObject) {
  GameObject* g = GameObject::Create("A");
  Ref<Recorder> r(Make("a", g));
  Destroy(r.get());
  Step();
  EXPECT_FALSE(r);
  EXPECT_NE(GameObject::Find("A"), nullptr);
  // Using the raw pointer after the step is valid because only the component was destroyed, not
  // its object.
  EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, destroyWithDelayWaitsGameTime) {
  GameObject* g = GameObject::Create("A");
  Ref<GameObject> ref(g);
  Destroy(g, 0.5f);
  // The total is 0.45 s here, short of the 0.5 s delay, and 0.55 s after the second run, which is
  // past it.
  RunFor(0.45);
  EXPECT_TRUE(ref);
  RunFor(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, applicationEventsReachLiveComponentsOnly) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Make("a", a);
  Make("b", b);
  b->SetActive(false);
  // Drops the wake events of both objects and the OnDisable of the second, leaving just the
  // application events to compare.
  events.clear();
  ctx().SendApplicationPause(true);
  ctx().SendApplicationFocus(false);
  ctx().SendApplicationQuit();
  EXPECT_EQ(events, (std::vector<std::string>{"a.Pause", "a.Blur", "a.Quit"}));
}

TEST_F(LifecycleTest, instantiateCopiesFieldsAndRemapsInternalReferences) {
  GameObject* tmpl = GameObject::Create("Tmpl");
  GameObject* inner = GameObject::Create("Inner");
  GameObject* outside = GameObject::Create("Outside");
  inner->transform()->SetParent(tmpl->transform());
  inner->transform()->SetLocalPosition({1, 2, 3});
  auto* r = Make("t", tmpl);
  auto* ri = Make("i", inner);
  r->value = 7;
  // Two references point inside the copied tree and the one set on the inner component points
  // outside it, so both remapping outcomes are covered.
  r->other = inner;
  r->peer = ri;
  ri->other = outside;
  events.clear();
  GameObject* copy = Instantiate(tmpl);
  ASSERT_NE(copy, nullptr);
  // Awake ran synchronously for both copies, after the fields were filled.
  EXPECT_EQ(events, (std::vector<std::string>{"t.Awake", "t.OnEnable", "i.Awake", "i.OnEnable"}));
  auto* rc = copy->GetComponent<Recorder>();
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->value, 7);
  GameObject* innerCopy = copy->transform()->Find("Inner")->gameObject();
  EXPECT_EQ(rc->other.get(), innerCopy);
  EXPECT_EQ(rc->peer.get(), innerCopy->GetComponent<Recorder>());
  // A reference to an object outside the copied tree keeps its original target.
  EXPECT_EQ(innerCopy->GetComponent<Recorder>()->other.get(), outside);
  EXPECT_TRUE(NearlyEqual(innerCopy->transform()->localPosition(), Vector3(1, 2, 3)));
}

TEST_F(LifecycleTest, findByNamePathTagAndType) {
  GameObject* root = GameObject::Create("Canvas");
  GameObject* home = GameObject::Create("Home");
  GameObject* btn = GameObject::Create("Play");
  home->transform()->SetParent(root->transform());
  btn->transform()->SetParent(home->transform());
  btn->SetTag("Button");
  Make("p", btn);
  EXPECT_EQ(GameObject::Find("Play"), btn);
  EXPECT_EQ(GameObject::Find("Canvas/Home/Play"), btn);
  EXPECT_EQ(GameObject::Find("Home/Play"), btn);
  // A leading slash anchors the path at a root object. "Home" has a parent, so this finds nothing,
  // while the same path without the slash matched from the middle of the tree.
  EXPECT_EQ(GameObject::Find("/Home/Play"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Button"), btn);
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
  home->SetActive(false);
  // Switching off an ancestor hides the button from name, tag and type searches; passing true to
  // the type search brings inactive ones back.
  EXPECT_EQ(GameObject::Find("Play"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Button"), nullptr);
  EXPECT_TRUE(FindObjectsOfType<Recorder>().empty());
  EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 1u);
}

TEST_F(LifecycleTest, reparentKeepsWorldPose) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->transform()->SetPosition({10, 0, 0});
  a->transform()->SetLocalScale({2, 2, 2});
  a->transform()->SetLocalEulerAngles({0, 90, 0});
  b->transform()->SetPosition({1, 2, 3});
  b->transform()->SetParent(a->transform());
  EXPECT_NEAR(glm::distance(b->transform()->position(), Vector3(1, 2, 3)), 0.0f, 1e-4f);
  // The parent is scaled by 2, so keeping a world scale of 1 requires a local scale of 0.5 after
  // the move.
  EXPECT_NEAR(b->transform()->lossyScale().x, 1.0f, 1e-5f);
  // Passing false keeps the local values instead of the world pose. With no parent left, world and
  // local position must then coincide.
  b->transform()->SetParent(nullptr, false);
  EXPECT_NEAR(glm::distance(b->transform()->position(), b->transform()->localPosition()), 0.0f, 1e-5f);
}

TEST_F(LifecycleTest, keepAliveObjectSurvivesSceneUnload) {
  Scene* s = ctx().activeScene();
  GameObject* keep = GameObject::Create("Keep");
  GameObject* gone = GameObject::Create("Gone");
  Ref<GameObject> keepRef(keep), goneRef(gone);
  // Has to happen before the unload, since both objects were created in the scene that is about to
  // go. The new scene is made active first, so there is still an active scene afterwards.
  DontDestroyOnLoad(keep);
  Scene* next = ctx().CreateScene("Next", "", 1);
  ctx().MarkSceneLoaded(next);
  ctx().SetActiveScene(next);
  ctx().UnloadSceneNow(s);
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(goneRef);
}
