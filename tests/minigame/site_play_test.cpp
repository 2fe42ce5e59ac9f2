// One site play with a finger: the countdown waits for the first drop, the interstitial loop, the
// end of the belt and the result, time-outs with their extra-time offers, and the fail panel.
#include "frame/close_panel.h"
#include "minigame/reward_roulette.h"
#include "tests/minigame/minigame_fixture.h"

namespace MinigameTesting {
namespace {

constexpr const char* kInterstitialShown = "=====Intersitial Show success!=====";

class SitePlay : public MinigameTest {
 protected:
  void SetUp() override {
    MinigameTest::SetUp();
    ASSERT_NE(Enter(), nullptr);
    ASSERT_NE(site(), nullptr) << LogDump();
    ASSERT_NE(site()->conveyor, nullptr);
  }
  size_t BeltCount() const { return site()->conveyor->holdingItems.size(); }
  bool Shown(const Engine::Ref<Nolu::ClosePanel>& p) const { return p && p->gameObject()->activeInHierarchy(); }
  bool AdsInShown() const { return game->adsIn->gameObject()->activeSelf(); }
};

TEST_F(SitePlay, CountdownWaitsForTheFirstDrop) {
  const std::string full = CounterText();
  EXPECT_EQ(full, std::to_string(static_cast<int>(site()->playTime)));
  RunFor(5);
  EXPECT_EQ(CounterText(), full);
  EXPECT_FLOAT_EQ(counter()->remain, site()->playTime);
  EXPECT_EQ(LoggedCount(kInterstitialShown), 0u);

  const size_t before = BeltCount();
  PlaceItem(0, 0, 0);
  EXPECT_EQ(BeltCount(), before - 1) << LogDump();
  EXPECT_TRUE(counter()->started);
  EXPECT_TRUE(counter()->playing);
  RunFor(2);
  EXPECT_LT(counter()->remain, site()->playTime - 1.5f);
  EXPECT_EQ(CounterText(), std::to_string(static_cast<int>(std::floor(counter()->remain + 1))));
}

TEST_F(SitePlay, AdvertisementComesAtItsIntervalWhileTheCountdownWaits) {
  game->timeShowInter = 5;
  PlaceItem(0, 0, 0);
  ASSERT_TRUE(counter()->started);
  RunFor(4.8);
  EXPECT_FALSE(AdsInShown());
  EXPECT_EQ(LoggedCount(kInterstitialShown), 0u);
  RunFor(0.4);
  ASSERT_TRUE(AdsInShown());
  EXPECT_EQ(game->adsIn->time->text(), "Ads in 3...");
  // The countdown is held while the panel counts.
  const float held = counter()->remain;
  RunFor(1.5);
  EXPECT_FLOAT_EQ(counter()->remain, held);
  EXPECT_NE(game->adsIn->time->text(), "Ads in 3...");
  RunFor(1.7);
  EXPECT_FALSE(AdsInShown());
  EXPECT_EQ(LoggedCount(kInterstitialShown), 1u);
  // The facade showed nothing, so the play goes on and the loop comes round again.
  EXPECT_TRUE(counter()->playing);
  RunFor(5.5);
  EXPECT_TRUE(AdsInShown());
}

TEST_F(SitePlay, TheBeltEmptiedDuringTheAdsInCountEndsThatStep) {
  game->timeShowInter = 5;
  PlaceItem(0, 0, 0);
  ASSERT_TRUE(RunUntil([this] { return AdsInShown(); }, 6));
  // The rest of the belt goes onto the shelf while the panel counts.
  int x = site()->availableItems[0]->stats.sizeId.x;
  for (size_t i = 1; i < site()->availableItems.size(); ++i) {
    int w = site()->availableItems[i]->stats.sizeId.x;
    PlaceItem(static_cast<int>(i), x + (w - 1) / 2, 0);
    x += w;
  }
  ASSERT_EQ(BeltCount(), 0u) << LogDump();
  ASSERT_TRUE(Shown(result()->phase1));
  EXPECT_FALSE(AdsInShown()) << "the count goes with the step it belonged to";
  const float held = counter()->remain;
  RunFor(8);
  EXPECT_EQ(LoggedCount(kInterstitialShown), 0u) << "no advertisement over the result";
  EXPECT_FALSE(AdsInShown());
  EXPECT_FALSE(counter()->playing);
  EXPECT_FLOAT_EQ(counter()->remain, held);
  EXPECT_FALSE(Engine::Tween::IsTweening(Nolu::Minigame::kLoopTweenId));
  EXPECT_TRUE(Shown(result()->phase1)) << "the won play stays won";
}

TEST_F(SitePlay, NoAdvertisementInTheLastTenSeconds) {
  game->timeShowInter = 5;
  PlaceItem(0, 0, 0);
  counter()->remain = 12;
  RunFor(2.2);
  EXPECT_FALSE(Engine::Tween::IsTweening(Nolu::Minigame::kLoopTweenId));
  RunFor(5);
  EXPECT_FALSE(AdsInShown());
  EXPECT_EQ(LoggedCount(kInterstitialShown), 0u);
}

TEST_F(SitePlay, EmptyBeltOpensTheResultAndAnItemPutBackClosesIt) {
  PlaceAll();
  ASSERT_EQ(BeltCount(), 0u) << LogDump();
  ASSERT_TRUE(result()->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(result()->phase1));
  EXPECT_FALSE(counter()->playing);
  EXPECT_FALSE(Engine::Tween::IsTweening(Nolu::Minigame::kLoopTweenId));
  const float held = counter()->remain;
  RunFor(1);
  EXPECT_FLOAT_EQ(counter()->remain, held);

  // Back onto the belt: the result goes and the countdown runs again, without the loop.
  Nolu::Draggable* item = site()->availableItems[0].get();
  Engine::Transform* belt = site()->conveyor->area->transform();
  DragAndDrop(item->transform()->position(), belt->position());
  EXPECT_EQ(BeltCount(), 1u) << LogDump();
  EXPECT_FALSE(result()->gameObject()->activeSelf());
  EXPECT_TRUE(counter()->playing);
  EXPECT_FALSE(Engine::Tween::IsTweening(Nolu::Minigame::kLoopTweenId));
}

TEST_F(SitePlay, ExtraTimeThreeTimesThenTheFailPanel) {
  PlaceItem(0, 0, 0);
  for (int offer = 1; offer <= 3; ++offer) {
    counter()->remain = 0.05f;
    RunFor(0.2);
    EXPECT_FALSE(game->canPlay);
    EXPECT_FALSE(Shown(result()->phase3));
    RunFor(1);
    ASSERT_TRUE(Shown(result()->phase3)) << "offer " << offer;
    EXPECT_EQ(result()->txtTimeToAdd->text(), "+30s");
    EXPECT_EQ(game->replayCounter, offer);
    // Watching the advertisement (granted at once here) closes the offer and adds the time.
    result()->GetMoreTime();
    RunFor(1.5);
    EXPECT_FALSE(Shown(result()->phase3));
    EXPECT_TRUE(game->canPlay);
    EXPECT_TRUE(counter()->playing);
    EXPECT_GT(counter()->remain, 28.0f);
    EXPECT_LE(counter()->remain, 30.0f);
    // Extra time plays without the interstitial loop.
    EXPECT_FALSE(Engine::Tween::IsTweening(Nolu::Minigame::kLoopTweenId));
  }
  counter()->remain = 0.05f;
  RunFor(1.3);
  EXPECT_FALSE(Shown(result()->phase3));
  ASSERT_TRUE(Shown(result()->phase4));
  EXPECT_EQ(game->replayCounter, 0);
  // The site timed out: its belt is hidden and its completion camera is on.
  EXPECT_FALSE(site()->conveyor->gameObject()->activeInHierarchy());
  EXPECT_TRUE(site()->completeCamera->activeSelf());

  // Replay: the same site again, with three offers again and no step of the old loop left.
  std::shared_ptr<Nolu::SiteData> old = site()->siteData();
  result()->Replay();
  ASSERT_TRUE(RunUntil([&] { return site() && site()->siteData() != old; }, 1)) << LogDump();
  EXPECT_EQ(game->minigameData->currentPlayRoomData->siteDatas.Count(), 1);
  EXPECT_FALSE(result()->gameObject()->activeSelf());
  EXPECT_FALSE(counter()->started);
  EXPECT_EQ(game->replayCounter, 0);
  EXPECT_TRUE(game->canPlay);
}

TEST_F(SitePlay, RefusingExtraTimeFailsAtOnce) {
  PlaceItem(0, 0, 0);
  counter()->remain = 0.05f;
  RunFor(1.3);
  ASSERT_TRUE(Shown(result()->phase3));
  result()->NoMoreTime();
  EXPECT_TRUE(Shown(result()->phase4));
  EXPECT_FALSE(Shown(result()->phase3));
}

}  // namespace
}  // namespace MinigameTesting
