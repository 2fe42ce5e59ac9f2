/*
 * Tests PrefsStore, a typed key-value store kept in an SQLite file or in memory. Tests for both
 * kinds run from one parameterised fixture; the rest work on real files in a temporary directory,
 * which they damage, lock, cap in size or leave behind in a killed child process. Most file tests
 * follow one path: write through a store, close or kill it, then open the same path again and read
 * what survived. Log checks take a cursor first, so that they look only at lines written after it.
 * Helpers with their own SQLite connection show what the file holds, as opposed to what the store
 * answers from memory.
 */
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "platform/engine/log.h"

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::PrefsStore;

namespace {

// A new directory for each instance, removed with all it holds, so journals and files moved aside
// by a test go too.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the final name over the X's, so it needs a writable string of its own.
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::vector<fs::path> Matching(const std::string& prefix) const {
    std::vector<fs::path> out;
    // rfind with position 0 can match only at the start, so this is a prefix test on the bare file
    // name.
    for (const auto& e : fs::directory_iterator(path_))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
  }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Writes a file through SQLite directly, the way an older run of the store left it.
void RawExec(const std::string& path, const char* sql, bool keepWal = false) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the calling test runs on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Closing the last connection normally copies the WAL into the database and deletes it. This
  // setting leaves the -wal file in place, as after a crash.
  if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Built by append: GCC 12 gives a false -Wrestrict on `"literal" + std::string` at -O2.
std::string Name(std::string_view prefix, int i) {
  std::string out(prefix);
  out += std::to_string(i);
  return out;
}

// Plain == would reject NaN against NaN and accept 0.0 for -0.0; both would blur the exact round
// trip being tested.
bool SameFloat(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

// ---------------------------------------------------------------------------------------------
// Behaviour shared by the file and the in-memory store.

class PrefsStoreBoth : public ::testing::TestWithParam<bool> {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests may use store_ without a
  // null check.
  void SetUp() override {
    store_ = GetParam() ? PrefsStore::OpenFile(dir_.File("prefs.sqlite3")) : PrefsStore::InMemory();
    ASSERT_NE(store_, nullptr);
    ASSERT_EQ(store_->IsInMemory(), !GetParam());
  }
  // Declared before store_ and so destroyed after it: the store closes its file before the
  // directory is removed.
  TempDir dir_;
  std::unique_ptr<PrefsStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Backends, PrefsStoreBoth, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_P(PrefsStoreBoth, ValuesComeBackExactly) {
  // The default 99 is not among the values, so a lost value cannot pass for a stored one. The same
  // key is reused, so each set also tests replacement.
  const int ints[] = {0, 1, -1, INT_MAX, INT_MIN, 1234567};
  for (int v : ints) {
    store_->SetInt("int", v);
    EXPECT_EQ(store_->GetInt("int", 99), v);
  }
  const float floats[] = {0.0f,
                          -0.0f,
                          1.5f,
                          -3.25e-7f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          0.1f};
  // SQLite binds NaN as NULL, which makes it the value most easily lost in the file store.
  for (float v : floats) {
    store_->SetFloat("float", v);
    EXPECT_TRUE(SameFloat(store_->GetFloat("float", 42.0f), v)) << v;
  }
  // The string with a zero byte is given its length, 10, because building it from the literal
  // alone would stop at the zero. The last one is 1 MiB long.
  const std::string strings[] = {
      "",
      "plain",
      "Ảnh chưa có!!",
      std::string("nul\0inside", 10),
      "'); DROP TABLE prefs; --",
      "{\"appIndex\":0,\"urlIndex\":3}",
      std::string(1 << 20, 'x'),
  };
  for (const std::string& v : strings) {
    store_->SetString("string", v);
    // The empty string is stored too, and must not be taken for a missing key and answered with
    // the default.
    EXPECT_EQ(store_->GetString("string", "default"), v);
  }
}

TEST_P(PrefsStoreBoth, KeysAreTakenAsTheyAre) {
  // Some of these differ only in case or after a zero byte, and one is empty. Keys must compare by
  // full length and exact bytes, with no pattern or SQL meaning.
  const std::string keys[] = {"PlayerData.Gold", "playlevel_3", "' OR 1=1 --", "%", "_",
                              "Ảnh", std::string("a\0b", 3), std::string("a\0c", 3), "",
                              "PlayerData.gold"};
  // All keys are written before any is read, so two keys treated as one would show up as an
  // overwritten value.
  for (size_t i = 0; i < std::size(keys); ++i) store_->SetInt(keys[i], static_cast<int>(i) + 10);
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(store_->GetInt(keys[i], -1), static_cast<int>(i) + 10) << i;
    EXPECT_TRUE(store_->HasKey(keys[i])) << i;
  }
  // What "a\0b" and "a\0c" would turn into if keys were cut at the zero byte.
  EXPECT_FALSE(store_->HasKey("a"));
  EXPECT_FALSE(store_->HasKey("PLAYERDATA.GOLD"));
}

TEST_P(PrefsStoreBoth, MissingKeysGiveTheDefault) {
  EXPECT_FALSE(store_->HasKey("none"));
  EXPECT_EQ(store_->GetInt("none"), 0);
  EXPECT_EQ(store_->GetInt("none", 7), 7);
  EXPECT_EQ(store_->GetFloat("none"), 0.0f);
  EXPECT_EQ(store_->GetFloat("none", 2.5f), 2.5f);
  EXPECT_EQ(store_->GetString("none"), "");
  EXPECT_EQ(store_->GetString("none", "dflt"), "dflt");
  // Reading does not create the key.
  EXPECT_FALSE(store_->HasKey("none"));
}

TEST_P(PrefsStoreBoth, AKeyHoldsOneTypeAndOtherGettersGiveTheDefault) {
  // Text that would parse as a number is still not converted: the type of the last set decides
  // which getter answers.
  store_->SetString("k", "12");
  EXPECT_EQ(store_->GetInt("k", 7), 7);
  EXPECT_EQ(store_->GetFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(store_->GetString("k"), "12");

  store_->SetInt("k", 3);  // replaces the text
  EXPECT_EQ(store_->GetString("k", "d"), "d");
  EXPECT_EQ(store_->GetFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(store_->GetInt("k"), 3);

  // 2.0 would fit an int without loss, yet GetInt must still give its default.
  store_->SetFloat("k", 2.0f);
  EXPECT_EQ(store_->GetInt("k", -1), -1);
  EXPECT_EQ(store_->GetString("k", "d"), "d");
  EXPECT_EQ(store_->GetFloat("k"), 2.0f);
  EXPECT_TRUE(store_->HasKey("k"));
}

TEST_P(PrefsStoreBoth, DeleteKeyAndDeleteAll) {
  store_->SetInt("a", 1);
  store_->SetFloat("b", 2.0f);
  store_->SetString("c", "3");
  store_->DeleteKey("a");
  // Deleting a key that does not exist must leave the others alone.
  store_->DeleteKey("never-set");
  EXPECT_FALSE(store_->HasKey("a"));
  EXPECT_EQ(store_->GetInt("a", -1), -1);
  EXPECT_TRUE(store_->HasKey("b"));
  EXPECT_TRUE(store_->HasKey("c"));

  store_->DeleteAll();
  EXPECT_FALSE(store_->HasKey("b"));
  EXPECT_FALSE(store_->HasKey("c"));
  store_->SetInt("a", 5);  // the store goes on after a wipe
  EXPECT_EQ(store_->GetInt("a"), 5);
  store_->Save();
  EXPECT_EQ(store_->GetInt("a"), 5);
  EXPECT_EQ(store_->PendingWrites(), 0u);
}

TEST_P(PrefsStoreBoth, ConcurrentCallersDoNotInterfere) {
  constexpr int kThreads = 4, kKeys = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads run. The references
    // stay valid, since the threads are joined before this function returns.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kKeys; ++i) {
        std::string key = Name("t", t) + Name(".", i);
        // The value is unique to each thread and index: thread 3 at index 2 writes 2 * 4 + 3 = 11.
        // A value landing under another thread's key is therefore noticed.
        store_->SetInt(key, i * kThreads + t);
        store_->SetString(key + "s", key);
        EXPECT_EQ(store_->GetInt(key, -1), i * kThreads + t);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kKeys; ++i) {
      std::string key = Name("t", t) + Name(".", i);
      // ASSERT rather than EXPECT, so a broken store does not report up to 1600 failures.
      ASSERT_EQ(store_->GetInt(key, -1), i * kThreads + t);
      ASSERT_EQ(store_->GetString(key + "s"), key);
    }
}

// Writes 400 values of 300 bytes, about 120 kB, so there are many pages beyond the first to
// damage. The store closes on return, and the damage is done to a file nobody has open.
void MakeStoreFile(const std::string& path) {
  auto store = PrefsStore::OpenFile(path);
  for (int i = 0; i < 400; ++i) store->SetString(Name("old", i), std::string(300, 'o'));
}

// Opening with both in and out and no trunc keeps the bytes around the patch. The file has to
// exist already.
void Overwrite(const std::string& path, size_t offset, const std::string& bytes) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ---------------------------------------------------------------------------------------------
// The file store.

class PrefsFile : public ::testing::Test {
 protected:
  // path_ is built from dir_, so this order of declaration matters.
  TempDir dir_;
  std::string path_ = dir_.File("prefs.sqlite3");
};

TEST_F(PrefsFile, ValuesAndDeletesOutliveTheStore) {
  {
    // Each block closes its store before the next open, so the values read later can come only
    // from the file.
    auto store = PrefsStore::OpenFile(path_);
    store->SetInt("PlayerData.Gold", 1500);
    store->SetFloat("volume", 0.75f);
    store->SetString("PlayerData.Data", "{\"rooms\":[1,2]}");
    store->SetInt("gone", 1);
    store->SetString("wiped-later", "x");
    store->DeleteKey("gone");
  }
  {
    auto store = PrefsStore::OpenFile(path_);
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->GetInt("PlayerData.Gold"), 1500);
    EXPECT_EQ(store->GetFloat("volume"), 0.75f);
    EXPECT_EQ(store->GetString("PlayerData.Data"), "{\"rooms\":[1,2]}");
    EXPECT_FALSE(store->HasKey("gone"));
    store->DeleteAll();
    store->SetInt("fresh", 2);
  }
  auto store = PrefsStore::OpenFile(path_);
  EXPECT_FALSE(store->HasKey("PlayerData.Gold"));
  EXPECT_FALSE(store->HasKey("wiped-later"));
  EXPECT_EQ(store->GetInt("fresh"), 2);
}

TEST_F(PrefsFile, UsesAWriteAheadLog) {
  auto store = PrefsStore::OpenFile(path_);
  // The header is read while the store is still open, so it shows the mode in use and not a state
  // left by closing.
  store->SetInt("a", 1);
  // Bytes 18 and 19 of a database header are 2 when the file is in WAL mode.
  std::string header = ReadAll(path_).substr(0, 20);
  ASSERT_EQ(header.size(), 20u);
  // The magic is 15 characters and a zero byte; the explicit length 16 keeps that zero in the
  // comparison.
  EXPECT_EQ(header.compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);
}

TEST_F(PrefsFile, AStoreOpenedLaterSeesWhatAnEarlierOneWrote) {
  auto a = PrefsStore::OpenFile(path_);
  a->SetInt("shared", 1);
  // Opened while a is still open, so two stores share the file here.
  auto b = PrefsStore::OpenFile(path_);
  EXPECT_EQ(b->GetInt("shared"), 1);
  b->SetString("shared", "two");
  // Closing a while b stays open must not lose what b wrote; c then finds the key as text, no
  // longer an int.
  a.reset();
  auto c = PrefsStore::OpenFile(path_);
  EXPECT_EQ(c->GetString("shared"), "two");
  EXPECT_EQ(c->GetInt("shared", -1), -1);
}

// The child reports every set that has returned; whatever it reported must be in the file after
// it is killed without any chance to close the store.
TEST_F(PrefsFile, ASetThatReturnedSurvivesSigkill) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child keeps only the writing end and loops until it is killed. Reporting i after both
    // sets means that both had returned.
    close(fds[0]);
    auto store = PrefsStore::OpenFile(path_);
    for (int i = 0;; ++i) {
      store->SetInt(Name("k", i), i);
      store->SetString("text", Name("value ", i));
      // _exit skips destructors, among them the child's copy of TempDir, which would delete the
      // directory the parent still needs. An int is small enough for a pipe write to be atomic, so
      // no report arrives in part.
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
    }
  }
  // With the parent's copy of the writing end still open, the second read loop would never see end
  // of file after the kill.
  close(fds[1]);
  int last = -1, got = 0;
  while (last < 150 && read(fds[0], &got, sizeof got) == sizeof got) last = got;
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // Sets that returned after the kill was sent are reported too and must be there as well.
  while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
  close(fds[0]);
  int status = 0;
  // Waits until the child is really gone before the file is opened again, and reaps it.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Tells the intended kill from a child that left by itself, for instance with code 3 after a
  // failed report.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ASSERT_GE(last, 150);

  auto store = PrefsStore::OpenFile(path_);
  for (int i = 0; i <= last; ++i) ASSERT_EQ(store->GetInt(Name("k", i), -1), i) << i;
  std::string text = store->GetString("text");
  ASSERT_EQ(text.rfind("value ", 0), 0u);
  // At least last, not equal to it: the kill may land after a later text was set but before its
  // number was reported.
  EXPECT_GE(std::stoi(text.substr(6)), last);
}

TEST_F(PrefsFile, ADirectoryInThePlaceOfTheFileLeavesTheStoreInMemory) {
  // A directory cannot be opened as a database, and unlike a damaged file it must not be moved
  // aside.
  fs::create_directory(path_);
  size_t cursor = LogCapture::Get().Count();
  auto store = PrefsStore::OpenFile(path_);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->IsInMemory());
  EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "running in memory", cursor));
  store->SetInt("a", 4);
  EXPECT_EQ(store->GetInt("a"), 4);
  EXPECT_TRUE(fs::is_directory(path_));  // left as it was
  EXPECT_TRUE(dir_.Matching("prefs.sqlite3.corrupt").empty());
}

TEST_F(PrefsFile, AMissingFolderIsCreated) {
  // Neither a nor b exists, so more than one level has to be created.
  std::string nested = dir_.File("a/b/prefs.sqlite3");
  auto store = PrefsStore::OpenFile(nested);
  EXPECT_FALSE(store->IsInMemory());
  store->SetInt("x", 1);
  EXPECT_TRUE(fs::exists(nested));
}

// ---------------------------------------------------------------------------------------------
// Damaged files are moved aside.

struct Damage {
  // Becomes part of the generated test name, so it may hold only letters, digits and underscores.
  const char* name;
  std::function<void(const std::string& path)> apply;
  // Lets a failure print the case's name; gtest would otherwise dump the struct's bytes.
  friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

// The first two write content that was never a database. The other three build a real store file
// first and then spoil it in one way.
const Damage kDamages[] = {
    {"TextFile", [](const std::string& p) { WriteAll(p, "this is not a database\n"); }},
    {"RandomBytes",
     [](const std::string& p) {
       std::string bytes(8192, '\0');
       // A fixed formula gives the same bytes on every run, so a failure repeats: byte 1 is 7919
       // >> 3 = 989, cut to 221.
       for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919u) >> 3);
       WriteAll(p, bytes);
     }},
    {"BadMagic",
     [](const std::string& p) {
       MakeStoreFile(p);
       // Replaces 15 bytes, so only the version digit in the magic changes and the rest of the
       // file stays intact.
       Overwrite(p, 0, "SQLite format 4");
     }},
    {"Truncated",
     [](const std::string& p) {
       MakeStoreFile(p);
       // The extra 100 bytes make the cut fall inside a page, not on a page boundary.
       fs::resize_file(p, fs::file_size(p) / 2 + 100);
     }},
    {"GarbagePages",
     [](const std::string& p) {
       MakeStoreFile(p);
       // Starts at 4096 to leave the header intact, so looking at the start of the file is not
       // enough to find this damage.
       Overwrite(p, 4096, std::string(4096 * 3, '\x5a'));
     }},
};

class PrefsDamagedFile : public ::testing::TestWithParam<Damage> {
 protected:
  TempDir dir_;
  std::string path_ = dir_.File("prefs.sqlite3");
};

INSTANTIATE_TEST_SUITE_P(Kinds, PrefsDamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return info.param.name; });

TEST_P(PrefsDamagedFile, IsMovedAsideAndAFreshStoreStarts) {
  GetParam().apply(path_);
  // Taken before the open, which moves the file away.
  const std::string before = ReadAll(path_);
  size_t cursor = LogCapture::Get().Count();

  {
    auto store = PrefsStore::OpenFile(path_);
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "is damaged", cursor));
    // In the cases built with MakeStoreFile this key was in the damaged file; the fresh store must
    // not bring it back.
    EXPECT_FALSE(store->HasKey("old1"));
    store->SetInt("new", 1);
    EXPECT_EQ(store->GetInt("new"), 1);
  }

  auto aside = dir_.Matching("prefs.sqlite3.corrupt-");
  // One file, as no journal was left beside it. The test with a leftover WAL below expects two.
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadAll(aside[0]), before);  // kept byte for byte

  // A new cursor, so the error logged by the first open does not count against the second.
  cursor = LogCapture::Get().Count();
  auto again = PrefsStore::OpenFile(path_);
  EXPECT_EQ(again->GetInt("new"), 1);
  EXPECT_FALSE(LogCapture::Get().ContainsAt(LogLevel::Error, "", cursor));
}

TEST_F(PrefsFile, TheJournalOfADamagedFileGoesAsideWithIt) {
  // A file whose last writes are still only in its WAL.
  RawExec(path_,
          "PRAGMA journal_mode=WAL;"
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
          "WITHOUT ROWID;",
          false);
  // The true keeps this row in the WAL, while the call before let its WAL be folded in, so the
  // table itself is in the main file.
  RawExec(path_, "INSERT INTO prefs VALUES('ghost', 0, 13);", true);
  ASSERT_GT(fs::file_size(path_ + "-wal"), 0u);
  // Only the main file is spoiled. Were the -wal file left under its old name, SQLite could replay
  // it into the new database and bring 'ghost' back.
  WriteAll(path_, "damaged");

  auto store = PrefsStore::OpenFile(path_);
  EXPECT_FALSE(store->IsInMemory());
  EXPECT_FALSE(store->HasKey("ghost"));
  store->SetInt("after", 1);
  store.reset();
  // Opened once more because a leftover journal would be replayed at open.
  auto again = PrefsStore::OpenFile(path_);
  EXPECT_FALSE(again->HasKey("ghost"));
  EXPECT_EQ(again->GetInt("after"), 1);
  EXPECT_EQ(dir_.Matching("prefs.sqlite3.corrupt-").size(), 2u);  // the file and its journal
}

TEST_F(PrefsFile, DamageFoundWhileRunningMovesTheFileAsideToo) {
  // Bigger than the page cache, so reads after the damage go to the file.
  {
    auto store = PrefsStore::OpenFile(path_);
    // 1500 values of 4000 bytes come to about 6 MB.
    for (int i = 0; i < 1500; ++i) store->SetString(Name("old", i), std::string(4000, 'o'));
  }
  auto store = PrefsStore::OpenFile(path_);
  // Shows that the store opened and read the file without trouble before the damage is done.
  ASSERT_TRUE(store->HasKey("old0"));
  // Spoils 400 blocks of 4096 bytes from offset 12288 on, under a store that has the file open;
  // the first three blocks stay good.
  Overwrite(path_, 4096 * 3, std::string(4096 * 400, '\x5a'));
  size_t cursor = LogCapture::Get().Count();
  // The results do not matter: going through all keys makes some read run into a spoiled page.
  for (int i = 0; i < 1500; ++i) store->GetString(Name("old", i));
  EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "is damaged (while running", cursor));
  EXPECT_EQ(dir_.Matching("prefs.sqlite3.corrupt-").size(), 1u);
  EXPECT_FALSE(store->IsInMemory());
  store->SetInt("new", 3);
  store.reset();
  // The same store object went on after the move, and what it wrote then must be in the new file
  // under the old path.
  auto again = PrefsStore::OpenFile(path_);
  EXPECT_EQ(again->GetInt("new"), 3);
}

TEST_F(PrefsFile, DamageFoundWhileRunningKeepsTheValuesOfThisRun) {
  {
    auto store = PrefsStore::OpenFile(path_);
    for (int i = 0; i < 1500; ++i) store->SetString(Name("old", i), std::string(4000, 'o'));
  }
  auto store = PrefsStore::OpenFile(path_);
  // Written by the earlier store and only read by this one. That read is enough to make it a value
  // of this run, which the end of the test relies on.
  EXPECT_EQ(store->GetString("old7"), std::string(4000, 'o'));
  store->SetInt("gold", 250);
  Overwrite(path_, 4096 * 3, std::string(4096 * 400, '\x5a'));
  size_t cursor = LogCapture::Get().Count();
  store->SetInt("gold", 300);  // the write that runs into the damage
  // The set above may or may not touch a spoiled page, so reads go on until the log shows that the
  // damage was found.
  for (int i = 0; i < 1500 && !LogCapture::Get().Contains("while running", cursor); ++i)
    store->GetString(Name("old", i));
  ASSERT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "is damaged (while running", cursor));
  EXPECT_EQ(store->GetInt("gold"), 300);
  store.reset();
  auto again = PrefsStore::OpenFile(path_);
  // The new file must hold both the value set in this run and the one merely read in it.
  EXPECT_EQ(again->GetInt("gold"), 300);
  EXPECT_EQ(again->GetString("old7"), std::string(4000, 'o'));
}

TEST_F(PrefsFile, ATableOfAnotherLayoutIsMovedAside) {
  // A sound SQLite file whose prefs table has other columns than key, type and value. It is
  // handled like damage, since the store cannot use it.
  RawExec(path_, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', 'b');");
  size_t cursor = LogCapture::Get().Count();
  auto store = PrefsStore::OpenFile(path_);
  EXPECT_FALSE(store->IsInMemory());
  EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "is damaged", cursor));
  store->SetInt("a", 1);
  EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(PrefsFile, AnEmptyFileIsAnEmptyStore) {
  // SQLite takes a file of zero length for an empty database, so nothing is moved aside.
  WriteAll(path_, "");
  size_t cursor = LogCapture::Get().Count();
  auto store = PrefsStore::OpenFile(path_);
  EXPECT_FALSE(store->IsInMemory());
  store->SetInt("a", 1);
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_FALSE(LogCapture::Get().ContainsAt(LogLevel::Error, "", cursor));
  EXPECT_TRUE(dir_.Matching("prefs.sqlite3.corrupt").empty());
}

// ---------------------------------------------------------------------------------------------
// Writes the disk refuses. A file size limit makes the kernel fail writes past it, as a full
// disk would.

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The default action of SIGXFSZ ends the process. Ignoring it first makes a write past the
    // limit fail with an error the store can handle.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    ok_ = getrlimit(RLIMIT_FSIZE, &old_) == 0;
    rlimit limit = old_;
    // Only the soft limit is lowered; a process may raise that back up to the hard limit without
    // special rights.
    limit.rlim_cur = bytes;
    ok_ = ok_ && setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() { Lift(); }
  // Can be called twice: ok_ and SIG_ERR record that there is nothing left to undo. The limit goes
  // back before the signal handler, so a write past the limit never meets the default action in
  // between.
  void Lift() {
    if (ok_) setrlimit(RLIMIT_FSIZE, &old_);
    ok_ = false;
    if (oldHandler_ != SIG_ERR) signal(SIGXFSZ, oldHandler_);
    oldHandler_ = SIG_ERR;
  }
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  bool ok_ = false;
  sighandler_t oldHandler_ = SIG_ERR;
};

TEST_F(PrefsFile, RefusedWritesAreHeldAndWrittenOnceTheDiskTakesThem) {
  const std::string big(1 << 20, 'b');
  auto store = PrefsStore::OpenFile(path_);
  store->SetInt("before", 1);
  store->SetInt("kept", 2);
  size_t cursor = LogCapture::Get().Count();
  {
    // 64 KiB against a value of 1 MiB, so this write cannot fit. The limit applies to the whole
    // process until the block ends.
    FileSizeLimit limit(64 * 1024);
    if (!limit.ok()) GTEST_SKIP() << "cannot limit the file size here";
    store->SetString("big", big);
    EXPECT_EQ(LogCapture::Get().CountOf("could not write", cursor), 1u);
    EXPECT_EQ(store->PendingWrites(), 1u);
    // The rest of the run sees the value it set.
    EXPECT_EQ(store->GetString("big"), big);
    EXPECT_TRUE(store->HasKey("big"));

    // Later writes queue behind it, in order, without a log line each.
    store->SetInt("small", 5);
    // Replaces the held 5 and does not queue a second entry, so big, small and the delete of
    // before make 3 pending.
    store->SetInt("small", 6);
    store->DeleteKey("before");
    // The limit still holds, so this attempt fails as well; it must neither drop the held writes
    // nor log again.
    store->Save();
    EXPECT_EQ(store->GetInt("small"), 6);
    EXPECT_FALSE(store->HasKey("before"));
    EXPECT_EQ(store->GetInt("kept"), 2);  // untouched keys still read from the file
    EXPECT_EQ(store->PendingWrites(), 3u);
    EXPECT_EQ(LogCapture::Get().CountOf("could not write", cursor), 1u);
  }
  // The block has ended and the limit is lifted, so this Save can write what was held.
  store->Save();
  EXPECT_EQ(store->PendingWrites(), 0u);
  EXPECT_TRUE(LogCapture::Get().Contains("held value(s) written", cursor));
  store.reset();

  auto again = PrefsStore::OpenFile(path_);
  EXPECT_EQ(again->GetString("big"), big);
  EXPECT_EQ(again->GetInt("small"), 6);
  EXPECT_FALSE(again->HasKey("before"));
  EXPECT_EQ(again->GetInt("kept"), 2);
}

TEST_F(PrefsFile, ARefusedDeleteAllHidesEveryKeyUntilItIsWritten) {
  {
    auto store = PrefsStore::OpenFile(path_);
    // About 4 MB, so that wiping it needs more file space than the limit allows; the ASSERT after
    // DeleteAll checks that this holds.
    for (int i = 0; i < 1000; ++i) store->SetString(Name("k", i), std::string(4000, 'k'));
  }
  auto store = PrefsStore::OpenFile(path_);
  size_t cursor = LogCapture::Get().Count();
  {
    FileSizeLimit limit(64 * 1024);
    if (!limit.ok()) GTEST_SKIP() << "cannot limit the file size here";
    store->DeleteAll();
    ASSERT_TRUE(LogCapture::Get().Contains("could not write", cursor)) << "the wipe was not refused";
    EXPECT_FALSE(store->HasKey("k0"));
    EXPECT_EQ(store->GetString("k999", "none"), "none");
    // Set after the wipe, so it must stay visible while the old keys are hidden. The wipe also has
    // to reach the file first, or it would remove this key.
    store->SetInt("after", 1);
    EXPECT_EQ(store->GetInt("after"), 1);
  }
  store->Save();
  EXPECT_EQ(store->PendingWrites(), 0u);
  store.reset();
  auto again = PrefsStore::OpenFile(path_);
  EXPECT_FALSE(again->HasKey("k0"));
  EXPECT_FALSE(again->HasKey("k999"));
  EXPECT_EQ(again->GetInt("after"), 1);
}

TEST_F(PrefsFile, HeldWritesAreFlushedWhenTheStoreCloses) {
  auto store = PrefsStore::OpenFile(path_);
  {
    FileSizeLimit limit(64 * 1024);
    if (!limit.ok()) GTEST_SKIP() << "cannot limit the file size here";
    store->SetString("big", std::string(1 << 20, 'q'));
    ASSERT_EQ(store->PendingWrites(), 1u);
  }
  // No Save is called after the limit is lifted: closing the store must see to it that the value
  // is not lost.
  store.reset();
  auto again = PrefsStore::OpenFile(path_);
  EXPECT_EQ(again->GetString("big").size(), size_t{1} << 20);
}

// ---------------------------------------------------------------------------------------------
// A file another program holds locked for writing.

class WriteLock {
 public:
  explicit WriteLock(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    // BEGIN IMMEDIATE takes the write lock at once, not at the first write. In WAL mode others can
    // still read.
    held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() { Release(); }
  // The rollback leaves the file unchanged. Clearing db_ makes the later call from the destructor
  // do nothing.
  void Release() {
    if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }
  bool held() const { return held_; }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

// What the file itself holds for a key, read past the store.
std::optional<std::string> InFile(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  // A separate read-only connection sees committed data only, so values held in memory or in an
  // open batch do not show.
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::optional<std::string> out;
  // Without a prefs table the prepare fails and the result is nullopt, the same as for a missing
  // key.
  if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
      SQLITE_OK) {
    // SQLITE_STATIC means SQLite does not copy the bytes; key outlives the statement, so that is
    // enough.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // Reading the column as text turns an int 6 into "6", which is why the tests compare ints as
    // strings.
    if (sqlite3_step(stmt) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// Polls a condition another thread makes true; false when it did not within the bound.
bool Eventually(const std::function<bool()>& done) {
  // Sleeps at least 10 seconds in total before giving up, then checks a last time after the final
  // sleep.
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

TEST_F(PrefsFile, SetsOnALockedFileAreHeldAndWrittenInTheBackgroundOnceItIsFree) {
  auto store = PrefsStore::OpenFile(path_);
  store->SetInt("before", 1);
  store->SetInt("kept", 2);
  size_t cursor = LogCapture::Get().Count();
  // Taken after the first two sets, so before and kept are in the file while everything below has
  // to be held.
  WriteLock lock(path_);
  ASSERT_TRUE(lock.held());

  store->SetInt("gold", 5);
  store->SetString("name", "Ann");
  store->DeleteKey("before");
  store->SetInt("gold", 6);
  EXPECT_EQ(store->GetInt("gold"), 6);
  EXPECT_EQ(store->GetString("name"), "Ann");
  EXPECT_FALSE(store->HasKey("before"));
  EXPECT_EQ(store->GetInt("kept"), 2);
  // Counted by key: gold was set twice but is held once, beside name and the delete of before.
  EXPECT_EQ(store->PendingWrites(), 3u);
  EXPECT_EQ(LogCapture::Get().CountOf("locked by another program", cursor), 1u);
  store->Save();  // does not wait for the lock either
  EXPECT_EQ(store->PendingWrites(), 3u);
  // The store answers 6 for gold while the file has no such key yet.
  EXPECT_EQ(InFile(path_, "gold"), std::nullopt);

  lock.Release();
  // Nothing is asked of the store here but its count, so the held values must be written without a
  // further set or Save.
  ASSERT_TRUE(Eventually([&] { return store->PendingWrites() == 0; }));
  EXPECT_TRUE(LogCapture::Get().Contains("3 held value(s) written", cursor));
  EXPECT_EQ(InFile(path_, "gold"), "6");
  EXPECT_EQ(InFile(path_, "name"), "Ann");
  EXPECT_EQ(InFile(path_, "before"), std::nullopt);
  EXPECT_EQ(InFile(path_, "kept"), "2");
  EXPECT_EQ(LogCapture::Get().CountOf("locked by another program", cursor), 1u);
}

// Values still held when the store closes outlive it and reach the file at the next open.
TEST_F(PrefsFile, SetsHeldAtCloseAreWrittenAtTheNextOpen) {
  struct Case {
    const char* name;
    std::function<void(PrefsStore&)> whileLocked;
    // Values are compared as the text InFile returns; nullopt means the key must be gone.
    std::vector<std::pair<std::string, std::optional<std::string>>> expected;
  };
  const Case cases[] = {
      {"SetAndDelete",
       [](PrefsStore& s) {
         s.SetInt("gold", 9);
         s.DeleteKey("a");
       },
       {{"gold", "9"}, {"a", std::nullopt}, {"b", "2"}}},
      {"DeleteAllThenSet",
       [](PrefsStore& s) {
         // The order counts: replayed the other way round, the wipe would take gold with it.
         s.DeleteAll();
         s.SetString("gold", "after");
       },
       {{"gold", "after"}, {"a", std::nullopt}, {"b", std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a database. The journal files go too, so nothing of the case before
    // can be replayed.
    fs::remove(path_);
    fs::remove(path_ + "-wal");
    fs::remove(path_ + "-shm");
    size_t cursor = LogCapture::Get().Count();
    {
      auto store = PrefsStore::OpenFile(path_);
      store->SetInt("a", 1);
      store->SetInt("b", 2);
      WriteLock lock(path_);
      ASSERT_TRUE(lock.held());
      c.whileLocked(*store);
      // Closes while the lock is still held, so the values cannot go to the database and have to
      // be kept in the .held file beside it.
      store.reset();
      EXPECT_TRUE(LogCapture::Get().Contains("for the next start", cursor));
      EXPECT_TRUE(fs::exists(path_ + ".held"));
    }
    // The lock ended with the block. The open itself must write the held values, since nothing is
    // pending right after it.
    auto again = PrefsStore::OpenFile(path_);
    EXPECT_TRUE(LogCapture::Get().Contains("held by an earlier run", cursor));
    EXPECT_FALSE(fs::exists(path_ + ".held"));
    EXPECT_EQ(again->PendingWrites(), 0u);
    for (const auto& [key, value] : c.expected) {
      EXPECT_EQ(InFile(path_, key), value) << key;
      EXPECT_EQ(again->HasKey(key), value.has_value()) << key;
    }
  }
}

TEST_F(PrefsFile, AHeldFileThatDoesNotReadIsMovedAside) {
  { PrefsStore::OpenFile(path_)->SetInt("a", 1); }
  WriteAll(path_ + ".held", "not a database");
  size_t cursor = LogCapture::Get().Count();
  auto store = PrefsStore::OpenFile(path_);
  EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "cannot be read", cursor));
  EXPECT_FALSE(fs::exists(path_ + ".held"));
  // Only the unreadable .held file is moved; the main file and its value stay in use.
  EXPECT_EQ(dir_.Matching("prefs.sqlite3.held.corrupt-").size(), 1u);
  EXPECT_EQ(store->GetInt("a"), 1);
}

// A batch reaches the file whole or not at all: a process killed anywhere inside it leaves none of
// its sets, one killed right after its end leaves them all; reads inside it see its sets.
TEST_F(PrefsFile, ABatchOutlivesSigkillWholeOrNotAtAll) {
  {
    auto store = PrefsStore::OpenFile(path_);
    store->SetInt("gold", 100);
    store->SetString("mark", "open");
  }
  struct Case {
    const char* name;
    int killAfter;  // sets made inside the batch before the kill; 3 is after its end
    // Whether the file should show the batch's sets after the kill.
    bool kept;
  };
  // The kept case must come last: it leaves gold at 150, and a further child would compute 200 and
  // exit with code 2.
  const Case cases[] = {{"before any set", 0, false},
                        {"between the mark and the credit", 1, false},
                        {"after both sets, before the end", 2, false},
                        {"right after the end", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No store is open in the parent at this point, which matters because an SQLite connection
    // must not be carried across a fork.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto store = PrefsStore::OpenFile(path_);
      {
        Engine::PrefsBatch batch(*store);
        if (c.killAfter == 0) raise(SIGKILL);
        store->SetString("mark", "claimed");
        if (store->GetString("mark") != "claimed") _exit(2);
        if (c.killAfter == 1) raise(SIGKILL);
        // Reads through the open batch: 100 + 50 = 150.
        store->SetInt("gold", store->GetInt("gold") + 50);
        if (store->GetInt("gold") != 150) _exit(2);
        // A second connection must still see the old values; otherwise a kill here would leave
        // half a batch behind.
        if (InFile(path_, "mark") != "open" || InFile(path_, "gold") != "100") _exit(3);
        if (c.killAfter == 2) raise(SIGKILL);
      }
      // The batch has ended but the store has not closed, so the sets must be in the file by the
      // end of the batch alone.
      raise(SIGKILL);
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // An exit code tells what went wrong in the child: 2 for a wrong read inside the batch, 3 for
    // sets that showed in the file too early.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "exit " << WEXITSTATUS(status);
    auto store = PrefsStore::OpenFile(path_);
    EXPECT_EQ(store->GetString("mark"), c.kept ? "claimed" : "open");
    EXPECT_EQ(store->GetInt("gold"), c.kept ? 150 : 100);
  }
}

// Inner batches commit with the outermost one; a file locked at the end holds the batch whole
// and writes it in one go once it is free.
TEST_F(PrefsFile, NestedBatchesCommitAtTheOutermostEndAndALockedFileHoldsThemWhole) {
  auto store = PrefsStore::OpenFile(path_);
  store->SetInt("gold", 100);
  store->SetInt("offer", 1);
  {
    Engine::PrefsBatch outer(*store);
    {
      Engine::PrefsBatch inner(*store);
      store->SetInt("gold", 150);
    }
    // The inner batch has ended, yet the file keeps the old value because the outer one is still
    // open.
    EXPECT_EQ(InFile(path_, "gold"), "100");
    store->SetString("mark", "claimed");
    store->DeleteKey("offer");
    EXPECT_EQ(store->GetInt("gold"), 150);
    EXPECT_FALSE(store->HasKey("offer"));
  }
  EXPECT_EQ(InFile(path_, "gold"), "150");
  EXPECT_EQ(InFile(path_, "mark"), "claimed");
  EXPECT_EQ(InFile(path_, "offer"), std::nullopt);

  WriteLock lock(path_);
  ASSERT_TRUE(lock.held());
  {
    Engine::PrefsBatch batch(*store);
    store->SetString("mark", "again");
    store->SetInt("gold", 200);
  }
  EXPECT_EQ(store->GetInt("gold"), 200);
  // Both sets of the batch are held, and the file still shows the values from before it.
  EXPECT_EQ(store->PendingWrites(), 2u);
  EXPECT_EQ(InFile(path_, "mark"), "claimed");
  lock.Release();
  ASSERT_TRUE(Eventually([&] { return store->PendingWrites() == 0; }));
  EXPECT_EQ(InFile(path_, "mark"), "again");
  EXPECT_EQ(InFile(path_, "gold"), "200");
}

}  // namespace
