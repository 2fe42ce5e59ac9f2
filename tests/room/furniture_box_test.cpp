// Delivery boxes: planks, then the seven animated steps queued by taps faster than the animations,
// the release that ends although the box is gone by then, the quick skip of three fast taps (never
// undone by a step queued before it), taps before tap to play; the wooden crate that opens whenever
// it is active and knows no skip.
#include <algorithm>

#include "room/furniture.h"
#include "room/furniture_box.h"
#include "room/wooden_box.h"
#include "tests/room/room_fixture.h"

namespace {
using namespace RoomTestSupport;
using Scripts::Decor::FurnitureBox;
using Scripts::Decor::FurnitureBoxState;

class FurnitureBoxTest : public RoomTest {
 protected:
  // The tutorial room (free choices, one delivery box) up to the frame its box starts to drop.
  FurnitureBox* DroppingBox() {
    LoadGame(0);
    EnterRoom(-1);
    StartPlay();
    SkipToChoices();
    auto* driver = Scripts::Decor::NewFurniture::registered();
    for (auto& pin : driver->pins) {
      OpenSlot(pin.get());
      Choose(0);
    }
    auto* bar = Scripts::UI::ButtonGroup::registered();
    EXPECT_TRUE(RunUntil([bar] { return bar->btnComplete->gameObject()->activeInHierarchy(); }, 2));
    RunFor(1.1);
    Tap(bar->btnComplete->gameObject());
    auto* box = Get<FurnitureBox>("Furnitures/PlantBox");
    EXPECT_TRUE(RunUntil([box] { return box->gameObject()->activeInHierarchy(); }, 1));
    return box;
  }
  // ... and landed.
  FurnitureBox* DroppedBox() {
    FurnitureBox* box = DroppingBox();
    RunFor(0.9);
    return box;
  }
  void TapPlanks(FurnitureBox* box) {
    for (size_t i = 0; i < box->planksSteps.size(); ++i) {
      Tap(box->gameObject());
      RunFor(0.3);
    }
  }
  // Records the animator's state names as they change, for `seconds`.
  std::vector<std::string> Watch(FurnitureBox* box, double seconds, std::vector<FurnitureBoxState>* states = nullptr) {
    std::vector<std::string> seen;
    int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames && box; ++i) {
      std::string now = box->mAnimator ? box->mAnimator->GetCurrentAnimatorStateInfo(0).name : "";
      if (seen.empty() || seen.back() != now) seen.push_back(now);
      if (states) states->push_back(box->boxState);
      Step();
    }
    return seen;
  }
};

TEST_F(FurnitureBoxTest, queuedStepsPlayInOrderAndAFurtherTapReleasesTheContent) {
  FurnitureBox* box = DroppedBox();
  auto* plant = box->content.get();
  ASSERT_NE(plant, nullptr);
  EXPECT_FALSE(plant->gameObject()->activeSelf());
  // One tap per plank step before any knife.
  Tap(box->gameObject());
  RunFor(0.3);
  EXPECT_FALSE(box->plackAnimationDone);
  EXPECT_FALSE(box->knife1Done);
  Tap(box->gameObject());
  RunFor(0.6);
  EXPECT_TRUE(box->plackAnimationDone);
  for (auto& step : box->planksSteps)
    for (auto& a : step.planksAnimations) EXPECT_FALSE(a.plank->gameObject()->activeSelf()) << "planks fly off";
  // Seven taps 0.25 s apart: slower than a fast tap, faster than the animations.
  for (int i = 0; i < 7; ++i) {
    Tap(box->gameObject());
    RunFor(0.25);
  }
  EXPECT_TRUE(box->open4Done);
  EXPECT_NE(box->boxState, FurnitureBoxState::Opened);
  Tap(box->gameObject());
  EXPECT_FALSE(box->spawned) << "a tap before the last opening has ended does nothing";
  auto seen = Watch(box, 2.5);
  std::vector<std::string> order;
  for (auto& s : seen)
    if (s != "Idle" && (order.empty() || order.back() != s)) order.push_back(s);
  std::vector<std::string> expected;
  for (const auto& s : Scripts::Decor::kFurnitureBoxSteps) expected.push_back(s.state);
  // The first steps already played while the taps came; the rest follow back to back.
  ASSERT_FALSE(order.empty());
  auto at = std::find(expected.begin(), expected.end(), order.front());
  ASSERT_NE(at, expected.end());
  EXPECT_EQ(order, std::vector<std::string>(at, expected.end()));
  EXPECT_EQ(box->boxState, FurnitureBoxState::Opened);
  EXPECT_TRUE(box->animationDone);

  Vector3 place = box->oriPos;
  Ref<GameObject> boxObject(box->gameObject());
  float before = Bar()->newValue;
  Tap(box->gameObject());
  EXPECT_FALSE(manager->EventSystem()->enabled()) << "input is locked during the release";
  RunFor(0.6);
  EXPECT_FALSE(boxObject) << "the box is gone half a second in";
  EXPECT_FALSE(manager->EventSystem()->enabled());
  RunFor(0.4);
  EXPECT_TRUE(manager->EventSystem()->enabled()) << "the release ends although its box is gone";
  EXPECT_TRUE(Scripts::Decor::NewFurniture::registered()->allDone);
  EXPECT_NEAR(Bar()->newValue, before + Bar()->step, 1e-5f);
  EXPECT_TRUE(plant->gameObject()->activeSelf());
  EXPECT_EQ(plant->transform()->localPosition(), place);
  EXPECT_FALSE(plant->Col()) << "its box collider gave way to a mesh collider";
  EXPECT_TRUE(plant->mesh);
}

TEST_F(FurnitureBoxTest, threeFastTapEndsSkipToTheLastOpening) {
  struct Case {
    const char* name;
    std::vector<double> pauses;  // seconds after each tap
  } cases[] = {{"four quick taps", {0.05, 0.05, 0.05, 0.05}},
               {"the count is never reset", {0.05, 0.6, 0.05, 0.6, 0.05, 0.05}}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    FurnitureBox* box = DroppedBox();
    TapPlanks(box);
    auto* plant = box->content.get();
    Vector3 place = box->oriPos;
    for (double pause : c.pauses) {
      Tap(box->gameObject());
      RunFor(pause);
    }
    EXPECT_TRUE(box->spawned) << c.name;
    EXPECT_FLOAT_EQ(box->mAnimator->speed, 0.5f) << c.name;
    std::vector<FurnitureBoxState> states;
    auto seen = Watch(box, 0.2, &states);
    EXPECT_EQ(seen.back(), "UberPaking_Box_4") << c.name;
    for (auto s : states) EXPECT_GE(static_cast<int>(s), static_cast<int>(FurnitureBoxState::Open4)) << c.name;
    Ref<GameObject> boxObject(box->gameObject());
    ASSERT_TRUE(RunUntil([boxObject] { return !boxObject; }, 3)) << c.name;
    RunFor(0.6);
    EXPECT_EQ(plant->transform()->localPosition(), place) << c.name;
    EXPECT_TRUE(manager->EventSystem()->enabled()) << c.name;
    EXPECT_TRUE(Scripts::Decor::NewFurniture::registered()->allDone) << c.name;
  }
}

// A player who taps the box as it drops in still gets it landed, opened and the room carried on.
TEST_F(FurnitureBoxTest, tapsWhileTheBoxDropsInLeaveTheDropToLand) {
  FurnitureBox* box = DroppingBox();
  for (int i = 0; i < 4; ++i) Tap(box->gameObject());
  EXPECT_EQ(box->currentPlankStep, 0) << "a box still in the air takes no tap";
  EXPECT_FALSE(box->knife1Done);
  RunFor(0.9);
  auto* driver = Scripts::Decor::NewFurniture::registered();
  EXPECT_TRUE(driver->boxs.empty()) << "the drop ended and took the box off the list";
  TapPlanks(box);
  for (int i = 0; i < 7; ++i) {
    Tap(box->gameObject());
    RunFor(0.5);
  }
  ASSERT_TRUE(RunUntil([box] { return box->animationDone; }, 4));
  Ref<GameObject> boxObject(box->gameObject());
  Tap(box->gameObject());
  ASSERT_TRUE(RunUntil([boxObject] { return !boxObject; }, 2));
  RunFor(0.6);
  EXPECT_TRUE(driver->allDone);
  EXPECT_TRUE(Scripts::UI::ButtonGroup::registered()->btnComplete->gameObject()->activeInHierarchy())
      << "the complete button leads on";
  EXPECT_TRUE(manager->EventSystem()->enabled());
}

TEST_F(FurnitureBoxTest, tapsBeforeTapToPlayDoNothing) {
  FurnitureBox* box = DroppedBox();
  manager->readyToPlay = false;
  for (int i = 0; i < 4; ++i) {
    Tap(box->gameObject());
    RunFor(0.3);
  }
  EXPECT_EQ(box->currentPlankStep, 0);
  EXPECT_FALSE(box->plackAnimationDone);
}

class WoodenBoxTest : public RoomTest {
 protected:
  // Planks, the seven steps, and the release once the last one has played.
  void OpenAndRelease(Nolu::WoodenBox* crate) {
    for (size_t i = 0; i < crate->planksSteps.size() + 7; ++i) {
      Tap(crate->gameObject());
      RunFor(0.3);
    }
    ASSERT_TRUE(RunUntil([crate] { return crate->animationDone; }, 4));
    Tap(crate->gameObject());
    ASSERT_TRUE(crate->spawned);
    RunFor(1.0);
  }
};

// Opened while the packing runs, the crate lets its content out and nothing more: the packing
// keeps its count and no complete button comes.
TEST_F(WoodenBoxTest, theCratesReleaseOutsideTheDeliveriesLeavesThePhaseAlone) {
  LoadGame(2, 0, 0);
  EnterRoom(5);
  StartPlay();
  auto* crate = Get<Nolu::WoodenBox>("Deliveries/Crate");
  ASSERT_TRUE(crate && crate->content);
  const float bar = Bar()->newValue;
  OpenAndRelease(crate);
  EXPECT_FLOAT_EQ(Bar()->newValue, bar);
  EXPECT_FALSE(Scripts::UI::ButtonGroup::registered()->btnComplete->gameObject()->activeInHierarchy());
  EXPECT_FALSE(Scripts::Trash::TrashManager::registered()->trashRemoved);
  EXPECT_TRUE(manager->EventSystem()->enabled());
}

TEST_F(WoodenBoxTest, theCrateOpensBeforeTapToPlayAndQuickTapsOnlyQueue) {
  LoadGame(2, 0, 0);
  EnterRoom(5);  // the studio holds a delivery crate
  StartPlay();
  manager->readyToPlay = false;
  auto* crate = Get<Nolu::WoodenBox>("Deliveries/Crate");
  ASSERT_TRUE(crate && crate->content);
  for (size_t i = 0; i < crate->planksSteps.size(); ++i) {
    Tap(crate->gameObject());
    RunFor(0.3);
  }
  EXPECT_TRUE(crate->plackAnimationDone) << "no tap to play needed";
  for (int i = 0; i < 9; ++i) {
    Tap(crate->gameObject());
    RunFor(0.05);
  }
  EXPECT_TRUE(crate->open4Done);
  EXPECT_FALSE(crate->spawned) << "quick taps only queue the steps";
  ASSERT_TRUE(RunUntil([crate] { return crate->animationDone; }, 4));
  RunFor(0.1);
  EXPECT_FALSE(crate->spawned);
  auto* plant = crate->content.get();
  // The crate goes once it has let its content out; what the content comes to rest on is read first.
  const auto restAt = crate->oriPos;
  Tap(crate->gameObject());
  EXPECT_TRUE(plant->gameObject()->activeSelf()) << "the crate shows its content at once";
  RunFor(1.0);
  EXPECT_EQ(plant->transform()->localPosition(), restAt);
  EXPECT_TRUE(plant->Col()) << "the crate keeps the content's box collider";
  EXPECT_TRUE(manager->EventSystem()->enabled());

  // The crate's release during the packing left the packing's count alone, and it still ends.
  manager->readyToPlay = true;
  PackBox("BoxA");
  PackBox("BoxB");
  EXPECT_TRUE(Scripts::Trash::TrashManager::registered()->trashRemoved);
}

}  // namespace
