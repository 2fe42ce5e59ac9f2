// A claim stores its mark and its credit together. The game runs in a child process whose store
// kills it at the set of the gold after the claim's mark was set (the kill a player's phone may
// deal between the two): the file then holds neither, and the claim is still there to be made. Made again in
// this process, the file holds both as soon as the claim has returned.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

#include "platform/prefs/player_prefs.h"
#include "platform/prefs/prefs_store.h"
#include "tests/screens/daily_fixture.h"

namespace {

using namespace ScreensTesting;
using Engine::DateTime;

// What the preferences file itself holds for a key, read past the running store.
std::optional<std::string> InFile(const std::filesystem::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<std::string> out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

class ClaimKillTest : public DailyGame {
 protected:
  struct Claim {
    const char* name;
    std::function<void()> start;
    std::function<::testing::AssertionResult()> claim;
    const char* mark;
    std::function<bool(const std::optional<std::string>&)> markedClaimed;
    int goldBefore;
    int goldAfter;
  };

  std::filesystem::path File() const { return dir_ / Engine::kPrefsFileName; }

  // The game started and the claim made in a child whose store ends it, the way SIGKILL does,
  // as the gold is set after the mark.
  ::testing::AssertionResult KilledAfterTheMark(const Claim& c) {
    pid_t pid = fork();
    if (pid < 0) return ::testing::AssertionFailure() << "no child process";
    if (pid == 0) {
      c.start();
      auto marked = std::make_shared<bool>(false);
      Engine::PlayerPrefs::Store()->SetBeforeWrite([marked, mark = std::string(c.mark)](std::string_view key) {
        if (key == mark) *marked = true;
        else if (key == "PlayerData.Gold" && *marked) raise(SIGKILL);
      });
      c.claim();
      _exit(2);  // the claim did not set the gold after its mark
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return ::testing::AssertionFailure() << "the child was lost";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the child ended with status " << status;
  }
};

TEST_F(ClaimKillTest, aKillBetweenTheMarkAndTheCreditKeepsNeitherAndTheClaimStaysToBeMade) {
  const DateTime now = DateTime::At(2026, 3, 2, 20, 0, 0);
  auto bonusClaimed = [](const std::optional<std::string>& text) {
    if (!text) return false;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    return j.is_object() && j.value("isClaimed", false);
  };
  auto giftGiven = [](const std::optional<std::string>& text) { return text == "1"; };
  const Claim claims[] = {
      {"the daily bonus (day 1: 200 gold)", [&] { StartAt({3, 0, 0, true}, now); },
       [&] { return TapWhenReady("Canvas/DailyBonus/PnlDailyBonus/ButtonTap", 3); }, "PlayerData.DailyBonus",
       bonusClaimed, 0, 200},
      {"the first story's gift (10000 gold)", [&] { StartAt({1, 300, 0}, now); },
       [&] {
         if (auto shown = Until(Path::kChatBox, 4); !shown) return shown;
         return TapWhenReady(Path::kSkipAll, 5);
       },
       "PlayerData.FirstTimeGoldClaimed", giftGiven, 300, 10300},
  };
  for (const Claim& c : claims) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    beforeGame_ = nullptr;
    ASSERT_TRUE(KilledAfterTheMark(c));
    EXPECT_FALSE(c.markedClaimed(InFile(File(), c.mark)));
    EXPECT_EQ(InFile(File(), "PlayerData.Gold"), std::to_string(c.goldBefore));

    // The player starts again and claims; the claim has returned, and both are in the file.
    c.start();
    ASSERT_TRUE(c.claim());
    EXPECT_TRUE(c.markedClaimed(InFile(File(), c.mark)));
    EXPECT_EQ(InFile(File(), "PlayerData.Gold"), std::to_string(c.goldAfter));
  }
}

}  // namespace
