// Pictures of the end screen's two cards and of the settings, drawn headless. Each is checked where
// a known element sits; with RR_SCREENS_DOCS set to a folder they are also written there
// (docs/screens in the repository).
#include <cstdlib>

#include "tests/screens/picture_check.h"
#include "platform/tween/tween.h"
#include "screens/ui_in_game.h"
#include "platform/ui/ui_script.h"
#include "tests/screens/end_fixture.h"

namespace {

using namespace ScreensTesting;
using namespace ScreensTesting::Pictures;
using Engine::Color;

class EndScreenshotTest : public EndGame {
 protected:
  std::shared_ptr<Engine::Texture2D> Shot(const std::string& name) { return Pictures::Shot(dir_, name); }
};

TEST_F(EndScreenshotTest, resultCardGiftBarAndSettings) {
  Start({6, 3000, 0});
  LongerDesignList(10);
  ASSERT_TRUE(BuyAndEnter());
  // At the end of a room its HUD buttons are away.
  hub()->UIInGame()->ButtonCleanHide();
  hub()->UIInGame()->ButtonHintHide();
  Run(0.8);
  FinishRoom({1250, false, 500, 300, 92});
  ASSERT_TRUE(ClaimsShown());
  // The arrow held over the middle segment for the picture.
  Engine::Tween::Kill("arrow");
  End()->arrow->SetAnchoredPosition({0, End()->arrow->anchoredPosition().y});
  End()->ArrowCallBack();
  Run(0.2);
  auto card = Shot("end");
  EXPECT_TRUE(Pinkish(At(card, EndPath::kMore, {0, -50}))) << "the rewarded claim";
  EXPECT_TRUE(Brownish(At(card, EndPath::kTable, {-395, 50}))) << "the result table";
  EXPECT_EQ(TextAt(EndPath::kTxtMore), "+3050");
  GrantingFacade();

  ASSERT_TRUE(Tap(EndPath::kEnough));
  ASSERT_TRUE(RunUntil([this] { return Ready(EndPath::kHome) && Ready(EndPath::kNext) && InputOn(); }, 10));
  Run(0.3);
  auto gift = Shot("end_gift_bar");
  EXPECT_TRUE(Greenish(At(gift, EndPath::kNext, {0, -50}))) << "next";
  EXPECT_TRUE(Bluish(At(gift, EndPath::kHome, {0, -50}))) << "home";
  EXPECT_EQ(TextAt(EndPath::kGiftPercent), "86%");

  // Settings in the next room.
  ASSERT_TRUE(Tap(EndPath::kNext));
  ASSERT_TRUE(OffersShown(8));
  ASSERT_TRUE(TapWhenReady(Path::Buy(1)));
  ASSERT_TRUE(EnterRoom());
  ASSERT_TRUE(TapWhenReady(Path::kSettingButton));
  ASSERT_TRUE(RunUntil([] { return Active(SettingPath::kPopup) && !Moving(SettingPath::kClose); }, 2));
  Setting()->toggleVibrate->SetIsOn(false);
  Run(0.5);
  auto settings = Shot("settings");
  EXPECT_TRUE(Greenish(At(settings, SettingPath::kMusic, {-40, 0}))) << "music on";
  EXPECT_FALSE(Greenish(At(settings, SettingPath::kVibrate, {40, 0}))) << "vibration off";
  EXPECT_TRUE(Active(SettingPath::kRestart));
}

TEST_F(EndScreenshotTest, afterTheTutorialRoom) {
  Start({0, 0, 0});
  ASSERT_TRUE(TapWhenReady(Path::kSkipAll, 10));
  ASSERT_TRUE(EnterRoom());
  FinishRoom({0, false, 0, 0, 100});
  ASSERT_TRUE(RunUntil([this] { return Ready(EndPath::kNextFirst); }, 8));
  auto first = Shot("end_first_room");
  EXPECT_TRUE(Greenish(At(first, EndPath::kNextFirst, {0, -50}))) << "the single next button";
}

}  // namespace
