// Packing the old stuff: the drag under the finger and the snap over a box, a one-item box, an
// item dropped on the wrong box, two items packed within one pack animation, the quick clean
// started while an item is held, and the idle notice.
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "room/trash_box.h"
#include "room/trash_stuff.h"
#include "tests/room/room_fixture.h"

namespace {
using namespace RoomTestSupport;
using Scripts::TrashStuff;
using Scripts::Trash::TrashBox;
using Scripts::Trash::TrashManager;

// Plays the packing phase of a bedroom through simulated touches, with the items and boxes looked
// up by their paths in the room. Each test enters the room through Bedroom, then presses, drags
// and releases, letting time run where an animation has to finish. Results are read from the
// item's state, the box's animator, the progress bar and the notice text. TrashManager is the
// shared link: it knows whether something is held, and it runs the quick clean.
class PackingTest : public RoomTest {
 protected:
  // The order matters: LoadGame sets the manager that EnterRoom needs, and StartPlay waits until
  // room input is allowed.
  void Bedroom(int level = 2) {
    LoadGame(level, 1000, 0);
    EnterRoom(0);
    StartPlay();
  }
  // The script sits on the lid, while drags aim at the parent object that holds it.
  TrashBox* BoxOf(const std::string& name) { return Get<TrashBox>("Trash/" + name + "/Lid"); }
  TrashStuff* Item(const std::string& box, const std::string& name) {
    return Get<TrashStuff>("Trash/" + box + "Stuff/" + name);
  }
  bool Closing(TrashBox* b) { return b->mAnimator->GetCurrentAnimatorStateInfo(0).IsName("Close"); }
};

TEST_F(PackingTest, theHeldItemFollowsTheFingerAndSnapsOverABox) {
  Bedroom();
  TrashStuff* book = Item("BoxB", "Book");
  GameObject* box = Find("Trash/BoxB");
  Vector2 start = ScreenOf(book->gameObject());
  Press(start);
  ASSERT_TRUE(TrashManager::registered()->Dragging());
  EXPECT_EQ(book->State(), Scripts::TrashState::Dragging);
  EXPECT_EQ(book->gameObject()->layer(), LayerMask::NameToLayer("Trash"));
  EXPECT_FLOAT_EQ(book->rend->material()->GetFloat("_Opacity"), 0.6f);
  // Over the floor the item keeps its place under the finger, half a unit up.
  Vector3 before = book->transform()->position();
  Move(start + Vector2(-60, 20));
  Move(start + Vector2(-120, 40));
  Camera* cam = Camera::main();
  // Both finger points are unprojected at the manager's depth, not the item's, so b - a is the
  // world distance the finger covered on that plane.
  float depth = cam->WorldToScreenPoint(TrashManager::registered()->transform()->position()).z;
  Vector3 a = cam->ScreenToWorldPoint(Vector3(start, depth));
  Vector3 b = cam->ScreenToWorldPoint(Vector3(start + Vector2(-120, 40), depth));
  // The position was read after the press, so the half unit of lift must come with the moves, on
  // top of the finger's own travel.
  EXPECT_NEAR(glm::length(book->transform()->position() - (before + Vector3(0, 0.5f, 0)) - (b - a)), 0, 1e-4f);
  // Over its box it sits on the box's top and no longer follows the finger.
  Vector2 over = ScreenOf(box);
  Move(over);
  EXPECT_EQ(book->State(), Scripts::TrashState::Placed);
  Vector3 snapped = book->transform()->localPosition();
  EXPECT_FLOAT_EQ(snapped.x, box->transform()->localPosition().x);
  EXPECT_FLOAT_EQ(snapped.z, box->transform()->localPosition().z);
  EXPECT_GT(snapped.y, box->GetComponent<BoxCollider>()->size().y);
  // A few pixels still leave the finger over the box, so the snapped position must stay exactly
  // the same.
  Move(over + Vector2(3, 2));
  EXPECT_EQ(book->transform()->localPosition(), snapped);
  // Off the box again it follows the finger once more.
  Move(start);
  EXPECT_EQ(book->State(), Scripts::TrashState::Dragging);
  Release(start);
  EXPECT_NEAR(glm::length(book->transform()->position() - book->OriPos()), 0, 1e-5f) << "let go over the floor it goes back";
  EXPECT_FALSE(TrashManager::registered()->Dragging());
}

TEST_F(PackingTest, aOneItemBoxClosesAtOnceAndAWrongBoxSendsTheItemBack) {
  Bedroom();
  TrashBox* boxA = BoxOf("BoxA");
  TrashStuff* book = Item("BoxB", "Book");
  Drag(book->gameObject(), Find("Trash/BoxA"));
  RunFor(0.4);
  EXPECT_EQ(NoticeText(), "Should be somewhere else");
  EXPECT_NEAR(glm::length(book->transform()->position() - book->OriPos()), 0, 1e-5f);
  EXPECT_EQ(book->State(), Scripts::TrashState::Default);
  // With its collider on again the item can be picked up for another try.
  EXPECT_TRUE(book->Col()->enabled());
  EXPECT_TRUE(boxA->enabled()) << "a rejected item leaves the box open";
  EXPECT_FLOAT_EQ(Bar()->newValue, 0);

  Drag(Item("BoxA", "Shoe")->gameObject(), Find("Trash/BoxA"));
  RunFor(0.1);
  EXPECT_FALSE(boxA->enabled());
  EXPECT_TRUE(Closing(boxA)) << "its one item packed, the box closes";
  // One packed item takes the bar's target from 0 to about 0.167.
  EXPECT_NEAR(Bar()->newValue, 1.0f / 6, 1e-6f);
  ASSERT_TRUE(RunUntil([boxA] { return boxA->btn->gameObject()->activeSelf(); }, 2));
  EXPECT_EQ(boxA->btn->Type(), Scripts::Pin::PinType::Skotch);
}

TEST_F(PackingTest, theLastTwoItemsPackedWithinOnePackAnimationStillCloseTheBox) {
  Bedroom();
  TrashBox* boxB = BoxOf("BoxB");
  GameObject* box = Find("Trash/BoxB");
  Drag(Item("BoxB", "Book")->gameObject(), box);
  RunFor(0.4);
  // The second drag ends 0.25 s after the first: the first item is still shrinking into the box.
  Ref<GameObject> bottle(Item("BoxB", "Bottle")->gameObject());
  // Six moves with the press and release make 8 steps instead of the default 14, short enough for
  // the two packings to overlap.
  Drag(bottle.get(), box, 6);
  Drag(Item("BoxB", "Paper")->gameObject(), box, 6);
  // Without this check the test could pass with the packings one after the other, and the overlap
  // would go untested.
  EXPECT_TRUE(bottle) << "the first of the two is still on its way in";
  RunFor(0.1);
  EXPECT_FALSE(boxB->enabled());
  EXPECT_TRUE(Closing(boxB));
  ASSERT_TRUE(RunUntil([boxB] { return boxB->btn->gameObject()->activeSelf(); }, 2));
}

TEST_F(PackingTest, aQuickCleanWhileAnItemIsHeldLetsGoAndLeavesNoEffectsBehind) {
  Bedroom();
  auto* trash = TrashManager::registered();
  // The clean starts with one box already packed and an item of another in the hand, so it has to
  // cope with both.
  Drag(Item("BoxA", "Shoe")->gameObject(), Find("Trash/BoxA"));
  Press(ScreenOf(Item("BoxB", "Paper")->gameObject()));
  Move(ScreenOf(Item("BoxB", "Paper")->gameObject()) + Vector2(30, 0));
  ASSERT_TRUE(trash->Dragging());
  auto handle = trash->Clean();
  EXPECT_FALSE(trash->Dragging()) << "the held item is let go, so the camera may pan again";
  EXPECT_EQ(trash->Clean(), handle) << "a second start returns the running clean";
  ASSERT_TRUE(RunUntil([handle] { return !handle->IsRunning(); }, 20));
  EXPECT_EQ(trash->transform()->childCount(), 0) << "boxes, items and old furniture are gone";
  EXPECT_FALSE(trash->trashRemoved);
  EXPECT_EQ(Bar()->type, Scripts::UI::IconType::Paint);
  EXPECT_NEAR(Bar()->step, 1.0f / 6, 1e-6f);
  RunFor(0.5);
  EXPECT_EQ(Get<Scripts::Pin>("Furnitures/Bed/Pin")->Type(), Scripts::Pin::PinType::Brush);
  EXPECT_TRUE(Get<Scripts::Pin>("Furnitures/Bed/Pin")->gameObject()->activeSelf());
  // The finger stayed down through the whole clean and lifts only now, when the item it held no
  // longer exists.
  Release(Vector2(10, 10));
  RunFor(1.5);
  int puffs = 0;
  // Passing true includes inactive objects, so a puff that was merely hidden would still be
  // counted.
  for (auto* ps : FindObjectsOfType<ParticleSystem>(true))
    if (ps->gameObject()->name().find("CleanPuff") != std::string::npos) ++puffs;
  EXPECT_EQ(puffs, 0) << "each puff goes once it has played";
}

TEST_F(PackingTest, theIdleNoticeComesFromLevelThreeEveryFifteenSeconds) {
  struct Case {
    int level;
    bool notice;
  } cases[] = {{2, false}, {3, true}};
  for (const auto& c : cases) {
    // Each case gets a fresh engine. Tearing down first keeps the calls paired with the ones the
    // test framework makes around the test body.
    TearDown();
    SetUp();
    Bedroom(c.level);
    float started = TrashManager::registered()->lastTimeTrashPack;
    RunFor(14.5);
    // At 14.5 seconds both levels are silent; the next second crosses the 15 second mark, where
    // only level 3 speaks.
    EXPECT_EQ(NoticeText(), "") << c.level;
    RunFor(1.0);
    EXPECT_EQ(NoticeText() == "Pack old stuff into box", c.notice) << "level " << c.level;
    if (c.notice) {
      // Showing the notice also moves the idle time forward, so the wait starts over instead of
      // the notice firing again at once.
      EXPECT_GT(TrashManager::registered()->lastTimeTrashPack, started + 14.9f);
    }
  }
}

}  // namespace
