// Free-style placement in a room: the room's grid items, dragged with a finger over the room's
// areas, hosted by the room's configuration.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/physics/physics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "room/free_room.h"
#include "room/game_ultils.h"
#include "room/new_decoration.h"
#include "tests/room/grid_fixture.h"

namespace {

using namespace Engine;
using namespace GridTestSupport;
using Scripts::FreeRoom::Area;
using Scripts::FreeRoom::Draggable;
using Scripts::FreeRoom::RoomConfig;

// Put in front of the type names in the JSON texts, so the shared grid helpers build this room's
// areas and items.
const std::string kSet = "_Scripts.FreeRoom.";

class FreeRoomTest : public GridTest {
 protected:
  // The base runs first because the host takes its config from there. Cells are 0.1 long, or 0.3
  // on an area marked as room size, and nearly all positions in these tests follow from the 0.1.
  // Play is allowed from the start; the test about early taps turns it off. The decoration object
  // is there for its dragging flag.
  void SetUp() override {
    GridTest::SetUp();
    host = GameObject::Create("RoomConfig")->AddComponent<RoomConfig>();
    host->gameConfig = config;
    host->currentSiteUnitLength = 0.1f;
    host->currentRoomUnitLength = 0.3f;
    host->canPlay = true;
    decor = GameObject::Create("Decoration")->AddComponent<Scripts::Decor::NewDecoration>();
    GameObject::Create("ClickCheck")->AddComponent<Scripts::FreeRoom::ClickCheck>();
  }

  // The extra text goes into the area's JSON as it is, so it has to begin with a comma, as in the
  // calls that switch canRotate off.
  Area* MakeArea(const std::string& name, Vector3 pos, Vector2Int size, const std::string& type = "Lie",
                 const std::string& extra = "") {
    return AreaJson(kSet, name, pos, size, type, extra)->GetComponent<Area>();
  }
  // An item as its box pops it: started (which puts it away), then shown above the box.
  Draggable* Pop(const std::string& json, Vector3 limbo) {
    // The frame after loading lets the item start, and starting deactivates it. Showing it any
    // earlier would be undone by that start.
    GameObject* g = Load(json);
    Step();
    EXPECT_FALSE(g->activeSelf()) << "a room item waits in its box";
    g->SetActive(true);
    auto* d = g->GetComponent<Draggable>();
    // The limbo position is the place a failed drop returns to, while the transform is where the
    // item is now. Both are set to the same point, as they are after a real pop.
    d->SetLimboPos(limbo);
    d->transform()->SetPosition(limbo);
    return d;
  }
  Draggable* PopItem(const std::string& name, Vector3 limbo, Vector2Int footprint, const std::string& extra = "") {
    return Pop(ItemText(kSet, name, limbo, footprint, "[\"Lie\"]", extra), limbo);
  }
  // Drags from the item's place to a point: a first small move lifts it off, then it follows.
  void Hover(Draggable* item, Vector3 to) {
    // The press goes to the floor level below the item, since the points used here are places on
    // the plane y = 0. The finger is still down when this returns, so the caller decides whether
    // to look, move on or release.
    Vector3 from = item->transform()->position();
    from.y = 0;
    Press(from);
    Move(from + Vector3(0.06f, 0, 0));
    Move(to);
    Step(6);
  }

  RoomConfig* host = nullptr;
  Scripts::Decor::NewDecoration* decor = nullptr;
};

TEST_F(FreeRoomTest, areaGeometryFollowsTheHostsCellSides) {
  Area* site = MakeArea("Shelf", {0, 0, 0}, {4, 3});
  Area* room = MakeArea("Floor", {2, 0, 0}, {1, 1}, "Lie", ", \"isRoomSizeLevel\": true");
  EXPECT_FLOAT_EQ(site->unitLength, 0.1f);
  // The offset is the centre of cell (0, 0) seen from the middle of the area: -(4 - 1) / 2 * 0.1 =
  // -0.15 along x and -(3 - 1) / 2 * 0.1 = -0.1 along the other side. The centre below is the same
  // half span in cells, 1.5 and 1.
  EXPECT_FLOAT_EQ(site->offset.x, -0.15f);
  EXPECT_FLOAT_EQ(site->offset.y, -0.1f);
  EXPECT_EQ(site->center, Vector2(1.5f, 1.0f));
  // For four cells, (4 + 1) * 0.1 - 0.01 = 0.49, and for three, (3 + 1) * 0.1 - 0.01 = 0.39.
  EXPECT_NEAR(site->boxCollider->size().x, 0.49f, 1e-6f) << "one cell longer than the area, less 0.01";
  EXPECT_NEAR(site->boxCollider->size().z, 0.39f, 1e-6f);
  EXPECT_FLOAT_EQ(site->boxCollider->size().y, 0.001f);
  EXPECT_FLOAT_EQ(room->unitLength, 0.3f);
  EXPECT_EQ(room->offset, Vector2(0.0f));
  EXPECT_EQ(room->center, Vector2(0.0f));
  EXPECT_EQ(site->EditorName(), "area 4x3  Lie");
}

TEST_F(FreeRoomTest, aTapBeforeTheDecorPhaseReachesNoItem) {
  MakeArea("Floor", {0, 0, 0}, {5, 5});
  Draggable* vase = PopItem("Vase", {0, 0.05f, -0.6f}, {1, 1});
  // With play off, the press must leave no trace at all, neither the click flag nor the
  // see-through material. The same press is repeated below with play on, which shows that it was
  // the flag that stopped it and not a missed item.
  host->canPlay = false;
  Press({0, 0, -0.6f});
  Release({0, 0, -0.6f});
  EXPECT_FALSE(vase->click);
  EXPECT_EQ(vase->meshRenderer->sharedMaterial(), vase->originMat);

  host->canPlay = true;
  Press({0, 0, -0.6f});
  EXPECT_TRUE(vase->click);
  EXPECT_TRUE(decor->dragging) << "the room camera holds still while an item is pressed";
  EXPECT_EQ(vase->meshRenderer->sharedMaterial(), config->funitureTransparentMat) << "lifted, it shows see-through";
  Release({0, 0, -0.6f});
  EXPECT_FALSE(decor->dragging);
  EXPECT_FALSE(vase->click);
  EXPECT_EQ(vase->meshRenderer->sharedMaterial(), vase->originMat);
  EXPECT_EQ(vase->area, nullptr) << "a press without a drag places nothing";
  EXPECT_TRUE(NearlyEqual(vase->transform()->position(), Vector3(0, 0.05f, -0.6f))) << "back above its box";

  // A panel of the interface over the item takes the tap.
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  GameObject* canvas = GameObject::Create("Canvas", true);
  canvas->AddComponent<Canvas>()->UpdateRootRect();
  canvas->AddComponent<CanvasScaler>();
  GameObject* panel = GameObject::Create("Panel", true);
  panel->transform()->SetParent(canvas->transform(), false);
  panel->rectTransform()->SetSizeDelta({2000, 4000});
  panel->AddComponent<Image>();
  Step();
  Press({0, 0, -0.6f});
  EXPECT_FALSE(vase->click);
  Release({0, 0, -0.6f});
}

TEST_F(FreeRoomTest, anItemStartsTurnedWhenItsGraphicsAreAndWaitsInItsBox) {
  GameObject* g = Load(ItemText(kSet, "Bench", {0, 0.05f, -0.6f}, {1, 2}));
  auto* bench = g->GetComponent<Draggable>();
  // The turn has to be set before the first frame, because the item reads its graphics' angle when
  // it starts.
  bench->graphics->SetLocalEulerAngles({0, -90, 0});
  Step();
  EXPECT_FALSE(g->activeSelf());
  EXPECT_TRUE(bench->stats.localRotated());
  EXPECT_FLOAT_EQ(bench->stats.graphicsLocalAngles.y, -90.0f);
  // A turn found at the start does not swap the sides to (2, 1), unlike a turn made during a scan.
  EXPECT_EQ(bench->stats.sizeId, Vector2Int(1, 2)) << "the footprint is the template's";
  ASSERT_NE(bench->itemData(), nullptr);
  EXPECT_EQ(bench->itemData()->itemId, "Bench");
  EXPECT_EQ(bench->Area(), nullptr) << "a boxed item has no area yet";
}

TEST_F(FreeRoomTest, aDropSnapsToTheCellUnderTheFingerAndFillsTheRecord) {
  Area* floor = MakeArea("Floor", {0, 0, 0}, {5, 5});
  Draggable* vase = PopItem("Vase", {0, 0.05f, -0.6f}, {1, 1});
  // Cell (3, 1) is at local (0.1, -0.1); the finger lands a little off its centre.
  Hover(vase, {0.115f, 0, -0.085f});
  EXPECT_FALSE(vase->cant);
  EXPECT_EQ(vase->scanStats.posId, Vector2(3, 1));
  Release({0.115f, 0, -0.085f});
  Step(6);
  ASSERT_EQ(vase->area.get(), floor);
  EXPECT_EQ(vase->transform()->parent(), floor->transform()) << "a Lie item hangs under its area";
  EXPECT_TRUE(NearlyEqual(vase->transform()->position(), Vector3(0.1f, 0.055f, -0.1f)))
      << "half its height and 0.005 above the area";
  // A cell of 0.1 less 0.01, so that an item does not touch the one in the next cell when overlaps
  // are tested.
  EXPECT_NEAR(vase->boxCollider()->size().x, 0.09f, 1e-6f);
  EXPECT_TRUE(vase->boxCollider()->enabled());
  ASSERT_NE(vase->itemData(), nullptr);
  EXPECT_EQ(vase->itemData()->itemId, "Vase");
  EXPECT_EQ(vase->itemData()->currentSize, Vector2Int(1, 1));
  EXPECT_TRUE(NearlyEqual(vase->itemData()->worldPos, Vector3(0.1f, 0.055f, -0.1f)));
  EXPECT_EQ(vase->itemData()->placeStatus, Nolu::EPlace::Lie);
  EXPECT_EQ(vase->meshRenderer->shadowCastingMode, ShadowCastingMode::On);

  // Pressed and let go without moving: it stays, and the record is not touched.
  vase->itemData()->worldPos = {9, 9, 9};
  Press({0.1f, 0, -0.1f});
  Release({0.1f, 0, -0.1f});
  Step(6);
  EXPECT_TRUE(NearlyEqual(vase->transform()->position(), Vector3(0.1f, 0.055f, -0.1f)));
  EXPECT_EQ(vase->itemData()->worldPos, Vector3(9, 9, 9)) << "no placement was counted";
}

TEST_F(FreeRoomTest, aBlockedCellGivesTheNearestFreeOneAndAFullAreaShowsSeeThrough) {
  MakeArea("Floor", {0, 0, 0}, {3, 3});
  Draggable* vase = PopItem("Vase", {0, 0.05f, -0.6f}, {1, 1});
  Blocker("Books", {0, 0, 0}, {0.09f, 0.1f, 0.09f});  // on the middle cell (1, 1)
  Hover(vase, {0, 0, 0});
  EXPECT_FALSE(vase->cant);
  // Any of the four direct neighbours will do, as they are equally near. A diagonal cell would be
  // about 1.41 away and fail.
  EXPECT_FLOAT_EQ(Nolu::GameUltils::Distance(vase->scanStats.posId, {1, 1}), 1.0f) << "a neighbour of the middle";

  // With every cell taken the item cannot go there: it hovers see-through.
  Release({0, 0, 0});
  Step(6);
  // The vase already stands on one of the eight outer cells; blocking all eight saves finding out
  // which. The middle one is left out because the books are on it.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != 1 || j != 1) Blocker("Box", {-0.1f + 0.1f * i, 0, -0.1f + 0.1f * j}, {0.09f, 0.1f, 0.09f});
  Draggable* cup = PopItem("Cup", {0.3f, 0.05f, -0.6f}, {1, 1});
  Hover(cup, {0.1f, 0, 0.1f});
  EXPECT_TRUE(cup->cant);
  EXPECT_EQ(cup->meshRenderer->sharedMaterial(), config->funitureTransparentMat);
  Release({0.1f, 0, 0.1f});
  Step(6);
  // The release must clear the flag and give the material back as well as the place, or the next
  // drag would start from a refused state.
  EXPECT_FALSE(cup->cant);
  EXPECT_EQ(cup->area, nullptr);
  EXPECT_TRUE(NearlyEqual(cup->transform()->position(), Vector3(0.3f, 0.05f, -0.6f))) << "back above its box";
  EXPECT_EQ(cup->meshRenderer->sharedMaterial(), cup->originMat);
}

TEST_F(FreeRoomTest, anItemHeldWhereItFitsNowhereStaysInSightUnderTheFinger) {
  MakeArea("Floor", {0, 0, 0}, {3, 3});
  Draggable* cup = PopItem("Cup", {0.3f, 0.05f, -0.6f}, {1, 1});
  // Off every area: it cannot go there, and shows dimmed where the finger is.
  Hover(cup, {0.5f, 0, 0.4f});
  ASSERT_TRUE(cup->cant);
  Vector3 seen = camera->WorldToScreenPoint(cup->meshRenderer->bounds().center);
  // The depth is checked besides the screen position, because a point behind the camera or past
  // the far plane can still project onto the finger's pixel without being drawn.
  EXPECT_GT(seen.z, camera->nearClipPlane) << "in front of the camera, where it is drawn";
  EXPECT_LT(seen.z, camera->farClipPlane);
  Vector2 finger = ScreenOf({0.5f, 0, 0.4f});
  EXPECT_NEAR(seen.x, finger.x, 1.0f);
  EXPECT_NEAR(seen.y, finger.y, 1.0f);
  // Back over the area it snaps to a cell again, and a drop there places it.
  Move({0, 0, 0});
  Step(6);
  EXPECT_FALSE(cup->cant);
  Release({0, 0, 0});
  Step(6);
  EXPECT_NE(cup->area, nullptr);
  EXPECT_TRUE(NearlyEqual(cup->transform()->position(), Vector3(0, 0.055f, 0)));
}

TEST_F(FreeRoomTest, aSurfaceWithoutAnAreaHidesTheAreaBelowIt) {
  MakeArea("Floor", {0, 0, 0}, {5, 5});
  // A plate on the area layer above the floor, with no area of its own.
  GameObject* glass = GameObject::Create("Glass");
  glass->SetLayer(kAreaLayer);
  glass->transform()->SetPosition({0, 0.5f, 0});
  glass->AddComponent<BoxCollider>()->SetSize({1, 0.001f, 1});
  Draggable* vase = PopItem("Vase", {0, 0.05f, -0.8f}, {1, 1});
  // The point is in the middle of the floor, where the vase would fit, but the plate lies above
  // it. The search has to stop at the first surface met on the area layer and not look through it
  // for an area further down.
  Hover(vase, {0, 0, 0});
  EXPECT_TRUE(vase->cant);
  EXPECT_EQ(vase->area, nullptr);
}

// A 1 x 2 item with the cells above and below the finger taken: upright it only fits more than a
// cell away, turned it fits right under the finger.
struct TurnCase {
  // The two flags are what a case sets; turned and posId are what it expects. A position is the
  // centre of the footprint in cells, so (0.5, 1) with size 2 x 1 means cells (0, 1) and (1, 1),
  // and (0, 0.5) with size 1 x 2 means cells (0, 0) and (0, 1).
  const char* name;
  bool areaCanRotate;
  bool itemCantRotate;
  bool turned;
  Vector2 posId;
  // Lets gtest print the case by its name where it would otherwise show the raw bytes of the
  // struct.
  friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
};

class FreeRoomTurnTest : public FreeRoomTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(FreeRoomTurnTest, theTurnedFootprintIsTriedOnlyWhereTurningIsAllowed) {
  const TurnCase& tc = GetParam();
  MakeArea("Floor", {0, 0, 0}, {3, 3}, "Lie", tc.areaCanRotate ? "" : ", \"canRotate\": false");
  Blocker("Low", {0, 0, -0.1f}, {0.09f, 0.1f, 0.09f});   // cell (1, 0)
  Blocker("High", {0, 0, 0.1f}, {0.09f, 0.1f, 0.09f});   // cell (1, 2)
  Draggable* bench = PopItem("Bench", {0, 0.05f, -0.6f}, {1, 2}, tc.itemCantRotate ? ", \"cantRotate\": true" : "");
  // The finger a little below and left of the middle, so no snap lands on a rounding tie.
  Hover(bench, {-0.02f, 0, -0.02f});
  ASSERT_FALSE(bench->cant) << tc.name;
  EXPECT_EQ(bench->scanStats.localRotated(), tc.turned) << tc.name;
  EXPECT_EQ(bench->scanStats.sizeId, tc.turned ? Vector2Int(2, 1) : Vector2Int(1, 2)) << tc.name;
  EXPECT_EQ(bench->scanStats.posId.y, tc.posId.y) << tc.name;
  // Upright, both outer columns are accepted, so the full position is compared for the turned case
  // alone; otherwise it is enough that the bench keeps off the blocked middle column.
  if (tc.turned) EXPECT_EQ(bench->scanStats.posId, tc.posId) << tc.name;
  else EXPECT_NE(bench->scanStats.posId.x, 1.0f) << tc.name << ": the middle column is blocked";
  Release({-0.02f, 0, -0.02f});
  RunFor(0.2);
  ASSERT_NE(bench->itemData(), nullptr);
  EXPECT_EQ(bench->itemData()->selfRotated, tc.turned) << tc.name;
  EXPECT_EQ(bench->itemData()->currentSize, bench->scanStats.sizeId) << tc.name;
  // A turn of -90 degrees reads back as 270, since the angles come out in the range from 0 to 360.
  EXPECT_NEAR(bench->graphics->localEulerAngles().y, tc.turned ? 270.0f : 0.0f, 0.01f) << tc.name;
}

// Each of the two flags is tried alone against the case where turning is allowed, so either one
// has to be enough to keep the bench upright.
INSTANTIATE_TEST_SUITE_P(Gates, FreeRoomTurnTest,
                         ::testing::Values(TurnCase{"turning allowed", true, false, true, {0.5f, 1}},
                                           TurnCase{"area keeps orientation", false, false, false, {0, 0.5f}},
                                           TurnCase{"item never turns", true, true, false, {0, 0.5f}}),
                         [](const auto& info) {
                           // gtest does not accept spaces in the name of a parameter, so "turning
                           // allowed" becomes "turning_allowed".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST_F(FreeRoomTest, anAreaThatForbidsTurningTurnsAnArrivingItemBack) {
  MakeArea("Open", {0, 0, 0}, {3, 3});
  MakeArea("Strict", {0.6f, 0, 0}, {3, 3}, "Lie", ", \"canRotate\": false");
  Blocker("Low", {0, 0, -0.1f}, {0.09f, 0.1f, 0.09f});
  Blocker("High", {0, 0, 0.1f}, {0.09f, 0.1f, 0.09f});
  Draggable* bench = PopItem("Bench", {0, 0.05f, -0.6f}, {1, 2});
  Hover(bench, {-0.02f, 0, -0.02f});
  ASSERT_TRUE(bench->scanStats.localRotated()) << "turned on the open area";
  // The finger is again 0.02 left of and below the area's middle, but nothing is blocked here. It
  // is the same drag, so the turn from the open area is still on the item and has to be undone by
  // this scan, sides included.
  Move({0.58f, 0, -0.02f});
  Step(6);
  EXPECT_FALSE(bench->cant);
  EXPECT_FALSE(bench->scanStats.localRotated());
  EXPECT_EQ(bench->scanStats.sizeId, Vector2Int(1, 2));
  EXPECT_EQ(bench->scanStats.posId, Vector2(1, 0.5f));
}


// Random drops, moves and removals on one area: after each, a cell's overlap answer says taken
// exactly where a placed item's footprint lies, and the physics world's cell table answers as a
// test of every collider does. The area's destruction frees every cell.
TEST_F(FreeRoomTest, everyCellIsTakenExactlyWhereThePlacedItemsFootprintsLie) {
  constexpr int kSide = 6;
  constexpr float kU = 0.1f;
  Area* floor = MakeArea("Floor", {0, 0, 0}, {kSide, kSide});
  // The fixed seed gives the same engine output in every run, so a failing round can be repeated.
  // The distribution is left to the standard library, so another library may draw other cells.
  std::mt19937 rng(20240611);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto cellPoint = [&](int i, int j) {
    // The first cell centre is -(6 - 1) / 2 * 0.1 = -0.25, and 0.02 is taken off to avoid ties for
    // footprints two cells long. Cell (2, 3) gives x = -0.25 + 0.2 - 0.02 = -0.07 and z = -0.25 +
    // 0.3 - 0.02 = 0.03.
    return Vector3(-0.25f + kU * static_cast<float>(i) - 0.02f, 0, -0.25f + kU * static_cast<float>(j) - 0.02f);
  };
  const Vector2Int footprints[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
  std::vector<Draggable*> items;
  // Seven items wait in two rows in front of the floor, four at z = -0.85 and three at -0.55,
  // spaced 0.25 apart so that a press finds one item. The floor's cells end at -0.3.
  for (int i = 0; i < 7; ++i)
    items.push_back(PopItem("Item" + std::to_string(i),
                            {-0.4f + 0.25f * static_cast<float>(i % 4), 0.05f, i < 4 ? -0.85f : -0.55f}, footprints[i % 4]));
  auto covers = [](const Draggable* d, int i, int j) {
    Vector2 c = d->stats.posId;
    // Half the span between the first and last cell centre: a 2 x 1 item at (0.5, 1) has hx = 0.5
    // and hy = 0 and so covers i = 0 and 1 in row 1. The small margin absorbs rounding in the
    // comparison.
    float hx = static_cast<float>(d->stats.sizeId.x - 1) / 2, hy = static_cast<float>(d->stats.sizeId.y - 1) / 2;
    return std::fabs(static_cast<float>(i) - c.x) <= hx + 1e-3f && std::fabs(static_cast<float>(j) - c.y) <= hy + 1e-3f;
  };
  int placed = 0, checkedTaken = 0;
  auto check = [&](const std::string& after) {
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j) {
        bool expected = false;
        // Items still waiting or back above their box have no area and take no cell; removed ones
        // are null until the next round clears them out.
        for (Draggable* d : items)
          if (d && d->area.get() == floor && covers(d, i, j)) expected = true;
        Vector3 centre{-0.25f + kU * static_cast<float>(i), 0.055f, -0.25f + kU * static_cast<float>(j)};
        // The probe is 0.09 wide inside a cell of 0.1, so an item in the next cell cannot reach
        // into it.
        Vector3 half{(kU - 0.01f) / 2, 0.05f, (kU - 0.01f) / 2};
        bool taken = !Physics::OverlapBox(centre, half, QuaternionIdentity(), config->obstableLM).empty();
        OrientedBox box{centre, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, half};
        // The same box and layer mask are asked a second time by going through the colliders one
        // by one. If the two answers differ, the cell table is out of step with the world, even
        // where the expected value happens to agree.
        bool scanned = !PhysicsWorld::Get().OverlappingByScan(box, config->obstableLM).empty();
        ASSERT_EQ(taken, expected) << "cell (" << i << ", " << j << ") after " << after;
        ASSERT_EQ(taken, scanned) << "cell (" << i << ", " << j << ") after " << after;
        if (taken) ++checkedTaken;
      }
  };
  check("the start");
  for (int round = 0; round < 40; ++round) {
    // Nulls are dropped here and not at the removal, so the index k stays good for the rest of its
    // round.
    std::erase(items, nullptr);
    if (items.empty()) break;
    size_t k = static_cast<size_t>(pick(static_cast<int>(items.size())));
    Draggable* d = items[k];
    std::string what;
    // Rounds 8, 17, 26 and 35 take an item away, four of the seven, so three are left at the end
    // and the other 36 rounds are drops or moves.
    if (round % 9 == 8) {
      what = "taking " + d->name() + " away";
      Destroy(d->gameObject());
      // The pointer is cleared at once because the check after this round walks the list again and
      // must not read a destroyed item.
      items[k] = nullptr;
      Step();
    } else {
      // The text is built before the drag, since the drag itself can change whether the item has
      // an area.
      what = (d->area ? "moving " : "dropping ") + d->name();
      Vector3 to = cellPoint(pick(kSide), pick(kSide));
      Hover(d, to);
      Release(to);
      Step(6);
      if (d->area) ++placed;
    }
    check(what);
  }
  // These two floors make sure the random run did real work: with items that never landed, every
  // check would compare empty with empty and still pass.
  EXPECT_GT(placed, 10);
  EXPECT_GT(checkedTaken, 100);
  // Placed items hang under the area, so they go with it. From here on only the cells are asked,
  // as the item pointers may no longer be used.
  Destroy(floor->gameObject());
  Step();
  for (int i = 0; i < kSide; ++i)
    for (int j = 0; j < kSide; ++j) {
      Vector3 centre{-0.25f + kU * static_cast<float>(i), 0.055f, -0.25f + kU * static_cast<float>(j)};
      EXPECT_TRUE(Physics::OverlapBox(centre, {0.045f, 0.05f, 0.045f}, QuaternionIdentity(), config->obstableLM).empty())
          << "cell (" << i << ", " << j << ") after the area went";
    }
}

}  // namespace
