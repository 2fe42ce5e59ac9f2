// What lies under the pointer: draw order, canvas order, ray-cast switches, masks, and the
// event system's on/off switch.
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Places graphics with known rectangles and asks which object a pointer at a given point reaches,
// through TopHit, RaycastAll or simulated presses and taps. Each test makes an event system before
// it casts, and many cast without stepping a frame, so changes must count at once. The world
// raycaster test adds a second source of hits to the same event path. The draw order tests at the
// end look at the kept order: it must follow changes between casts, yet be walked again only when
// something that affects it has changed.
class UIRaycastTest : public UITest {};

TEST_F(UIRaycastTest, topMostTargetWinsByHierarchyCanvasOrderAndSwitches) {
  MakeEventSystem();
  const Vector2 centre(540, 960);
  GameObject* back = MakeCanvas("Back", 0);
  GameObject* front = MakeCanvas("Front", 5);
  Image* under = MakeImage("Under", back, {0, 0}, {300, 300});
  Image* over = MakeImage("Over", back, {0, 0}, {200, 200});
  EXPECT_EQ(TopHit(centre), over->gameObject()) << "later sibling draws on top";
  // Over ends at x 640 and Under at 690, so x 660 lies on Under alone.
  EXPECT_EQ(TopHit({540 + 120, 960}), under->gameObject()) << "outside the smaller image";

  Image* popup = MakeImage("Popup", front, {0, 0}, {100, 100});
  EXPECT_EQ(TopHit(centre), popup->gameObject()) << "higher sorting order is on top";
  back->GetComponent<Canvas>()->sortingOrder = 10;
  EXPECT_EQ(TopHit(centre), over->gameObject()) << "sorting order beats creation order";
  // Puts Front back on top, so that the next check shows Popup being passed over and not merely
  // lying lower.
  back->GetComponent<Canvas>()->sortingOrder = 0;

  popup->raycastTarget = false;
  EXPECT_EQ(TopHit(centre), over->gameObject()) << "a graphic that is not a target is skipped";

  auto* group = over->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(TopHit(centre), under->gameObject()) << "a group that does not block lets the pointer through";
  group->blocksRaycasts = true;
  // Alpha affects only what is seen; whether the group stops the pointer is decided by
  // blocksRaycasts alone.
  group->alpha = 0;
  EXPECT_EQ(TopHit(centre), over->gameObject()) << "an invisible group still blocks";

  over->gameObject()->SetActive(false);
  EXPECT_EQ(TopHit(centre), under->gameObject());
  // This switches off just the image component, where the line for Over switched off the whole
  // object; both must end the hits. Popup is still no target, so nothing is left to hit.
  under->SetEnabled(false);
  EXPECT_EQ(TopHit(centre), nullptr);
}

TEST_F(UIRaycastTest, nestedCanvasWithOverrideSortingLiftsItsSubtree) {
  MakeEventSystem();
  GameObject* canvas = MakeCanvas("Canvas", 0);
  GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {400, 400});
  Image* badge = MakeImage("Badge", panel, {0, 0}, {100, 100});
  Image* cover = MakeImage("Cover", canvas, {0, 0}, {400, 400});
  // Before the panel has a canvas of its own, plain sibling order decides: Cover comes after Panel
  // and so hides the badge inside it.
  EXPECT_EQ(TopHit({540, 960}), cover->gameObject());
  auto* nested = panel->AddComponent<Canvas>();
  nested->overrideSorting = true;
  // Order 3 beats the outer canvas's 0, which lifts Badge above Cover although Panel is still the
  // earlier sibling. The number stays set when overriding is turned off and then no longer
  // matters.
  nested->sortingOrder = 3;
  EXPECT_EQ(TopHit({540, 960}), badge->gameObject());
  nested->overrideSorting = false;  // back to its parent's order and place
  EXPECT_EQ(TopHit({540, 960}), cover->gameObject());
}

TEST_F(UIRaycastTest, masksHideWhatLiesOutsideThem) {
  MakeEventSystem();
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* view = MakeRect("View", canvas, {0, 0}, {200, 200});  // x 440..640
  Image* wide = MakeImage("Wide", view, {0, 0}, {600, 100});
  // Wide spans x 240..840, so 700 is on the image but outside the view. A parent's rectangle alone
  // does not limit its children; the mask added next does.
  EXPECT_EQ(TopHit({700, 960}), wide->gameObject());
  view->AddComponent<RectMask2D>();
  EXPECT_EQ(TopHit({700, 960}), nullptr);
  EXPECT_EQ(TopHit({600, 960}), wide->gameObject());
}

TEST_F(UIRaycastTest, pointerOverUIFollowsTheEventSystemSwitch) {
  EventSystem* es = MakeEventSystem();
  GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("Panel", canvas, {0, 0}, {300, 300});
  Press({540, 960});
  EXPECT_TRUE(es->IsPointerOverGameObject());
  EXPECT_TRUE(es->IsPointerOverGameObject(0));
  MoveTo({50, 50});
  EXPECT_FALSE(es->IsPointerOverGameObject());
  // Back over the panel first, so that the false that follows comes from the switch and not from
  // the position.
  MoveTo({540, 960});
  es->SetEnabled(false);
  EXPECT_FALSE(es->IsPointerOverGameObject()) << "off: nothing counts as under the pointer";
  EXPECT_EQ(EventSystem::current(), nullptr);
  es->SetEnabled(true);
  EXPECT_EQ(EventSystem::current(), es);
  // The pointer has not moved since, so its last position must still count once the system is on
  // again.
  EXPECT_TRUE(es->IsPointerOverGameObject());
}

// A world raycaster plugged in beside the interface's own: it is asked too, and screen-space
// hits come first.
class FakeWorldRaycaster : public BaseRaycaster {
 public:
  GameObject* target = nullptr;
  // Counted before the early return, so it shows whether the raycaster was asked even when it
  // reports no hit.
  int calls = 0;
  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) override {
    ++calls;
    // Stands in for a world object that covers everything up to x 300, at any height; without a
    // target there are no hits.
    if (!target || data.position.x > 300) return;
    RaycastResult r;
    r.gameObject.Reset(target);
    r.module = this;
    r.distance = 5;
    out.push_back(r);
  }
};

struct ClickCounter : Component, IPointerClickHandler {
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST_F(UIRaycastTest, registeredWorldRaycasterFeedsTheSamePointerEvents) {
  EventSystem* es = MakeEventSystem();
  GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("Button", canvas, {-390, 0}, {100, 100});  // x 100..200
  FakeWorldRaycaster world;
  GameObject* box = GameObject::Create("Box");
  // Box has no graphic on the canvas, so a click can reach this counter only through the world
  // raycaster.
  auto* counter = box->AddComponent<ClickCounter>();
  world.target = box;
  RaycasterRegistry::Get().Add(&world);

  PointerEventData data(es);
  data.position = {150, 960};
  std::vector<RaycastResult> hits;
  es->RaycastAll(data, hits);
  // At x 150 the button (100..200) and the world object overlap, so both must be listed, with the
  // button first.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject->name(), "Button");
  EXPECT_EQ(hits[1].gameObject.get(), box);

  Tap({250, 400});  // only the world object is there
  EXPECT_EQ(counter->clicks, 1);
  Tap({150, 960});  // the button covers it
  EXPECT_EQ(counter->clicks, 1);
  // The registry was given the address of an object on this test's stack, so it is taken out
  // before that object ends. The tap after it shows that the raycaster is no longer asked.
  RaycasterRegistry::Get().Remove(&world);
  int before = world.calls;
  Tap({250, 400});
  EXPECT_EQ(world.calls, before);
  EXPECT_EQ(counter->clicks, 1);
}

}  // namespace

// ---- the kept draw order ------------------------------------------------------------------------

namespace {

class UIDrawOrderTest : public UITestSupport::UITest {};

TEST_F(UIDrawOrderTest, castsInOneFrameSeeWhatChangedBetweenThem) {
  MakeEventSystem();
  GameObject* low = MakeCanvas("Low", 0);
  GameObject* high = MakeCanvas("High", 1);
  Image* back = MakeImage("Back", low, {0, 0}, {400, 400});
  Image* front = MakeImage("Front", low, {0, 0}, {200, 200});
  auto* group = front->gameObject()->AddComponent<CanvasGroup>();
  Image* top = MakeImage("Top", high, {300, 0}, {200, 200});
  // Lets a frame pass first, so that the casts below start from a settled scene and differ only by
  // the changes made between them.
  Step();
  const Vector2 centre{540, 960}, right{840, 960};
  EXPECT_EQ(TopHit(centre), front->gameObject());
  // No frame passes between these casts.
  front->gameObject()->SetActive(false);
  EXPECT_EQ(TopHit(centre), back->gameObject()) << "switched off";
  front->gameObject()->SetActive(true);
  EXPECT_EQ(TopHit(centre), front->gameObject()) << "switched on";
  group->blocksRaycasts = false;
  EXPECT_EQ(TopHit(centre), back->gameObject()) << "its group stops blocking";
  group->blocksRaycasts = true;
  front->transform()->SetAsFirstSibling();
  EXPECT_EQ(TopHit(centre), back->gameObject()) << "now under the back image";
  EXPECT_EQ(TopHit(right), top->gameObject());
  // A new graphic at the same place as Top (x 740..940), but on the lower canvas. It becomes the
  // hit only when that canvas's order rises to 5.
  MakeImage("Cover", low, {300, 0}, {200, 200});
  EXPECT_EQ(TopHit(right), top->gameObject()) << "the higher canvas still wins";
  low->GetComponent<Canvas>()->sortingOrder = 5;
  EXPECT_NE(TopHit(right), top->gameObject()) << "the canvases swapped order";
  top->rectTransform()->SetAnchoredPosition({-300, 0});
  // Top now spans x 140..340, and no other image covers x 240.
  EXPECT_EQ(TopHit({240, 960}), top->gameObject()) << "hits follow where a graphic is now";
}

TEST_F(UIDrawOrderTest, theDrawOrderIsWalkedAgainOnlyAfterSomethingChanged) {
  MakeEventSystem();
  GameObject* canvas = MakeCanvas("Canvas");
  for (int i = 0; i < 20; ++i) MakeImage("Tile" + std::to_string(i), canvas, {-500.0f + 50 * i, 0}, {40, 40});
  Image* button = MakeImage("Button", canvas, {0, 300}, {200, 100});
  Step();
  UISystem& ui = UISystem::Get();
  // Makes sure the order has been walked before the count is taken.
  TopHit({540, 1260});
  uint64_t builds = ui.drawOrderBuilds();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TopHit({540, 1260}), button->gameObject());
  Draw();
  Step(3);
  EXPECT_EQ(TopHit({540, 1260}), button->gameObject());
  EXPECT_EQ(ui.drawOrderBuilds(), builds) << "casts, a draw and idle frames reuse the walk";
  button->SetColor(Color::red());
  // The button's centre moves from y 1260 to 1270; the hit test must use the new place without
  // walking the hierarchy again.
  button->rectTransform()->SetAnchoredPosition({0, 310});
  EXPECT_EQ(TopHit({540, 1270}), button->gameObject());
  EXPECT_EQ(ui.drawOrderBuilds(), builds) << "colours and places are read fresh";
  button->gameObject()->SetActive(false);
  EXPECT_EQ(TopHit({540, 1270}), nullptr);
  // The second cast is there for the count: two casts after one change may cost only one walk.
  EXPECT_EQ(TopHit({540, 1270}), nullptr);
  EXPECT_EQ(ui.drawOrderBuilds(), builds + 1) << "one walk after the change";
}

}  // namespace
