/*
 * Loads scenes from a folder of test content and checks what they build, and how scenes replace,
 * join and leave one another. Two component types are registered under text names that the content
 * can use. Holder describes the fields a file may set, and adds its label to a shared list on
 * waking and on destruction, so a test can see who woke and in what order. Asynchronous operations
 * are carried forward by Step, so tests run frames before they look at the outcome.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/singleton.h"
#include "platform/content/content_loader.h"
#include "platform/device/application.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

// Filled in call order, with a "~" before the label on destruction. It is shared by the whole
// process, so SetUp empties it for each test.
std::vector<std::string> g_wakes;

class Holder : public Component {
 public:
  int count = 0;
  std::string label;
  Ref<GameObject> target;
  // Refers to a template, which is an asset and not an object of the scene; tests copy it with
  // Instantiate.
  Ref<GameObject> box;
  std::vector<Vector3> points;
  Color tint = Color::white();
  template <class D>
  static void Describe(D& d) {
    // These strings are the keys that content files use, and errors quote them as in
    // "Tests.Holder.count", so renaming one breaks both.
    d.Field("count", &Holder::count);
    d.Field("label", &Holder::label);
    d.Field("target", &Holder::target);
    d.Field("box", &Holder::box);
    d.Field("points", &Holder::points);
    d.Field("tint", &Holder::tint);
  }

 protected:
  void Awake() override { g_wakes.push_back(label); }
  void OnDestroy() override { g_wakes.push_back("~" + label); }
};

class KeptSingleton : public Singleton<KeptSingleton> {
 protected:
  void Awake() override {
    // Set before the base Awake, so the flag already holds when that code runs.
    KeepAlive(true);
    Singleton<KeptSingleton>::Awake();
  }
};

}  // namespace

// The quoted names are what content and error messages use, not the C++ class names, so they must
// stay in step with the files.
ENGINE_REGISTER_COMPONENT(Holder, "Tests.Holder")
ENGINE_REGISTER_COMPONENT(KeptSingleton, "Tests.KeptSingleton")

class ContentSceneTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    previousContent_ = Application::contentPath();
    Application::SetContentPath(std::string(RR_TEST_DATA_DIR) + "/engine_content");
    g_wakes.clear();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Application::SetContentPath(previousContent_);
  }
  std::string previousContent_;
};

TEST_F(ContentSceneTest, sceneFileBuildsObjectsFieldsReferencesAndTemplates) {
  Scene* s = SceneManager::Get().LoadScene("First");
  ASSERT_NE(s, nullptr) << LogDump();
  GameObject* holder = GameObject::Find("Holder");
  ASSERT_NE(holder, nullptr);
  auto* h = holder->GetComponent<Holder>();
  EXPECT_EQ(h->count, 3);
  EXPECT_EQ(h->label, "first");
  EXPECT_EQ(holder->layer(), 8);
  EXPECT_TRUE(NearlyEqual(holder->transform()->position(), Vector3(1, 2, 3)));
  ASSERT_TRUE(h->target);
  EXPECT_EQ(h->target->name(), "Child");
  EXPECT_FALSE(h->target->activeSelf());
  ASSERT_TRUE(h->box);
  EXPECT_TRUE(h->box->isAsset());
  EXPECT_EQ(h->points.size(), 2u);
  // An 8-bit alpha of 128 becomes about 0.502 as a float.
  EXPECT_NEAR(h->tint.a, 128.0f / 255.0f, 1e-6f);
  // The inactive child slept; the template never wakes.
  EXPECT_EQ(g_wakes, (std::vector<std::string>{"first"}));
  // A copy of the template wakes and points into itself.
  GameObject* copy = Instantiate(h->box.get());
  auto* ch = copy->GetComponent<Holder>();
  EXPECT_EQ(ch->target.get(), copy->transform()->Find("Lid")->gameObject());
  // The box wakes before its child, the lid, and only the copy adds entries; the template itself
  // stays silent.
  EXPECT_EQ(g_wakes, (std::vector<std::string>{"first", "box", "lid"}));
}

// Here the scene file itself places the copy. An override changes the child's label, yet the
// root's reference must still lead to this copy's own lid.
TEST_F(ContentSceneTest, instanceInSceneTakesOverridesAndKeepsInternalReferences) {
  ASSERT_NE(SceneManager::Get().LoadScene("Second"), nullptr) << LogDump();
  GameObject* copy = GameObject::Find("Copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isAsset());
  EXPECT_TRUE(NearlyEqual(copy->transform()->position(), Vector3(5, 0, 0)));
  GameObject* lid = copy->transform()->Find("Lid")->gameObject();
  EXPECT_EQ(lid->GetComponent<Holder>()->label, "lid-override");
  EXPECT_EQ(copy->GetComponent<Holder>()->target.get(), lid);
}

TEST_F(ContentSceneTest, badContentNamesFileObjectAndFieldAndBuildsNothing) {
  // The expected text gives the file, the object's path, the field and the reason. The odd
  // spelling 'cuont' is the unknown key the error must quote.
  struct Case {
    const char* file;
    const char* expected;
  } cases[] = {
      {"Bad/unknown_field.json", "Bad/unknown_field.json: object 'A/B': field 'Tests.Holder.cuont': unknown field"},
      {"Bad/bad_ref.json", "Bad/bad_ref.json: object 'A': field 'Tests.Holder.target': reference 'A/Missing' not found"},
      {"Bad/bad_type.json", "Bad/bad_type.json: object 'A': field 'Tests.Holder.count': expected a whole number"},
      {"Bad/unknown_component.json", "unknown component type 'Tests.Nope'"},
  };
  for (const auto& c : cases) {
    // Counted before the scene is created, so a load that fails halfway must also remove the
    // objects it had already made.
    size_t before = ctx().liveObjectCount();
    Scene* s = ctx().CreateScene("Bad", "", -1);
    bool ok = ContentLoader::LoadSceneInto(Application::contentPath() + "/" + c.file, s);
    EXPECT_FALSE(ok) << c.file;
    EXPECT_TRUE(LoggedAt(LogLevel::Error, c.expected)) << c.file << "\n" << LogDump();
    EXPECT_EQ(ctx().liveObjectCount(), before) << c.file;
  }
}

TEST_F(ContentSceneTest, asyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  auto op = SceneManager::Get().LoadSceneAsync(1);
  ASSERT_NE(op, nullptr);
  op->allowSceneActivation = false;
  // Twenty frames are ample for the load itself, so progress resting at 0.9 shows that it is
  // waiting for permission. None of the scene's objects may be found until then.
  Step(20);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(GameObject::Find("SecondRoot"), nullptr);
  op->allowSceneActivation = true;
  EXPECT_FALSE(op->isDone());  // activation lands on a later frame
  Step(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(GameObject::Find("SecondRoot"), nullptr);
  EXPECT_EQ(SceneManager::Get().GetActiveScene()->name(), "Second");
  EXPECT_EQ(SceneManager::Get().GetActiveScene()->buildIndex(), 1);
}

TEST_F(ContentSceneTest, singleLoadReplacesScenesButKeepsSurvivors) {
  ASSERT_NE(SceneManager::Get().LoadScene("First"), nullptr);
  // The reference tests true only while the object lives. Together with the comparison at the end,
  // it shows that the same object survived and was not replaced by a new one.
  Ref<KeptSingleton> kept(KeptSingleton::instance());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->gameObject()->name(), "Keeper");
  // No mode is given, so this load replaces the current scene, unlike the additive one in the next
  // test.
  auto op = SceneManager::Get().LoadSceneAsync("Second");
  Step(5);
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(GameObject::Find("Holder"), nullptr);
  EXPECT_TRUE(kept);
  EXPECT_EQ(KeptSingleton::instance(), kept.get());
}

TEST_F(ContentSceneTest, additiveLoadAndUnloadWithTheUnloadEvent) {
  ASSERT_NE(SceneManager::Get().LoadScene("First"), nullptr);
  std::vector<std::string> unloaded;
  SceneManager::Get().AddSceneUnloaded([&](const std::string& n, int) { unloaded.push_back(n); });
  auto op = SceneManager::Get().LoadSceneAsync("Extra", LoadSceneMode::Additive);
  Step(5);
  ASSERT_TRUE(op->isDone());
  EXPECT_NE(GameObject::Find("ExtraRoot"), nullptr);
  EXPECT_NE(GameObject::Find("Holder"), nullptr);
  // An additive load leaves the first scene active.
  EXPECT_EQ(SceneManager::Get().GetActiveScene()->name(), "First");
  auto un = SceneManager::Get().UnloadSceneAsync("Extra");
  ASSERT_NE(un, nullptr);
  // Unloading takes effect on a later frame, so the operation is still open right after the call.
  EXPECT_FALSE(un->isDone());
  Step(1);
  EXPECT_TRUE(un->isDone());
  EXPECT_EQ(GameObject::Find("ExtraRoot"), nullptr);
  EXPECT_NE(GameObject::Find("Holder"), nullptr);
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Extra"}));
}

// Callers must test the pointer: an unknown name gives null and a logged error, not an operation
// that fails later.
TEST_F(ContentSceneTest, unknownSceneNameGivesNoOperation) {
  EXPECT_EQ(SceneManager::Get().LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "Scene 'Nowhere' couldn't be loaded"));
}
