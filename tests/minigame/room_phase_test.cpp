// The room phase: the room rebuilt from the progress, the list of what is left to place, taking an
// item out with a vertical swipe and dropping it in the room, and the end of the phase.
#include "platform/ui/canvas.h"
#include "tests/minigame/minigame_fixture.h"

namespace MinigameTesting {
namespace {

class RoomPhase : public MinigameTest {
 protected:
  // Room 0 with both sites finished; `placedSites` of them and the bonus records given already
  // stand in the room.
  void EnterRoomPhase(int placedSites, const std::vector<std::string>& placedBonus) {
    Nolu::MinigameData progress;
    for (int i = 0; i < 2; ++i) {
      auto s = std::make_shared<Nolu::SiteData>(i == 0 ? "shelf" : "desk");
      s->completed = true;
      s->placed = i < placedSites;
      s->worldPos = {0.6f * static_cast<float>(i) - 0.45f, 0.05f, 0.45f};
      s->currentSize = {2, 1};
      progress.currentPlayRoomData->siteDatas.Add(s);
    }
    progress.currentPlayRoomData->currentPlaySiteId = 1;
    progress.currentPlayRoomData->allSitesCompleted = true;
    for (const auto& id : placedBonus) {
      auto b = std::make_shared<Nolu::ItemData>(id);
      b->worldPos = {-0.75f, 0.15f, -0.75f};
      b->currentSize = {1, 1};
      progress.currentPlayRoomData->bonusItemDatas.Add(b);
    }
    StoreProgress(progress);
    ASSERT_NE(Enter(), nullptr);
    ASSERT_TRUE(game->currentPlayRoom) << LogDump();
    list = game->itemListUI.get();
  }
  std::vector<Nolu::Site*> Sites() const { return FindObjectsOfType<Nolu::Site>(); }
  Vector2 ButtonCentre(Nolu::ItemBtn* b) const { return RectTransformUtility::ScreenCenter(b->gameObject()->rectTransform()); }
  // A finger on a list button, moved by `delta` screen pixels in small steps (not released).
  void SwipeFrom(Nolu::ItemBtn* b, Vector2 delta, int steps = 6) {
    Vector2 at = ButtonCentre(b);
    InputSystem::Get().FeedPointerDown(0, at);
    Step();
    for (int i = 1; i <= steps; ++i) {
      InputSystem::Get().FeedPointerMove(0, at + delta * (static_cast<float>(i) / steps));
      Step();
    }
  }
  // The centre of floor cell (x, y) of the room.
  Vector3 FloorCell(int x, int y) const {
    Transform* floor = game->currentPlayRoom->transform()->Find("Floor");
    auto* a = floor->gameObject()->GetComponent<Nolu::Area>();
    Vector3 local;
    a->GetLocalPosById(Vector2(static_cast<float>(x), static_cast<float>(y)), local);
    return floor->TransformPoint(local);
  }
  // Takes the button's next item out with a swipe up and drops it on floor cell (x, y).
  void PlaceFromList(Nolu::ItemBtn* b, int x, int y) {
    SwipeFrom(b, {0, 60});
    Vector3 to = FloorCell(x, y);
    Vector2 start = ButtonCentre(b) + Vector2(0, 60);
    Vector2 end = ScreenOf(to);
    for (int i = 1; i <= 10; ++i) {
      InputSystem::Get().FeedPointerMove(0, start + (end - start) * (static_cast<float>(i) / 10));
      Step();
    }
    Step(6);
    InputSystem::Get().FeedPointerUp(0, end);
    Step(6);
  }

  Nolu::ItemListUI* list = nullptr;
};

TEST_F(RoomPhase, ListRebuiltFromWhatIsLeft) {
  EnterRoomPhase(0, {"plant"});
  Step(2);
  ASSERT_TRUE(list->gameObject()->activeSelf());
  EXPECT_EQ(list->contentText->text(), "PLACE ITEMS");
  ASSERT_EQ(list->siteBtns.size(), 2u);
  // One plant of two is in the room: the plant's button holds one, the rug's one.
  ASSERT_EQ(list->bonusItemBtns.size(), 2u);
  EXPECT_EQ(list->bonusItemBtns[0]->amount(), 1);
  EXPECT_EQ(list->bonusItemBtns[1]->amount(), 1);
  EXPECT_FALSE(list->bonusItemBtns[0]->gameObject()->activeSelf());
  EXPECT_TRUE(list->siteBtns[0]->gameObject()->activeSelf());
  EXPECT_EQ(list->siteBtns[0]->gameObject()->name(), "site btn");
  // Sites not placed park in limbo slots 0 and 1, bonus entry k in slot 2 + k.
  EXPECT_EQ(list->siteBtns[0]->first()->itemId, "shelf");
  EXPECT_FLOAT_EQ(list->siteBtns[0]->first()->transform()->position().x, 0);
  EXPECT_FLOAT_EQ(list->siteBtns[1]->first()->transform()->position().x, 10);
  EXPECT_FLOAT_EQ(list->siteBtns[1]->first()->transform()->position().y, 1000);
  EXPECT_FLOAT_EQ(list->bonusItemBtns[0]->first()->transform()->position().x, 20);
  EXPECT_FLOAT_EQ(list->bonusItemBtns[1]->first()->transform()->position().x, 30);
  // The plant already placed stands where its record says.
  int plantsInRoom = 0;
  for (auto* d : FindObjectsOfType<Nolu::Draggable>())
    if (d->itemId == "plant" && d->transform()->position().y < 100) ++plantsInRoom;
  EXPECT_EQ(plantsInRoom, 1);
  EXPECT_FALSE(counter()->gameObject()->activeSelf());
  EXPECT_TRUE(game->canPlay);
}

TEST_F(RoomPhase, EverythingPlacedOpensTheResultAtOnce) {
  EnterRoomPhase(2, {"plant", "plant", "rug"});
  EXPECT_FALSE(list->gameObject()->activeSelf());
  ASSERT_TRUE(result()->gameObject()->activeSelf());
  EXPECT_TRUE(result()->isRoomComplete);
  EXPECT_GE(result()->bonusReward, 30);
  EXPECT_LE(result()->bonusReward, 50);
}

TEST_F(RoomPhase, ShortOrSidewaysSwipeTakesNothingOut) {
  EnterRoomPhase(0, {});
  Step(2);
  Nolu::ItemBtn* b = list->siteBtns[0].get();
  Nolu::Draggable* shelf = b->first();
  const Vector3 parked = shelf->transform()->position();
  SwipeFrom(b, {0, 19});
  EXPECT_FALSE(list->siteScrollRect->aBtnSelected);
  EXPECT_FALSE(b->drag);
  InputSystem::Get().FeedPointerUp(0, ButtonCentre(b) + Vector2(0, 19));
  Step(3);
  SwipeFrom(b, {200, 30});
  EXPECT_FALSE(list->siteScrollRect->aBtnSelected);
  InputSystem::Get().FeedPointerUp(0, ButtonCentre(b));
  Step(3);
  EXPECT_TRUE(NearlyEqual(shelf->transform()->position(), parked));
  EXPECT_EQ(b->amount(), 1);
}

TEST_F(RoomPhase, SwipeUpTakesTheItemAndTheDropPlacesAndSavesIt) {
  EnterRoomPhase(0, {});
  Step(2);
  Ref<Nolu::ItemBtn> b(list->siteBtns[0].get());
  Nolu::Site* shelf = static_cast<Nolu::Site*>(b->first());
  // The scroll view's drag begins after the event system's own threshold; the 20 px count from there.
  SwipeFrom(b.get(), {0, 45});
  EXPECT_TRUE(list->siteScrollRect->aBtnSelected);
  EXPECT_FALSE(list->siteScrollRect->enabled());
  EXPECT_TRUE(b->drag);
  EXPECT_TRUE(shelf->drag);
  // Still held: the site follows the finger into the room.
  Vector2 start = ButtonCentre(b.get()) + Vector2(0, 45);
  Vector2 end = ScreenOf(FloorCell(2, 2));
  for (int i = 1; i <= 10; ++i) {
    InputSystem::Get().FeedPointerMove(0, start + (end - start) * (static_cast<float>(i) / 10));
    Step();
  }
  Step(6);
  InputSystem::Get().FeedPointerUp(0, end);
  Step(6);
  EXPECT_TRUE(shelf->siteData()->placed) << LogDump();
  EXPECT_FALSE(b);
  EXPECT_EQ(list->siteBtns.size(), 1u);
  EXPECT_TRUE(list->siteScrollRect->enabled());
  EXPECT_FALSE(list->siteScrollRect->aBtnSelected);
  auto stored = StoredProgress();
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->currentPlayRoomData->siteDatas[0]->placed);
  EXPECT_NEAR(stored->currentPlayRoomData->siteDatas[0]->worldPos.x, shelf->transform()->position().x, 1e-4);
  EXPECT_LT(stored->currentPlayRoomData->siteDatas[0]->worldPos.y, 100);

  // Moved again in the room: only its record changes, and the move is saved.
  const Vector3 from = shelf->transform()->position();
  DragAndDrop(from, FloorCell(6, 6));
  EXPECT_EQ(list->siteBtns.size(), 1u);
  stored = StoredProgress();
  ASSERT_NE(stored, nullptr);
  EXPECT_GT(stored->currentPlayRoomData->siteDatas[0]->worldPos.x, from.x + 0.5f) << LogDump();
}

TEST_F(RoomPhase, LastSiteOpensTheBonusButtonsThenTheLastBonusEndsThePhase) {
  EnterRoomPhase(1, {"plant"});
  Step(2);
  ASSERT_EQ(list->siteBtns.size(), 1u);
  PlaceFromList(list->siteBtns[0].get(), 5, 5);
  ASSERT_TRUE(list->siteBtns.empty()) << LogDump();
  EXPECT_EQ(list->contentText->text(), "PLACE BONUS");
  // One bonus button every 0.2 s.
  EXPECT_TRUE(list->bonusItemBtns[0]->gameObject()->activeSelf());
  RunFor(0.25);
  EXPECT_TRUE(list->bonusItemBtns[1]->gameObject()->activeSelf());

  PlaceFromList(list->bonusItemBtns[0].get(), 1, 6);
  ASSERT_EQ(list->bonusItemBtns.size(), 1u) << LogDump();
  EXPECT_FALSE(result()->gameObject()->activeSelf());
  PlaceFromList(list->bonusItemBtns[0].get(), 6, 1);
  EXPECT_TRUE(list->bonusItemBtns.empty()) << LogDump();
  EXPECT_FALSE(list->gameObject()->activeSelf());
  ASSERT_TRUE(result()->gameObject()->activeSelf());
  EXPECT_TRUE(result()->isRoomComplete);
  auto stored = StoredProgress();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->currentPlayRoomData->bonusItemDatas.Count(), 3);
}

}  // namespace
}  // namespace MinigameTesting

namespace MinigameTesting {
namespace {

// A restart during the room phase builds it again from the progress, without the old copies.
TEST_F(RoomPhase, LoadedAgainLeavesOneSetOfItemsAndButtons) {
  EnterRoomPhase(1, {"plant"});
  Step(2);
  auto count = [](const std::string& id) {
    int n = 0;
    for (auto* d : FindObjectsOfType<Nolu::Draggable>())
      if (d->itemId == id) ++n;
    return n;
  };
  auto buttons = [] {
    int n = 0;
    for (auto* b : FindObjectsOfType<Nolu::ItemBtn>(true))
      if (b->gameObject()->name() == "site btn") ++n;
    return n;
  };
  ASSERT_EQ(count("shelf"), 1);
  ASSERT_EQ(count("plant"), 2);
  ASSERT_EQ(buttons(), 3);
  game->ReplayCurrentSite();
  Step(3);
  ASSERT_TRUE(game->currentPlayRoom);
  EXPECT_EQ(count("shelf"), 1);
  EXPECT_EQ(count("desk"), 1);
  EXPECT_EQ(count("plant"), 2);
  EXPECT_EQ(count("rug"), 1);
  EXPECT_EQ(buttons(), 3);
  EXPECT_EQ(list->siteBtns.size(), 1u);
  EXPECT_EQ(list->bonusItemBtns.size(), 2u);
}

}  // namespace
}  // namespace MinigameTesting
