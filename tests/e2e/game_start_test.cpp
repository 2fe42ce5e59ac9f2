// Starts the real game from its first scene, headless.
#include <gtest/gtest.h>

#include "frame/manager.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/runner/game_app.h"
#include "room/room.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/no_network.h"

using namespace Engine;

namespace {
// Set anew by SetUp before each test and deleted by TearDown, so a run starts without records from
// an earlier one.
std::filesystem::path g_dir;
}

class GameStartTest : public ::testing::Test {
 protected:
  void SetUp() override { g_dir = TestSupport::MakeTempDir("rr-e2e"); }
  void TearDown() override {
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
  }
};

TEST_F(GameStartTest, levelZeroReachesTheTutorialRoomThroughTheFirstScene) {
  AppOptions o;
  o.headless = true;
  o.dataDir = g_dir.string();
  o.seed = 7;
  // Local to the test body, so the game is destroyed before TearDown deletes its data folder.
  GameApp app(o);
  // Look-ups answer on the game's clock: the loader waits for the connectivity check's answer.
  TestSupport::WithoutNetwork();
  ASSERT_TRUE(app.Start());
  // A timeout leaves the test here, so the pointer fetched next is never null.
  ASSERT_TRUE(app.context().RunUntil([] { return Scripts::Manager::registered() != nullptr; }, 10));
  Scripts::Manager* m = Scripts::Manager::registered();
  ASSERT_TRUE(app.context().RunUntil([m] { return static_cast<bool>(m->currentLevelObject); }, 10));
  EXPECT_EQ(m->currentRoom, &m->firstLevel);
  EXPECT_NE(m->currentLevelObject->GetComponent<Scripts::Room>(), nullptr);
  EXPECT_EQ(m->CurrentLevel(), 0);
  EXPECT_EQ(m->maxLevel, static_cast<int>(m->levels.size()));
  EXPECT_GE(m->levelPriceList->levelPrices.size(), 30u);
  app.Shutdown();
  // The test itself stores no preference, so this key must come from the game's own run.
  EXPECT_TRUE(PlayerPrefs::HasKey("PlayerData.Data"));
}
