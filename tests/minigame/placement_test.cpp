// The daily challenge's grid items: the cell geometry, items finding their cells, the search with
// its quarter-turn tries, stacked items carried along, and what a drop tells the controller.
#include <gtest/gtest.h>

#include <cmath>

#include "minigame/draggable.h"
#include "minigame/minigame.h"
#include "minigame/save_load_system.h"
#include "minigame/site.h"
#include "minigame/time_counter.h"
#include "room/game_ultils.h"
#include "tests/room/grid_fixture.h"

namespace {

using namespace Engine;
using namespace GridTestSupport;
using Nolu::Area;
using Nolu::Draggable;
using Nolu::EPlace;

// The JSON builders get this as the prefix of component type names, so it has to match what the
// hand-written JSON below spells out in full, such as Nolu.Draggable and Nolu.Site.
const std::string kSet = "Nolu.";

class MinigameGridTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    game = GameObject::Create("Minigame")->AddComponent<Nolu::Minigame>();
    game->gameConfig = config;
    // The two cell sizes differ so that a test can tell which one an area or item took. Fixtures
    // that want bigger cells overwrite them after this SetUp and before they make areas or
    // initialise items, because the size is read at that point.
    game->currentSiteUnitLength = 0.1f;
    game->currentRoomUnitLength = 0.3f;
    game->canPlay = true;
    GameObject::Create("ClickCheck")->AddComponent<Nolu::ClickCheck>();
    // The controller's first frame: with no room templates it loads nothing.
    Step();
  }

  Area* MakeArea(const std::string& name, Vector3 pos, Vector2Int size, const std::string& type = "Lie",
                 const std::string& extra = "") {
    // The extra text is spliced into the component's JSON as it stands, so it must begin with its
    // own comma, as in the isRoomSizeLevel case below.
    return AreaJson(kSet, name, pos, size, type, extra)->GetComponent<Area>();
  }
  // An item as its owner sets it up: loaded where it stands, then initialised.
  Draggable* MakeItem(const std::string& name, Vector3 pos, Vector2Int footprint,
                      const std::string& abilities = "[\"Lie\"]", const std::string& extra = "",
                      const std::string& children = "", float height = 0.1f) {
    GameObject* g = Load(ItemText(kSet, name, pos, footprint, abilities, extra, children, height));
    auto* d = g->GetComponent<Draggable>();
    // Init looks for the surface under the item, so an area has to be made before the items meant
    // to stand on it. An item made over empty space keeps a null area.
    d->Init();
    return d;
  }
  void Hover(Draggable* item, Vector3 to) {
    // Picks the item up at its own x and z on the ground plane, makes a small first move, then
    // goes to the target and lets six frames run so that the search has a result. The finger stays
    // down: callers read the preview in cant and scanStats, and release it themselves.
    Vector3 from = item->transform()->position();
    from.y = 0;
    Press(from);
    Move(from + Vector3(0.06f, 0, 0));
    Move(to);
    Step(6);
  }

  Nolu::Minigame* game = nullptr;
};

// ---- cell geometry --------------------------------------------------------------------------------

struct OffsetCase {
  // The centre of the footprint in cell coordinates. An even side puts the centre between two
  // cells: a 2-wide item at 0.5 covers cells 0 and 1, which is why this is a float vector.
  Vector2 posId;
  Vector2Int itemSize;
  // The whole-cell shift that would bring the footprint back onto the area. Zero alone does not
  // mean that it fits, as the four-long case shows.
  Vector2 offset;
  bool inside;
};

TEST_F(MinigameGridTest, offsetsAndInsideTestsOnAFourByThreeArea) {
  Area* a = MakeArea("Shelf", {0, 0, 0}, {4, 3});
  EXPECT_FLOAT_EQ(a->unitLength, 0.1f);
  // This is the local position of cell (0, 0): half of the 4 - 1 steps of 0.1 to the left gives
  // -0.15, and half of the 3 - 1 steps gives -0.1.
  EXPECT_NEAR(a->offset.x, -0.15f, 1e-6f);
  EXPECT_NEAR(a->offset.y, -0.1f, 1e-6f);
  EXPECT_EQ(a->center, Vector2(1.5f, 1));
  const OffsetCase cases[] = {
      {{0.5f, 0}, {2, 1}, {0, 0}, true},
      {{-0.5f, 0}, {2, 1}, {1, 0}, false},    // sticks out below by a cell
      {{3.5f, 2}, {2, 1}, {-1, 0}, false},    // sticks out above by a cell
      {{2.5f, 1}, {2, 1}, {0, 0}, true},
      {{1, 1}, {1, 3}, {0, 0}, true},
      {{1, 1.5f}, {1, 4}, {0, 0}, false},     // longer than the area: low edge on the low edge, still refused
      {{1, 0.5f}, {1, 2}, {0, 0}, true},
  };
  for (const auto& c : cases) {
    // For example, a 2-wide item centred at -0.5 covers cells -1 and 0, so it needs +1. Centred at
    // 3.5 it covers 3 and 4 while the last column is 3, so it needs -1.
    EXPECT_EQ(a->GetOffset(c.posId, c.itemSize), c.offset) << c.posId.x << "," << c.posId.y;
    EXPECT_EQ(a->IsInside(c.posId, c.itemSize), c.inside) << c.posId.x << "," << c.posId.y;
  }
  Vector3 local;
  // The second id component runs along local z: -0.15 + 3 * 0.1 = 0.15 on x and -0.1 + 2 * 0.1 =
  // 0.1 on z. The way back is compared with a tolerance because the division brings rounding.
  a->GetLocalPosById({3, 2}, local);
  EXPECT_TRUE(NearlyEqual(local, Vector3(0.15f, 0, 0.1f)));
  Vector2 id;
  a->GetIdByLocalPos(local, id);
  EXPECT_NEAR(id.x, 3, 1e-5f);
  EXPECT_NEAR(id.y, 2, 1e-5f);
}

TEST_F(MinigameGridTest, findAroundWalksItsWindowXMajorAndRefusesItemsTooLarge) {
  Area* a = MakeArea("Shelf", {0, 0, 0}, {3, 3});
  std::vector<Vector2> expected;
  // The order is part of the check, since comparing vectors fails if y becomes the outer loop in
  // FindAround.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) expected.push_back({x, y});
  EXPECT_EQ(a->FindAround({1, 1}, {1, 1}), expected);
  // The next call overwrites the list, so a caller that needs two results has to copy the first
  // one.
  EXPECT_EQ(&a->FindAround({1, 1}, {1, 1}), &a->aroundIds) << "the area's own list, reused";
  EXPECT_TRUE(a->FindAround({1, 1}, {4, 1}).empty()) << "larger side beyond the area's larger side";
  // The strip's long side of 5 would take a side of 2, so this refusal can come only from its
  // short side of 1.
  Area* strip = MakeArea("Strip", {1, 0, 0}, {5, 1});
  EXPECT_TRUE(strip->FindAround({2, 0}, {2, 2}).empty()) << "smaller side beyond the area's smaller side";
  // 5 x 2 cells: a window of 3 cells each way, only the fits kept.
  Area* wide = MakeArea("Wide", {0, 0, 1}, {6, 2});
  // A loop over an empty list would pass without checking anything; the count that follows rules
  // that out. With five columns out of six, the centre can be at x = 2 (cells 0 to 4) or x = 3
  // (cells 1 to 5).
  for (Vector2 id : wide->FindAround({2, 0.5f}, {5, 2})) EXPECT_TRUE(wide->IsInside(id, {5, 2}));
  EXPECT_EQ(wide->FindAround({2, 0.5f}, {5, 2}).size(), 2u) << "(2, 0.5) and (3, 0.5)";
}

TEST(PlacementGridValues, snappingRoundsHalfToEvenOnTheItemsOffset) {
  // Ties go to the even number, so 2.5 drops to 2 while 3.5 rises to 4. The offset is taken off
  // before rounding and put back after: 1.3 - 0.5 = 0.8 rounds to 1 and gives 1.5, and 1.0 - 0.5
  // is a tie that goes to 0 and gives 0.5.
  EXPECT_EQ(Placement::Snap(2.5f, 0), 2);
  EXPECT_EQ(Placement::Snap(3.5f, 0), 4);
  EXPECT_EQ(Placement::Snap(1.3f, 0.5f), 1.5f);
  EXPECT_EQ(Placement::Snap(1.0f, 0.5f), 0.5f);
}

TEST_F(MinigameGridTest, twoQuarterTurnsGiveTheAuthoredFootprintBack) {
  for (bool invert : {false, true}) {
    Nolu::ObstacleStats s;
    s.invertRotate = invert;
    s.sizeId = {1, 3};
    s.SetUnitLength(0.1f);
    // Rotate gets the authored footprint on both calls, not the current one. The first call swaps
    // the sides and sets a quarter turn; the second goes back to the authored size and to angle
    // zero instead of adding up to a half turn.
    s.Rotate({1, 3});
    EXPECT_EQ(s.sizeId, Vector2Int(3, 1));
    EXPECT_FLOAT_EQ(s.graphicsLocalAngles.y, invert ? 90.0f : -90.0f);
    // The box is 0.01 shorter than the three cells of 0.1 it covers, which keeps neighbours in
    // adjoining cells from touching.
    EXPECT_NEAR(s.boxSize.x, 0.29f, 1e-6f);
    EXPECT_EQ(s.offsetId, Vector2(0));
    s.Rotate({1, 3});
    EXPECT_EQ(s.sizeId, Vector2Int(1, 3));
    EXPECT_EQ(s.graphicsLocalAngles.y, 0.0f);
    // Negative zero compares equal to zero, so the check above cannot tell the two apart and the
    // sign bit is read instead.
    EXPECT_EQ(std::signbit(s.graphicsLocalAngles.y), invert) << "the inverted turn comes back to -0";
  }
  Nolu::ObstacleStats even;
  even.sizeId = {2, 1};
  even.RefreshSize();
  // An even side moves the centre half a cell off the grid and an odd side leaves it on a cell.
  // The extents are half the footprint, here 2 x 1 giving 1 and 0.5.
  EXPECT_EQ(even.offsetId, Vector2(0.5f, 0));
  EXPECT_EQ(even.extentsId, Vector2(1, 0.5f));
}

TEST_F(MinigameGridTest, roomSizedItemsAndAreasTakeTheRoomCell) {
  Area* floor = MakeArea("Floor", {0, 0, 0}, {4, 4}, "Lie", ", \"isRoomSizeLevel\": true");
  EXPECT_FLOAT_EQ(floor->unitLength, 0.3f);
  Draggable* sofa = MakeItem("Sofa", {0.2f, 0.06f, 0.1f}, {2, 1}, "[\"Lie\"]", "", "", 0.1f);
  // The cell size follows the item's own flag and not the area it lies on: this one stands over a
  // room-sized floor and still keeps 0.1.
  EXPECT_FLOAT_EQ(sofa->stats.unitLength(), 0.1f) << "a site-sized item";
  GameObject* g = Load(ItemText(kSet, "Bed", {0.2f, 0.06f, -0.2f}, {2, 1}, "[\"Lie\"]"));
  auto* bed = g->GetComponent<Draggable>();
  // The flag has to be set before Init, which sizes the box from it: 2 * 0.3 - 0.01 = 0.59.
  // MakeItem would run Init too early, so the item is loaded by hand.
  bed->stats.isRoomSizeLevel = true;
  bed->Init();
  EXPECT_FLOAT_EQ(bed->stats.unitLength(), 0.3f);
  EXPECT_NEAR(bed->boxCollider()->size().x, 0.59f, 1e-6f);
}

// ---- finding the cell at set-up -----------------------------------------------------------------

TEST_F(MinigameGridTest, initFindsTheAreaBelowSnapsAndTakesItsPlaceType) {
  Area* shelf = MakeArea("Shelf", {0, 0, 0}, {4, 4});
  Area* floor = MakeArea("Floor", {0, 0, 1}, {4, 4}, "Stand");
  Draggable* cup = MakeItem("Cup", {0.07f, 0.06f, 0.02f}, {1, 1}, "[\"Lie\", \"Stand\"]");
  ASSERT_EQ(cup->area.get(), shelf);
  // Cell (0, 0) of the 4 x 4 shelf is at -0.15, so x gives (0.07 + 0.15) / 0.1 = 2.2 and z gives
  // (0.02 + 0.15) / 0.1 = 1.7. Both round to 2, whose centre is at 0.05.
  EXPECT_EQ(cup->stats.posId, Vector2(2, 2)) << "(0.07, 0.02) snaps to the cell at (0.05, 0.05)";
  EXPECT_TRUE(NearlyEqual(cup->transform()->position(), Vector3(0.05f, 0.055f, 0.05f)));
  EXPECT_EQ(cup->transform()->parent(), shelf->transform());
  // The cup can both lie and stand; the type of the area it landed on decides which of the two it
  // takes.
  EXPECT_EQ(cup->currentPlaceStatus, EPlace::Lie);

  Draggable* chair = MakeItem("Chair", {0, 0.06f, 1}, {1, 1}, "[\"Stand\"]");
  ASSERT_EQ(chair->area.get(), floor);
  EXPECT_EQ(chair->transform()->parent(), game->transform()) << "Stand items hang under the host";
  EXPECT_EQ(chair->currentPlaceStatus, EPlace::Stand);

  Draggable* lost = MakeItem("Lost", {3, 0.5f, 3}, {1, 1});
  EXPECT_EQ(lost->area, nullptr);
  EXPECT_TRUE(NearlyEqual(lost->transform()->position(), Vector3(3, 0.5f, 3))) << "no area, no move";

  GameObject* bare = Load(R"({"name": "Bare", "layer": 12, "components": [{"type": "Engine.BoxCollider"},
                                {"type": "Nolu.Draggable", "itemId": "bare"}]})");
  // An item without graphics gets a log line from Init and stays without a place.
  bare->GetComponent<Draggable>()->Init();
  EXPECT_TRUE(Logged("Bare: chua co graphics || meshrenderer"));
  EXPECT_EQ(bare->GetComponent<Draggable>()->area, nullptr);
}

// ---- the search --------------------------------------------------------------------------------

// A square item on cells of half a unit, its nearest free cell two cells beside the finger: it
// turns to face along the side the finger is on.
struct SquareCase {
  const char* name;
  Vector3 blockerCentre;
  Vector3 blockerSize;
  Vector2 cell;
  bool turned;
  // GoogleTest finds this friend through the argument's type and prints the case name; without it
  // a failure would show the raw bytes of the struct.
  friend void PrintTo(const SquareCase& c, std::ostream* os) { *os << c.name; }
};

class SquareTurnTest : public MinigameGridTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(SquareTurnTest, aSquareItemAwayFromTheFingerTurnsTowardsIt) {
  const SquareCase& tc = GetParam();
  camera->orthographicSize = 4;
  // This has to come before the area and the crate are made, so that both take cells of 0.5. The 6
  // x 6 floor then spans -1.5 to 1.5, with cell (0, 0) at -1.25.
  game->currentSiteUnitLength = 0.5f;
  MakeArea("Floor", {0, 0, 0}, {6, 6});
  Blocker("Band", tc.blockerCentre, tc.blockerSize);
  Draggable* crate = MakeItem("Crate", {0, 0.05f, -2.6f}, {2, 2});
  // The finger is at (0.01 + 1.25) / 0.5 = 2.52 in cell coordinates, which snaps to 2.5 for a 2 x
  // 2 item. The band covers that spot in both cases, so the search has to go further out.
  Hover(crate, {0.01f, 0, 0.01f});
  ASSERT_FALSE(crate->cant) << tc.name;
  EXPECT_EQ(crate->scanStats.posId, tc.cell) << tc.name;
  // An index above zero means that the cell came from a later pass of the search and not from the
  // first one.
  EXPECT_GT(crate->lastPassIndex(), 0) << tc.name;
  EXPECT_EQ(crate->scanStats.localRotated(), tc.turned) << tc.name;
  // A turned square has the same footprint, so localRotated is the one value here that shows the
  // turn.
  EXPECT_EQ(crate->scanStats.sizeId, Vector2Int(2, 2));
}

// Each band is 0.01 short of the cells it fills, 1.99 for four cells of 0.5 and 2.99 for six. Its
// edges therefore stay clear of the free cells beside it.
INSTANTIATE_TEST_SUITE_P(
    Sides, SquareTurnTest,
    ::testing::Values(
        // Cells 0..3 of every row taken: the crate goes to x = 4.5, a whole unit right of the finger.
        SquareCase{"beside", {-0.5f, 0, 0}, {1.99f, 0.1f, 2.99f}, {4.5f, 2.5f}, true},
        // Rows 0..3 taken: it goes a unit further up, and stays as it is.
        SquareCase{"above", {0, 0, -0.5f}, {2.99f, 0.1f, 1.99f}, {2.5f, 4.5f}, false}));

TEST_F(MinigameGridTest, stackAreasTakeOnlyFootprintsOfTheirSizeEitherWay) {
  MakeArea("Hook", {0, 0, 0}, {2, 1}, "Stack");
  Draggable* rod = MakeItem("Rod", {0, 0.05f, -0.6f}, {1, 2}, "[\"Stack\"]");
  Hover(rod, {0, 0, 0});
  EXPECT_FALSE(rod->cant) << "1 x 2 fits a 2 x 1 stack area turned";
  // The place status is read after the release because hovering gives just a preview; the drop is
  // what makes it the item's own.
  Release({0, 0, 0});
  Step(6);
  EXPECT_EQ(rod->currentPlaceStatus, EPlace::Stack);

  MakeArea("Peg", {0.5f, 0, 0}, {2, 1}, "Stack");
  Draggable* knob = MakeItem("Knob", {0.5f, 0.05f, -0.6f}, {1, 1}, "[\"Stack\"]");
  Hover(knob, {0.5f, 0, 0});
  // The 1 x 1 knob would fit inside the 2 x 1 area, but a Stack area wants its own size exactly,
  // in either orientation. The knob was made over empty space, so it has no area to keep either.
  EXPECT_TRUE(knob->cant);
  EXPECT_EQ(knob->area, nullptr);
}

TEST_F(MinigameGridTest, ignoredPlaceTypesAndMissingAbilitiesSkipToTheNextSurface) {
  MakeArea("Floor", {0, 0, 0}, {5, 5});
  // A shelf above the floor that refuses what the cup can be: the floor under it takes the cup.
  MakeArea("Shelf", {0, 0.3f, 0}, {5, 5}, "Lie", ", \"ignorePlaceTypes\": [\"WallHang\"]");
  // The cup could lie on the shelf, which is of type Lie. It is refused because the ignored types
  // are held against everything the item is able to do, and WallHang is among its abilities.
  Draggable* cup = MakeItem("Cup", {0, 0.05f, -0.6f}, {1, 1}, "[\"Lie\", \"WallHang\"]");
  Hover(cup, {0, 0, 0});
  ASSERT_FALSE(cup->cant);
  EXPECT_EQ(cup->area->gameObject()->name(), "Floor");
}

TEST_F(MinigameGridTest, aMoveToTheSameCellOfAnotherAreaSearchesThatArea) {
  MakeArea("Floor", {0, 0, 0}, {4, 4});
  Area* table = MakeArea("Table", {1, 0, 0}, {4, 4});
  // The table's cell that matches the floor's cell under the finger is taken.
  Vector3 taken{1.05f, 0, 0.05f};
  Blocker("Vase", taken, {0.08f, 0.1f, 0.08f});
  Draggable* cup = MakeItem("Cup", {0, 0.05f, -0.6f}, {1, 1});
  Hover(cup, {0.05f, 0, 0.05f});
  ASSERT_FALSE(cup->cant);
  // Both positions are cell (2, 2) of their own area: 0.05 on the floor, and 1.05 - 1 = 0.05 on
  // the table. A search skipped because the cell id has not changed would leave the cup with the
  // floor's answer, so the area must be compared too.
  Move(taken);
  Step(6);
  Release(taken);
  Step(6);
  ASSERT_EQ(cup->area.get(), table);
  Vector3 at = cup->transform()->position();
  // Cells are 0.1 apart, so a distance above 0.05 means that the cup ended up in another cell than
  // the vase's.
  EXPECT_GT(glm::distance(Vector2(at.x, at.z), Vector2(taken.x, taken.z)), 0.05f) << "dropped onto the vase";
  EXPECT_TRUE(table->IsInside(cup->stats.posId, cup->stats.sizeId));
}

// ---- carried items ------------------------------------------------------------------------------

class StackedTest : public MinigameGridTest {
 protected:
  // A 2 x 2 tray on the floor carrying a cup on its top surface.
  void SetUp() override {
    MinigameGridTest::SetUp();
    floor = MakeArea("Floor", {0, 0, 0}, {4, 4});
    // The extra text closes the Draggable component and opens a Placeable one, which the builder's
    // own closing brace then ends. The top area is passed as the tray's child and is listed in
    // Placeable by its path.
    tray = MakeItem("Tray", {0.05f, 0.03f, 0.05f}, {2, 2}, "[\"Lie\"]",
                    ", \"placeEvts\": []}, {\"type\": \"Nolu.Placeable\", \"areas\": [\"Tray/Top\"]",
                    AreaText(kSet, "Top", {0, 0.025f, 0}, {2, 2}, "Stand") , 0.05f);
    GameObject* cupObject = Load(ItemText(kSet, "Cup", {0.1f, 0.11f, 0.1f}, {1, 1}, "[\"Lie\", \"Stick\"]"));
    // The second argument keeps the world position, so the cup stays where it was loaded and
    // becomes part of the tray's hierarchy.
    cupObject->transform()->SetParent(tray->transform()->Find("Top"), true);
    cup = cupObject->GetComponent<Draggable>();
    tray->GenerateItemData();
    cup->GenerateItemData();
  }
  Area* floor = nullptr;
  Draggable* tray = nullptr;
  Draggable* cup = nullptr;
};

TEST_F(StackedTest, theCarrierOffersWhatItWasPlacedAsAndTakesItsLoadAlong) {
  Area* top = tray->transform()->Find("Top")->gameObject()->GetComponent<Area>();
  // SetUp wrote Stand into the top area's JSON, so Lie here can come only from how the tray itself
  // was placed.
  EXPECT_EQ(top->placeType, EPlace::Lie) << "the tray lies, so its top offers Lie";
  ASSERT_EQ(cup->area.get(), top);
  Vector3 cupFromTray = cup->transform()->position() - tray->transform()->position();

  Area* table = MakeArea("Table", {0, 0, 0.8f}, {4, 4});
  Hover(tray, {0.05f, 0, 0.85f});
  ASSERT_FALSE(tray->cant);
  // Over a valid cell the load keeps its own material; over a refused one it takes the see-through
  // one, as the next test checks.
  EXPECT_EQ(cup->meshRenderer->sharedMaterial(), cup->originMat);
  Release({0.05f, 0, 0.85f});
  Step(6);
  ASSERT_EQ(tray->area.get(), table);
  EXPECT_TRUE(NearlyEqual(cup->transform()->position() - tray->transform()->position(), cupFromTray))
      << "the cup rides on the tray";
  EXPECT_TRUE(NearlyEqual(cup->itemData()->worldPos, cup->transform()->position())) << "its record follows";
  // Both colliders have to be on again after the drop, the cup's so that it can be picked up and
  // the top's so that it can take items.
  EXPECT_TRUE(cup->boxCollider()->enabled());
  EXPECT_TRUE(top->boxCollider->enabled());
}

TEST_F(StackedTest, aLoadedCarrierKeepsOffStandAndStickAreasAndLieAreasWhileItsLoadSticks) {
  MakeArea("Stage", {0, 0, 0.8f}, {4, 4}, "Stand");
  Hover(tray, {0.05f, 0, 0.85f});
  EXPECT_TRUE(tray->cant) << "no Stand area for a tray with a cup on it";
  EXPECT_EQ(cup->meshRenderer->sharedMaterial(), config->funitureTransparentMat) << "its load dims with it";
  Release({0.05f, 0, 0.85f});
  Step(6);
  EXPECT_EQ(tray->area.get(), floor) << "back where it was";

  // The status is set by hand, without moving the cup: what counts for the tray is how its load is
  // placed at present. The same Lie type took the tray in the test before, when the cup was not
  // sticking.
  cup->currentPlaceStatus = EPlace::Stick;
  MakeArea("Table", {0.8f, 0, 0}, {4, 4});
  MakeArea("Rail", {0.8f, 0, 0.8f}, {4, 4}, "BarHang");
  tray->abilities = {EPlace::Lie, EPlace::BarHang};
  Hover(tray, {0.85f, 0, 0.05f});
  EXPECT_TRUE(tray->cant) << "a Lie area takes no tray whose load sticks";
  Move({0.85f, 0, 0.85f});
  Step(6);
  EXPECT_FALSE(tray->cant) << "a BarHang area does";
  Release({0.85f, 0, 0.85f});
}

TEST_F(StackedTest, aCellWhereTheLoadWouldHitSomethingIsRefused) {
  // A lamp hanging over the middle of the table: the tray fits under it, the cup does not.
  MakeArea("Table", {0, 0, 0.8f}, {2, 2});
  Blocker("Lamp", {0, 0.1f, 0.8f}, {0.3f, 0.1f, 0.3f});
  // The table is exactly the size of the tray, so there is a single position to try and no free
  // cell to fall back on.
  Hover(tray, {0.0f, 0, 0.8f});
  EXPECT_TRUE(tray->cant);
  Release({0.0f, 0, 0.8f});
  Step(6);
  EXPECT_EQ(tray->area.get(), floor);
}

// ---- what a drop tells the controller ----------------------------------------------------------

class SitePlayTest : public MinigameGridTest {
 protected:
  // A site with a 6 x 2 shelf, a 6 x 1 belt scanned over all its columns, and a drawer.
  GameObject* LoadSite(const std::string& beltItems) {
    // The belt items are spliced in as a comma-separated list without a trailing comma. Component
    // references are paths from the root, so renaming a node means changing each path that goes
    // through it. The belt sits outside Graphics, which lets a finished site hide it while its
    // contents stay visible.
    std::string json = R"({"name": "Site", "layer": 12, "components": [
        {"type": "Engine.BoxCollider", "size": [0.6, 0.1, 0.3], "enabled": false},
        {"type": "Nolu.Site", "itemId": "desk", "originSize": [2, 1], "stats": {"sizeId": [2, 1]},
         "graphics": "Site/Graphics", "meshRenderer": "Site/Graphics/Body", "conveyor": "Site/Belt", "playTime": 60, "completeCamera": "Site/Camera"}],
      "children": [
        {"name": "Camera"},
        {"name": "Graphics", "children": [
          {"name": "Body", "components": [{"type": "Engine.MeshFilter", "mesh": "box"}, {"type": "Engine.MeshRenderer"}]},
          )" + AreaText(kSet, "Shelf", {0, 0, 0.2f}, {6, 2}, "Lie") + R"(,
          {"name": "Drawer", "layer": 12, "position": [0.45, 0, 0.2], "components": [
            {"type": "Engine.BoxCollider", "size": [0.2, 0.05, 0.2]},
            {"type": "Nolu.Drawers", "openLength": 0.15, "drawerBox": "Site/Graphics/Drawer/Box",
             "blockAreas": ["Site/Graphics/Drawer/Lid"]}],
           "children": [{"name": "Box"}, {"name": "Lid"}]}]},
        {"name": "Belt", "components": [{"type": "Nolu.Conveyor", "scanXRange": [0, 5], "area": "Site/Belt/BeltArea"}],
         "children": [{"name": "BeltArea", "layer": 15, "position": [0, 0, -0.3],
                       "components": [{"type": "Nolu.Area", "size": [6, 1], "isStatic": true}],
                       "children": [)" + beltItems + R"(]}]}]})";
    GameObject* g = Load(json);
    site = g->GetComponent<Nolu::Site>();
    // The site is a Draggable as well and turns up in its own search, so it is left out; otherwise
    // it would be listed among its own items.
    for (Draggable* d : g->GetComponentsInChildren<Draggable>())
      if (d != site) site->availableItems.emplace_back(d);
    return g;
  }
  // A belt item of `width` columns starting at column `col` (belt cell centres at x = -0.25 + 0.1 i).
  static std::string BeltItem(const std::string& name, int col, int width = 1) {
    // The centre of a wide item is half of its extra columns further right: width 2 at column 2 is
    // centred on 2.5, which gives x = -0.25 + 0.25 = 0.
    float x = -0.25f + 0.1f * (static_cast<float>(col) + (width - 1) / 2.0f);
    return ItemText(kSet, name, {x, 0.06f, 0}, {width, 1}, "[\"Lie\"]", "", "", 0.1f, "Site/Belt/BeltArea/" + name);
  }
  Draggable* Item(const std::string& name) {
    // The lookup goes by name through the site's list and not by path, because a drop gives an
    // item a new parent.
    for (auto& d : site->availableItems)
      if (d && d->gameObject()->name() == name) return d.get();
    ADD_FAILURE() << "no item " << name;
    return nullptr;
  }
  void Play() {
    counter = GameObject::Create("Counter")->AddComponent<TimeCounter>();
    game->timeCounter.Reset(counter);
    game->currentPlaySite.Reset(site);
    // The record is made once the site is the one in play. The fixture's own shared pointer keeps
    // it alive when a test destroys the site and imports the record into a new one.
    record = site->GenerateSiteData();
  }
  std::vector<float> BeltColumns() {
    std::vector<float> out;
    for (auto& d : site->conveyor->holdingItems) out.push_back(d->stats.posId.x);
    return out;
  }

  Nolu::Site* site = nullptr;
  TimeCounter* counter = nullptr;
  std::shared_ptr<Nolu::SiteData> record;
};

TEST_F(SitePlayTest, theSiteRecordHoldsEveryItemsOwnRecord) {
  LoadSite(BeltItem("A", 0) + "," + BeltItem("B", 2, 2));
  Play();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->itemId, "desk");
  EXPECT_EQ(record->currentSize, Vector2Int(2, 1));
  EXPECT_EQ(site->itemData(), record);
  ASSERT_EQ(record->itemDatas.Count(), 2);
  EXPECT_EQ(record->itemDatas[0], Item("A")->itemData()) << "the same record object: later drops change it";
  EXPECT_EQ(record->itemDatas[1]->itemId, "B");
  EXPECT_EQ(record->itemDatas[1]->currentSize, Vector2Int(2, 1));
  EXPECT_EQ(Item("B")->stats.posId, Vector2(2.5f, 0));
  ASSERT_EQ(record->drawersDatas.Count(), 1);
  EXPECT_FALSE(record->drawersDatas[0]->IsOpened);
  EXPECT_EQ(site->conveyor->holdingItems.size(), 2u);
}

TEST_F(SitePlayTest, aDropOffTheBeltStartsTheCountdownAndTheLastOnePausesIt) {
  LoadSite(BeltItem("A", 0) + "," + BeltItem("B", 1));
  Play();
  EXPECT_FALSE(counter->started);
  Vector3 shelfCell{0.05f, 0, 0.15f};
  // Multiplying by (1, 0, 1) drops the height, since the finger positions lie on the ground plane.
  DragAndDrop(Item("A")->transform()->position() * Vector3(1, 0, 1), shelfCell);
  EXPECT_TRUE(counter->started) << "the first drop starts the countdown";
  EXPECT_TRUE(counter->playing);
  EXPECT_EQ(site->conveyor->holdingItems.size(), 1u);
  EXPECT_EQ(Item("A")->itemData()->worldPos, Item("A")->transform()->position());
  EXPECT_EQ(BeltColumns(), std::vector<float>{0}) << "B moved into the gap A left";

  // B has slid from column 1 to column 0 by now, so its position is read again and not worked out
  // from where it was loaded.
  DragAndDrop(Item("B")->transform()->position() * Vector3(1, 0, 1), shelfCell + Vector3(0.2f, 0, 0));
  EXPECT_TRUE(site->conveyor->holdingItems.empty());
  EXPECT_FALSE(counter->playing) << "an empty belt ends the play: the countdown pauses";

  // Back onto the belt: the play goes on.
  DragAndDrop(Item("B")->transform()->position() * Vector3(1, 0, 1), {0.15f, 0, -0.3f});
  EXPECT_EQ(site->conveyor->holdingItems.size(), 1u);
  EXPECT_TRUE(counter->playing);
}

TEST_F(SitePlayTest, aReleaseWithoutADragRunsNoHook) {
  LoadSite(BeltItem("A", 0));
  Play();
  Vector3 at = Item("A")->transform()->position() * Vector3(1, 0, 1);
  // Press and release at the same point make no travel, so the item is put back and the controller
  // hears of no drop.
  Press(at);
  Release(at);
  Step(6);
  EXPECT_FALSE(counter->started);
  EXPECT_EQ(site->conveyor->holdingItems.size(), 1u);
}

// The gap scan, one drop at a time: items given as (column, width), expected columns after.
struct GapCase {
  const char* name;
  std::vector<std::pair<int, int>> items;
  std::vector<float> after;  // posId.x of the belt items, in belt order
  friend void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }
};

class GapScanTest : public SitePlayTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GapScanTest, aShelfToShelfMoveClosesTheFirstGapOnly) {
  const GapCase& tc = GetParam();
  std::string items;
  for (size_t i = 0; i < tc.items.size(); ++i)
    items += (i ? "," : "") + BeltItem("I" + std::to_string(i), tc.items[i].first, tc.items[i].second);
  GameObject* g = LoadSite(items);
  // One more item on the shelf, moved within the shelf.
  GameObject* vase = Load(ItemText(kSet, "Vase", {-0.25f, 0.06f, 0.15f}, {1, 1}));
  // The vase goes under the site but not into availableItems, so the belt checks below see the
  // belt items alone.
  vase->transform()->SetParent(g->transform(), true);
  Play();
  vase->GetComponent<Draggable>()->Init();
  // Both ends are on the shelf, from column 0 of the near row to column 4 of the far one. The belt
  // is scanned after this drop too, although nothing left it.
  DragAndDrop({-0.25f, 0, 0.15f}, {0.15f, 0, 0.25f});
  ASSERT_EQ(vase->GetComponent<Draggable>()->itemData() != nullptr, true);
  EXPECT_EQ(BeltColumns(), tc.after) << tc.name;
  // The moved items' records already say where they go.
  for (auto& d : site->conveyor->holdingItems)
    EXPECT_TRUE(NearlyEqual(d->itemData()->worldPos, d->stats.pos)) << tc.name;
  EXPECT_TRUE(NearlyEqual(site->conveyor->holdingItems.back()->transform()->position(),
                          site->conveyor->holdingItems.back()->stats.pos))
      << tc.name << ": the 0.07 s move has ended";
}

// Items behind the first gap move up by its width and later gaps stay. Columns 0, 1, 4, 5 have two
// free columns, so 4 and 5 become 2 and 3. Columns 0, 2, 4 close the gap at 1, giving 0, 1, 3 with
// column 2 still free. The wide item on 3 and 4 moves to 1 and 2, centre 1.5.
INSTANTIATE_TEST_SUITE_P(
    Belts, GapScanTest,
    ::testing::Values(GapCase{"two_free_columns", {{0, 1}, {1, 1}, {4, 1}, {5, 1}}, {0, 1, 2, 3}},
                      GapCase{"two_gaps_first_only", {{0, 1}, {2, 1}, {4, 1}}, {0, 1, 3}},
                      GapCase{"wide_item", {{0, 1}, {3, 2}}, {0, 1.5f}},
                      GapCase{"gap_at_the_end", {{0, 1}, {1, 1}, {2, 1}}, {0, 1, 2}},
                      GapCase{"full_belt", {{0, 2}, {2, 2}, {4, 2}}, {0.5f, 2.5f, 4.5f}}));

TEST_F(SitePlayTest, beltItemsSlideIntoTheGapWithTheirRecordAheadAndTheirColliderOff) {
  GameObject* g = LoadSite(BeltItem("A", 0) + "," + BeltItem("B", 2));
  Play();
  Draggable* vase = Load(ItemText(kSet, "Vase", {-0.25f, 0.06f, 0.15f}, {1, 1}))->GetComponent<Draggable>();
  vase->Init();
  Area* shelf = g->transform()->Find("Graphics/Shelf")->gameObject()->GetComponent<Area>();
  ASSERT_EQ(vase->area.get(), shelf);
  Draggable* b = Item("B");
  Vector3 from = b->transform()->position();
  // The scan is called directly, with no frames after it, so the checks see the state at the start
  // of the slide: cell and record already at the target, collider off.
  site->conveyor->CheckScan(vase, shelf);
  EXPECT_EQ(b->stats.posId.x, 1);
  EXPECT_TRUE(NearlyEqual(b->itemData()->worldPos, from - Vector3(0.1f, 0, 0))) << "the record is ahead of the move";
  EXPECT_FALSE(b->boxCollider()->enabled());
  // Longer than the 0.07 s slide, so the box has arrived and its collider is back on.
  RunFor(0.1);
  EXPECT_TRUE(b->boxCollider()->enabled());
  EXPECT_TRUE(NearlyEqual(b->transform()->position(), from - Vector3(0.1f, 0, 0)));
  EXPECT_EQ(site->conveyor->holdingItems.size(), 2u) << "a shelf item is no belt item";
}

TEST_F(SitePlayTest, aDrawerSlidesOnATapAndItsRecordFlipsOnlyAtTheEnd) {
  LoadSite(BeltItem("A", 0));
  Play();
  auto* drawer = site->drawers.at(0).get();
  Transform* box = drawer->drawerBox.get();
  GameObject* lid = drawer->blockAreas.at(0).get();
  Vector3 at{0.45f, 0, 0.2f};
  Press(at);
  Release(at);
  RunFor(0.15);
  EXPECT_FALSE(drawer->data()->IsOpened) << "closed until the slide ends";
  float halfway = box->localPosition().z;
  EXPECT_LT(halfway, 0);
  // The drawer still counts as closed in the middle of the slide, so this tap asks for opening
  // once more and does not send the box back.
  Press(at);
  Release(at);
  EXPECT_NEAR(box->localPosition().z, halfway, 0.02f) << "the second tap starts again from where the box is";
  RunFor(0.32);
  EXPECT_TRUE(drawer->data()->IsOpened);
  EXPECT_NEAR(box->localPosition().z, -0.15f, 1e-5f);
  EXPECT_FALSE(lid->activeSelf()) << "what blocks the inside goes while open";
  EXPECT_EQ(drawer->data(), record->drawersDatas[0]);

  // No frames run between this call and the checks: the drawer is shut, the belt hidden and the
  // camera switched on within Finish itself.
  site->Finish();
  EXPECT_FALSE(drawer->data()->IsOpened) << "closed at once when the site ends";
  EXPECT_EQ(box->localPosition().z, 0);
  EXPECT_TRUE(lid->activeSelf());
  EXPECT_TRUE(record->completed);
  EXPECT_FALSE(site->conveyor->gameObject()->activeSelf());
  EXPECT_TRUE(site->completeCamera->activeSelf());
}

TEST_F(SitePlayTest, aDrawerLeftOpenClosesWhenItComesBackAndTheSiteDimsAsAWhole) {
  LoadSite(BeltItem("A", 0));
  Play();
  auto* drawer = site->drawers.at(0).get();
  // A ring lying inside the drawer rides out with it, and its record says so.
  GameObject* inside = Load(AreaText(kSet, "Inside", {0.45f, 0, 0.2f}, {1, 1}, "Lie"));
  // The area joins the box before the ring is made, so that the ring's Init finds it and hangs the
  // ring under it. That is what makes the ring travel with the drawer.
  inside->transform()->SetParent(drawer->drawerBox.get(), true);
  Draggable* ring = MakeItem("Ring", {0.45f, 0.06f, 0.2f}, {1, 1});
  ASSERT_EQ(ring->area->gameObject(), inside);
  // The ring has no record until this call, and the position before the slide is read from it.
  ring->GenerateItemData();
  Vector3 before = ring->itemData()->worldPos;
  // With true the drawer goes to its end position at once, so the checks need no frames.
  drawer->Switch(true);
  ASSERT_TRUE(drawer->data()->IsOpened);
  EXPECT_NEAR(drawer->drawerBox->localPosition().z, -0.15f, 1e-6f);
  EXPECT_TRUE(NearlyEqual(ring->itemData()->worldPos, before - Vector3(0, 0, 0.15f)));
  drawer->gameObject()->SetActive(false);
  drawer->gameObject()->SetActive(true);
  EXPECT_FALSE(drawer->data()->IsOpened);
  EXPECT_EQ(drawer->drawerBox->localPosition().z, 0);

  auto open = std::make_shared<Nolu::DrawersData>();
  open->IsOpened = true;
  drawer->ImportData(open);
  EXPECT_NEAR(drawer->drawerBox->localPosition().z, -0.15f, 1e-6f);

  ASSERT_EQ(site->meshRenderers.size(), 1u) << "the body's renderer";
  MeshRenderer* body = site->meshRenderers[0].get();
  // Dim swaps the shared material, so the original is kept here to check that the same one comes
  // back.
  auto own = body->sharedMaterial();
  site->Dim(true);
  EXPECT_EQ(body->sharedMaterial(), config->funitureTransparentMat);
  site->Dim(false);
  EXPECT_EQ(body->sharedMaterial(), own);
  site->ShowShadow(false);
  EXPECT_EQ(body->shadowCastingMode, ShadowCastingMode::Off);
}

TEST_F(SitePlayTest, aSiteEndingDuringAnOpeningSlideStaysClosed) {
  LoadSite(BeltItem("A", 0));
  Play();
  auto* drawer = site->drawers.at(0).get();
  Press({0.45f, 0, 0.2f});
  Release({0.45f, 0, 0.2f});
  RunFor(0.1);
  site->TimeOut();
  // Long enough for the slide to have ended, had it survived the time-out; a leftover slide would
  // open the drawer again and set its flag.
  RunFor(0.5);
  EXPECT_FALSE(drawer->data()->IsOpened);
  EXPECT_EQ(drawer->drawerBox->localPosition().z, 0);
  EXPECT_FALSE(record->completed) << "a time-out leaves the record alone";
}

// ---- drops, put-backs and records -----------------------------------------------------------------

class BigCellTest : public MinigameGridTest {
 protected:
  void SetUp() override {
    MinigameGridTest::SetUp();
    camera->orthographicSize = 4;
    game->currentSiteUnitLength = 0.5f;
    floor = MakeArea("Floor", {0, 0, 0}, {4, 4});  // cells of half a unit, (0, 0) at (-0.75, -0.75)
  }
  Area* floor = nullptr;
};

TEST_F(BigCellTest, aPressIsADropOnlyAfterRealTravelAndRunsThePlaceEventEitherWay) {
  Draggable* box = MakeItem("Box", {0.25f, 0.06f, 0.25f}, {1, 1}, "[\"Lie\"]", ", \"placeEvts\": [[]]");
  ASSERT_EQ(box->area.get(), floor);
  int placed = 0;
  // The listener is added after Init, so a place event fired during set-up would not be counted.
  box->placeEvts[0].AddListener([&placed] { ++placed; });
  Vector3 home = box->transform()->position();

  Press({0.25f, 0, 0.25f});
  Move({0.25f, 0, 0.29f});  // 0.04: still a press
  EXPECT_FALSE(box->drag);
  Release({0.25f, 0, 0.29f});
  Step(6);
  EXPECT_TRUE(NearlyEqual(box->transform()->position(), home));
  EXPECT_EQ(placed, 1) << "put back, it is placed again";
  EXPECT_EQ(box->itemData(), nullptr) << "no record: nothing was dropped";

  DragAndDrop({0.25f, 0, 0.25f}, {-0.25f, 0, -0.25f});
  EXPECT_EQ(placed, 2);
  ASSERT_NE(box->itemData(), nullptr);
  EXPECT_EQ(box->stats.posId, Vector2(1, 1));
  EXPECT_TRUE(NearlyEqual(box->itemData()->worldPos, Vector3(-0.25f, 0.055f, -0.25f)));
}

TEST_F(BigCellTest, aNewDragStaysSeeThroughUntilItLeavesTheLastCellOfTheDragBefore) {
  Draggable* box = MakeItem("Box", {0.25f, 0.06f, 0.25f}, {1, 1});
  DragAndDrop({0.25f, 0, 0.25f}, {-0.25f, 0, -0.25f});
  ASSERT_EQ(box->oldClosestId, Vector2(1, 1));
  // The next drag starts on that same cell: nothing is searched until the finger leaves it.
  Press({-0.25f, 0, -0.25f});
  // -0.15 is (-0.15 + 0.75) / 0.5 = 1.2, still column 1, so the drag has begun but the cell is the
  // remembered one. The move to 0.25 reaches column 2 and starts the search.
  Move({-0.15f, 0, -0.25f});
  Step(6);
  EXPECT_TRUE(box->drag);
  EXPECT_TRUE(box->cant);
  EXPECT_EQ(box->meshRenderer->sharedMaterial(), config->funitureTransparentMat);
  Move({0.25f, 0, -0.25f});
  Step(6);
  EXPECT_FALSE(box->cant);
  EXPECT_EQ(box->scanStats.posId, Vector2(2, 1));
  // A drop on no area at all sends an item without a place back to its limbo slot.
  Release({0.25f, 0, -0.25f});
  Draggable* spare = MakeItem("Spare", {3, 0.06f, 3}, {1, 1});
  spare->SetLimboPos(2);
  // Limbo slots are 10 units apart on x at a height of 1000, so slot 2 is at x = 20.
  EXPECT_TRUE(NearlyEqual(spare->transform()->position(), Vector3(20, 1000, 0)));
  // Takes the item out of limbo to a spot beside the floor, which ends at 1, where the finger can
  // reach it. It still has no area, so the slot is the place it goes back to.
  spare->transform()->SetPosition({1.5f, 0.06f, -1.5f});
  Press({1.5f, 0, -1.5f});
  Move({1.5f, 0, -2.0f});
  Release({1.5f, 0, -2.0f});
  EXPECT_TRUE(NearlyEqual(spare->transform()->position(), Vector3(20, 1000, 0)));
  EXPECT_FALSE(spare->cant);
}

TEST_F(BigCellTest, aRoomSizedDropSavesTheProgress) {
  GameObject* g = Load(ItemText(kSet, "Sofa", {0.25f, 0.06f, 0.25f}, {1, 1}));
  auto* sofa = g->GetComponent<Draggable>();
  sofa->stats.isRoomSizeLevel = true;
  game->currentRoomUnitLength = 0.5f;
  sofa->Init();
  ASSERT_NE(game->minigameData, nullptr);
  // This changes the copy in memory alone. The saved one still says 0, as the load below confirms,
  // so reading 7 after the drop proves that the drop wrote it.
  game->minigameData->currentPlayRoomId = 7;
  auto before = Nolu::SaveLoadSystem::Load<Nolu::MinigameData>("MinigameData");
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->currentPlayRoomId, 0);
  DragAndDrop({0.25f, 0, 0.25f}, {-0.25f, 0, 0.25f});
  auto after = Nolu::SaveLoadSystem::Load<Nolu::MinigameData>("MinigameData");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->currentPlayRoomId, 7) << "saved at the drop";
}

TEST_F(SitePlayTest, aFinishedSiteComesBackFrozenAndParked) {
  LoadSite(BeltItem("A", 0) + "," + BeltItem("B", 1));
  Play();
  // The played record, finished, with a record for an item the template no longer has.
  record->completed = true;
  Item("A")->itemData()->worldPos = {0.05f, 0.055f, 0.15f};
  record->AddItemData(std::make_shared<Nolu::ItemData>("gone"));
  // The controller lets go of the site before it is destroyed, and the step after that lets the
  // destruction take effect before a second site of the same name is loaded.
  game->currentPlaySite.Reset();
  Destroy(site->gameObject());
  Step();

  GameObject* again = LoadSite(BeltItem("A", 0) + "," + BeltItem("B", 1));
  Transform* graphics = site->graphics.get();
  Draggable* a = Item("A");
  // The object is kept aside because the Draggable on it is gone after the next step, and the
  // component pointer cannot be used from then on.
  GameObject* aObject = a->gameObject();
  site->ImportData(record, 3);
  EXPECT_TRUE(Logged("khong co item: gone"));
  EXPECT_TRUE(a->transform()->IsChildOf(graphics)) << "frozen into the site";
  EXPECT_EQ(again->layer(), config->draggableLayer);
  EXPECT_TRUE(NearlyEqual(again->transform()->position(), Vector3(30, 1000, 0))) << "parked in slot 3";
  EXPECT_FALSE(site->conveyor->gameObject()->activeSelf());
  EXPECT_TRUE(site->boxCollider()->enabled()) << "a finished site is itself an item to drag";
  Step();
  EXPECT_EQ(aObject->GetComponent<Draggable>(), nullptr) << "no longer an item of its own";
  // The true argument takes in inactive children as well, so a collider on a hidden object is
  // checked too.
  for (Collider* c : graphics->gameObject()->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->enabled());
}

TEST_F(SitePlayTest, anUnfinishedSiteRecordRestoresItsItemsAndBelt) {
  LoadSite(BeltItem("A", 0) + "," + BeltItem("B", 1));
  Play();
  DragAndDrop(Item("A")->transform()->position() * Vector3(1, 0, 1), {0.05f, 0, 0.15f});
  // Copied before the site goes, as the value to compare the new site's item with.
  Vector3 placedAt = Item("A")->itemData()->worldPos;
  game->currentPlaySite.Reset();
  Destroy(site->gameObject());
  Step();

  LoadSite(BeltItem("A", 0) + "," + BeltItem("B", 1));
  site->ImportData(record, 0);
  EXPECT_TRUE(site->conveyor->gameObject()->activeSelf());
  EXPECT_FALSE(site->boxCollider()->enabled());
  EXPECT_TRUE(NearlyEqual(Item("A")->transform()->position(), placedAt));
  // The import puts the item at its recorded position; the check for the area waits for two frames
  // so that the item can look for the surface under it.
  Step(2);
  EXPECT_EQ(Item("A")->area->gameObject()->name(), "Shelf") << "it found its shelf again";
  EXPECT_EQ(site->conveyor->holdingItems.size(), 1u) << "only B is still on the belt";
}

}  // namespace
