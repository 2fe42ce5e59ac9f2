// The bot's check of the stored files after a start or a kill: a file the game can open passes,
// also when a kill in the middle of a write left its journal beside it; a damaged one fails. The
// check leaves the folder as it found it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/prefs_store.h"
#include "tests/support/engine_fixture.h"
#include "tools/bot/checker.h"

namespace {

namespace fs = std::filesystem;

void Exec(sqlite3* db, const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

// A preferences file with a few rows, in the rollback-journal mode.
void MakeFile(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  Exec(db, "PRAGMA journal_mode=DELETE");
  Exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
  Exec(db, "INSERT INTO prefs VALUES('PlayerData.Gold', 0, 9700), ('PlayerData.Ticket', 0, 1)");
  sqlite3_close(db);
}

// A process killed while it writes: its changes have spilled into the file, the journal that
// undoes them stays beside it.
void KillMidWrite(const fs::path& file) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(2);
    sqlite3_exec(db, "PRAGMA cache_size=2; BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < 400; ++i) {
      std::string sql = "INSERT INTO prefs VALUES('k" + std::to_string(i) + "', 2, '" + std::string(200, 'x') + "')";
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    _exit(0);  // no commit, no close
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(StoredFilesTest, aFileTheGameCanOpenPassesAndTheFolderStaysAsItWas) {
  struct Case {
    const char* name;
    bool killed;   // a kill in the middle of a write
    bool damaged;  // the file overwritten with garbage
    bool fails;
  };
  const Case cases[] = {
      {"a file closed cleanly", false, false, false},
      {"a kill in the middle of a write", true, false, false},
      {"a damaged file", false, true, true},
  };
  for (const Case& c : cases) {
    auto dir = TestSupport::MakeTempDir("rr-bot-stored");
    fs::path file = dir / Engine::kPrefsFileName;
    MakeFile(file);
    if (c.killed) KillMidWrite(file);
    if (c.damaged) std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');
    const fs::path journal = file.string() + "-journal";
    ASSERT_EQ(fs::exists(journal), c.killed) << c.name << ": the fixture";
    auto size = fs::file_size(file);
    auto failure = Bot::CheckStoredFiles(dir.string());
    EXPECT_EQ(failure.has_value(), c.fails) << c.name << ": " << failure.value_or("passed");
    EXPECT_EQ(fs::exists(journal), c.killed) << c.name << ": the journal is the game's to roll back";
    EXPECT_EQ(fs::file_size(file), size) << c.name;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

}  // namespace
