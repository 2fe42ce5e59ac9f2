// The result screens: stars and bonus from the time left, collecting, the reward paid once and
// the way out of the minigame scene.
#include "frame/close_panel.h"
#include "frame/manager.h"
#include "minigame/reward_roulette.h"
#include "minigame/running_num_text.h"
#include "platform/prefs/player_prefs.h"
#include "tests/minigame/minigame_fixture.h"

namespace MinigameTesting {
namespace {

// Must match the logged text letter for letter: the collect test counts this line to place the
// interstitial in time, and a respelling here would leave the count at zero.
constexpr const char* kInterstitialShown = "=====Intersitial Show success!=====";

// Each test starts inside the entered scene with a site loaded. A fatal assertion in SetUp keeps
// the test body from running, so the tests use site() without checking it again.
class ResultScreen : public MinigameTest {
 protected:
  void SetUp() override {
    MinigameTest::SetUp();
    ASSERT_NE(Enter(), nullptr);
    ASSERT_NE(site(), nullptr) << LogDump();
  }
  // A null panel counts as hidden, and so does an active one under an inactive parent.
  bool Shown(const Engine::Ref<Nolu::ClosePanel>& p) const { return p && p->gameObject()->activeInHierarchy(); }
  // The site's item list stretched (or cut) to `count` entries, which the bonus counts.
  void ItemCount(size_t count) {
    auto& items = site()->availableItems;
    // Needs a non-empty list, as front() is undefined on an empty one. Added entries all repeat
    // the first item, which is enough where only the count matters.
    auto first = items.front();
    items.resize(count, first);
  }
};

// One row of input and expected result: 20 items with 0.7 of the time left must give 3 stars and
// 12 coins.
struct BonusCase {
  size_t items;
  float remainShare;  // of the play time
  int stars;
  int bonus;
};

class SiteBonus : public ResultScreen, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(SiteBonus, StarsAndCoinsFromTheTimeLeft) {
  const BonusCase& c = GetParam();
  ItemCount(c.items);
  // Set as a share of the site's own play time, so the cases don't depend on how long that is.
  counter()->remain = c.remainShare * site()->playTime;
  // No valid star count, so the check below also proves that getSiteBonus wrote its out parameter.
  int star = -1;
  EXPECT_EQ(game->getSiteBonus(star), c.bonus);
  EXPECT_EQ(star, c.stars);
}

// The 0.3 and 0.29 rows sit on either side of the step from two stars to one; 0.5556 still gives
// two and 0.6 gives three. With no time left, four items still earn one star and one coin.
INSTANTIATE_TEST_SUITE_P(Cases, SiteBonus,
                         ::testing::Values(BonusCase{10, 0.5556f, 2, 4}, BonusCase{20, 0.7f, 3, 12},
                                           BonusCase{15, 0.6f, 3, 9}, BonusCase{10, 0.3f, 2, 4},
                                           BonusCase{10, 0.29f, 1, 3}, BonusCase{4, 0.0f, 1, 1}));

TEST_F(ResultScreen, StarsShownForTheStarCount) {
  // The same panel is reopened each time, so the row hidden for 0 must come back for 1. For 2,
  // stars 0 and 1 are on and star 2 is off.
  for (int star : {0, 1, 2, 3}) {
    result()->Open(7, star, false);
    Engine::Transform* row = result()->stars[0]->transform()->parent()->parent();
    EXPECT_EQ(row->gameObject()->activeSelf(), star != 0) << star;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(result()->stars[i]->activeSelf(), i < star) << star << " " << i;
    EXPECT_TRUE(Shown(result()->phase1));
    EXPECT_FALSE(Shown(result()->phase2));
    EXPECT_EQ(result()->bonusText->str, "BONUS: ");
    EXPECT_EQ(result()->bonusText->number, 7);
  }
}

TEST_F(ResultScreen, CollectFinishesTheSiteSavesAndPaysOnce) {
  // Made here, the game scene's manager runs its own start first.
  auto* m = Scripts::Manager::instance();
  // These frames let that start run before the gold is set. The three amounts differ, so a mix-up
  // between them would show in the totals below.
  Step(2);
  m->SetGold(100);
  m->SetGoldBeforeBuyNewRoom(60);
  m->goldAfterBuyNewRoom = 40;
  PlaceAll();
  ASSERT_TRUE(Shown(result()->phase1)) << LogDump();
  const int bonus = result()->bonusReward;
  EXPECT_GT(bonus, 0);

  // No frame is stepped between this call and the reads below, so the save must happen within the
  // call itself.
  result()->_complete();
  // Finished and saved at once; the reward panel follows the photo.
  auto stored = StoredProgress();
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->currentPlayRoomData->siteDatas.Count(), 1);
  EXPECT_TRUE(stored->currentPlayRoomData->siteDatas[0]->completed);
  EXPECT_EQ(stored->currentPlayRoomData->siteDatas[0]->itemDatas.Count(),
            static_cast<int>(site()->availableItems.size()));
  EXPECT_FALSE(counter()->gameObject()->activeSelf());
  EXPECT_FALSE(site()->conveyor->gameObject()->activeInHierarchy());
  EXPECT_FALSE(Shown(result()->phase1));
  EXPECT_FALSE(Shown(result()->phase2));
  RunFor(1.2);
  ASSERT_TRUE(Shown(result()->phase2));
  RunFor(1.5);
  EXPECT_EQ(result()->bonusText->text->text(), "BONUS: " + std::to_string(bonus));

  result()->OnButtonContinueClick();
  result()->OnButtonContinueClick();  // a second press claims nothing more
  // Credited at the claim; the fly only shows it.
  EXPECT_EQ(m->Gold(), 100 + bonus);
  RunFor(1.7);
  EXPECT_EQ(m->Gold(), 100 + bonus);
  EXPECT_EQ(m->GoldBeforeBuyNewRoom(), 60 + bonus);
  EXPECT_EQ(m->goldAfterBuyNewRoom, 40 + bonus);
  // 3 s after the claim: the interstitial, then the scene goes.
  EXPECT_EQ(LoggedCount(kInterstitialShown), 0u);
  // Together with the 1.7 s above this makes 3.2 s, just past the 3 s mark; the zero count before
  // it proves the interstitial did not come early.
  RunFor(1.5);
  EXPECT_GE(LoggedCount(kInterstitialShown), 1u);
  RunFor(2);
  EXPECT_EQ(SceneManager::Get().GetSceneByName("Minigame"), nullptr);
  EXPECT_EQ(m->Gold(), 100 + bonus);
}

TEST_F(ResultScreen, RouletteClaimsTheMultipliedReward) {
  auto* m = Scripts::Manager::instance();
  m->SetGold(0);
  result()->Open(12, 3, false);
  result()->_complete();
  RunFor(1.2);
  ASSERT_TRUE(Shown(result()->phase2));
  Nolu::RewardRoulette* roulette = result()->roulette.get();
  // Gives the roulette time to settle on a current multiplier, which is read before the click
  // because the expected reward depends on it.
  RunFor(0.7);
  ASSERT_TRUE(roulette->currentRM);
  // The cast drops any fraction: a multiple of 1.3 would give 15.6 and pay 15.
  const int expected = static_cast<int>(12 * roulette->currentRM->multiple);
  EXPECT_EQ(roulette->reward, expected);
  roulette->_clickReward();
  EXPECT_FALSE(roulette->moving);
  EXPECT_TRUE(Logged("show reward, add reward coin"));
  RunFor(1.7);
  EXPECT_EQ(m->Gold(), expected);
  // The plain claim after the roulette's does not pay again.
  result()->OnButtonContinueClick();
  RunFor(1.7);
  EXPECT_EQ(m->Gold(), expected);
}

TEST_F(ResultScreen, RoomPhaseEndHasNoStarsAndFinishesTheRoom) {
  Nolu::MinigameData progress;
  for (const char* id : {"shelf", "desk"}) {
    auto s = std::make_shared<Nolu::SiteData>(id);
    s->completed = true;
    progress.currentPlayRoomData->siteDatas.Add(s);
  }
  // Index of the last of the two sites, both already completed.
  progress.currentPlayRoomData->currentPlaySiteId = 1;
  progress.currentPlayRoomData->allSitesCompleted = true;
  // Everything of the room phase already placed: no list, the result at once.
  for (auto [id, n] : std::vector<std::pair<const char*, int>>{{"plant", 2}, {"rug", 1}})
    for (int i = 0; i < n; ++i) progress.currentPlayRoomData->bonusItemDatas.Add(std::make_shared<Nolu::ItemData>(id));
  // Placed is a separate flag from completed, and both sites need it here for the room phase to
  // have nothing left to place.
  for (auto& s : progress.currentPlayRoomData->siteDatas.Items()) s->placed = true;
  StoreProgress(progress);
  // Read back from the save, so the game runs on the stored form of the progress and not on the
  // local object.
  game->minigameData = StoredProgress();
  game->LoadCurrentRoom();
  Step(3);
  ASSERT_TRUE(game->currentPlayRoom) << LogDump();
  ASSERT_TRUE(result()->gameObject()->activeSelf());
  EXPECT_TRUE(result()->isRoomComplete);
  EXPECT_FALSE(result()->stars[0]->transform()->parent()->parent()->gameObject()->activeSelf());
  // The room reward is checked as a range from 30 to 50, not as an exact value like the site
  // bonus.
  EXPECT_GE(result()->bonusReward, 30);
  EXPECT_LE(result()->bonusReward, 50);
  EXPECT_FALSE(game->itemListUI->gameObject()->activeSelf());
  result()->_complete();
  auto stored = StoredProgress();
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->currentPlayRoomData->completed);
  EXPECT_TRUE(game->currentPlayRoom->completeCamera->activeSelf());
}

}  // namespace
}  // namespace MinigameTesting
