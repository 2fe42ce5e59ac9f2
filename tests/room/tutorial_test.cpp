// The tutorial room's hints played with fingers: the pinch overlay, the packing arc that waits
// for the first pinch, the hand over the next pin, the hand over the decor box and the decor arc;
// the arc's curve and the sliding doors on their own.
#include "room/camera_controller.h"
#include "room/camera_movement.h"
#include "room/move_on_click.h"
#include "room/new_decoration.h"
#include "room/trajectory_line.h"
#include "room/trash_stuff.h"
#include "room/tutorial_click_pin.h"
#include "room/tutorial_decor.h"
#include "room/tutorial_open_box.h"
#include "room/tutorial_pack_box.h"
#include "room/zoom_tutorial.h"
#include "screens/guide.h"
#include "tests/room/room_fixture.h"

namespace {
using namespace RoomTestSupport;
using Scripts::DecorState;
using Scripts::DecorStuff;
using Scripts::TrajectoryLine;
using Scripts::UI::ZoomTutorial;

// Brings the tutorial room to its first hint and offers the gestures and visibility checks that
// the hint tests share.
class TutorialTest : public RoomTest {
 protected:
  // The tutorial room is entered at level 0 with index -1, while the other room tests pass a
  // higher level and index 0.
  void StartTutorial() {
    LoadGame(0);
    TestFacade();
    EnterRoom(-1);
    StartPlay();
  }
  // Runs the game until the overlay has registered itself and shows its hint, for 3 seconds at
  // most. A timeout is recorded without stopping the test, and the result is null if no overlay
  // ever registered, so callers that use the pointer assert on it first.
  ZoomTutorial* Overlay() {
    ZoomTutorial* z = nullptr;
    EXPECT_TRUE(RunUntil([&z] { return (z = ZoomTutorial::registered()) && z->HintShowing(); }, 3)) << "no pinch hint";
    return z;
  }
  std::string GuideText() { return Scripts::UI::UIController::instance()->UIGuide()->text->text(); }
  // Two fingers start 80 apart (x 230 and 310) and spread to 180 apart (x 180 and 360). The steps
  // between press, move and release give each stage its own frame, and the last one leaves no
  // finger down for the gestures that follow.
  void Pinch() {
    Vector2 c(270, 480);
    InputSystem::Get().FeedPointerDown(0, c - Vector2(40, 0));
    InputSystem::Get().FeedPointerDown(1, c + Vector2(40, 0));
    Step();
    InputSystem::Get().FeedPointerMove(0, c - Vector2(90, 0));
    InputSystem::Get().FeedPointerMove(1, c + Vector2(90, 0));
    Step();
    InputSystem::Get().FeedPointerUp(0, c - Vector2(90, 0));
    InputSystem::Get().FeedPointerUp(1, c + Vector2(90, 0));
    Step();
  }
  // A hand that is unset or already destroyed counts as not showing, so these checks can be made
  // after a hint has removed itself.
  static bool Showing(const Ref<SpriteRenderer>& hand) { return hand && hand->enabled(); }
  static bool Showing(const Ref<TrajectoryLine>& line) { return line && line->line && line->line->enabled(); }
};

TEST_F(TutorialTest, thePackingArcWaitsForTheFirstPinchWhichTakesThePinchOverlayAway) {
  StartTutorial();
  ZoomTutorial* zoom = Overlay();
  ASSERT_NE(zoom, nullptr);
  EXPECT_TRUE(zoom->dime->gameObject()->activeSelf());
  EXPECT_TRUE(zoom->hand1->activeSelf() && zoom->hand2->activeSelf());
  EXPECT_EQ(GuideText(), "Pinch to zoom in, zoom out");
  EXPECT_TRUE(manager->EventSystem()->enabled());
  // Asked again while it shows: nothing changes and the room keeps its input.
  zoom->ShowTutorial();
  RunFor(0.2);
  EXPECT_TRUE(zoom->HintShowing());
  EXPECT_TRUE(manager->EventSystem()->enabled());

  auto* arc = Get<Scripts::TutorialPackBox>("Tutorials/PackArc");
  ASSERT_NE(arc, nullptr);
  // A full second passes so that an arc which merely starts late would be caught too.
  RunFor(1.0);
  EXPECT_FALSE(Showing(arc->trajectoryLine)) << "no packing arc before the first pinch";
  EXPECT_FALSE(Showing(arc->handTutorial));

  Pinch();
  EXPECT_FALSE(zoom->HintShowing());
  EXPECT_FALSE(zoom->hand1->activeSelf());
  // The guide text changes at once with the hint, but DoneHint waits for the dim's fade: still
  // false 0.5 seconds after the pinch, true by about 0.65. The arc depends on the latter.
  RunFor(0.5);
  EXPECT_EQ(GuideText(), "Pack old stuff into box");
  EXPECT_FALSE(zoom->DoneHint()) << "the dim is still fading";
  EXPECT_FALSE(Showing(arc->trajectoryLine));
  RunFor(0.15);
  EXPECT_TRUE(zoom->DoneHint());
  EXPECT_FALSE(zoom->dime->gameObject()->activeSelf());
  // One more frame lets the arc notice that the pinch hint is done.
  Step();

  // The arc from the first piece of trash to the top of its box, the hand sliding along it.
  auto* first = arc->listTrash[0].get();
  ASSERT_TRUE(Showing(arc->trajectoryLine));
  EXPECT_TRUE(Showing(arc->handTutorial));
  const auto& points = arc->trajectoryLine->pointList;
  ASSERT_EQ(points.size(), 21u);
  EXPECT_LT(glm::distance(points.front(), first->HandPos()), 1e-4f);
  EXPECT_LT(glm::distance(points.back(), arc->recyclePos), 1e-4f);
  EXPECT_GT(arc->recyclePos.y, arc->recycle->position().y) << "it points at the top of the box";

  // Held: only the arc; packed and gone: the next piece.
  Vector2 at = ScreenOf(first->gameObject());
  Press(at);
  Move(at + Vector2(10, 10));
  EXPECT_EQ(first->State(), Scripts::TrashState::Dragging);
  EXPECT_TRUE(Showing(arc->trajectoryLine));
  EXPECT_FALSE(Showing(arc->handTutorial));
  // Let go only 10 pixels from where it was picked up, the piece is not packed, so the same piece
  // can be dragged to the box next.
  Release(at + Vector2(10, 10));
  // The Ref turns false when the piece is destroyed, which is how packing is detected; the raw
  // pointer in first must not be used after that.
  Ref<GameObject> firstObject(first->gameObject());
  Drag(first->gameObject(), Find("Trash/Box"));
  ASSERT_TRUE(RunUntil([firstObject] { return !firstObject; }, 2)) << "the first piece was not packed";
  RunFor(0.1);
  EXPECT_EQ(arc->currentStuffIndex, 1);
  EXPECT_LT(glm::distance(arc->trajectoryLine->pointList.front(), arc->listTrash[1]->HandPos()), 1e-4f);
}

TEST_F(TutorialTest, aNotchOfTheMouseWheelTakesThePinchOverlayAwayAsAPinchDoes) {
  StartTutorial();
  ZoomTutorial* zoom = Overlay();
  ASSERT_NE(zoom, nullptr);
  auto* cam = Scripts::CameraController::registered()->listCamera.front().get();
  // A smaller orthographic size means a closer view, so zooming in has to bring this value down.
  float before = cam->mainCamera->orthographicSize;
  // Over the guide bubble, part of the interface: the hint still gives way.
  RectTransform* bubble = Scripts::UI::UIController::instance()->UIGuide()->guide->gameObject()->rectTransform();
  // The pointer is placed first because the scroll event carries no position of its own.
  InputSystem::Get().FeedPointerMove(0, RectTransformUtility::ScreenCenter(bubble));
  InputSystem::Get().FeedScroll(1);
  Step();
  EXPECT_FALSE(zoom->HintShowing());
  EXPECT_FALSE(zoom->hand1->activeSelf() || zoom->hand2->activeSelf());
  EXPECT_LT(cam->mainCamera->orthographicSize, before) << "the notch zooms in as well";
  // Slightly longer than the roughly 0.65 seconds the dim needs to fade after a pinch.
  RunFor(0.7);
  EXPECT_TRUE(zoom->DoneHint());
  EXPECT_FALSE(zoom->dime->gameObject()->activeSelf()) << "no veil is left";
  EXPECT_EQ(GuideText(), "Pack old stuff into box");
}

TEST_F(TutorialTest, thePinHandPointsAtTheNextPinAndMovesOnOnlyWhenHidden) {
  StartTutorial();
  // The wait matters here, not the result: the pinch has to come once the hint is up.
  Overlay();
  Pinch();
  auto* pins = Scripts::TutorialClickPin::registered();
  ASSERT_NE(pins, nullptr);
  // Tapping a pin takes it off the front of the list, so the starting size is kept to tell a shown
  // hand from one that has moved on.
  size_t count = pins->pin.size();
  ASSERT_GE(count, 2u);
  Scripts::Pin* oldChair = Get<Scripts::Pin>("Trash/OldChair/Pin");
  EXPECT_EQ(pins->pin.front().get(), oldChair) << "the old chair's removal is the first pin to tap";
  EXPECT_FALSE(pins->HandShowing());

  // The old chair's pin shows once the packing is done, and the hand with it.
  PackBox("Box");
  ASSERT_TRUE(RunUntil([pins] { return pins->HandShowing(); }, 3)) << "no hand over the removal pin";
  EXPECT_TRUE(pins->handTutorial->enabled());
  EXPECT_LT(glm::distance(pins->handTutorial->transform()->position(), oldChair->transform()->position()), 1e-4f);
  // Shown again without a hide: it stays and the list does not move on.
  pins->ShowHand();
  EXPECT_EQ(pins->pin.size(), count);
  EXPECT_LT(glm::distance(pins->handTutorial->transform()->position(), oldChair->transform()->position()), 1e-4f);

  // The tap hides the hand and drops the old chair's pin, leaving count - 1 entries with the
  // floor's pin in front. The hand goes there only at the next ShowHand.
  TapPin(oldChair);
  EXPECT_FALSE(pins->HandShowing());
  EXPECT_FALSE(pins->handTutorial->enabled());
  ASSERT_EQ(pins->pin.size(), count - 1);
  Scripts::Pin* next = pins->pin.front().get();
  EXPECT_EQ(next, Get<Scripts::Pin>("Furnitures/Floor/Pin"));
  pins->ShowHand();
  EXPECT_LT(glm::distance(pins->handTutorial->transform()->position(), next->transform()->position()), 1e-4f);
}

TEST_F(TutorialTest, theBoxHandAndTheDecorArcLeadTheDecorItemByItem) {
  StartTutorial();
  Overlay();
  Pinch();
  SkipToChoices();
  auto* boxHand = Scripts::TutorialOpenBox::registered();
  auto* arc = Get<Scripts::TutorialDecor>("Tutorials/DecorArc");
  ASSERT_TRUE(boxHand && arc);
  // The arc's object is destroyed after the last item; this reference can still be tested then,
  // while arc itself may no longer be followed.
  Ref<GameObject> arcObject(arc->gameObject());
  Scripts::Decor::DecorBox* box = Box();
  RememberSpots("DecorBox");
  RunFor(0.5);
  EXPECT_FALSE(Showing(boxHand->handTutorial)) << "nothing before the box comes";
  SkipToDecor();
  WaitClosed(box);
  ASSERT_TRUE(Showing(boxHand->handTutorial)) << "tap the closed box";
  EXPECT_EQ(boxHand->handTutorial->transform()->position(), boxHand->boxPos);
  Tap(box->gameObject());
  EXPECT_EQ(box->GetBoxState(), Scripts::Decor::BoxState::Cutting);
  // The hand follows the box's state a frame later, hence a step after each change of state before
  // it is checked.
  Step();
  EXPECT_FALSE(Showing(boxHand->handTutorial)) << "hidden while the knife cuts";
  ASSERT_TRUE(RunUntil([box] { return box->GetBoxState() == Scripts::Decor::BoxState::Open1; }, 2));
  Step();
  EXPECT_TRUE(Showing(boxHand->handTutorial)) << "tap again to open";
  OpenFully(box);

  // Copied, not referenced: the list belongs to the arc, which is gone by the end of the loop.
  std::vector<Ref<DecorStuff>> items = arc->listDecor;
  for (size_t i = 0; i < items.size(); ++i) {
    DecorStuff* item = items[i].get();
    SCOPED_TRACE(item->name());
    // Between items the arc is hidden; it comes back only when the next item has popped out of the
    // box.
    EXPECT_FALSE(Showing(arc->trajectoryLine));
    Pop(box, item);
    Step();
    // The arc from the item to its spot (its collider's centre there), and the sliding hand.
    ASSERT_TRUE(Showing(arc->trajectoryLine));
    EXPECT_TRUE(Showing(arc->handTutorial));
    EXPECT_FALSE(Showing(boxHand->handTutorial));
    Vector3 spot = Spot(item);
    EXPECT_LT(glm::distance(arc->trajectoryLine->pointList.back(), spot), 1e-4f);
    EXPECT_LT(glm::distance(arc->trajectoryLine->pointList.front(), item->HandPos()), 1e-4f);
    // Held: the arc stays, the hand goes.
    Vector2 at = ScreenOf(item->gameObject());
    Press(at);
    Move(at + Vector2(0, -6));
    Step();
    EXPECT_EQ(item->State(), DecorState::Dragging);
    EXPECT_TRUE(Showing(arc->trajectoryLine));
    EXPECT_FALSE(Showing(arc->handTutorial));
    // A release after 6 pixels leaves the item unplaced; the drag that follows takes it to its
    // spot.
    Release(at + Vector2(0, -6));
    DragItemTo(item, spot);
    Step();
    // Skipped for the last item, because the arc has then removed itself and its index can no
    // longer be read.
    if (i + 1 < items.size()) {
      EXPECT_FALSE(Showing(arc->trajectoryLine));
      EXPECT_EQ(arc->currentStuffIndex, static_cast<int>(i + 1));
      EXPECT_TRUE(Showing(boxHand->handTutorial)) << "tap the box for the next one";
    }
  }
  Step();
  EXPECT_FALSE(arcObject) << "the arc goes after the last item";
  ASSERT_TRUE(RunUntil([box] { return box->GetBoxState() == Scripts::Decor::BoxState::Empty; }, 1));
  Step();
  EXPECT_TRUE(Showing(boxHand->handTutorial)) << "tap the empty box to put it away";
  Tap(box->gameObject());
  Step();
  EXPECT_FALSE(Showing(boxHand->handTutorial));
}

// ---- on their own -------------------------------------------------------------------------------

class TutorialPiecesTest : public TestSupport::EngineTest {};

// The arc holds 21 points whatever its vertexCount. Point i lies at t = i / vertexCount, so t =
// 0.5 is point 6 of 12 or point 10 of 20.
TEST_F(TutorialPiecesTest, theArcIsAQuadraticCurveBowedUpThatRestsOnItsEndPastItsVertexCount) {
  struct Case {
    float vertexCount;
    int middle;  // the point at t = 0.5
  } cases[] = {{12, 6}, {20, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertexCount);
    GameObject* g = GameObject::Create("Arc");
    g->AddComponent<LineRenderer>();
    auto* arc = g->AddComponent<TrajectoryLine>();
    arc->vertexCount = c.vertexCount;
    // Lets the new components start up before the curve is asked for.
    Step();
    Vector3 a(0, 0, 0), b(2, 0, 1);
    arc->SimulateTrajectory(a, b);
    ASSERT_EQ(arc->pointList.size(), 21u);
    EXPECT_EQ(arc->line->positions(), arc->pointList);
    EXPECT_LT(glm::distance(arc->pointList[0], a), 1e-6f);
    // At t = 0.5: a quarter of each end and half of the raised middle.
    Vector3 mid = (a + b) * 0.5f + Vector3(0, arc->offsetY, 0);
    // With these ends the point is (1, offsetY / 2, 0.5): the curve rises to half the height of
    // its raised middle.
    EXPECT_LT(glm::distance(arc->pointList[static_cast<size_t>(c.middle)], 0.25f * a + 0.5f * mid + 0.25f * b), 1e-5f);
    // For a vertexCount of 12, points 12 to 20 all sit on b; for 20, only the last one does.
    for (size_t i = static_cast<size_t>(c.vertexCount); i < 21; ++i) EXPECT_LT(glm::distance(arc->pointList[i], b), 1e-6f) << i;
    arc->HideLine();
    EXPECT_FALSE(arc->line->enabled());
    arc->ShowLine();
    EXPECT_TRUE(arc->line->enabled());
    Destroy(g);
    Step();
  }
}

// The moving flag is shared by all doors, so one sliding door blocks presses on itself and the
// others. Ignored presses are dropped, not queued.
TEST_F(TutorialPiecesTest, aDoorSlidesOpenAndBackAndIgnoresPressesWhileAnyDoorMoves) {
  auto door = [](const char* name, Vector3 at, bool left) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    auto* d = g->AddComponent<Talvo::MoveOnClick>();
    d->moveLeft = left;
    return d;
  };
  auto* a = door("DoorA", {0, 0, 0}, true);
  auto* b = door("DoorB", {5, 0, 0}, false);
  // The targets are read after a first frame: 3 units to the left of 0 is -3, 3 to the right of 5
  // is 8.
  Step();
  EXPECT_EQ(a->targetPosition, Vector3(-3, 0, 0));
  EXPECT_EQ(b->targetPosition, Vector3(8, 0, 0));
  a->Press();
  Step();
  b->Press();
  // At 5 units a second door A has covered about 1.5 of its 3 units, so it is still moving when B
  // is checked.
  RunFor(0.3);
  EXPECT_EQ(b->transform()->position(), Vector3(5, 0, 0)) << "a door pressed while another slides stays";
  EXPECT_LT(a->transform()->position().x, -0.5f);
  // 3 units at 5 a second.
  RunFor(0.4);
  // It stops within a thousandth of its end.
  EXPECT_LT(glm::distance(a->transform()->position(), Vector3(-3, 0, 0)), 0.001f);
  EXPECT_FALSE(a->atInitialPosition);
  EXPECT_FALSE(Talvo::MoveOnClick::doorMoving());
  // The order is reversed from before: B takes the press and A, already open at -3, has to stay
  // there. The 0.8 seconds exceed the 0.6 a slide takes.
  b->Press();
  a->Press();
  RunFor(0.8);
  EXPECT_LT(glm::distance(b->transform()->position(), Vector3(8, 0, 0)), 0.001f);
  EXPECT_LT(glm::distance(a->transform()->position(), Vector3(-3, 0, 0)), 0.001f) << "pressed while the other door slid";
  // A press on an open door sends it back to where it started.
  a->Press();
  RunFor(0.8);
  EXPECT_LT(glm::distance(a->transform()->position(), Vector3(0, 0, 0)), 0.001f);
  EXPECT_TRUE(a->atInitialPosition);

  // A door destroyed in the middle of its slide lets the others move again.
  a->Press();
  // About 1 of the 3 units is done, so the door is destroyed while it still holds the shared flag.
  // Unless its destruction cleared that flag, no other door could move again.
  RunFor(0.2);
  ASSERT_TRUE(Talvo::MoveOnClick::doorMoving());
  Destroy(a->gameObject());
  Step();
  EXPECT_FALSE(Talvo::MoveOnClick::doorMoving());
  // B stands open at 8 from its earlier press, so this one closes it to 5.
  b->Press();
  RunFor(0.8);
  EXPECT_LT(glm::distance(b->transform()->position(), Vector3(5, 0, 0)), 0.001f) << "the other door stayed frozen";
}

}  // namespace
