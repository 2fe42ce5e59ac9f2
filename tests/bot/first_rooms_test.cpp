// The start of the game as a player meets it, played by the bot from a fresh data folder:
// the consent form, the tutorial room to its end screen, the story's gift, a room bought and
// played to its claim; checked after every step. Then the same with an adversarial seed: taps
// while things drop and fly, extra taps, pauses and quits at random moments.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/engine_fixture.h"
#include "tools/bot/session.h"

namespace {

struct Case {
  const char* name;
  uint64_t seed;
  bool adversarial;
  int rooms;
};

TEST(FirstRoomsTest, theTutorialRoomAndTheFirstBoughtRoomsPlayClean) {
  const Case cases[] = {
      {"careful", 11, false, 2},
      {"adversarial", 12, true, 2},
  };
  for (const Case& c : cases) {
    auto dir = TestSupport::MakeTempDir("rr-bot-first");
    Bot::BotOptions o;
    o.dataDir = dir.string();
    o.seed = c.seed;
    o.adversarial = c.adversarial;
    o.goal.rooms = c.rooms;
    o.goal.dailyDays = 0;
    o.goal.treasureHunts = 0;
    o.maxGameSeconds = 3600;
    Bot::Report r = Bot::Play(o);
    EXPECT_TRUE(r.ok) << c.name << ": " << r.failure;
    EXPECT_TRUE(r.goalReached) << c.name;
    EXPECT_GE(r.figures.roomsPlayed, c.rooms) << c.name;
    EXPECT_GT(r.figures.ledgerMatched, 3) << c.name << ": the gift, the purchase, the options and the claim";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

}  // namespace
