// The rating prompt on room selection: its levels, and never again after an accept or the fourth
// decline.
#include "screens/ui_rate_us.h"
#include "screens/ui_select_room.h"
#include "tests/screens/screens_fixture.h"

namespace {

using namespace ScreensTesting;
using Scripts::UI::UIRateUs;

class RateUsTest : public ScreensGame {
 protected:
  // The offers slide in at `level` the way every visit to the screen brings them; true when the
  // prompt then shows.
  bool PromptAfterOffers(int level) {
    m()->SetCurrentLevel(level);
    auto* select = hub()->UISelectRoom();
    select->DisplayPanelSelectRoom(true);
    select->GetRandomRoom(m()->RandomWithoutExit());
    EXPECT_TRUE(OffersShown());
    Run(1);
    return Active(Path::kRatePopup);
  }
  UIRateUs* rate() { return hub()->UIRateUs(); }
  void CloseIfShown() {
    if (Active(Path::kRatePopup)) rate()->DisplayRateUs(false);
    Run(1);
  }
};

TEST_F(RateUsTest, promptsAtLevelFiveAndEveryFourthLevelAfter) {
  Start({3, 0, 0});
  struct Case {
    int level;
    bool prompt;
  } cases[] = {{1, false}, {4, false}, {5, true}, {6, false}, {8, false}, {9, true}, {13, true}, {15, false}, {17, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(PromptAfterOffers(c.level), c.prompt) << "level " << c.level;
    CloseIfShown();
  }
  EXPECT_EQ(rate()->NotNowCounter(), 0);
}

TEST_F(RateUsTest, fourDeclinesEndThePromptsAndEachCountsOnce) {
  Start({3, 0, 0});
  for (int decline = 1; decline <= 4; ++decline) {
    ASSERT_TRUE(PromptAfterOffers(5)) << decline;
    ASSERT_TRUE(TapWhenReady(Path::kRateNotNow));
    // A second press while the prompt closes is not a second decline.
    rate()->OnButtonNotNowClick();
    EXPECT_EQ(rate()->NotNowCounter(), decline);
    ASSERT_TRUE(RunUntil([] { return !Active(Path::kRatePopup); }, 2));
  }
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("PlayerData.NotNowCounter", -1), 4);
  EXPECT_FALSE(PromptAfterOffers(9));
  EXPECT_FALSE(PromptAfterOffers(13));
}

TEST_F(RateUsTest, anAcceptEndsThePromptsAndAsksTheFacadeForTheReview) {
  Start({3, 0, 0});
  GrantingFacade();
  ASSERT_TRUE(PromptAfterOffers(5));
  ASSERT_TRUE(TapWhenReady(Path::kRateOk));
  EXPECT_TRUE(rate()->Rated());
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("PlayerData.Rated", 0), 1);
  EXPECT_TRUE(Logged("=====Rate Success====="));
  ASSERT_TRUE(RunUntil([] { return !Active(Path::kRatePopup); }, 2));
  EXPECT_FALSE(Active("Canvas/RateUs/Dime"));
  EXPECT_FALSE(PromptAfterOffers(9));
  EXPECT_EQ(rate()->NotNowCounter(), 0);
}

}  // namespace
