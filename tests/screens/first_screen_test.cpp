// The first screen the game shows, by the stored level.
#include "room/room.h"
#include "screens/ui_start.h"
#include "tests/screens/screens_fixture.h"

namespace {

using namespace ScreensTesting;
using Scripts::Manager;

using FirstScreenTest = ScreensGame;

TEST_F(FirstScreenTest, levelZeroEntersTheTutorialRoomWithoutHomeOrCounters) {
  Start({0, 0, 0});
  EXPECT_FALSE(Active(Path::kHome + "/Bg"));
  EXPECT_FALSE(Active(Path::kHome + "/Pnl"));
  EXPECT_FALSE(Active(Path::kCurrency));
  EXPECT_FALSE(Active(Path::kSettingButton));
  // No tap: the tutorial room loads by itself and the HUD shows its target picture.
  ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(m()->currentLevelObject); }, 3));
  EXPECT_EQ(m()->currentRoom, &m()->firstLevel);
  EXPECT_TRUE(Active(Path::kPnlInGame));
  ASSERT_TRUE(Until("Canvas/InGame/PnlInGame/Sample", 3));
  EXPECT_EQ(TextAt("Canvas/InGame/PnlInGame/Sample/FrameSample/RoomName"), m()->firstLevel.room->roomName);
  // The tap to play waits for the first room's side story, told in the chat box.
  ASSERT_TRUE(Until(Path::kSkipAll, 3));
  Run(2);
  EXPECT_FALSE(Active(Path::kTapToPlay));
  ASSERT_TRUE(Tap(Path::kSkipAll));
  EXPECT_FALSE(Active(Path::kChatBox));
  ASSERT_TRUE(Until(Path::kTapToPlay, 1));
  ASSERT_TRUE(EnterRoom());
  EXPECT_TRUE(m()->readyToPlay);
}

TEST_F(FirstScreenTest, levelOneFadesThroughTheCloudsIntoTheStoryThenTheOffers) {
  Start({1, 0, 0});
  EXPECT_FALSE(Active(Path::kHome + "/Pnl"));
  EXPECT_TRUE(Active(Path::kCurrency));
  EXPECT_TRUE(Active(Path::kSettingButton));
  EXPECT_FALSE(Active(Path::kPnlSelectRoom));
  ASSERT_TRUE(Until(Path::kPnlSelectRoom, 3));
  // The first rooms begin with the story chat; the offers wait for its end.
  ASSERT_TRUE(Until(Path::kChatBox, 3));
  Run(1);
  EXPECT_FALSE(Active(Path::Offer(2)));
  EXPECT_FALSE(m()->currentLevelObject);
  ASSERT_TRUE(TapWhenReady(Path::kSkipAll));
  ASSERT_TRUE(OffersShown());
  // Level 1 offers the first three rooms of the design list at the first row's prices.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(TextAt(Path::Offer(i) + "/RoomName"), m()->levels[i - 1].room->roomName) << i;
  }
  EXPECT_EQ(TextAt(Path::Buy(1) + "/Price"), "300");
  EXPECT_EQ(TextAt(Path::Buy(2) + "/Price"), "450");
  EXPECT_EQ(TextAt(Path::Buy(3) + "/Price"), "600");
}

TEST_F(FirstScreenTest, levelThreeShowsHomeWithItsDailyButtonsAndTheStoredCounters) {
  Start({3, 1234, 5});
  EXPECT_TRUE(Active(Path::kHome + "/Bg"));
  EXPECT_TRUE(Active(Path::kPlay));
  EXPECT_TRUE(Active(Path::kHome + "/Pnl/BtnDailyReward"));
  EXPECT_TRUE(Active(Path::kHome + "/Pnl/BtnDailyChallenge"));
  EXPECT_TRUE(Active(Path::kCurrency));
  EXPECT_FALSE(Active(Path::kPnlSelectRoom));
  EXPECT_FALSE(Active(Path::kPnlInGame));
  // The counters show the stored values at once, without counting up.
  EXPECT_EQ(TextAt(Path::kGoldCount), "1234");
  EXPECT_EQ(TextAt(Path::kTicketCount), "5");
  Run(3);
  EXPECT_TRUE(Active(Path::kPlay));
  EXPECT_FALSE(Active(Path::kPnlSelectRoom));
}

TEST_F(FirstScreenTest, homeShowsTheDailyButtonsFromLevelThreeOnly) {
  struct Case {
    int level;
    bool daily;
  } cases[] = {{1, false}, {2, false}, {3, true}, {8, true}};
  Start({3, 0, 0});
  for (const auto& c : cases) {
    m()->SetCurrentLevel(c.level);
    hub()->UIStart()->DisplayPanelHome(true);
    EXPECT_TRUE(Active(Path::kPlay)) << c.level;
    EXPECT_EQ(Active(Path::kHome + "/Pnl/BtnDailyReward"), c.daily) << c.level;
    EXPECT_EQ(Active(Path::kHome + "/Pnl/BtnDailyChallenge"), c.daily) << c.level;
  }
  hub()->UIStart()->DisplayPanelHome(false);
  EXPECT_FALSE(Active(Path::kHome + "/Bg"));
  EXPECT_FALSE(Active(Path::kPlay));
}

TEST_F(FirstScreenTest, playWithEveryRoomPlayedSaysSoAndStaysHome) {
  Start({3, 0, 0});
  m()->SetCurrentLevel(m()->maxLevel + 1);
  ASSERT_TRUE(TapWhenReady(Path::kPlay));
  ASSERT_TRUE(Until(Path::kGuide, 1));
  Run(0.7);
  EXPECT_EQ(TextAt(Path::kGuide + "/Text"), "NO MORE ROOM FOR NOW!~");
  Run(3);
  EXPECT_TRUE(Active(Path::kPlay));
  EXPECT_FALSE(Active(Path::kPnlSelectRoom));
}

}  // namespace
