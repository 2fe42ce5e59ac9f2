// The in-room HUD: target picture and tap to play, hint and quick clean with their counts, the
// gold counter and the progress bar.
#include <cmath>

#include "platform/ui/slider.h"
#include "room/room.h"
#include "screens/ui_in_game.h"
#include "screens/ui_slider.h"
#include "tests/screens/screens_fixture.h"

namespace {

using namespace ScreensTesting;
using Scripts::UI::IconType;
using Scripts::UI::UIInGame;
using Scripts::UI::UISlider;

// A pressed button stays locked this long.
constexpr double kButtonLock = 2.1;

class HudTest : public ScreensGame {
 protected:
  // Enters design room 0 the way a bought offer does, and waits for its tap to play.
  void EnterFirstRoom(bool tap = true) {
    m()->LoadLevel(&m()->levels[0]);
    hub()->OnTapToPlayButtonClick();
    if (tap) {
      ASSERT_TRUE(EnterRoom());
    }
  }
  UIInGame* hud() { return hub()->UIInGame(); }
  // After the tap to play the hint button shrinks away; it comes back once the old interior is
  // gone, when the room's phases ask for it.
  void HintButtonBack() {
    ASSERT_TRUE(RunUntil([] { return !Active(Path::kBtnHint); }, 3));
    hud()->ButtonHintShow();
    ASSERT_TRUE(RunUntil([] { return Active(Path::kBtnHint) && !Moving(Path::kBtnHint); }, 2));
  }
};

TEST_F(HudTest, tapToPlayWaitsForThePictureThenStartsThePlay) {
  Start({3, 0, 0});
  EnterFirstRoom(false);
  EXPECT_TRUE(Active(Path::kPnlInGame));
  ASSERT_TRUE(Until("Canvas/InGame/PnlInGame/Sample", 3));
  EXPECT_EQ(TextAt("Canvas/InGame/PnlInGame/Sample/FrameSample/RoomName"), m()->levels[0].room->roomName);
  // The button follows the picture after 1.5 s.
  Run(1.2);
  EXPECT_FALSE(Active(Path::kTapToPlay));
  EXPECT_FALSE(m()->readyToPlay);
  ASSERT_TRUE(EnterRoom());
  // The picture has dropped into the hint button and the room takes input.
  ASSERT_TRUE(RunUntil([] { return !Active("Canvas/InGame/PnlInGame/Sample"); }, 3));
  EXPECT_FALSE(Active("Canvas/InGame/PnlInGame/Dime"));
  EXPECT_TRUE(m()->readyToPlay);
  ASSERT_TRUE(Until(Path::kGuide, 1));
  Run(0.6);
  EXPECT_EQ(TextAt(Path::kGuide + "/Text"), "Pack old stuff into box");
  auto* bar = Find("Canvas/InGame/PnlInGame/Slider");
  EXPECT_NEAR(bar->transform()->localScale().x, 1.0f, 1e-3f);
}

TEST_F(HudTest, freeHintsThenTheAdvertisementWhichSaysWhenItIsNotReady) {
  Start({3, 0, 0});
  Engine::PlayerPrefs::SetInt("PlayerData.HintCount", 1);
  EnterFirstRoom();
  HintButtonBack();
  EXPECT_TRUE(Active(Path::kBtnHint + "/IconHintFree"));
  EXPECT_FALSE(Active(Path::kBtnHint + "/IconHintAds"));
  EXPECT_EQ(TextAt(Path::kBtnHint + "/IconHintFree/HintCounter"), "1");
  ASSERT_TRUE(Tap(Path::kBtnHint));
  EXPECT_EQ(hud()->hintCount(), 0);
  // The last free hint switches the button to its advertisement icon at once.
  EXPECT_TRUE(Active(Path::kBtnHint + "/IconHintAds"));
  EXPECT_FALSE(Active(Path::kBtnHint + "/IconHintFree"));
  ASSERT_TRUE(Until(Path::kHintOverlay, 0.5));
  ASSERT_TRUE(TapWhenReady(Path::kHintOverlay + "/TapToContinue", 3));
  ASSERT_TRUE(RunUntil([] { return !Active(Path::kHintOverlay); }, 3));

  // No free hint and no advertisement loaded: a word instead of silence, and no overlay.
  Run(kButtonLock);
  ASSERT_TRUE(TapWhenReady(Path::kBtnHint, 3));
  EXPECT_TRUE(Active(Path::kToast));
  EXPECT_EQ(TextAt(Path::kToast), "Ad is not ready!");
  Run(1.5);
  EXPECT_FALSE(Active(Path::kHintOverlay));
  EXPECT_EQ(hud()->hintCount(), 0);

  // With an advertisement that is granted, the overlay shows.
  GrantingFacade();
  Run(kButtonLock);
  ASSERT_TRUE(TapWhenReady(Path::kBtnHint, 3));
  ASSERT_TRUE(Until(Path::kHintOverlay, 0.5));
  EXPECT_EQ(hud()->hintCount(), 0);
}

TEST_F(HudTest, theFirstRoomsHintIsFreeAndComesHalfASecondLater) {
  Start({0, 0, 0});
  ASSERT_TRUE(TapWhenReady(Path::kSkipAll, 5));
  ASSERT_TRUE(EnterRoom());
  HintButtonBack();
  EXPECT_FALSE(Active(Path::kBtnHint + "/IconHintFree"));
  EXPECT_FALSE(Active(Path::kBtnHint + "/IconHintAds"));
  EXPECT_FALSE(Active(Path::kBtnClean));
  ASSERT_TRUE(Tap(Path::kBtnHint));
  Run(0.3);
  EXPECT_FALSE(Active(Path::kHintOverlay));
  ASSERT_TRUE(Until(Path::kHintOverlay, 0.5));
  EXPECT_EQ(hud()->hintCount(), 0);
}

TEST_F(HudTest, quickCleanSpendsAFreeCleanThenATicketThenOpensThePopup) {
  Start({3, 0, 1});
  Engine::PlayerPrefs::SetInt("PlayerData.CleanCount", 1);
  EnterFirstRoom(false);
  // Before the tap to play a press does nothing.
  hud()->OnButtonCleanClick();
  EXPECT_EQ(hud()->cleanCount(), 1);
  ASSERT_TRUE(EnterRoom());
  EXPECT_TRUE(Active(Path::kBtnClean + "/IconCleanFree"));
  EXPECT_EQ(TextAt(Path::kBtnClean + "/IconCleanFree/CleanCounter"), "1");

  ASSERT_TRUE(TapWhenReady(Path::kBtnClean));
  EXPECT_EQ(hud()->cleanCount(), 0);
  EXPECT_EQ(m()->Ticket(), 1);
  ASSERT_TRUE(RunUntil([] { return !Active(Path::kBtnClean); }, 1));

  Run(kButtonLock);
  hud()->ButtonCleanShow();
  EXPECT_TRUE(Active(Path::kBtnClean + "/IconCleanTicket"));
  EXPECT_FALSE(Active(Path::kBtnClean + "/IconCleanFree"));
  ASSERT_TRUE(TapWhenReady(Path::kBtnClean, 3));
  EXPECT_EQ(m()->Ticket(), 0);
  EXPECT_EQ(TextAt(Path::kTicketCount), "0");
  // The setter refreshed the icon: no ticket left, the advertisement.
  EXPECT_TRUE(Active(Path::kBtnClean + "/IconCleanAds"));
  ASSERT_TRUE(RunUntil([] { return !Active(Path::kBtnClean); }, 1));

  Run(kButtonLock);
  hud()->ButtonCleanShow();
  ASSERT_TRUE(TapWhenReady(Path::kBtnClean, 3));
  ASSERT_TRUE(Until(Path::kPopup, 1));
  EXPECT_TRUE(Active(Path::kPopup + "/Popup/Title/TitleQuickClean"));
  EXPECT_EQ(TextAt(Path::kPopup + "/Popup/Button/TicketPlate/TicketPrice"), "1");
  EXPECT_EQ(m()->Ticket(), 0);
}

TEST_F(HudTest, aCleanPaidOnceIsNotPaidAgainWhileTheButtonLeaves) {
  Start({3, 0, 3});
  EnterFirstRoom();
  hud()->OnButtonCleanClick();
  hud()->OnButtonCleanClick();
  EXPECT_EQ(m()->Ticket(), 2);
  Run(0.5);
  hud()->ButtonCleanShow();
  hud()->OnButtonCleanClick();
  EXPECT_EQ(m()->Ticket(), 1);
}

TEST_F(HudTest, cleanButtonLooksByLevelAndCurrency) {
  struct Case {
    int level, cleans, tickets;
    bool shown, free, ticket, ads;
  } cases[] = {
      {1, 2, 2, false, false, false, false},
      {2, 0, 0, true, false, false, true},
      {2, 0, 4, true, false, true, false},
      {5, 3, 0, true, true, false, false},
  };
  Start({3, 0, 0});
  for (const auto& c : cases) {
    m()->SetCurrentLevel(c.level);
    Engine::PlayerPrefs::SetInt("PlayerData.CleanCount", c.cleans);
    Engine::PlayerPrefs::SetInt("PlayerData.Ticket", c.tickets);
    hud()->DisplayPanelInGame(true);
    EXPECT_EQ(Active(Path::kBtnClean), c.shown) << c.level;
    if (!c.shown) continue;
    EXPECT_EQ(Active(Path::kBtnClean + "/IconCleanFree"), c.free) << c.level << "/" << c.cleans << "/" << c.tickets;
    EXPECT_EQ(Active(Path::kBtnClean + "/IconCleanTicket"), c.ticket) << c.level << "/" << c.cleans << "/" << c.tickets;
    EXPECT_EQ(Active(Path::kBtnClean + "/IconCleanAds"), c.ads) << c.level << "/" << c.cleans << "/" << c.tickets;
  }
}

TEST_F(HudTest, goldCounterCountsToTheNewGoldAndNeverShowsANegativeNumber) {
  Start({3, 300, 0});
  EXPECT_EQ(TextAt(Path::kGoldCount), "300");
  m()->SetGold(800);
  Run(0.5);
  int mid = std::stoi(TextAt(Path::kGoldCount));
  EXPECT_GT(mid, 300);
  EXPECT_LT(mid, 800);
  Run(0.6);
  EXPECT_EQ(TextAt(Path::kGoldCount), "800");

  m()->SetGold(-50);
  for (int frame = 0; frame < 80; ++frame) {
    Run(1.0 / 60);
    std::string shown = TextAt(Path::kGoldCount);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0], '-') << shown;
  }
  EXPECT_EQ(TextAt(Path::kGoldCount), "0");
  EXPECT_EQ(m()->Gold(), 0);
}

TEST_F(HudTest, progressBarAdvancesWithoutLaggingAndResetsToZeroWithThePhaseIcon) {
  Start({3, 0, 0});
  UISlider* bar = hub()->UISlider();
  ASSERT_NE(bar, nullptr);
  Engine::Slider* slider = bar->slider.get();
  Run(0.2);
  bar->CalculateStep(4.0f);
  EXPECT_FLOAT_EQ(bar->step, 0.25f);
  bar->UpdateSlider();
  Run(1.0 / 60);
  bar->UpdateSlider();
  Run(1.0 / 60);
  bar->UpdateSlider();
  // Each advance first jumps to the target of the one before.
  EXPECT_GE(slider->value(), 0.5f - 1e-4f);
  EXPECT_FLOAT_EQ(bar->CurrentFloatSlider(), 0.75f);
  Run(6);
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);

  bar->ResetUI(IconType::Paint);
  EXPECT_EQ(bar->type, IconType::Paint);
  ASSERT_EQ(bar->icons.size(), 3u);
  EXPECT_FALSE(bar->icons[0]->gameObject()->activeSelf());
  EXPECT_FALSE(bar->icons[1]->gameObject()->activeSelf());
  EXPECT_TRUE(bar->icons[2]->gameObject()->activeSelf());
  Run(0.3);
  float partway = slider->value();
  EXPECT_GT(partway, 0.0f);
  EXPECT_LT(partway, 0.75f);
  Run(2);
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_FLOAT_EQ(bar->step, 0.0f);
}

TEST_F(HudTest, progressStepCountsTaggedObjectsAndTrashBoxes) {
  Start({3, 0, 0});
  UISlider* bar = hub()->UISlider();
  for (int i = 0; i < 3; ++i) Engine::GameObject::Create("Stuff")->SetTag("trash");
  Engine::GameObject::Create("Box")->SetTag("box_trash");
  for (int i = 0; i < 5; ++i) Engine::GameObject::Create("Old")->SetTag("trash_interior");
  bar->CalculateStep("trash");
  EXPECT_FLOAT_EQ(bar->step, 0.25f);
  EXPECT_EQ(bar->box.size(), 1u);
  bar->CalculateStep("trash_interior");
  EXPECT_FLOAT_EQ(bar->step, 0.2f);
  // Nothing to handle fills the bar in one step.
  bar->CalculateStep("nothing_here");
  EXPECT_FLOAT_EQ(bar->step, 1.0f);
}

}  // namespace
