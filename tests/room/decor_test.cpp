// The decor phase of the sample rooms played with fingers: boxes dropped in, cut and opened,
// items popped one by one and dragged onto their spots, the boxes hidden and the room's end.
#include <map>

#include "room/decor_box.h"
#include "room/decor_box_for_free_style.h"
#include "room/decor_manager.h"
#include "room/decor_stuff.h"
#include "room/my_outline.h"
#include "room/new_decoration.h"
#include "screens/guide.h"
#include "screens/story_bottom_bar_controller.h"
#include "tests/room/room_fixture.h"

namespace {
using namespace RoomTestSupport;
using Scripts::DecorState;
using Scripts::DecorStuff;
using Scripts::Decor::BoxState;
using Scripts::Decor::DecorBox;
using Scripts::Decor::DecorManager;
using Scripts::Decor::NewDecoration;

// Fixture for the whole decor phase. StartDecor takes the room by index, and the tests below rely
// on what each index holds: 0 is a guided room with one box of three items, 1 decorates free
// style, and 3 has two boxes of two items.
class DecorTest : public RoomTest {
 protected:
  // The room's choices skipped: the quick clean, every slot left as it is and the complete button
  // pressed, which starts the decor phase.
  void StartDecor(int level, int roomIndex) {
    LoadGame(level, 5000, 3);
    TestFacade();
    EnterRoom(roomIndex);
    StartPlay();
    SkipToChoices();
    SkipToDecor();
  }
};

// The Done flags and the box state run apart here. A tap sets its flag at once, so five taps fill
// all five flags while the state is still Cutting; the animations then play through the queue at
// their own pace, and animationDone turns true when the last has ended.
TEST_F(DecorTest, fiveQuickTapsQueueTheKnifeAndEveryFlapOneAfterAnother) {
  StartDecor(2, 0);
  DecorBox* box = Box();
  ASSERT_TRUE(RunUntil([box] { return box->gameObject()->activeInHierarchy(); }, 1)) << "the box did not drop in";
  EXPECT_EQ(box->GetBoxState(), BoxState::Default) << "still falling";
  WaitClosed(box);
  // The knife is found by its position as the box's third child, so this line depends on the order
  // of the children in the scene.
  GameObject* knife = box->transform()->GetChild(2)->gameObject();
  EXPECT_FALSE(knife->activeSelf());
  for (int i = 0; i < 5; ++i) Tap(box->gameObject());
  EXPECT_TRUE(box->knifeDone && box->open1Done && box->open2Done && box->open3Done && box->open4Done);
  EXPECT_TRUE(knife->activeSelf()) << "the knife comes out with the first tap";
  // The list starts with the state right after the taps, and the predicate below adds a state when
  // it differs from the last one seen. A state that lasts many frames is therefore listed once,
  // and a return to an earlier state would show as an extra entry.
  std::vector<BoxState> seen = {box->GetBoxState()};
  bool tappedWhileOpening = false;
  ASSERT_TRUE(RunUntil([&] {
    if (box->GetBoxState() != seen.back()) seen.push_back(box->GetBoxState());
    // A sixth tap goes in while the last flap is moving, when all five flags are already used up.
    // The bool keeps it to a single tap, however many frames Open4 lasts. An index still at -1 at
    // the end shows that the tap was not saved up as a pop.
    if (box->GetBoxState() == BoxState::Open4 && !tappedWhileOpening) {
      tappedWhileOpening = true;
      Tap(box->gameObject());
    }
    return box->GetBoxState() == BoxState::Opened;
  }, 5));
  EXPECT_EQ(seen, (std::vector<BoxState>{BoxState::Cutting, BoxState::Open1, BoxState::Open2, BoxState::Open3,
                                          BoxState::Open4, BoxState::Opened}));
  EXPECT_TRUE(box->animationDone);
  EXPECT_EQ(box->DecorationIndex(), -1) << "a tap while the last flap opens pops nothing";
}

TEST_F(DecorTest, tapsWhileTheBoxIsStillDroppingInAreIgnored) {
  StartDecor(2, 0);
  DecorBox* box = Box();
  ASSERT_TRUE(RunUntil([box] { return box->gameObject()->activeInHierarchy(); }, 1)) << "the box did not drop in";
  // Taps through the fall and the half second after the landing.
  int taps = 0;
  // At most 20 taps, 0.1 s apart, so a box that never leaves Default ends the loop after about two
  // seconds instead of hanging the test.
  while (box->GetBoxState() == BoxState::Default && taps < 20) {
    Tap(box->gameObject());
    ++taps;
    RunFor(0.1);
  }
  // Guards against an empty proof: if the box had landed at once, the loop would hardly have
  // tapped and the knife check below would say nothing.
  EXPECT_GE(taps, 5);
  EXPECT_FALSE(box->knifeDone) << "a tap during the drop started the knife";
  WaitClosed(box);
  // The box must still open in the normal way from its first tap, so the early taps were dropped
  // and have not left it half opened.
  OpenFully(box);
  EXPECT_TRUE(box->animationDone);
}

TEST_F(DecorTest, itemsPopOneAtATimeEachWaitingForTheOneBeforeToBeInItsSpot) {
  StartDecor(2, 0);
  DecorBox* box = Box();
  // The spots have to be noted before anything pops, because a pop moves the item above the box
  // and its own position no longer tells where it belongs.
  RememberSpots("DecorBox");
  EXPECT_NEAR(Bar()->step, 1.0f / 3.0f, 1e-6f) << "one bar step per decor item";
  WaitClosed(box);
  OpenFully(box);
  DecorStuff* vase = Item("DecorBox", "Vase");
  DecorStuff* picture = Item("DecorBox", "Picture");
  DecorStuff* basket = Item("DecorBox", "Basket");
  EXPECT_FALSE(vase->gameObject()->activeSelf()) << "items stay hidden until popped";
  Pop(box, vase);
  EXPECT_EQ(box->DecorationIndex(), 0);
  // The ghost: an invisible outlined copy on the vase's spot.
  auto* manager = DecorManager::registered();
  // The manager's target object is a second DecorStuff and not the vase itself: it marks the spot
  // while the vase is carried. The checks below fix its tag, its place, its collider and its look.
  DecorStuff* ghost = manager->targetObjet.get();
  ASSERT_NE(ghost, nullptr);
  EXPECT_NE(ghost, vase);
  EXPECT_EQ(ghost->tag(), "target");
  EXPECT_EQ(ghost->transform()->position(), Spot(vase));
  EXPECT_TRUE(ghost->Col()->enabled());
  ASSERT_NE(ghost->Outline(), nullptr);
  EXPECT_TRUE(ghost->Outline()->enabled());
  auto mats = ghost->rend->sharedMaterials();
  // The order of the three materials matters to the next checks: index 0 is the item's own, made
  // invisible through its opacity, and index 2 is the fill, so what stays in sight is the outline.
  ASSERT_EQ(mats.size(), 3u) << "its own material, the outline mask and the fill";
  EXPECT_FLOAT_EQ(mats[0]->GetFloat("_Opacity"), 0.0f);
  EXPECT_EQ(mats[2]->name, "OutlineFill (Instance)");
  EXPECT_GT(glm::distance(vase->transform()->position(), Spot(vase)), 0.1f) << "the vase sits above the box";

  // Taps before the vase is in its spot pop nothing.
  Tap(box->gameObject());
  // The wait gives a pop that was wrongly started time to show itself; checking right after the
  // tap could miss it.
  RunFor(0.6);
  EXPECT_EQ(box->DecorationIndex(), 0);
  EXPECT_FALSE(picture->gameObject()->activeSelf());

  // Read before the drag because in a guided room the bar moves when an item reaches its spot.
  // After the placement and 0.6 s it must stand exactly one step of 1/3 higher.
  float before = Bar()->newValue;
  DragItemTo(vase, Spot(vase));
  EXPECT_EQ(vase->State(), DecorState::Placed);
  EXPECT_LT(glm::distance(vase->transform()->position(), Spot(vase)), 1e-4f);
  EXPECT_EQ(vase->tag(), "decorated");
  // The vase is Placed as soon as the drag ends, but the ghost is looked for one frame later, so
  // that its removal has had a frame to take effect.
  Step();
  EXPECT_FALSE(manager->targetObjet) << "the ghost goes at the release";
  RunFor(0.6);
  EXPECT_NEAR(Bar()->newValue, before + 1.0f / 3.0f, 1e-5f);
  EXPECT_NE(box->GetBoxState(), BoxState::Empty);

  Pop(box, picture);
  DragItemTo(picture, Spot(picture));
  EXPECT_EQ(picture->State(), DecorState::Placed);
  Pop(box, basket);
  // Nothing is left to pop at this point, yet the box is not Empty. That state needs both the last
  // pop and the last placement, and it is read a frame after the drop.
  EXPECT_NE(box->GetBoxState(), BoxState::Empty) << "the last item is not in its spot yet";
  DragItemTo(basket, Spot(basket));
  Step();
  EXPECT_EQ(box->GetBoxState(), BoxState::Empty);
  EXPECT_FALSE(Bar3()->allDone);

  // The interstitial is observed through its log line. The count is taken before the tap and
  // compared as a difference, so lines logged earlier in the game do not matter.
  size_t asked = LoggedCount("=====Intersitial Show success!=====");
  Tap(box->gameObject());
  // Removing the box has two stages: the tap changes the state and switches its box component off
  // at once, while the game object stays active until the hiding has run.
  EXPECT_EQ(box->GetBoxState(), BoxState::Removed);
  EXPECT_FALSE(box->box->enabled());
  ASSERT_TRUE(RunUntil([box] { return !box->gameObject()->activeSelf(); }, 2)) << "the box did not hide";
  RunFor(0.2);
  EXPECT_EQ(LoggedCount("=====Intersitial Show success!====="), asked + 1) << "the interstitial after the box";
  EXPECT_TRUE(Bar3()->allDone);
  EXPECT_TRUE(Bar3()->btnComplete->gameObject()->activeInHierarchy());
  // The counter goes up by one with each box that comes and is back at 0 when the phase is over,
  // so 0 here means finished and not merely waiting for the first box.
  EXPECT_EQ(NewDecoration::registered()->boxCount, 0);
  // The box's removal must not take its items along or shift them, so all three are measured again
  // after it is hidden.
  for (DecorStuff* item : {vase, picture, basket})
    EXPECT_LT(glm::distance(item->transform()->position(), Spot(item)), 1e-4f) << item->name();
}

TEST_F(DecorTest, anItemLetGoBeforeItsSpotGoesBackWhereThePressFoundIt) {
  StartDecor(2, 0);
  DecorBox* box = Box();
  RememberSpots("DecorBox");
  WaitClosed(box);
  OpenFully(box);
  DecorStuff* vase = Item("DecorBox", "Vase");
  Pop(box, vase);
  auto* manager = DecorManager::registered();
  Vector3 start = vase->transform()->position();
  // Halfway to its spot: too far to snap.
  Vector3 halfway = (start + Spot(vase)) * 0.5f + Vector3(0, 0.3f, 0);
  // The last argument keeps the finger down, so the state in the middle of the drag can be
  // examined; the test lets go itself further down.
  DragItemTo(vase, halfway, false);
  EXPECT_TRUE(manager->dragging) << "the camera holds still";
  EXPECT_EQ(vase->State(), DecorState::Dragging);
  // A held item sits on the Decor layer and returns to Default at the release. Together with the
  // state, the tag and the collider, this is what a failed drop has to put back before the item
  // can be picked up again.
  EXPECT_EQ(vase->gameObject()->layer(), LayerMask::NameToLayer("Decor"));
  EXPECT_GT(glm::distance(vase->transform()->position(), start), 0.05f) << "it follows the finger";
  Release(ScreenOf(vase->gameObject()));
  EXPECT_FALSE(manager->dragging);
  EXPECT_EQ(vase->State(), DecorState::Spawned);
  EXPECT_LT(glm::distance(vase->transform()->position(), start), 1e-4f);
  EXPECT_EQ(vase->tag(), "decor");
  EXPECT_TRUE(vase->Col()->enabled());
  EXPECT_EQ(vase->gameObject()->layer(), LayerMask::NameToLayer("Default"));
  EXPECT_TRUE(manager->targetObjet) << "the ghost still waits";

  // A press on the ghost picks nothing up.
  Press(ScreenOf(manager->targetObjet->gameObject()));
  // The ghost has a collider of its own and could be hit by the press, yet only the real item may
  // become the selected object.
  EXPECT_FALSE(manager->selectedObject);
  Release(ScreenOf(manager->targetObjet->gameObject()));
}

TEST_F(DecorTest, afterTheSnapTheItemStaysWhateverTheFingerDoes) {
  StartDecor(2, 0);
  DecorBox* box = Box();
  RememberSpots("DecorBox");
  WaitClosed(box);
  OpenFully(box);
  DecorStuff* vase = Item("DecorBox", "Vase");
  Pop(box, vase);
  auto* manager = DecorManager::registered();
  DragItemTo(vase, Spot(vase), false);
  // The placement happens while the finger is still down, which is why the drag is made without a
  // release. It also clears the dragging flag, so the camera is free again before the finger
  // lifts.
  ASSERT_EQ(vase->State(), DecorState::Placed) << "it snaps during the drag";
  EXPECT_FALSE(manager->dragging);
  // These moves belong to the same press that carried the vase. If the snap left the item tied to
  // the finger, they would pull it off its spot.
  Move(Vector2(60, 200));
  Move(Vector2(40, 150));
  EXPECT_LT(glm::distance(vase->transform()->position(), Spot(vase)), 1e-4f);
  Release(Vector2(40, 150));
  EXPECT_LT(glm::distance(vase->transform()->position(), Spot(vase)), 1e-4f);
  EXPECT_FALSE(manager->selectedObject);
  // A placed item is not picked up again.
  Press(ScreenOf(vase->gameObject()));
  EXPECT_FALSE(manager->selectedObject);
  Release(ScreenOf(vase->gameObject()));
  EXPECT_EQ(vase->State(), DecorState::Placed);
}

TEST_F(DecorTest, anItemSnapsWhenTheRayThroughItLandsCloserThanThreeTenthsToItsSpot) {
  // Two distances on either side of the limit of 0.3: at 0.31 the item must go on dragging, at
  // 0.29 it must be placed.
  struct Case {
    float distance;
    bool snaps;
  } cases[] = {{0.31f, false}, {0.29f, true}};  // the snap ends the drag: it comes last
  StartDecor(2, 0);
  DecorBox* box = Box();
  WaitClosed(box);
  OpenFully(box);
  DecorStuff* vase = Item("DecorBox", "Vase");
  Pop(box, vase);
  auto* manager = DecorManager::registered();
  // Without its ghost, only the distance decides.
  manager->targetObjet->Col()->SetEnabled(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Vector2 p = ScreenOf(vase->gameObject());
    Press(p);
    ASSERT_EQ(manager->selectedObject.get(), vase);
    // One move down by 40 pixels turns the press into a drag and brings the item to the place from
    // which the ray is measured.
    Move(p + Vector2(0, -40));
    // Where the ray through the held item lands now; the finger holds still from here on.
    Camera* cam = Camera::main();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(cam->WorldToScreenPoint(vase->transform()->position())), hit,
                                 Physics::Infinity, manager->mask));
    Vector3 old = manager->target;
    // The spot is moved to the item rather than the item to the spot: the target is set the wanted
    // distance along x from the hit point, so 0.29 is exact and does not depend on how screen
    // pixels map to the room.
    manager->target = hit.point + Vector3(c.distance, 0, 0);
    // The same finger position again. It makes the manager test the distance once more without
    // moving the item, so the hit point measured above still holds.
    Move(p + Vector2(0, -40));
    EXPECT_EQ(manager->placed, c.snaps);
    EXPECT_EQ(vase->State(), c.snaps ? DecorState::Placed : DecorState::Dragging);
    if (c.snaps) break;
    // The true target goes back before the release, so letting go is an ordinary failed drop and
    // the vase returns above the box for the next case.
    manager->target = old;
    Release(p + Vector2(0, -40));
  }
}

TEST_F(DecorTest, everyBoxAsksForTheInterstitialAndOnlyTheLastEndsThePhase) {
  StartDecor(2, 3);  // the living room: two boxes of two items
  auto* driver = NewDecoration::registered();
  DecorBox* first = Box();
  DecorBox* second = Box("DecorBoxB");
  // The step is shared out over the room and not over one box: two boxes of two items give 1/4
  // each, so the bar is full only after the second box.
  EXPECT_NEAR(Bar()->step, 0.25f, 1e-6f);
  EXPECT_FALSE(second->gameObject()->activeSelf());
  WaitClosed(first);
  auto* guide = Scripts::UI::UIController::instance()->UIGuide();
  EXPECT_EQ(guide->text->text(), "Unpack and decor your room");
  EXPECT_EQ(driver->boxCount, 1);
  size_t asked = LoggedCount("=====Intersitial Show success!=====");
  PlaceAll(first, "DecorBox");
  ASSERT_TRUE(RunUntil([second] { return second->gameObject()->activeSelf(); }, 3)) << "the second box did not come";
  EXPECT_EQ(LoggedCount("=====Intersitial Show success!====="), asked + 1);
  EXPECT_FALSE(Bar3()->allDone);
  EXPECT_FALSE(Bar3()->btnComplete->gameObject()->activeInHierarchy());
  // The text is wiped so that the check below can tell a new message from the one left by the
  // first box.
  guide->SetText("");
  WaitClosed(second);
  EXPECT_EQ(guide->text->text(), "") << "the guide speaks at the first box only";
  EXPECT_EQ(driver->boxCount, 2);
  PlaceAll(second, "DecorBoxB");
  ASSERT_TRUE(RunUntil([] { return Scripts::UI::ButtonGroup::registered()->allDone; }, 3));
  EXPECT_EQ(LoggedCount("=====Intersitial Show success!====="), asked + 2);
  EXPECT_TRUE(Bar3()->btnComplete->gameObject()->activeInHierarchy());
  EXPECT_NEAR(Bar()->newValue, 1.0f, 1e-5f);
}

// A guided room has no grid host; starting its decor phase must not leave an empty one behind.
TEST_F(DecorTest, aGuidedRoomsDecorPhaseMakesNoGridHost) {
  StartDecor(2, 0);
  // The two lookups below would pass trivially before the phase has begun, so the test first waits
  // for the first box to be counted.
  ASSERT_TRUE(RunUntil([] { return NewDecoration::registered()->boxCount == 1; }, 3)) << "the decor phase did not start";
  EXPECT_EQ(Scripts::FreeRoom::RoomConfig::registered(), nullptr);
  // The second lookup goes by the name a singleton's object carries and would find a host that was
  // created but is not registered.
  EXPECT_EQ(GameObject::Find("_Scripts.FreeRoom.RoomConfig (Singleton)"), nullptr);
}

class DecorGuideTest : public DecorTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(DecorGuideTest, theFirstBoxAsksForUnpackingOnlyAtTheFirstLevels) {
  auto [level, shown] = GetParam();
  StartDecor(level, 0);
  WaitClosed(Box());
  auto* guide = Scripts::UI::UIController::instance()->UIGuide();
  // Comparing two booleans covers both directions: the text has to appear where it is expected and
  // has to be absent elsewhere.
  EXPECT_EQ(guide->text->text() == "Unpack and decor your room", shown) << "level " << level;
}

// The text belongs to levels 2 and 3. Levels 1 and 4 are the neighbours just outside that range.
INSTANTIATE_TEST_SUITE_P(Levels, DecorGuideTest,
                         ::testing::Values(std::pair{1, false}, std::pair{2, true}, std::pair{3, true}, std::pair{4, false}));

// ---- free style -----------------------------------------------------------------------------------

class FreeStyleDecorTest : public DecorTest {
 protected:
  Scripts::FreeRoom::DecorBoxForFreeStyle* FreeBox() {
    return Get<Scripts::FreeRoom::DecorBoxForFreeStyle>("Decorations/DecorBox");
  }
  Scripts::FreeRoom::Draggable* FreeItem(const std::string& name) {
    return Get<Scripts::FreeRoom::Draggable>("Decorations/DecorBoxContent/" + name);
  }
  // Drags the item by its shape to a point of the floor area and lets go there.
  void DropOn(Scripts::FreeRoom::Draggable* item, Vector3 world) {
    // The order matters: the press and a small move of 8 pixels lift the item first, and only then
    // is its offset from the finger read. The offset is taken off the goal, so the item and not
    // the finger ends up over the wanted point.
    Vector2 from = ScreenOfWorld(item->graphics->position());
    Press(from);
    Move(from + Vector2(8, 0));
    // The item floats at its offset from the finger.
    Vector2 to = ScreenOfWorld(world) - ScreenDelta(item->hitOffset);
    // Ten equal parts of the way, as a finger would slide: i = 5 is halfway and i = 10 is exactly
    // the goal. The pause after it lets the item catch up before the release.
    for (int i = 1; i <= 10; ++i) Move(from + (to - from) * (static_cast<float>(i) / 10));
    RunFor(0.2);
    Release(to);
    RunFor(0.3);
  }
};

TEST_F(FreeStyleDecorTest, itemsGoAnywhereOnTheAreaAndTheNextPopsOnceTheLastStandsOnIt) {
  StartDecor(2, 1);  // the kitchen decorates free style: one box
  size_t asked = LoggedCount("=====Intersitial Show success!=====");
  auto* box = FreeBox();
  ASSERT_NE(box, nullptr);
  auto* driver = NewDecoration::registered();
  EXPECT_EQ(driver->currentBoxForFreeStyle.get(), box);
  EXPECT_TRUE(Scripts::FreeRoom::RoomConfig::registered()->canPlay) << "taps reach the grid items";
  EXPECT_NEAR(Bar()->step, 0.5f, 1e-6f) << "one step per grid item";
  WaitClosed(box);
  auto* guide = Scripts::UI::UIController::instance()->UIGuide();
  EXPECT_EQ(guide->text->text(), "Unpack and decor your room") << "said when the first box has landed";
  OpenFully(box);
  auto* bowl = FreeItem("Bowl");
  auto* stool = FreeItem("Stool");
  EXPECT_FALSE(bowl->gameObject()->activeSelf()) << "grid items wait in their box";
  float before = Bar()->newValue;
  Tap(box->gameObject());
  ASSERT_TRUE(RunUntil([box] { return box->Spawned(); }, 2)) << "nothing popped";
  EXPECT_EQ(box->Decor(), bowl);
  EXPECT_TRUE(bowl->gameObject()->activeSelf());
  EXPECT_EQ(bowl->limboPos, bowl->transform()->position()) << "a failed drop comes back above the box";
  RunFor(0.6);
  // This differs from the guided rooms, where the bar waits for the placement: here the step is
  // already due while the bowl still hangs above the box.
  EXPECT_NEAR(Bar()->newValue, before + 0.5f, 1e-5f) << "the bar steps at the pop";

  // Not on an area yet: taps pop nothing.
  Tap(box->gameObject());
  RunFor(0.6);
  EXPECT_EQ(box->DecorationIndex(), 0);
  EXPECT_FALSE(stool->gameObject()->activeSelf());

  GameObject* area = Find("Decorations/FloorArea");
  Vector3 centre = area->transform()->position();
  // The point is given in the area's local space, so it stays beside the centre on the floor
  // however the area is turned or scaled in the room.
  Vector3 side = area->transform()->TransformPoint(Vector3(0.15f, 0, 0));
  DropOn(bowl, centre);
  ASSERT_NE(bowl->Area(), nullptr) << "the bowl did not land on the floor area";
  EXPECT_NE(box->GetBoxState(), BoxState::Empty);
  Tap(box->gameObject());
  // Both conditions are needed: the index says which item is meant, and Spawned that its pop has
  // finished, so that the drag below finds the stool in place.
  ASSERT_TRUE(RunUntil([box] { return box->DecorationIndex() == 1 && box->Spawned(); }, 2)) << "the stool did not pop";
  EXPECT_EQ(box->Decor(), stool);
  DropOn(stool, side);
  ASSERT_NE(stool->Area(), nullptr);
  Step();
  EXPECT_EQ(box->GetBoxState(), BoxState::Empty);
  EXPECT_GT(glm::distance(stool->transform()->position(), bowl->transform()->position()), 0.1f) << "one cell each";

  EXPECT_EQ(LoggedCount("=====Intersitial Show success!====="), asked) << "asked before the box was hidden";
  Tap(box->gameObject());
  ASSERT_TRUE(RunUntil([box] { return !box->gameObject()->activeSelf(); }, 2));
  ASSERT_TRUE(RunUntil([] { return Scripts::UI::ButtonGroup::registered()->allDone; }, 2));
  EXPECT_EQ(LoggedCount("=====Intersitial Show success!====="), asked + 1) << "one interstitial for the box";
  EXPECT_TRUE(Bar3()->btnComplete->gameObject()->activeInHierarchy());
  EXPECT_EQ(driver->boxCount, 0);
}

TEST_F(FreeStyleDecorTest, atTheFirstBoughtRoomAFreeStylePhaseTellsItsSideStoryInsteadOfTheGuide) {
  StartDecor(1, 1);
  auto* box = FreeBox();
  auto* story = Scripts::UI::StoryBottomBarController::registered();
  ASSERT_NE(story, nullptr);
  WaitClosed(box);
  auto* guide = Scripts::UI::UIController::instance()->UIGuide();
  EXPECT_NE(guide->text->text(), "Unpack and decor your room");
  EXPECT_EQ(story->sState, Scripts::UI::StoryState::SideStory);
  // The size is asserted first because the next line reads index 4, the fifth entry; a shorter
  // list ends the test here instead of being read past its end.
  ASSERT_GE(story->stories.size(), 5u);
  EXPECT_EQ(story->mainStory, story->stories[4]) << "story entry 5";
}

}  // namespace
