/*
 * Checks how singletons are found, created, refused and forgotten, using small components that
 * differ in their base class, their Awake and whether a read may create them. A component normally
 * registers when it wakes; instance() returns the registered one, else searches the scene, and
 * creates one only where the type allows it. registered() looks without creating, which matters
 * after a destroy. Destruction takes effect on a later frame, so the tests call Step before they
 * check for it.
 */
#include <gtest/gtest.h>

#include "frame/singleton.h"
#include "platform/engine/engine.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

class RoomScoped : public Singleton<RoomScoped> {
 public:
  int value = 0;
  template <class D>
  static void Describe(D& d) {
    d.Field("value", &RoomScoped::value);
  }

 protected:
  void Awake() override {
    // Set before the base Awake, so the choice not to outlive the scene is already in place when
    // the base registers the instance.
    KeepAlive(false);
    Singleton<RoomScoped>::Awake();
  }
};

// Like the singletons that come with a room's content.
class RoomContent : public Singleton<RoomContent> {
 public:
  // Makes a read return null when no instance exists, where RoomScoped would get a new object.
  static constexpr bool kCreateOnDemand = false;

 protected:
  void Awake() override {
    KeepAlive(false);
    Singleton<RoomContent>::Awake();
  }
};

// Uses the other singleton base, which searches and caches but does not create.
class Minigameish : public Nolu::Singleton<Minigameish> {};

// The empty Awake skips the base's, so instances neither register nor refuse each other, and two
// can exist at once.
class Unregistered : public Singleton<Unregistered> {
 protected:
  void Awake() override {}
};

}  // namespace

// The registered name is also what the duplicate warning and the name of a created object contain.
ENGINE_REGISTER_COMPONENT(RoomScoped, "_Scripts.Tests.RoomScoped")
ENGINE_REGISTER_COMPONENT(RoomContent, "_Scripts.Tests.RoomContent")
ENGINE_REGISTER_COMPONENT(Minigameish, "Nolu.Tests.Minigameish")
ENGINE_REGISTER_COMPONENT(Unregistered, "Tests.Unregistered")

class SingletonTest : public TestSupport::EngineTest {};

TEST_F(SingletonTest, readFindsTheSceneInstanceAndClearsWhenItIsDestroyed) {
  GameObject* g = GameObject::Create("Manager");
  auto* r = g->AddComponent<RoomScoped>();
  EXPECT_EQ(RoomScoped::instance(), r);
  EXPECT_EQ(RoomScoped::instance(), r);
  Destroy(g);
  Step();
  // Asks registered() because instance() would create a new object here and never be null.
  EXPECT_EQ(RoomScoped::registered(), nullptr);
}

TEST_F(SingletonTest, secondInstanceIsRefusedWithItsObject) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* first = a->AddComponent<RoomScoped>();
  // Taken before the second component is added; it turns false once the object is destroyed, where
  // a raw pointer would dangle.
  Ref<GameObject> bRef(b);
  b->AddComponent<RoomScoped>();
  EXPECT_TRUE(LoggedAt(LogLevel::Warning,
                       "[Singleton] Duplicate instance of _Scripts.Tests.RoomScoped detected. Destroying new instance."));
  // The warning comes during AddComponent, but the object goes only with the next frame.
  Step();
  EXPECT_FALSE(bRef);
  EXPECT_EQ(RoomScoped::instance(), first);
}

TEST_F(SingletonTest, missingInstanceIsCreatedNamedAfterTheTypeAndNotKept) {
  RoomScoped* r = RoomScoped::instance();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->gameObject()->name(), "_Scripts.Tests.RoomScoped (Singleton)");
  EXPECT_EQ(r->gameObject()->scene(), ctx().activeScene());
  EXPECT_EQ(r->value, 0);
}

TEST_F(SingletonTest, moreThanOneFoundLogsAnErrorAndUsesTheFirst) {
  // Like a subclass whose creation hook never registers: both stay, and a read finds two.
  auto* first = GameObject::Create("A")->AddComponent<Unregistered>();
  GameObject::Create("B")->AddComponent<Unregistered>();
  EXPECT_EQ(Unregistered::instance(), first);
  EXPECT_TRUE(LoggedAt(LogLevel::Error, "[Singleton] More than one singleton instance found!"));
}

// A read from a place without the singleton (say a room without one) must not leave a stray
// that later refuses the next room's real instance and destroys that room with it.
TEST_F(SingletonTest, strayFromAReadGivesWayToTheRealInstance) {
  // With nothing in the scene, this read creates the stray on an object of its own.
  RoomScoped* stray = RoomScoped::instance();
  Ref<GameObject> strayObj(stray->gameObject());
  GameObject* room = GameObject::Create("Room");
  Ref<GameObject> roomRef(room);
  auto* real = room->AddComponent<RoomScoped>();
  Step();
  EXPECT_TRUE(roomRef);
  EXPECT_FALSE(strayObj);
  EXPECT_EQ(RoomScoped::instance(), real);
  // The stray is replaced silently; the duplicate warning is kept for two real instances.
  EXPECT_FALSE(Logged("Duplicate instance"));
}

TEST_F(SingletonTest, roomContentIsFoundButNeverCreatedByARead) {
  EXPECT_EQ(RoomContent::instance(), nullptr);
  // A null result is not enough: an object created and then dropped would still be counted here.
  EXPECT_EQ(ctx().liveObjectCount(), 0u) << "a read left an object behind";
  GameObject* room = GameObject::Create("Room");
  auto* real = room->AddComponent<RoomContent>();
  EXPECT_EQ(RoomContent::instance(), real);
  Destroy(room);
  Step();
  EXPECT_EQ(RoomContent::instance(), nullptr);
  EXPECT_EQ(ctx().liveObjectCount(), 0u);
}

TEST_F(SingletonTest, noluSingletonSearchesCachesAndNeverCreates) {
  EXPECT_EQ(Minigameish::instance(), nullptr);
  EXPECT_EQ(ctx().liveObjectCount(), 0u);
  GameObject* g = GameObject::Create("Minigame");
  auto* m = g->AddComponent<Minigameish>();
  EXPECT_EQ(Minigameish::instance(), m);
  Destroy(g);
  Step();
  // The cached pointer must not survive its object, and the new search finds nothing.
  EXPECT_EQ(Minigameish::instance(), nullptr);
}
