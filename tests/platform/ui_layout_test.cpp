// Rect placement in screen pixels, canvas scaling and the layout groups.
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Checks where rects end up on screen, mostly without any finger or painter. Plain rects can be
// measured as soon as they are made, while children of a layout group need a forced rebuild or a
// frame first.
class UILayoutTest : public UITest {};

// Allows 0.01 pixels on each number and puts the label in the message, because many callers check
// several rects in a row.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << label;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << label;
  EXPECT_NEAR(actual.width, expected.width, 0.01f) << label;
  EXPECT_NEAR(actual.height, expected.height, 0.01f) << label;
}

TEST_F(UILayoutTest, anchorsAndPivotPlaceElementsInScreenPixels) {
  // The middle fields are the arguments of MakeRect; expected is in screen pixels, measured from
  // the bottom-left corner.
  struct Case {
    const char* label;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
  };
  // Take the top bar: its width is 1080 - 40 = 1040, starting at x 20. Its top edge hangs 30 below
  // 1920, at 1890, and with a height of 120 the bottom is at 1770.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100, 980, 1720}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-40, 120}, {20, 1770, 1040, 120}},
      {"pivot top-left at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {540, 910, 100, 50}},
      {"right half", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {540, 0, 540, 1920}},
  };
  GameObject* canvas = MakeCanvas("Canvas");
  for (const Case& c : cases) {
    GameObject* g = MakeRect(c.label, canvas, c.position, c.size, c.anchorMin, c.anchorMax, c.pivot);
    ExpectRect(RectTransformUtility::ScreenRect(g->rectTransform()), c.expected, c.label);
  }
}

TEST_F(UILayoutTest, nestedElementsFollowTheirParentAndTheCanvasScale) {
  // Set before the canvas is made, so that its first scale is already 0.5.
  Screen::SetSize(540, 960);
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeRect("Panel", canvas, {100, 200}, {400, 300}, {0, 0}, {0, 0}, {0, 0});
  // Anchor and pivot are both the bottom-right corner, so it sits in that corner of the panel. In
  // reference units the panel ends at x 500 and the corner starts at 450, which is 225 on screen.
  GameObject* corner = MakeRect("Corner", panel, {0, 0}, {50, 50}, {1, 0}, {1, 0}, {1, 0});
  // Reference units are halved on a half-size screen.
  ExpectRect(RectTransformUtility::ScreenRect(panel->rectTransform()), {50, 100, 200, 150}, "panel");
  ExpectRect(RectTransformUtility::ScreenRect(corner->rectTransform()), {225, 100, 25, 25}, "corner");
  // A rotated element still maps screen points into its own rect.
  corner->transform()->SetLocalEulerAngles({0, 0, 90});
  // The pivot is at screen (250, 100), so the point is (-12.5, 12.5) away, or (-25, 25) in units.
  // Turning that back by 90 degrees gives (25, 25).
  Vector2 local;
  // A true result does not mean that the point is inside: the rect runs from x -50 to 0 in its own
  // space, and this point is at 25.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(corner->rectTransform(), {237.5f, 112.5f}, local));
  EXPECT_NEAR(local.x, 25, 0.01f);
  EXPECT_NEAR(local.y, 25, 0.01f);
}

TEST_F(UILayoutTest, scalerFitsTheReferenceResolution) {
  // Match is the weight between width (0) and height (1); the Expand and Shrink cases come out the
  // same as a pure choice of one side.
  struct Case {
    int w, h;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float expected;
  };
  // On the square screen the width ratio is 1 and the height ratio 1080 / 1920 = 0.5625. Halfway
  // gives 0.75, the square root of 0.5625, and not the plain average of 0.78. Expand takes the
  // smaller ratio and Shrink the larger.
  const Case cases[] = {
      {1080, 1920, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},
      {540, 960, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 0.5f},
      {1080, 1080, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 1.0f},
      {1080, 1080, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.0f, 0.5625f},
      {1080, 1080, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 0.75f},
      {1080, 1080, CanvasScaler::ScreenMatchMode::Expand, 0.5f, 0.5625f},
      {1080, 1080, CanvasScaler::ScreenMatchMode::Shrink, 0.5f, 1.0f},
  };
  GameObject* canvas = MakeCanvas("Canvas");
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    scaler->screenMatchMode = c.mode;
    scaler->matchWidthOrHeight = c.match;
    // Applies the new screen size and mode at once. The same canvas goes through all cases, so the
    // scale has to follow each change.
    canvas->GetComponent<Canvas>()->UpdateRootRect();
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.expected, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    // The root always covers the screen.
    ExpectRect(RectTransformUtility::ScreenRect(canvas->rectTransform()), {0, 0, float(c.w), float(c.h)}, "root");
  }
}

TEST_F(UILayoutTest, horizontalGroupPlacesChildrenLeftToRightWithPaddingAndSpacing) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* row = MakeRect("Row", canvas, {0, 0}, {600, 100});  // screen x 240..840, y 910..1010
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  // Leaves x 250..830 for the children, which is 580 wide.
  h->padding = {10, 10, 5, 5};
  h->spacing = 20;
  h->childAlignment = TextAnchor::MiddleLeft;
  // The group only places the children here and leaves their sizes alone.
  h->childControlWidth = h->childControlHeight = false;
  h->childForceExpandWidth = h->childForceExpandHeight = false;
  GameObject* a = MakeRect("A", row, {0, 0}, {100, 50});
  GameObject* b = MakeRect("B", row, {0, 0}, {150, 60});
  GameObject* c = MakeRect("C", row, {0, 0}, {50, 40});
  GameObject* hidden = MakeRect("Hidden", row, {0, 0}, {500, 40});
  // At 500 wide it would upset every figure below if it were counted. An inactive child takes
  // neither room nor spacing.
  hidden->SetActive(false);
  // Lays the row out on the spot; without it the children would still sit where MakeRect put them.
  LayoutRebuilder::ForceRebuildLayoutImmediate(row->rectTransform());
  ExpectRect(RectTransformUtility::ScreenRect(a->rectTransform()), {250, 935, 100, 50}, "A");
  // A starts at 250, so B starts at 250 + 100 + 20 = 370 and C at 370 + 150 + 20 = 540. Each is
  // centred on y 960 by its own height.
  ExpectRect(RectTransformUtility::ScreenRect(b->rectTransform()), {370, 930, 150, 60}, "B");
  ExpectRect(RectTransformUtility::ScreenRect(c->rectTransform()), {540, 940, 50, 40}, "C");
  EXPECT_NEAR(h->preferredWidth(), 10 + 100 + 20 + 150 + 20 + 50 + 10, 0.01f);

  // Controlled and expanded: the spare width is shared by the flexible children.
  h->childControlWidth = true;
  h->childForceExpandWidth = true;
  // Equal preferred widths replace the different sizes used above. Of the 580 inside the padding,
  // 40 goes to spacing, and the remaining 540 gives 180 to each child.
  for (GameObject* g : {a, b, c}) g->AddComponent<LayoutElement>()->preferredWidth_ = 100;
  LayoutRebuilder::ForceRebuildLayoutImmediate(row->rectTransform());
  // Height is still not controlled, so it keeps its 50 while the width changes.
  ExpectRect(RectTransformUtility::ScreenRect(a->rectTransform()), {250, 935, 180, 50}, "A expanded");
  ExpectRect(RectTransformUtility::ScreenRect(b->rectTransform()), {450, 930, 180, 60}, "B expanded");
  ExpectRect(RectTransformUtility::ScreenRect(c->rectTransform()), {650, 940, 180, 40}, "C expanded");
}

TEST_F(UILayoutTest, verticalGroupStacksFromTheTopAndCentres) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* column = MakeRect("Column", canvas, {0, 0}, {300, 600});  // x 390..690, y 660..1260
  auto* v = column->AddComponent<VerticalLayoutGroup>();
  // The third number is the top padding, so the first child hangs from 1260 - 20 = 1240.
  v->padding = {0, 0, 20, 0};
  v->spacing = 10;
  v->childAlignment = TextAnchor::UpperCenter;
  v->childControlWidth = v->childControlHeight = false;
  v->childForceExpandWidth = v->childForceExpandHeight = false;
  v->reverseArrangement = false;
  GameObject* a = MakeRect("A", column, {0, 0}, {200, 100});
  GameObject* b = MakeRect("B", column, {0, 0}, {100, 50});
  Step();  // the frame's layout pass places them
  // A spans 1140..1240. B comes 10 below it, so its top is at 1130 and its bottom at 1080. Both
  // are centred on x 540.
  ExpectRect(RectTransformUtility::ScreenRect(a->rectTransform()), {440, 1140, 200, 100}, "A");
  ExpectRect(RectTransformUtility::ScreenRect(b->rectTransform()), {490, 1080, 100, 50}, "B");
  // Changing the field is enough; the next frame's layout picks it up.
  v->reverseArrangement = true;
  Step();
  // B now takes the first place, and 1240 - 50 = 1190.
  ExpectRect(RectTransformUtility::ScreenRect(b->rectTransform()), {490, 1190, 100, 50}, "B first when reversed");
}

TEST_F(UILayoutTest, gridFillsRowsThenWrapsWithTheConstraint) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* grid = MakeRect("Grid", canvas, {0, 0}, {400, 400});  // x 340..740, y 760..1160
  auto* gl = grid->AddComponent<GridLayoutGroup>();
  // The grid gives each cell this size and ignores the 10 x 10 the cells are made with.
  gl->cellSize = {100, 100};
  gl->spacing = {10, 10};
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell" + std::to_string(i), grid, {0, 0}, {10, 10}));
  // Three columns take 3 * 100 + 2 * 10 = 320; a fourth would need 430. The first row ends at the
  // grid's top edge, so its cells start at y 1160 - 100 = 1060, and the next row is 110 lower.
  LayoutRebuilder::ForceRebuildLayoutImmediate(grid->rectTransform());
  // Three columns fit in 400.
  const Vector2 flexible[5] = {{340, 1060}, {450, 1060}, {560, 1060}, {340, 950}, {450, 950}};
  for (int i = 0; i < 5; ++i)
    ExpectRect(RectTransformUtility::ScreenRect(cells[i]->rectTransform()), {flexible[i].x, flexible[i].y, 100, 100},
               "flexible cell " + std::to_string(i));
  gl->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  gl->constraintCount = 2;
  gl->childAlignment = TextAnchor::UpperCenter;
  // Five cells in two columns need three rows. The last cell stands alone and still starts at the
  // first column, because centring moves the block as a whole.
  LayoutRebuilder::ForceRebuildLayoutImmediate(grid->rectTransform());
  // Two columns, 210 wide, centred: start at 340 + (400 - 210) / 2.
  const Vector2 fixed[5] = {{435, 1060}, {545, 1060}, {435, 950}, {545, 950}, {435, 840}};
  for (int i = 0; i < 5; ++i)
    ExpectRect(RectTransformUtility::ScreenRect(cells[i]->rectTransform()), {fixed[i].x, fixed[i].y, 100, 100},
               "fixed cell " + std::to_string(i));
  // Three rows of 100 with two gaps of 10 make 320.
  EXPECT_NEAR(gl->preferredHeight(), 3 * 110 - 10, 0.01f);
}

TEST_F(UILayoutTest, contentSizeFitterSizesAGroupToItsChildren) {
  GameObject* canvas = MakeCanvas("Canvas");
  // Anchor and pivot are on the top edge, so the list can only grow downwards. The 10 x 10 size is
  // a start value that the fitter replaces.
  GameObject* list = MakeRect("List", canvas, {0, 0}, {10, 10}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
  auto* v = list->AddComponent<VerticalLayoutGroup>();
  // The items are made with no size, so the group has to size them from their layout elements.
  v->childControlWidth = v->childControlHeight = true;
  v->childForceExpandWidth = v->childForceExpandHeight = false;
  v->spacing = 5;
  auto* fitter = list->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 4; ++i) {
    auto* e = MakeRect("Item" + std::to_string(i), list, {0, 0}, {0, 0})->AddComponent<LayoutElement>();
    // Widths run 200, 210, 220, 230, and the widest decides the width of the list.
    e->preferredWidth_ = 200 + 10 * i;
    e->preferredHeight_ = 80;
  }
  // One frame is enough both to size the list and to place its items.
  Step();
  EXPECT_NEAR(list->rectTransform()->rect().width, 230, 0.01f);
  EXPECT_NEAR(list->rectTransform()->rect().height, 4 * 80 + 3 * 5, 0.01f);
  // Hanging from the top: growing keeps the top edge in place.
  ExpectRect(RectTransformUtility::ScreenRect(list->rectTransform()), {540 - 115, 1920 - 335, 230, 335}, "list");
}

}  // namespace
