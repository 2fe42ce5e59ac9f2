// The end screen's gift bar and the way on: how far the bar fills after a room, the buttons by
// level, next and home, and the end of the design list.
#include "screens/spotlight_hints.h"
#include "screens/ui_treasure_hunt.h"
#include "tests/screens/end_fixture.h"

namespace {

using namespace ScreensTesting;

// Whether the treasure hunt can be opened yet.
template <class T>
constexpr bool kHuntOpens = requires(T& t) { t.DisplayPanelTreasureHunt(true); };

class GiftBarTest : public EndGame {
 protected:
  // From the stored level to a room bought and entered; the first levels start in room
  // selection with the story chat.
  ::testing::AssertionResult EnterAnyRoom() {
    if (m()->CurrentLevel() >= 3) return BuyAndEnter();
    if (auto r = TapWhenReady(Path::kSkipAll, 10); !r) return r;
    if (auto r = OffersShown(); !r) return r;
    if (auto r = TapWhenReady(Path::Buy(1)); !r) return r;
    return EnterRoom();
  }
  // The room finished and its plain total claimed; runs until the gift bar has come in.
  ::testing::AssertionResult ClaimAndOpenGiftBar() {
    FinishRoom({600, false, 200, 100});
    if (auto r = ClaimsShown(); !r) return r;
    if (auto r = Tap(EndPath::kEnough); !r) return r;
    if (RunUntil([] { return Active(EndPath::kGiftBar); }, 7)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the gift bar did not come in";
  }
};

TEST_F(GiftBarTest, theBarFillsBySeventhsAndOffersTheButtonsOfTheLevel) {
  constexpr bool kHunt = kHuntOpens<Scripts::UI::UITreaSureHunt>;
  struct Case {
    int startLevel;  // the room raises it by one
    const char *from, *to;
    bool home;
  } cases[] = {{1, "0%", "14%", false}, {7, "86%", "100%", false}, {8, "0%", "14%", true}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Start({c.startLevel, 5000, 0});
    LongerDesignList(10);
    ASSERT_TRUE(EnterAnyRoom()) << c.startLevel;
    ASSERT_TRUE(ClaimAndOpenGiftBar()) << c.startLevel;
    EXPECT_EQ(TextAt(EndPath::kGiftPercent), c.from) << c.startLevel;
    // Input is off while the bar fills.
    ASSERT_TRUE(RunUntil([&] { return TextAt(EndPath::kGiftPercent) != c.from; }, 3)) << c.startLevel;
    EXPECT_FALSE(InputOn()) << c.startLevel;
    ASSERT_TRUE(GiftBarFilled(c.to)) << c.startLevel;

    if (std::string(c.to) == "100%") {
      // A full bar: neither next nor home; the treasure hunt takes over.
      for (int i = 0; i < 30; ++i) {
        Run(0.1);
        ASSERT_FALSE(Active(EndPath::kNext));
        ASSERT_FALSE(Active(EndPath::kHome));
      }
      if (!kHunt) {
        // No treasure hunt yet: on as if it had been closed, to the next room's offers.
        ASSERT_TRUE(OffersShown(6));
        EXPECT_FALSE(Active(EndPath::kGift));
      }
      continue;
    }
    ASSERT_TRUE(RunUntil([this] { return Ready(EndPath::kNext) && InputOn(); }, 4)) << c.startLevel;
    Engine::Transform* next = Find(EndPath::kNext)->transform();
    if (c.home) {
      // Home comes 0.3 s after next, and both sit side by side.
      ASSERT_TRUE(RunUntil([this] { return Ready(EndPath::kHome) && InputOn(); }, 2));
      EXPECT_EQ(next->localPosition().x, 180);
      EXPECT_EQ(Find(EndPath::kHome)->transform()->localPosition().x, -180);
    } else {
      // Below level 3 there is no home button, and next is centred.
      Run(1.5);
      EXPECT_FALSE(Active(EndPath::kHome)) << c.startLevel;
      EXPECT_EQ(next->localPosition().x, 0) << c.startLevel;
    }

    const int before = Interstitials();
    GrantingFacade();
    ASSERT_TRUE(Tap(EndPath::kNext));
    EXPECT_EQ(Interstitials(), before + 1) << "\"win_continue\"";
    Run(1.6);
    EXPECT_FALSE(Active(EndPath::kGift));
    ASSERT_TRUE(RunUntil([this] { return Active(Path::kPnlSelectRoom) && !m()->currentLevelObject; }, 3));
    EXPECT_EQ(m()->completePercent, 0);
    EXPECT_EQ(End()->goldReward, 0);
    // Next sits beside home again for the next gift bar.
    EXPECT_EQ(next->localPosition().x, 180) << c.startLevel;
  }
}

TEST_F(GiftBarTest, homeFromTheGiftBarKeepsTheClaimedGold) {
  Start({6, 5000, 0});
  GrantingFacade();
  ASSERT_TRUE(EnterAnyRoom());
  const int paid = m()->Gold();
  ASSERT_TRUE(ClaimAndOpenGiftBar());
  ASSERT_TRUE(RunUntil([this] { return Ready(EndPath::kHome) && InputOn(); }, 6));
  const int before = Interstitials();
  ASSERT_TRUE(Tap(EndPath::kHome));
  EXPECT_EQ(Interstitials(), before + 1) << "\"win_continue\"";
  ASSERT_TRUE(Until(Path::kPlay, 3));
  // 600 + 200 + 18 + 30 for the room.
  EXPECT_EQ(m()->Gold(), paid + 848);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), paid + 848);
  EXPECT_FALSE(m()->currentLevelObject);
  EXPECT_FALSE(Active(Path::kPnlInGame));
  // The card and its dim go away over the home screen.
  EXPECT_TRUE(RunUntil([] { return !Active(EndPath::kGift) && !Active(EndPath::kDime); }, 3));
  EXPECT_TRUE(InputOn());
}

TEST_F(GiftBarTest, atLevelThreeTheHomeButtonGetsItsSpotlight) {
  Start({2, 5000, 0});
  ASSERT_TRUE(EnterAnyRoom());
  ASSERT_TRUE(ClaimAndOpenGiftBar());
  ASSERT_TRUE(RunUntil([this] { return Ready(EndPath::kHome) && InputOn(); }, 6));
  // The hub puts the home-button spotlight up.
  EXPECT_TRUE(RunUntil([] { return Engine::FindObjectOfType<Scripts::UI::HomeButtonHint>() != nullptr; }, 2));
}

TEST_F(GiftBarTest, afterTheLastRoomNextSaysSoAndTheRoomStays) {
  // The game scene's design list holds 16 rooms after the tutorial room.
  Start({16, 5000, 0});
  ASSERT_EQ(m()->maxLevel, 16);
  ASSERT_TRUE(EnterAnyRoom());
  ASSERT_TRUE(ClaimAndOpenGiftBar());
  ASSERT_TRUE(RunUntil([this] { return Ready(EndPath::kNext) && InputOn(); }, 6));
  ASSERT_TRUE(Tap(EndPath::kNext));
  ASSERT_TRUE(RunUntil([] { return TextAt(Path::kGuide + "/Text") == "NO MORE ROOM FOR NOW!~"; }, 3));
  Run(2);
  EXPECT_TRUE(m()->currentLevelObject);
  EXPECT_FALSE(Active(Path::kPnlSelectRoom));
  EXPECT_TRUE(InputOn());
}

}  // namespace
