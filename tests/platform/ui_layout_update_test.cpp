// The layout is redone where something changed: each kind of change that can move a laid-out
// element shows in the next frame's layout, an idle frame lays out nothing, and the check run by
// the test suites catches a change that was not reported.
#include <functional>

#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Builds a small list on a canvas, changes one thing about it, steps the frames and compares
// screen rectangles, layout pass counts or layout roots with worked-out values. Build makes the
// shared scene and steps it once, so the first layout is over before a test makes its change.
// Text, switches and hierarchy changes report themselves, while a layout field written directly
// normally needs a MarkLayoutForRebuild call after it. UILayoutCheckTest uses the same scene with
// the cache check on, where leaving that call out ends the process.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << label;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << label;
  EXPECT_NEAR(actual.width, expected.width, 0.01f) << label;
  EXPECT_NEAR(actual.height, expected.height, 0.01f) << label;
}

// A list filling the canvas, rows stacked from the top with their preferred heights:
// Row0 (100), Row1 (a group of its own around Inner, 200), Row2 (300).
class UILayoutUpdateTest : public UITest {
 public:
  void Build() {
    canvas = MakeCanvas("Canvas");
    list = MakeRect("List", canvas, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    group = list->AddComponent<VerticalLayoutGroup>();
    // With expansion off the rows keep their preferred heights: they take 600 of the 1920 units
    // and the other 1320 stay empty below Row2. The expected rectangles rest on this.
    group->childForceExpandHeight = false;
    rows[0] = Row("Row0", list, 100);
    // Row1 gets no LayoutElement, so its height of 200 can only come from its own group measuring
    // Inner. That makes it the case for changes that must travel up through two groups.
    rows[1] = MakeRect("Row1", list, {0, 0}, {0, 0});
    auto* inner = rows[1]->AddComponent<VerticalLayoutGroup>();
    inner->childForceExpandHeight = false;
    innerRow = Row("Inner", rows[1], 200);
    rows[2] = Row("Row2", list, 300);
    Step();
  }
  static GameObject* Row(const std::string& name, GameObject* parent, float height) {
    GameObject* g = MakeRect(name, parent, {0, 0}, {0, 0});
    // A plain field write, which reports nothing by itself. Here it is made before the scene's
    // first layout; later edits have to be marked.
    g->AddComponent<LayoutElement>()->preferredHeight_ = height;
    return g;
  }
  // Screen y grows upwards and a Rect's y is its lower edge, so Row0, 100 high at the top of a
  // 1920 screen, has y 1820.
  Rect ScreenOf(GameObject* g) const { return RectTransformUtility::ScreenRect(g->rectTransform()); }

  GameObject* canvas = nullptr;
  GameObject* list = nullptr;
  VerticalLayoutGroup* group = nullptr;
  GameObject* rows[3] = {};
  GameObject* innerRow = nullptr;
};

TEST_F(UILayoutUpdateTest, everyKindOfChangeShowsInTheNextFramesLayout) {
  struct Case {
    const char* name;
    // Takes the fixture as an argument because the table is filled before Build runs; the row
    // pointers are read only when the case is carried out.
    std::function<void(UILayoutUpdateTest&)> change;
    int frames;
    // A rectangle left as {} means the row is not checked, either because it is gone or because it
    // has left the list.
    Rect row0, row1, row2;  // screen rects after the change
  };
  const Case cases[] = {
      {"nothing", [](UILayoutUpdateTest&) {}, 1, {0, 1820, 1080, 100}, {0, 1620, 1080, 200}, {0, 1320, 1080, 300}},
      {"a row deactivated", [](UILayoutUpdateTest& t) { t.rows[0]->SetActive(false); }, 1,
       {0, 1820, 1080, 100}, {0, 1720, 1080, 200}, {0, 1420, 1080, 300}},
      {"a row's object destroyed (it goes at the frame's end)", [](UILayoutUpdateTest& t) { Destroy(t.rows[1]); }, 2,
       {0, 1820, 1080, 100}, {}, {0, 1520, 1080, 300}},
      {"the last row put first", [](UILayoutUpdateTest& t) { t.rows[2]->transform()->SetAsFirstSibling(); }, 1,
       {0, 1520, 1080, 100}, {0, 1320, 1080, 200}, {0, 1620, 1080, 300}},
      {"a row taken out of the list", [](UILayoutUpdateTest& t) { t.rows[0]->transform()->SetParent(t.canvas->transform(), false); }, 1,
       {}, {0, 1720, 1080, 200}, {0, 1420, 1080, 300}},
      {"a nested row's height edited and marked", [](UILayoutUpdateTest& t) {
         t.innerRow->GetComponent<LayoutElement>()->preferredHeight_ = 120;
         // The mark is put on the innermost row, yet Row1 must shrink to 120 (1820 - 120 = 1700)
         // and Row2 must move up to 1700 - 300 = 1400.
         LayoutRebuilder::MarkLayoutForRebuild(t.innerRow->rectTransform());
       }, 1, {0, 1820, 1080, 100}, {0, 1700, 1080, 120}, {0, 1400, 1080, 300}},
      {"a row's layout element switched off", [](UILayoutUpdateTest& t) { t.rows[0]->GetComponent<LayoutElement>()->SetEnabled(false); }, 1,
       {0, 1920, 1080, 0}, {0, 1720, 1080, 200}, {0, 1420, 1080, 300}},
      {"a nested row's layout element destroyed", [](UILayoutUpdateTest& t) { Destroy(t.innerRow->GetComponent<LayoutElement>()); }, 1,
       {0, 1820, 1080, 100}, {0, 1820, 1080, 0}, {0, 1520, 1080, 300}},
      {"a layout element added to a new row", [](UILayoutUpdateTest& t) {
         GameObject* extra = MakeRect("Extra", t.list, {0, 0}, {0, 0});
         // The 50 high row goes on top, so each old row drops by 50: Row0 from 1820 to 1770.
         extra->transform()->SetAsFirstSibling();
         extra->AddComponent<LayoutElement>()->preferredHeight_ = 50;
       }, 1, {0, 1770, 1080, 100}, {0, 1570, 1080, 200}, {0, 1270, 1080, 300}},
      {"the list's spacing edited and marked", [](UILayoutUpdateTest& t) {
         // One gap lies above Row1 and two above Row2, so they drop by 10 and 20, to 1610 and
         // 1300.
         t.group->spacing = 10;
         LayoutRebuilder::MarkLayoutForRebuild(t.list->rectTransform());
       }, 1, {0, 1820, 1080, 100}, {0, 1610, 1080, 200}, {0, 1300, 1080, 300}},
      {"the list switched off, then a row grows", [](UILayoutUpdateTest& t) {
         // With the group off nothing reads the new height of 500, so the rows keep the rectangles
         // of the last layout even though the change is marked.
         t.group->SetEnabled(false);
         t.rows[0]->GetComponent<LayoutElement>()->preferredHeight_ = 500;
         LayoutRebuilder::MarkLayoutForRebuild(t.rows[0]->rectTransform());
       }, 1, {0, 1820, 1080, 100}, {0, 1620, 1080, 200}, {0, 1320, 1080, 300}},
      {"the list narrowed by its anchors", [](UILayoutUpdateTest& t) { t.list->rectTransform()->SetAnchorMax({0.5f, 1}); }, 1,
       {0, 1820, 540, 100}, {0, 1620, 540, 200}, {0, 1320, 540, 300}},
      {"the screen halved", [](UILayoutUpdateTest&) { Screen::SetSize(540, 960); }, 1,
       {0, 910, 540, 50}, {0, 810, 540, 100}, {0, 660, 540, 150}},
      {"the canvas switched off and on", [](UILayoutUpdateTest& t) {
         t.canvas->GetComponent<Canvas>()->SetEnabled(false);
         // Written while the canvas is off and never marked: switching the canvas on again must by
         // itself bring a fresh layout. Row2 then sits at 1620 - 30 = 1590.
         t.rows[2]->GetComponent<LayoutElement>()->preferredHeight_ = 30;
         t.canvas->GetComponent<Canvas>()->SetEnabled(true);
       }, 1, {0, 1820, 1080, 100}, {0, 1620, 1080, 200}, {0, 1590, 1080, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The halved-screen case leaves 540x960 behind, and the other rectangles are worked out for
    // 1080x1920.
    Screen::SetSize(1080, 1920);
    Build();
    c.change(*this);
    Step(c.frames);
    const Rect* expected[3] = {&c.row0, &c.row1, &c.row2};
    for (int i = 0; i < 3; ++i) {
      // Only an all-zero rectangle is skipped. A row expected to collapse, such as {0, 1920, 1080,
      // 0}, still has a position and is compared.
      if (expected[i]->width == 0 && expected[i]->height == 0 && expected[i]->x == 0 && expected[i]->y == 0) continue;
      ASSERT_TRUE(rows[i]) << "Row" << i;
      ExpectRect(ScreenOf(rows[i]), *expected[i], std::string(c.name) + ": Row" + std::to_string(i));
    }
    // Takes the whole scene with it, including a row that was moved from the list to the canvas.
    // The step after it lets the destruction happen before the next Build.
    Destroy(canvas);
    Step();
  }
}

TEST_F(UILayoutUpdateTest, aLabelThatGrowsMovesTheRowsBelowByItsGrowth) {
  Build();
  GameObject* labelObject = MakeRect("Label", list, {0, 0}, {0, 0});
  // Between Row0 and Row1, so that Row1 and Row2 both lie below the label.
  labelObject->transform()->SetSiblingIndex(1);
  Text* label = labelObject->AddComponent<Text>();
  label->SetFont(Font::Default());
  label->SetText("one line");
  Step();
  float before = ScreenOf(labelObject).height;
  Rect row2Before = ScreenOf(rows[2]);
  ASSERT_GT(before, 0);
  // No mark follows: the text component has to report its own change of size.
  label->SetText("one line\nand a second\nand a third");
  Step();
  float grown = ScreenOf(labelObject).height - before;
  EXPECT_GT(grown, before) << "three lines are taller than one";
  ExpectRect(ScreenOf(rows[2]), {row2Before.x, row2Before.y - grown, row2Before.width, row2Before.height}, "Row2");
}

TEST_F(UILayoutUpdateTest, aFittedPanelFollowsItsContentAndAnIdleFrameLaysOutNothing) {
  Build();
  GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {400, 10});
  auto* column = panel->AddComponent<VerticalLayoutGroup>();
  column->childForceExpandHeight = false;
  panel->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Row("A", panel, 40);
  Row("B", panel, 60);
  // The fitter replaces the panel's height of 10 with 40 + 60 = 100. The second frame lets the
  // follow-up pass run, so the count read next is a settled one.
  Step(2);
  EXPECT_NEAR(ScreenOf(panel).height, 100, 0.01f);
  UISystem& ui = UISystem::Get();
  uint64_t passes = ui.layoutPasses();
  Step(5);
  EXPECT_EQ(ui.layoutPasses(), passes) << "nothing changed, nothing is laid out";
  Row("C", panel, 50);
  Step();
  EXPECT_NEAR(ScreenOf(panel).height, 150, 0.01f);
  EXPECT_GT(ui.layoutPasses(), passes);
  // The pass moved things, so one more runs and finds nothing to change.
  Step();
  passes = ui.layoutPasses();
  Step();
  EXPECT_EQ(ui.layoutPasses(), passes);
  // A move is not a layout change.
  panel->rectTransform()->SetAnchoredPosition({30, -40});
  Step();
  EXPECT_EQ(ui.layoutPasses(), passes);
  EXPECT_NEAR(ScreenOf(panel).height, 150, 0.01f);
}

// The root is found by climbing while the parent is a working layout group. Inner climbs through
// Row1 to List and stops there, because the canvas is no group; an element whose parent has no
// group is its own root.
TEST_F(UILayoutUpdateTest, aChangeIsLaidOutFromTheTopOfTheRunOfGroupsAboveIt) {
  Build();
  GameObject* loose = MakeRect("Loose", canvas, {0, 0}, {10, 10});
  GameObject* child = MakeRect("Child", loose, {0, 0}, {10, 10});
  struct Case {
    const char* name;
    GameObject* changed;
    GameObject* root;
  } cases[] = {
      {"a row of the list", rows[0], list},
      {"a row of a group in the list", innerRow, list},
      {"the list itself", list, list},
      {"an element under no group", child, child},
      {"the canvas", canvas, canvas},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayoutRebuilder::LayoutRootOf(c.changed->transform()), c.root->transform()) << c.name;
  group->SetEnabled(false);
  EXPECT_EQ(LayoutRebuilder::LayoutRootOf(rows[0]->transform()), rows[0]->transform()) << "a switched-off group reads no child";
}

class UILayoutCheckTest : public UILayoutUpdateTest {
 protected:
  // Set in the constructor because the test framework runs it before SetUp, so the option is in
  // place when the fixture starts.
  UILayoutCheckTest() { options_.verifyCaches = true; }
};

TEST_F(UILayoutCheckTest, aLayoutFieldChangedWithoutAMarkStopsTheRun) {
  // In this style the child process runs the test again from its start up to the death statement,
  // so Build and the settling steps are repeated there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Build();
  // Settled: the first pass's own moves have been looked at again.
  Step(2);
  // A layout still waiting could pick up the unmarked height and hide the stale state the check is
  // meant to find.
  ASSERT_EQ(UISystem::Get().pendingLayoutCount(), 0u);
  EXPECT_DEATH(
      {
        rows[0]->GetComponent<LayoutElement>()->preferredHeight_ = 400;
        Step();
      },
      "Layout is stale");
  // Told, the same change is laid out and the check is satisfied.
  rows[0]->GetComponent<LayoutElement>()->preferredHeight_ = 400;
  LayoutRebuilder::MarkLayoutForRebuild(rows[0]->rectTransform());
  Step();
  // 1920 - 400 - 200 - 300 = 1020.
  ExpectRect(ScreenOf(rows[2]), {0, 1020, 1080, 300}, "Row2");
}

}  // namespace
