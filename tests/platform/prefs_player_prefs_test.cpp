/*
 * Checks that the static PlayerPrefs calls reach whichever PrefsStore was set last, and an
 * in-memory fallback when none is set. The tests own their stores and hand over raw pointers, so
 * they also cover a store that dies while it is current. The current store is shared by the whole
 * process, so the fixture clears it after each test.
 */
#include "platform/prefs/player_prefs.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/prefs/prefs_store.h"

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::PlayerPrefs;
using Engine::PrefsStore;

namespace {

class PlayerPrefsTest : public ::testing::Test {
 protected:
  // Runs after the test body's locals are gone, so a store made there is already destroyed at this
  // point.
  void TearDown() override { PlayerPrefs::SetStore(nullptr); }
};

TEST_F(PlayerPrefsTest, CallsGoToTheCurrentStore) {
  auto a = PrefsStore::InMemory();
  auto b = PrefsStore::InMemory();
  PlayerPrefs::SetStore(a.get());
  EXPECT_EQ(PlayerPrefs::Store(), a.get());
  PlayerPrefs::SetInt("PlayerData.Gold", 150);
  PlayerPrefs::SetFloat("f", 0.5f);
  PlayerPrefs::SetString("PlayerData.Data", "{}");
  PlayerPrefs::Save();
  // Read from the store itself, to show that the static calls wrote there.
  EXPECT_EQ(a->GetInt("PlayerData.Gold"), 150);
  EXPECT_EQ(a->GetFloat("f"), 0.5f);
  EXPECT_EQ(a->GetString("PlayerData.Data"), "{}");

  PlayerPrefs::SetStore(b.get());
  EXPECT_FALSE(PlayerPrefs::HasKey("PlayerData.Gold"));
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Gold", 1), 1);
  b->SetInt("only-b", 9);
  EXPECT_EQ(PlayerPrefs::GetInt("only-b"), 9);
  // The key holds an int, so the float and string getters give their defaults.
  EXPECT_EQ(PlayerPrefs::GetFloat("only-b", 3.0f), 3.0f);
  EXPECT_EQ(PlayerPrefs::GetString("only-b", "d"), "d");
  PlayerPrefs::DeleteKey("only-b");
  EXPECT_FALSE(b->HasKey("only-b"));

  PlayerPrefs::SetStore(a.get());
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerData.Gold"), 150);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("PlayerData.Data"), "{}");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(a->HasKey("PlayerData.Gold"));
  EXPECT_FALSE(a->HasKey("f"));
}

TEST_F(PlayerPrefsTest, WithoutAStoreValuesLiveInMemoryAndTheWarningComesOnce) {
  PlayerPrefs::SetStore(nullptr);
  // Log counts start from this position, so earlier tests' lines are left out.
  size_t cursor = LogCapture::Get().Count();
  PrefsStore* fallback = PlayerPrefs::Store();
  ASSERT_NE(fallback, nullptr);
  EXPECT_TRUE(fallback->IsInMemory());
  PlayerPrefs::SetInt("x", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 3);
  PlayerPrefs::SetStore(nullptr);
  // Setting null again must neither replace the fallback nor empty it.
  EXPECT_EQ(PlayerPrefs::Store(), fallback);
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 3);
  // Earlier tests in this process may already have opened the fallback.
  EXPECT_LE(LogCapture::Get().CountOf("no preferences store is set", cursor), 1u);
  // The fallback outlives this test, so its key is removed.
  PlayerPrefs::DeleteKey("x");
}

TEST_F(PlayerPrefsTest, AStoreDestroyedWhileCurrentIsNotUsedAfterwards) {
  PlayerPrefs::SetStore(nullptr);
  PrefsStore* fallback = PlayerPrefs::Store();
  auto store = PrefsStore::InMemory();
  PlayerPrefs::SetStore(store.get());
  PlayerPrefs::SetInt("only-in-destroyed", 1);
  // Destroyed without a SetStore call; the next lookup must already give the fallback.
  store.reset();
  EXPECT_EQ(PlayerPrefs::Store(), fallback);
  EXPECT_EQ(PlayerPrefs::GetInt("only-in-destroyed", -1), -1);
}

TEST_F(PlayerPrefsTest, DestroyingAnotherStoreKeepsTheCurrentOne) {
  auto current = PrefsStore::InMemory();
  PlayerPrefs::SetStore(current.get());
  PrefsStore::InMemory().reset();
  EXPECT_EQ(PlayerPrefs::Store(), current.get());
}

}  // namespace
