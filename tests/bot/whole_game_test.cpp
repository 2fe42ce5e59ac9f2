// The whole game from a fresh data folder, played by the bot through the real screens: the
// consent form, the tutorial room, every room of the design list from purchase to claim, the
// treasure hunts, a week of daily bonus and daily challenge, the settings and restarts of the
// game; checked after every step (progress, the camera, the currency ledger, the log, the
// stored files).
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/manager.h"
#include "platform/engine/engine.h"
#include "platform/prefs/prefs_store.h"
#include "tests/support/engine_fixture.h"
#include "tools/bot/session.h"

namespace {

class WholeGameTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TestSupport::MakeTempDir("rr-bot-game"); }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

TEST_F(WholeGameTest, everyRoomTwoTreasureHuntsAndAWeekOfDailies) {
  Bot::BotOptions o;
  o.dataDir = dir_.string();
  o.seed = 3;
  // The design list as the running game holds it (read, never changed).
  size_t designRooms = 0;
  o.afterStep = [&designRooms] {
    if (auto* m = Scripts::Manager::registered()) designRooms = m->levels.size();
  };
  Bot::Report r = Bot::Play(o);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_TRUE(r.goalReached);
  const auto& f = r.figures;
  ASSERT_GE(designRooms, 15u);
  EXPECT_EQ(f.roomsPlayed, static_cast<int>(designRooms) + 1) << "every design room and the tutorial room";
  EXPECT_GE(f.treasureHunts, 2);
  EXPECT_GE(f.dailyDays, 7);
  EXPECT_GE(f.dailyChallengePlays, 7);
  EXPECT_GE(f.runs, 8) << "a start for every day, at least";
  EXPECT_EQ(f.stuckStates, 0);
  EXPECT_EQ(f.ledgerMismatches, 0);
  EXPECT_GT(f.ledgerMatched, 3 * static_cast<int>(designRooms)) << "purchases, options and claims were booked";

  // What the game stored: every room of the design list done.
  auto store = Engine::PrefsStore::OpenFile((dir_ / Engine::kPrefsFileName).string());
  auto data = nlohmann::json::parse(store->GetString("PlayerData.Data", "0"), nullptr, false);
  ASSERT_TRUE(data.is_object()) << store->GetString("PlayerData.Data", "0");
  ASSERT_EQ(data["levels"].size(), designRooms);
  for (size_t i = 0; i < designRooms; ++i) EXPECT_TRUE(data["levels"][i]["done"].get<bool>()) << i;
}

}  // namespace
