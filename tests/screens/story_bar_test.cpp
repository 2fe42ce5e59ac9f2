// The story bar: typing at one character per 0.01 s, taps that show a sentence or go on, skip-all,
// the one-time gift of 10000 gold at the end of the level-1 story, and the stored story number.
#include "platform/engine/time.h"
#include "platform/ui/text.h"
#include "screens/story_bottom_bar_controller.h"
#include "screens/ui_select_room.h"
#include "tests/screens/screens_fixture.h"

namespace {

using namespace ScreensTesting;
using namespace Scripts::UI;
using Engine::PlayerPrefs;

// Plays stories in the bar and times them on the engine clock, by reading its text, state and
// sentence index. Most tests swap stories[0] for a short story built here before the chat box
// opens, because the bar picks its story when first shown. They then wait for the first character
// and go on by time, by taps or by skip-all. The end of the story is followed into the gold total,
// the stored preferences and the offers, in part across a relaunch.
std::shared_ptr<Scripts::Story> MakeStory(std::vector<std::string> sentences) {
  auto story = std::make_shared<Scripts::Story>();
  for (auto& s : sentences) story->sentences.push_back({s});
  return story;
}

class StoryBarTest : public ScreensGame {
 protected:
  // Looked up anew on each call, so no pointer to a bar outlives a relaunch or a rebuilt game.
  StoryBottomBarController* bar() { return StoryBottomBarController::registered(); }
  std::string Bar() { return bar()->barText->text(); }
  // Home, play and the clouds: the chat box shows and starts typing 1.1 s later.
  ::testing::AssertionResult ChatShown() {
    // From level 3 on the player has to tap play first; below that the chat box comes without a
    // tap.
    if (m()->CurrentLevel() >= 3) {
      if (auto r = TapWhenReady(Path::kPlay); !r) return r;
    }
    return Until(Path::kChatBox, 4);
  }
  bool TypingStarted() { return !Bar().empty(); }
};

TEST_F(StoryBarTest, fiftyCharactersTypeInHalfASecondAndTheNextSentenceFollowsASecondLater) {
  const std::string fifty(50, 'a');
  Start({2, 0, 0});
  // The stored story number is 1: this is what the bar loads when it is first shown.
  bar()->stories[0] = MakeStory({fifty, "Then this one.", "And the last."});
  ASSERT_TRUE(ChatShown());
  ASSERT_TRUE(RunUntil([this] { return TypingStarted(); }, 2));
  // The clock starts at the first visible character, not when the box opens, so the delay before
  // typing is not measured.
  const double start = Engine::Time::timeAsDouble();
  EXPECT_EQ(bar()->state, TextState::Playing);
  ASSERT_TRUE(RunUntil([this] { return bar()->state == TextState::Complete; }, 2));
  const double typed = Engine::Time::timeAsDouble() - start;
  EXPECT_NEAR(typed, 0.5, 0.02);
  EXPECT_EQ(Bar(), fifty);
  ASSERT_TRUE(RunUntil([this, &fifty] { return Bar() != fifty; }, 2));
  // This is 0.5 s of typing, 50 characters at 0.01 s, plus the 1 s pause before the next sentence.
  EXPECT_NEAR(Engine::Time::timeAsDouble() - start, 1.5, 0.04);
  EXPECT_EQ(bar()->sentenceIndex, 1);
  // The last sentence stays.
  ASSERT_TRUE(RunUntil([this] { return Bar() == "And the last."; }, 3));
  // Three seconds is well over the 1 s pause, so an advance past the end would have shown.
  Run(3);
  EXPECT_EQ(Bar(), "And the last.");
}

TEST_F(StoryBarTest, aTapShowsTheSentenceAndASecondTapTypesTheNextAtOnce) {
  Start({2, 0, 0});
  bar()->stories[0] = MakeStory({"A first sentence that takes a while.", "Second.", "Third."});
  ASSERT_TRUE(ChatShown());
  ASSERT_TRUE(RunUntil([this] { return TypingStarted(); }, 2));
  // About 10 of the 36 characters are out after 0.1 s, so the tap lands in the middle of the
  // typing.
  Run(0.1);
  ASSERT_NE(Bar(), "A first sentence that takes a while.");
  ASSERT_TRUE(TapWhenReady(Path::kChatBox + "/BtnSkip"));
  EXPECT_EQ(Bar(), "A first sentence that takes a while.");
  EXPECT_EQ(bar()->state, TextState::Complete);
  // The 0.5 s limit is shorter than the 1 s pause, so it is the tap that moves the story on.
  ASSERT_TRUE(TapWhenReady(Path::kChatBox + "/BtnSkip", 0.5));
  EXPECT_EQ(bar()->sentenceIndex, 1);
  EXPECT_EQ(bar()->state, TextState::Playing);
  // No time runs after the tap, so the first character has to appear within the tap itself.
  EXPECT_EQ(Bar(), "S");
  // Typing never splits a character.
  bar()->mainStory = MakeStory({"Caf\xC3\xA9 \xE2\x98\x95"});
  bar()->TextType(0);
  // Twelve frames are 0.2 s, more than the 0.06 s the six characters need, so the two-byte and the
  // three-byte character both pass by.
  for (int i = 0; i < 12; ++i) {
    std::string shown = Bar();
    // In UTF-8 a byte whose top two bits are both set begins a multi-byte character, so a text
    // ending in one was cut right after it.
    EXPECT_TRUE(shown.empty() || (static_cast<unsigned char>(shown.back()) & 0xC0) != 0xC0) << shown;
    Run(1.0 / 60);
  }
}

TEST_F(StoryBarTest, theEndOfTheFirstStoryGivesTenThousandGoldOnce) {
  Start({1, 300, 0});
  ASSERT_TRUE(ChatShown());
  ASSERT_TRUE(RunUntil([this] { return TypingStarted(); }, 2));
  ASSERT_EQ(bar()->mainStory, bar()->stories[0]);
  const int count = bar()->SentenceCount();
  ASSERT_GT(count, 1);
  // Tap on through the story; the tap past its last sentence ends it.
  for (int guard = 0; bar()->sentenceIndex < count && guard < 2 * count + 2; ++guard) bar()->SkipText();
  // Credited with the mark that it was given; the fly only shows it.
  EXPECT_TRUE(m()->FirstTimeGoldClaimed());
  // 300 at the start plus 10000, read before any time runs, so the credit cannot depend on the fly
  // landing.
  EXPECT_EQ(m()->Gold(), 10300);
  EXPECT_EQ(m()->GoldBeforeBuyNewRoom(), 10300);
  EXPECT_FALSE(InputOn());
  Run(1.65);
  EXPECT_EQ(m()->Gold(), 10300);
  // That makes 2.45 s since the end of the story, just short of the 2.6 s; the next 0.2 s passes
  // it.
  Run(0.8);
  EXPECT_TRUE(Active(Path::kChatBox)) << "the offers wait 2.6 s";
  Run(0.2);
  EXPECT_FALSE(Active(Path::kChatBox));
  ASSERT_TRUE(OffersShown());

  // Told again (the same level, another visit): no gift, the end comes at once.
  UISelectRoom* select = hub()->UISelectRoom();
  select->ShowChatBox(false);
  bar()->LoadMainStory(1, StoryState::MainStory, nullptr);
  ASSERT_TRUE(RunUntil([this] { return TypingStarted(); }, 2));
  // A sentence takes up to two taps, one to complete it and one to go on. The guard of twice the
  // count plus two therefore ends the loop if the index stops moving, and the checks below then
  // fail instead of the test hanging.
  for (int guard = 0; bar()->sentenceIndex < count && guard < 2 * count + 2; ++guard) bar()->SkipText();
  Run(0.05);
  EXPECT_FALSE(Active(Path::kChatBox));
  Run(2);
  EXPECT_EQ(m()->Gold(), 10300);
}

TEST_F(StoryBarTest, aQuitWhileTheGiftFliesKeepsItOnce) {
  Start({1, 300, 0});
  ASSERT_TRUE(ChatShown());
  ASSERT_TRUE(TapWhenReady(Path::kSkipAll, 5));
  // Half a second falls within the 2.6 s before the offers, so the relaunch has just the stored
  // data to restore the gift from.
  Run(0.5);
  Relaunch();
  EXPECT_TRUE(m()->FirstTimeGoldClaimed());
  EXPECT_EQ(m()->Gold(), 10300);
  Run(3);
  EXPECT_EQ(m()->Gold(), 10300) << "the gift comes once";
}

TEST_F(StoryBarTest, skipAllShowsTheLastSentenceOrAfterTheGiftTheOneBefore) {
  struct Case {
    int level;
    bool giftGiven;
    int fromEnd;  // 1 the last sentence, 2 the one before
    int goldAfter;
  } cases[] = {{1, true, 2, 0}, {2, false, 1, 0}, {2, true, 1, 0}, {1, false, 1, 10000}};
  // Only level 1 without the gift pays, and it then shows the last sentence. With the gift given,
  // level 1 stops one sentence earlier, while level 2 shows its last sentence either way.
  for (const Case& c : cases) {
    // Rebuilding the fixture by hand gives each case its own game, so gold and the gift mark do
    // not carry over from the case before.
    TearDown();
    SetUp();
    // Must be set before Start, so that the gift mark is in the preferences when the game loads.
    beforeGame_ = [c] { PlayerPrefs::SetInt("PlayerData.FirstTimeGoldClaimed", c.giftGiven ? 1 : 0); };
    Start({c.level, 0, 0});
    ASSERT_TRUE(ChatShown());
    ASSERT_TRUE(TapWhenReady(Path::kSkipAll, 4));
    const auto& sentences = bar()->mainStory->sentences;
    EXPECT_EQ(Bar(), sentences[sentences.size() - static_cast<size_t>(c.fromEnd)].text) << c.level << c.giftGiven;
    EXPECT_EQ(bar()->state, TextState::Complete);
    ASSERT_TRUE(OffersShown());
    EXPECT_EQ(m()->Gold(), c.goldAfter) << c.level << c.giftGiven;
  }
}

TEST_F(StoryBarTest, theStoryNumberIsStoredForMainStoriesOnlyNeverBelowOneAndNotAfterLevelFour) {
  Start({2, 0, 0});
  ASSERT_TRUE(ChatShown());
  struct Case {
    int value;
    int stored;
  } cases[] = {{0, 1}, {-4, 1}, {3, 3}};
  for (const Case& c : cases) {
    bar()->SetStoryIndex(c.value);
    // The default of -9 matches no expected value, so a number that was not stored at all fails
    // too.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Story", -9), c.stored) << c.value;
  }
  bar()->LoadMainStory(2, StoryState::MainStory, nullptr);
  EXPECT_EQ(bar()->storyIndex(), 2);
  // Story numbers count from 1 and the list from 0, so number 2 is stories[1] and number 5 is
  // stories[4].
  EXPECT_EQ(bar()->mainStory, bar()->stories[1]);
  bar()->LoadMainStory(5, StoryState::SideStory, nullptr);
  EXPECT_EQ(bar()->storyIndex(), 2) << "side stories are not stored";
  EXPECT_EQ(bar()->mainStory, bar()->stories[4]);

  m()->SetCurrentLevel(5);
  int called = 0;
  bar()->LoadMainStory(3, StoryState::MainStory, [&called] { ++called; });
  // At level 5 the request for main story 3 is turned into a side story: the stored number stays 2
  // and stories[4] is loaded, not stories[2].
  EXPECT_EQ(bar()->storyIndex(), 2);
  EXPECT_EQ(bar()->mainStory, bar()->stories[4]);
  EXPECT_EQ(bar()->sState, StoryState::SideStory);
  ASSERT_TRUE(static_cast<bool>(bar()->AfterSkip)) << "the end action is still kept";
}

}  // namespace
