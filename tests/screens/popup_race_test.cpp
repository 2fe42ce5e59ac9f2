// Taps in the frames while the home screen's popups open and close: the daily bonus, the
// daily-challenge board and the first-visit tutorial that leads from one to the other. Whatever
// the order, no dim stays over a screen whose lit button has gone, and the next step can be tapped.
#include "platform/ui/ui_script.h"
#include "screens/child_daily_challenge.h"
#include "screens/daily_room.h"
#include "screens/screen_util.h"
#include "screens/spotlight_hints.h"
#include "screens/ui_daily_bonus.h"
#include "screens/ui_daily_challenge.h"
#include "tests/screens/daily_fixture.h"

namespace {

using namespace ScreensTesting;
using namespace Scripts::UI;
using Engine::DateTime;
using Engine::GameObject;
using ScreenUtil::Existing;

const std::string kBonus = "Canvas/DailyBonus/PnlDailyBonus";
const std::string kBonusTap = kBonus + "/ButtonTap";
const std::string kBonusClose = kBonus + "/BtnClose";
const std::string kBonusAds = kBonus + "/ButtonWatchAds";
const std::string kBoard = "Canvas/DailyChallenge/PnlDailyChallenge";
const std::string kBoardClose = kBoard + "/Title/BtnClose";
const std::string kChallengeButton = "Canvas/Home/Pnl/BtnDailyChallenge";

class PopupRaceTest : public DailyGame {
 protected:
  void SetUp() override {
    DailyGame::SetUp();
    // The game's own content with a small "Minigame" scene in its build list; no minigame save,
    // so the daily-challenge tutorial leads the first visit.
    contentDir_ = std::string(RR_TEST_DATA_DIR) + "/daily_content";
  }
  UIDailyChallenge* board() { return hub()->UIDailyChallenge(); }

  void Frame() { ctx().Step(1.0 / 60.0); }
  // Taps `path` as soon as a finger reaches it, however far it has slid or scaled in.
  ::testing::AssertionResult TapAtOnce(const std::string& path, double seconds = 3) {
    if (!RunUntil([&] { return Hittable(path) && Interactable(path); }, seconds))
      return ::testing::AssertionFailure() << path << " was never reachable within " << seconds << " s";
    return Tap(path);
  }
  // Taps `path` on `frames` frames in a row, wherever a finger reaches it.
  void TapEveryFrame(const std::string& path, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (Hittable(path)) (void)Tap(path);
      else Frame();
    }
  }

  GameObject* FirstTile() {
    auto* b = board();
    if (!b || b->dailyRooms.empty() || !b->dailyRooms[0] || b->dailyRooms[0]->childDailyChallenges.empty())
      return nullptr;
    ChildDailyChallenge* tile = b->dailyRooms[0]->childDailyChallenges[0].get();
    return tile ? tile->gameObject() : nullptr;
  }

  // The first visit's hand on the home screen's board button has come.
  ::testing::AssertionResult TutorialShows() {
    auto shows = [] {
      auto* t = Existing<DailyChallengeTutorial>();
      return t && t->HintShowing();
    };
    if (RunUntil(shows, 2))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no tutorial hand on the home screen";
  }
  // The screen on top: the board over the bonus popup over the home screen or room selection.
  static std::string TopScreen() {
    if (Active(kBoard)) return kBoard;
    if (Active("Canvas/DailyBonus/Pnl")) return kBonus;
    if (Active("Canvas/Home/Pnl")) return "Canvas/Home";
    return "Canvas/SelectRoom";
  }
  // A shown tutorial lights a button of the screen on top, where a finger reaches it; anything else
  // is a dim over the screen with nothing to tap, or a hand that leads off the screen in use.
  ::testing::AssertionResult NoBlindDim() {
    auto* t = Existing<DailyChallengeTutorial>();
    if (!t || !t->HintShowing()) return ::testing::AssertionSuccess();
    GameObject* target = t->selectBtn.get();
    GameObject* top = Find(TopScreen());
    if (target && top && target->transform()->IsChildOf(top->transform()) && TestSupport::FingerReaches(target))
      return ::testing::AssertionSuccess();
    std::string button = target ? "\"" + target->transform()->GetPath() + "\"" : std::string("gone");
    if (target && !TestSupport::FingerReaches(target)) button += " out of reach";
    return ::testing::AssertionFailure() << "the tutorial's dim stands over " << TopScreen() << " with its button "
                                         << button << " (hands " << t->hand1->activeSelf() << t->hand2->activeSelf()
                                         << t->hand3->activeSelf() << ")";
  }
  // Runs `seconds`, checking every frame.
  ::testing::AssertionResult RunChecking(double seconds) {
    for (double at = 0; at < seconds; at += 1.0 / 60.0) {
      Frame();
      if (auto r = NoBlindDim(); !r) return r << " at " << at << " s";
    }
    return ::testing::AssertionSuccess();
  }
  // The board is open and the tutorial's hand points at its first tile, which a finger reaches.
  ::testing::AssertionResult LedToTheFirstTile() {
    auto* t = Existing<DailyChallengeTutorial>();
    GameObject* tile = FirstTile();
    if (!Active(kBoard) || !tile) return ::testing::AssertionFailure() << "the board is not open";
    if (!t || !t->HintShowing() || t->selectBtn.get() != tile || !t->hand2->activeSelf())
      return ::testing::AssertionFailure() << "no hand on the first tile";
    if (!TestSupport::FingerReaches(tile)) return ::testing::AssertionFailure() << "the first tile is out of reach";
    return ::testing::AssertionSuccess();
  }
};

// Today's gold claimed, then the popup closed over and over while the rewards fly, and the next
// screen tapped the moment the popup has gone. The claim's own hand (for the popup's CLOSE, 1.6 s
// after the claim) comes after all that: it must not dim whatever is on screen by then.
TEST_F(PopupRaceTest, aClaimClosedAtOnceLeavesTheNextScreenPlayable) {
  enum Then { Board, StayHome, Play };
  struct Case {
    const char* name;
    std::string claim, close;
    Then then;
  } cases[] = {
      {"claim, the close button, the board", kBonusTap, kBonusClose, Board},
      // A doubled claim leaves the tap button, now CLOSE, free at once.
      {"doubled claim, CLOSE, the board", kBonusAds, kBonusTap, Board},
      {"claim, the close button, home", kBonusTap, kBonusClose, StayHome},
      {"claim, the close button, play", kBonusTap, kBonusClose, Play},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartAt({3, 0, 0, true}, DateTime::At(2026, 6, 1, 10, 0));
    ASSERT_TRUE(TapWhenReady(c.claim, 3));
    ASSERT_TRUE(hub()->UIDailyBonus()->IsClaimed());
    ASSERT_TRUE(TapAtOnce(c.close));
    TapEveryFrame(c.close, 12);
    if (c.then == Board) {
      ASSERT_TRUE(TapAtOnce(kChallengeButton));
    } else if (c.then == Play) {
      ASSERT_TRUE(TapAtOnce(Path::kPlay));
    }
    ASSERT_TRUE(RunChecking(4));
    if (c.then == Board) {
      EXPECT_TRUE(LedToTheFirstTile());
    } else if (c.then == StayHome) {
      // The close's own hand leads to the board; the one for CLOSE never came.
      auto* t = Existing<DailyChallengeTutorial>();
      ASSERT_NE(t, nullptr);
      EXPECT_TRUE(t->HintShowing());
      EXPECT_EQ(t->selectBtn.get(), Find(kChallengeButton));
      EXPECT_TRUE(t->hand1->activeSelf());
      EXPECT_FALSE(t->hand3->activeSelf());
    } else {
      EXPECT_EQ(Existing<DailyChallengeTutorial>(), nullptr);
      EXPECT_TRUE(TapWhenReady(Path::kSkipAll, 5)) << "the story chat takes taps";
    }
  }
}

// The board's button tapped in the frames between the bonus popup's end and the home screen's hand
// that its close brings: that hand must not come over the open board.
TEST_F(PopupRaceTest, theBoardOpenedTheFrameTheBonusHasGoneIsNotCoveredByTheHomeHand) {
  StartAt({3, 0, 0, true}, DateTime::At(2026, 6, 1, 10, 0));
  ASSERT_TRUE(TapWhenReady(kBonusClose, 3));
  ASSERT_TRUE(TapAtOnce(kChallengeButton));
  ASSERT_TRUE(RunChecking(3));
  EXPECT_TRUE(LedToTheFirstTile());
}

// The board closed the moment its close button can be reached, before the hand for its first tile
// has come: the hand must not come over the home screen for a tile that has gone.
TEST_F(PopupRaceTest, aBoardClosedBeforeItsHandCameLeavesNoDimOverHome) {
  StartAt({3, 0, 0}, DateTime::At(2026, 6, 1, 10, 0));
  ASSERT_TRUE(TutorialShows());
  ASSERT_TRUE(TapWhenReady(kChallengeButton));
  ASSERT_TRUE(TapAtOnce(kBoardClose));
  ASSERT_TRUE(RunChecking(3));
  EXPECT_FALSE(Active(kBoard));
  EXPECT_TRUE(TapWhenReady(kChallengeButton, 2)) << "the home screen takes taps again";
}

// The first tile tapped as soon as it can be reached, before its hand has come: the play starts
// and no hand comes over it.
TEST_F(PopupRaceTest, aPlayStartedBeforeTheTileHandCameLeavesNoDim) {
  StartAt({3, 0, 0}, DateTime::At(2026, 6, 1, 10, 0));
  ASSERT_TRUE(TutorialShows());
  ASSERT_TRUE(TapWhenReady(kChallengeButton));
  ASSERT_TRUE(RunUntil([this] { return FirstTile() && TestSupport::FingerReaches(FirstTile()); }, 2));
  ASSERT_TRUE(Tap(FirstTile()->transform()->GetPath()));
  ASSERT_TRUE(RunChecking(3));
  EXPECT_TRUE(board()->isPlaying);
  EXPECT_EQ(Existing<DailyChallengeTutorial>(), nullptr);
}

// From level 3 the calendar opens by itself a second after the start while today is unclaimed:
// not over a screen the player has already tapped through to, where it would sit over room
// selection or the minigame's play. The home screen's badge still calls.
TEST_F(PopupRaceTest, theCalendarDoesNotOpenByItselfOverAScreenAlreadyTappedTo) {
  enum Then { Play, PlayTheBoard };
  struct Case {
    const char* name;
    Then then;
  } cases[] = {{"Play at once", Play}, {"the board and its first site at once", PlayTheBoard}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartAt({3, 0, 0, true}, DateTime::At(2026, 6, 1, 10, 0));
    if (c.then == Play) {
      ASSERT_TRUE(TapAtOnce(Path::kPlay, 1));
    } else {
      ASSERT_TRUE(TapAtOnce(kChallengeButton, 1));
      ASSERT_TRUE(RunUntil([this] { return FirstTile() && TestSupport::FingerReaches(FirstTile()); }, 2));
      ASSERT_TRUE(Tap(FirstTile()->transform()->GetPath()));
    }
    ASSERT_TRUE(RunChecking(4));
    EXPECT_FALSE(Active("Canvas/DailyBonus/Pnl")) << "the calendar came over the next screen";
    EXPECT_FALSE(hub()->UIDailyBonus()->IsClaimed());
    if (c.then == Play) {
      EXPECT_TRUE(TapWhenReady(Path::kSkipAll, 5)) << "the story chat takes taps";
    } else {
      EXPECT_TRUE(board()->isPlaying);
      EXPECT_TRUE(Hittable(Path::kSettingButton)) << "the minigame's settings button is reachable";
    }
  }
}

}  // namespace
