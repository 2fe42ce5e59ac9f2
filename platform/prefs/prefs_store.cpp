/*
 * Keeps typed values by key in an SQLite file, with a bounded cache in front and one mutex around
 * it all. A write goes to the cache and then straight to the file, unless a batch is open or
 * earlier writes are still held. What the file refuses is held in pending_ and retried by a
 * background thread; what is left at close goes to a side file that the next open takes in. A
 * damaged file is moved aside and replaced by a fresh one filled from the cache. When no file can
 * be used, the store carries on in memory.
 */
#include "platform/prefs/prefs_store.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/engine/aside.h"
#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"

namespace Engine {

namespace {

namespace fs = std::filesystem;

// Opening waits for a lock another program holds: the stored values must be read before the game
// goes on. After that nothing waits, except the last try at close.
constexpr int kOpenBusyTimeoutMs = 2000;
constexpr int kCloseBusyTimeoutMs = 1000;
// Values kept in memory: each up to this size, and this much in all.
constexpr size_t kCacheValueBytes = 64 * 1024;
constexpr size_t kCacheBytes = 4 * 1024 * 1024;
constexpr size_t kEntryOverhead = 64;
// A held-values file bigger than this was not written by the store.
constexpr uintmax_t kHeldFileBytes = 64u * 1024 * 1024;
constexpr auto kRetryFirst = std::chrono::milliseconds(50);
constexpr auto kRetryMost = std::chrono::milliseconds(1000);

bool IsDamage(int rc) {
  // The connection reports extended codes, whose low byte is the primary one: 779, a damaged
  // index, gives 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsBusy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Resets a statement when the call that used it returns, so no read transaction stays open.
struct StmtReset {
  sqlite3_stmt* stmt;
  ~StmtReset() { sqlite3_reset(stmt); }
};

// The length is passed because a string_view need not end in a zero byte. A reset does not clear
// bindings, so each use binds its key again before stepping.
int BindKey(sqlite3_stmt* stmt, std::string_view key) {
  // The key outlives the step, so SQLite need not copy it.
  return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

std::string Quoted(std::string_view key) {
  std::string out;
  out.reserve(key.size() + 2);
  out.push_back('"');
  out.append(key);
  out.push_back('"');
  return out;
}

size_t EntrySize(std::string_view key, const std::optional<std::variant<int, float, std::string>>& v) {
  // The flat part makes tiny and deleted entries count too: the key "coins" costs 5 + 64 = 69
  // bytes with an int or a deletion, and 169 with a string of 100 bytes.
  size_t bytes = key.size() + kEntryOverhead;
  if (v)
    if (const std::string* s = std::get_if<std::string>(&*v)) bytes += s->size();
  return bytes;
}

}  // namespace

PrefsStore::PrefsStore(std::string path, Durability durability)
    : path_(std::move(path)), durability_(durability) {}

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::string& path, Durability durability) {
  std::unique_ptr<PrefsStore> store(new PrefsStore(path, durability));
  if (path.empty()) {
    store->FallBackToMemory("no file name was given");
    return store;
  }
  // The private methods expect mutex_ to be held. TakeHeldFile may also start the writer thread,
  // which then waits here until opening is done.
  std::lock_guard lock(store->mutex_);
  store->OpenFileOrFallBack();
  if (!store->memory_) {
    // From here on a locked file answers busy at once, and the write is held instead of stalling
    // the caller. It comes before TakeHeldFile so that its flush does not wait either.
    sqlite3_busy_timeout(store->db_, 0);
    store->TakeHeldFile();
  }
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
  std::unique_ptr<PrefsStore> store(new PrefsStore("", Durability::Normal));
  store->memory_ = true;
  return store;
}

PrefsStore::~PrefsStore() {
  // Done first, so that new static calls stop reaching this store before it closes.
  PlayerPrefs::Forget(this);
  std::unique_lock lock(mutex_);
  // Set under the lock, so the writer cannot miss it between checking the flag and going to sleep.
  stop_ = true;
  wake_.notify_all();
  if (writer_.joinable()) {
    // The writer must take mutex_ again to leave its wait, so joining it with the lock held would
    // deadlock.
    lock.unlock();
    writer_.join();
    lock.lock();
  }
  // A batch still open at a normal close is kept whole, as its end would have.
  for (auto& [key, value] : batch_) pending_.insert_or_assign(key, std::move(value));
  batch_.clear();
  if (!memory_ && (!pending_.empty() || pendingClearAll_)) {
    sqlite3_busy_timeout(db_, kCloseBusyTimeoutMs);
    if (!FlushPending()) {
      const std::string count = std::to_string(pending_.size() + (pendingClearAll_ ? 1 : 0));
      if (WriteHeldFile())
        Debug::LogError("Preferences: " + count + " value(s) could not be written to \"" + path_ +
                        "\"; kept in \"" + HeldPath() + "\" for the next start");
      else
        Debug::LogError("Preferences: " + count + " value(s) could not be written to \"" + path_ +
                        "\" and are lost");
    }
  }
  CloseDatabase(false);
}

bool PrefsStore::IsInMemory() const {
  std::lock_guard lock(mutex_);
  return memory_;
}

// A held DeleteAll counts as one write: with two held keys the result is 3. Values in an open
// batch are not counted until the batch ends.
size_t PrefsStore::PendingWrites() const {
  std::lock_guard lock(mutex_);
  return memory_ ? 0 : pending_.size() + (pendingClearAll_ ? 1 : 0);
}

void PrefsStore::OpenFileOrFallBack() {
  std::error_code ec;
  fs::path parent = fs::path(path_).parent_path();
  // The error is not looked at here: without the folder the open below fails, and that failure is
  // reported.
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::string damage;
  if (OpenDatabase(path_, &damage)) return;
  // No damage text means the file was refused for another reason, such as a lock or missing
  // rights. Its contents may be good, so it stays where it is.
  if (damage.empty()) {
    FallBackToMemory(db_ ? sqlite3_errmsg(db_) : "it cannot be opened");
    return;
  }
  // Damaged: keep the old file for inspection and start over with an empty one.
  if (!MoveAside(damage)) {
    FallBackToMemory("it is damaged (" + damage + ") and could not be moved aside");
    return;
  }
  if (!OpenDatabase(path_, &damage)) FallBackToMemory("a fresh file could not be created");
}

void PrefsStore::FallBackToMemory(const std::string& reason) {
  // The caller's error text was copied into `reason` before this call, so closing the connection
  // does not take it away.
  CloseDatabase(false);
  Debug::LogError("Preferences: could not open the store file \"" + path_ + "\": " + reason +
                  "; running in memory, values set in this run will not be kept");
  // Must be set before the loop: Remember drops the budget only in memory mode, and a large held
  // value would otherwise be refused and lost.
  memory_ = true;
  // Whatever was held lives in the cache now; there is no file to write it to.
  for (auto& [key, value] : pending_) Remember(key, value);
  pending_.clear();
  pendingClearAll_ = false;
}

// Opens `target` and checks it. On failure the connection stays open for the error text (the
// caller closes it); `damage` says why when the file itself is broken.
bool PrefsStore::OpenDatabase(const std::string& target, std::string* damage) {
  CloseDatabase(false);
  damage->clear();
  // The connection is used only under mutex_, so SQLite's own locking is switched off.
  int rc = sqlite3_open_v2(target.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                               SQLITE_OPEN_EXRESCODE,
                           nullptr);
  // rc is captured by reference, so this judges the latest step. Only a damage code fills
  // `damage`; a busy file leaves it empty, which tells the caller not to move the file.
  auto failed = [&](const char* step) {
    if (IsDamage(rc)) *damage = std::string(step) + ": " + sqlite3_errstr(rc);
    return false;
  };
  if (rc != SQLITE_OK) return failed("open");
  sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);

  // Reading the schema is the first thing that touches the file: a file that is not a database
  // fails here.
  rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed("read schema");

  std::string mode;
  rc = sqlite3_exec(
      db_, "PRAGMA journal_mode=WAL",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
      },
      &mode, nullptr);
  if (rc != SQLITE_OK) return failed("journal mode");
  if (mode != "wal")
    Debug::LogWarning("Preferences: \"" + path_ + "\" cannot use a WAL journal (got \"" + mode +
                      "\")");
  // With a WAL journal, FULL syncs at every commit. NORMAL syncs at checkpoints, so a power cut
  // can undo the latest commits but leaves the file consistent.
  rc = sqlite3_exec(db_,
                    durability_ == Durability::Full ? "PRAGMA synchronous=FULL"
                                                    : "PRAGMA synchronous=NORMAL",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed("synchronous");

  std::string check;
  // Problems found come back as a row of text with a successful code, so both the code and the
  // text are checked. The argument stops the check at the first problem.
  rc = sqlite3_exec(
      db_, "PRAGMA quick_check(1)",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
      },
      &check, nullptr);
  if (rc != SQLITE_OK) return failed("integrity check");
  if (check != "ok") {
    *damage = "integrity check: " + check;
    return false;
  }

  // The value column has no declared type, so SQLite keeps each value as it was bound, and ReadRow
  // can compare the stored type with the type column.
  rc = sqlite3_exec(db_,
                    "CREATE TABLE IF NOT EXISTS prefs("
                    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed("create table");
  // CREATE TABLE IF NOT EXISTS accepts an existing table whatever its columns, so a mismatch first
  // shows when the statements are compiled.
  if (!Prepare()) {
    // A table of that name with other columns: not a store we can use.
    *damage = std::string("unexpected layout: ") + sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

bool PrefsStore::Prepare() {
  struct Entry {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  // BEGIN IMMEDIATE takes the write lock at once, so a file locked elsewhere refuses a flush
  // before any row has been changed.
  const Entry entries[] = {
      {&select_, "SELECT type, value FROM prefs WHERE key = ?1"},
      {&upsert_,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const Entry& e : entries) {
    // Statements compiled before a failure stay set; CloseDatabase finalizes them.
    if (sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.stmt, nullptr) != SQLITE_OK)
      return false;
  }
  return true;
}

void PrefsStore::CloseDatabase(bool damaged) {
  for (sqlite3_stmt** stmt :
       {&select_, &upsert_, &delete_, &deleteAll_, &begin_, &commit_, &rollback_}) {
    // Finalizing null does nothing, so this also works after a partial Prepare or a second close.
    // Statements go before the connection, which sqlite3_close_v2 would otherwise keep alive until
    // the last of them is finalized.
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (!db_) return;
  // A damaged file is kept as it is, WAL included, for whoever looks at it later.
  if (damaged) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A failed open normally leaves a handle behind as well, and that is released here too.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool PrefsStore::MoveAside(const std::string& reason) {
  // Closed before the rename, so that no connection goes on using the file under its new name.
  CloseDatabase(true);
  std::error_code ec;
  std::string aside = AsideName(path_);
  fs::rename(path_, aside, ec);
  if (ec) {
    Debug::LogError("Preferences: the store file \"" + path_ + "\" is damaged (" + reason +
                    ") and could not be moved aside: " + ec.message());
    return false;
  }
  // The old WAL must not be replayed into the fresh file.
  const std::string wal = path_ + "-wal";
  if (fs::exists(wal, ec)) {
    // SQLite finds a journal by the database name plus "-wal", so it moves under the aside name
    // and the two still belong together. An empty journal has nothing worth keeping.
    if (fs::file_size(wal, ec) > 0) fs::rename(wal, aside + "-wal", ec);
    else fs::remove(wal, ec);
    if (ec) fs::remove(wal, ec);
    if (fs::exists(wal)) {
      Debug::LogError("Preferences: could not remove the old journal \"" + wal + "\"");
      return false;
    }
  }
  // This is only an index that SQLite rebuilds from the WAL, so it is deleted and not kept with
  // the damaged file.
  fs::remove(path_ + "-shm", ec);
  Debug::LogError("Preferences: the store file \"" + path_ + "\" is damaged (" + reason +
                  "); moved it to \"" + aside + "\" and started a fresh store");
  return true;
}

// A statement found the file damaged while running: move it aside and go on with a fresh one,
// which gets every value this run knows.
bool PrefsStore::Recover(int rc) {
  // True means a fresh file is open and the failed call can be repeated. False means either that
  // rc was no damage or that the store is in memory, so callers look at memory_ next.
  if (!IsDamage(rc) || memory_) return false;
  std::string reason = std::string("while running: ") + sqlite3_errstr(rc);
  if (!MoveAside(reason)) {
    FallBackToMemory("it is damaged and could not be moved aside");
    return false;
  }
  std::string damage;
  if (!OpenDatabase(path_, &damage)) {
    FallBackToMemory("a fresh file could not be created");
    return false;
  }
  // OpenDatabase set the long opening timeout again; running calls must not wait.
  sqlite3_busy_timeout(db_, 0);
  // What the damaged file held beyond this is still in the file moved aside.
  pendingClearAll_ = false;
  // Keys cached as absent are skipped, since the fresh file has no row to delete. A key already
  // held or in the batch keeps the write it has there.
  for (const auto& [key, value] : cache_)
    // An open batch still commits whole, at its end.
    if (value && !pending_.contains(key) && !batch_.contains(key)) pending_.emplace(key, value);
  // Passing false keeps the flush from calling Recover again, which could go round without end. If
  // it fails, the values stay in pending_.
  if (!pending_.empty()) FlushPending(false);
  return true;
}

int PrefsStore::StepOnce(sqlite3_stmt* stmt) {
  StmtReset reset{stmt};
  int rc = sqlite3_step(stmt);
  // These statements are run for their effect, so a returned row counts as success just like
  // completion.
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int PrefsStore::ReadRow(std::string_view key, std::optional<Value>* out) {
  // Cleared first, so SQLITE_OK with an empty result means the key is absent, while any other code
  // means the read failed.
  out->reset();
  StmtReset reset{select_};
  int rc = BindKey(select_, key);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(select_);
  if (rc == SQLITE_DONE) return SQLITE_OK;
  if (rc != SQLITE_ROW) return rc;
  const int type = sqlite3_column_int(select_, 0);
  const int stored = sqlite3_column_type(select_, 1);
  switch (static_cast<Type>(type)) {
    case Type::Int:
      if (stored == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(select_, 1);
        // A number outside the int range reads as absent instead of wrapping: 3000000000 gives the
        // caller's default.
        if (v >= INT_MIN && v <= INT_MAX) *out = Value(std::in_place_index<0>, static_cast<int>(v));
      }
      break;
    case Type::Float:
      // SQLite keeps a NaN as NULL.
      if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)
        *out = Value(std::in_place_index<1>, static_cast<float>(sqlite3_column_double(select_, 1)));
      else if (stored == SQLITE_NULL)
        *out = Value(std::in_place_index<1>, std::nanf(""));
      break;
    case Type::String: {
      // A zero-length value comes back as a null pointer and becomes an empty string. The byte
      // count is used so that zero bytes inside a string survive.
      const void* bytes = sqlite3_column_blob(select_, 1);
      int size = sqlite3_column_bytes(select_, 1);
      *out = Value(std::in_place_index<2>,
                   bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size))
                         : std::string());
      break;
    }
  }
  // A row of a type this build does not know reads as absent through every getter.
  return SQLITE_OK;
}

int PrefsStore::WriteRow(std::string_view key, const Pending& value) {
  // An empty optional stands for a deletion, here and in the cache, the batch and the held writes.
  if (!value) {
    int rc = BindKey(delete_, key);
    return rc != SQLITE_OK ? rc : StepOnce(delete_);
  }
  int rc = BindKey(upsert_, key);
  // The variant's index is the stored type number: 0 int, 1 float, 2 string. Reordering the
  // alternatives would make existing files unreadable.
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, static_cast<int>(value->index()));
  if (rc == SQLITE_OK) {
    if (const int* i = std::get_if<int>(&*value)) {
      rc = sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&*value)) {
      // A double holds every finite float exactly, so the cast back in ReadRow returns the same
      // value.
      rc = sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
      const std::string& s = std::get<std::string>(*value);
      rc = sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
  }
  if (rc != SQLITE_OK) {
    // This path does not reach StepOnce, which otherwise does the reset.
    sqlite3_reset(upsert_);
    return rc;
  }
  return StepOnce(upsert_);
}

// Keeps what a key holds now, within the memory budget; a key it cannot keep is forgotten, so the
// next read asks the held writes or the file.
void PrefsStore::Remember(std::string_view key, const Pending& value) {
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    // The old entry goes before the budget is checked, so a new value that is refused cannot leave
    // a stale one to be read.
    cacheBytes_ -= EntrySize(key, it->second);
    cache_.erase(it);
  }
  // Without key and overhead this is the string's length alone: 70000 bytes exceed the 65536 limit
  // whatever the key. Other entries are not evicted to make room; a full cache just takes no more.
  const size_t bytes = EntrySize(key, value);
  // In memory the cache is the store: no budget.
  if (!memory_ &&
      (bytes - key.size() - kEntryOverhead > kCacheValueBytes || cacheBytes_ + bytes > kCacheBytes))
    return;
  cache_.emplace(std::string(key), value);
  cacheBytes_ += bytes;
}

// Valid until the next call under the lock; nullptr for an absent key.
const PrefsStore::Value* PrefsStore::Read(std::string_view key) {
  // Newer sources are asked before older ones, and an entry marked deleted ends the search. With
  // 10 in the file and a held deletion, the key reads as absent.
  if (auto it = cache_.find(key); it != cache_.end()) return it->second ? &*it->second : nullptr;
  if (auto it = batch_.find(key); it != batch_.end()) return it->second ? &*it->second : nullptr;
  if (!pending_.empty() || pendingClearAll_) {
    if (auto it = pending_.find(key); it != pending_.end())
      return it->second ? &*it->second : nullptr;
    // The rows in the file are due to be cleared, so they must no longer be seen.
    if (pendingClearAll_) return nullptr;
  }
  if (!db_) return nullptr;
  int rc = ReadRow(key, &scratch_);
  if (rc != SQLITE_OK && Recover(rc)) rc = ReadRow(key, &scratch_);
  if (rc != SQLITE_OK) {
    // Not remembered: the next read asks the file again.
    ReadFailed(key, rc);
    return nullptr;
  }
  readFailing_ = false;
  // An absent key is remembered as well, so asking for it again does not go to the file.
  Remember(key, scratch_);
  // Points at scratch_ and not into the cache, because Remember may have refused the value.
  return scratch_ ? &*scratch_ : nullptr;
}

void PrefsStore::Write(std::string_view key, Pending value) {
  if (beforeWrite_) beforeWrite_(key);
  Remember(key, value);
  if (memory_) return;
  // The file is untouched while a batch is open, and a later write to the same key replaces the
  // earlier one.
  if (batchDepth_ > 0) {
    if (auto it = batch_.find(key); it != batch_.end()) it->second = std::move(value);
    else batch_.emplace(std::string(key), std::move(value));
    return;
  }
  if (!db_ || !pending_.empty() || pendingClearAll_) {
    // Earlier writes are still held: this one joins them so they reach the file in order.
    Hold(key, std::move(value));
    return;
  }
  int rc = WriteRow(key, value);
  // Recover refills the fresh file from the cache, which may lack this value if it was too large,
  // so the write is repeated.
  if (rc != SQLITE_OK && Recover(rc)) rc = WriteRow(key, value);
  if (rc == SQLITE_OK) return;
  if (memory_) {
    Remember(key, value);  // the file went; the value lives in memory alone
    return;
  }
  WriteFailed(key, rc);
  Hold(key, std::move(value));
}

void PrefsStore::Hold(std::string_view key, Pending value) {
  // One entry per key, the latest winning: setting 1, 2 and 3 while the file is locked leaves a
  // single held write of 3.
  if (auto it = pending_.find(key); it != pending_.end()) it->second = std::move(value);
  else pending_.emplace(std::string(key), std::move(value));
  StartWriter();
}

void PrefsStore::StartWriter() {
  if (writer_.joinable()) {
    // The thread is created once, at the first need, and afterwards only woken.
    wake_.notify_all();
    return;
  }
  // A thread started after closing began would not be joined, and destroying a joinable
  // std::thread ends the program.
  if (stop_) return;
  writer_ = std::thread([this] { WriterLoop(); });
}

// Retries held writes off the caller's thread, more slowly while they keep failing.
void PrefsStore::WriterLoop() {
  std::unique_lock lock(mutex_);
  auto wait = kRetryFirst;
  while (!stop_) {
    if (pending_.empty() && !pendingClearAll_) {
      wait = kRetryFirst;
      // Nothing is held, so it sleeps without a timeout. A wake-up without cause is harmless, as
      // the loop tests everything again.
      wake_.wait(lock);
      continue;
    }
    // Only stop_ cuts this wait short, so a burst of new writes does not hammer a locked file. The
    // lock is free meanwhile, so Save or DeleteAll may have emptied the held writes, hence the
    // test that follows.
    wake_.wait_for(lock, wait, [this] { return stop_; });
    if (stop_ || !db_ || (pending_.empty() && !pendingClearAll_)) continue;
    // While writes keep failing the waits run 50, 100, 200, 400, 800 and then 1000 ms; a success
    // goes back to 50.
    wait = FlushPending() ? kRetryFirst : std::min<std::chrono::milliseconds>(wait * 2, kRetryMost);
  }
}

bool PrefsStore::FlushPending(bool retry) {
  if (!db_) return false;
  int rc = StepOnce(begin_);
  // The clear runs before the rows because DeleteAll empties pending_, so whatever is held now was
  // set after it.
  if (rc == SQLITE_OK && pendingClearAll_) rc = StepOnce(deleteAll_);
  std::string_view failedKey;
  if (rc == SQLITE_OK) {
    for (const auto& [key, value] : pending_) {
      rc = WriteRow(key, value);
      if (rc != SQLITE_OK) {
        failedKey = key;
        break;
      }
    }
  }
  if (rc == SQLITE_OK) rc = StepOnce(commit_);
  if (rc != SQLITE_OK) {
    // No transaction is open if BEGIN failed or SQLite has already rolled back by itself, and a
    // ROLLBACK would then be an error.
    if (!sqlite3_get_autocommit(db_)) StepOnce(rollback_);
    // Recover has already tried to flush into the fresh file, so an empty pending_ tells whether
    // that worked.
    if (retry && Recover(rc)) return pending_.empty();
    if (memory_) return false;
    WriteFailed(failedKey.empty() ? std::string_view("(held values)") : failedKey, rc);
    return false;
  }
  if (writeFailing_) {
    Debug::Log("Preferences: " + std::to_string(pending_.size()) + " held value(s) written to \"" +
               path_ + "\"");
  }
  // Let go only after the commit; every failure above leaves the held writes whole for the next
  // try.
  pending_.clear();
  pendingClearAll_ = false;
  writeFailing_ = false;
  DropHeldFile();
  return true;
}

void PrefsStore::DropHeldFile() {
  // Set only when this run took in a held file. That file stays on disk until its values are
  // committed, so a kill before then loses none of them.
  if (!heldFile_) return;
  std::error_code ec;
  fs::remove(HeldPath(), ec);
  heldFile_ = false;
}

void PrefsStore::ReadFailed(std::string_view key, int rc) {
  if (readFailing_) return;
  readFailing_ = true;
  Debug::LogError("Preferences: could not read " + Quoted(key) + " from \"" + path_ +
                  "\": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) +
                  "; using the default");
}

void PrefsStore::WriteFailed(std::string_view key, int rc) {
  // One message per outage: the flag stays up until a flush succeeds, so the retries do not fill
  // the log.
  if (writeFailing_) return;
  writeFailing_ = true;
  const std::string why = IsBusy(rc) ? std::string("it is locked by another program")
                                     : std::string(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  Debug::LogError("Preferences: could not write " + Quoted(key) + " to \"" + path_ + "\": " + why +
                  "; keeping it in memory and retrying in the background");
}

// The held-values file: one table of rows like the store's, type -1 for a deleted key, and a
// "cleared" table whose one row stands for a DeleteAll before them.
bool PrefsStore::WriteHeldFile() {
  const std::string target = HeldPath();
  // Built under another name and renamed when complete, so a kill halfway leaves no partial file
  // where the next start looks.
  const std::string temp = target + "-new";
  std::error_code ec;
  fs::remove(temp, ec);
  sqlite3* held = nullptr;
  bool ok = sqlite3_open_v2(temp.c_str(), &held, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) == SQLITE_OK;
  // A failed file is thrown away, so it needs no rollback journal, but it is synced in full before
  // it takes its final name.
  ok = ok && sqlite3_exec(held,
                          "PRAGMA journal_mode=OFF; PRAGMA synchronous=FULL; BEGIN;"
                          "CREATE TABLE held(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                          "NULL, value) WITHOUT ROWID; CREATE TABLE cleared(x);",
                          nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok && pendingClearAll_)
    ok = sqlite3_exec(held, "INSERT INTO cleared VALUES(1)", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  ok = ok && sqlite3_prepare_v2(held, "INSERT INTO held VALUES(?1, ?2, ?3)", -1, &insert,
                                nullptr) == SQLITE_OK;
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const auto& [key, value] = *it;
    BindKey(insert, key);
    sqlite3_bind_int(insert, 2, value ? static_cast<int>(value->index()) : -1);
    if (!value) sqlite3_bind_null(insert, 3);
    else if (const int* i = std::get_if<int>(&*value)) sqlite3_bind_int(insert, 3, *i);
    else if (const float* f = std::get_if<float>(&*value))
      sqlite3_bind_double(insert, 3, static_cast<double>(*f));
    else {
      const std::string& s = std::get<std::string>(*value);
      sqlite3_bind_text(insert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(held, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close_v2(held);
  // This may replace a held file from an earlier run, whose values were taken into pending_ at the
  // start and so are in the new one if still unwritten.
  if (ok) fs::rename(temp, target, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// Values an earlier run could not write: they are held again and written now if the file is free.
void PrefsStore::TakeHeldFile() {
  const std::string heldPath = HeldPath();
  std::error_code ec;
  if (!fs::exists(heldPath, ec)) return;
  const uintmax_t size = fs::file_size(heldPath, ec);
  sqlite3* held = nullptr;
  bool ok = !ec && size <= kHeldFileBytes &&
            sqlite3_open_v2(heldPath.c_str(), &held, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  sqlite3_stmt* rows = nullptr;
  ok = ok && sqlite3_prepare_v2(held, "SELECT key, type, value FROM held", -1, &rows, nullptr) ==
                 SQLITE_OK;
  // Rows gather here and reach pending_ only once the whole file has been read, so a broken file
  // contributes nothing.
  std::map<std::string, Pending, std::less<>> taken;
  int rc = SQLITE_DONE;
  while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_blob(rows, 0));
    std::string name(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(rows, 0)));
    switch (sqlite3_column_int(rows, 1)) {
      case -1: taken[name] = std::nullopt; break;
      case 0: taken[name] = Value(std::in_place_index<0>, sqlite3_column_int(rows, 2)); break;
      case 1:
        taken[name] = Value(std::in_place_index<1>,
                            sqlite3_column_type(rows, 2) == SQLITE_NULL
                                ? std::nanf("")
                                : static_cast<float>(sqlite3_column_double(rows, 2)));
        break;
      case 2: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_blob(rows, 2));
        taken[name] = Value(std::in_place_index<2>,
                            std::string(text ? text : "",
                                        static_cast<size_t>(sqlite3_column_bytes(rows, 2))));
        break;
      }
      default: break;  // not a row this store writes
    }
  }
  // The loop also ends on a read error, so only SQLITE_DONE shows that every row was seen.
  ok = ok && rc == SQLITE_DONE;
  sqlite3_finalize(rows);
  // The callback runs only if the table has a row, so this stays false when no DeleteAll was held.
  bool cleared = false;
  if (ok) {
    rc = sqlite3_exec(
        held, "SELECT 1 FROM cleared LIMIT 1",
        [](void* out, int, char**, char**) {
          *static_cast<bool*>(out) = true;
          return 0;
        },
        &cleared, nullptr);
    ok = rc == SQLITE_OK;
  }
  sqlite3_close_v2(held);
  if (!ok) {
    const std::string aside = AsideName(heldPath);
    // Out of the way, so the next start does not stumble over the same file.
    fs::rename(heldPath, aside, ec);
    Debug::LogError("Preferences: the held values in \"" + heldPath +
                    "\" cannot be read; moved the file to \"" + aside + "\"");
    return;
  }
  // Set before the flush, which deletes the held file only when this is true.
  heldFile_ = true;
  pendingClearAll_ = cleared;
  pending_ = std::move(taken);
  // Counted first, because a successful flush empties pending_.
  const std::string count = std::to_string(pending_.size());
  if (FlushPending())
    Debug::Log("Preferences: wrote " + count + " value(s) held by an earlier run in \"" +
               heldPath + "\"");
  else
    StartWriter();
}

int PrefsStore::GetInt(std::string_view key, int def) {
  std::lock_guard lock(mutex_);
  const Value* v = Read(key);
  // Types are not converted: a key holding the float 2.5 gives the default here, although HasKey
  // is true for it.
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : def;
}

void PrefsStore::SetInt(std::string_view key, int value) {
  std::lock_guard lock(mutex_);
  Write(key, Pending(std::in_place, std::in_place_index<0>, value));
}

float PrefsStore::GetFloat(std::string_view key, float def) {
  std::lock_guard lock(mutex_);
  const Value* v = Read(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : def;
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(mutex_);
  Write(key, Pending(std::in_place, std::in_place_index<1>, value));
}

std::string PrefsStore::GetString(std::string_view key, const std::string& def) {
  std::lock_guard lock(mutex_);
  const Value* v = Read(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  // Returned as a copy made under the lock, since the pointer from Read is good only until the
  // next call.
  return s ? *s : def;
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  Write(key, Pending(std::in_place, std::in_place_index<2>, std::string(value)));
}

bool PrefsStore::HasKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  return Read(key) != nullptr;
}

void PrefsStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  // A deletion is a write of nothing, so it takes part in batches, holding and retries like any
  // set.
  Write(key, std::nullopt);
}

void PrefsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  cache_.clear();
  cacheBytes_ = 0;
  // An open batch loses what it has gathered so far, and the clear does not wait for the batch to
  // end. Later sets in that batch are gathered as usual.
  batch_.clear();
  if (memory_) return;
  pending_.clear();
  if (!db_ || pendingClearAll_) {
    pendingClearAll_ = true;
    return;
  }
  int rc = StepOnce(deleteAll_);
  if (rc != SQLITE_OK && Recover(rc)) rc = StepOnce(deleteAll_);
  // Otherwise the next start would bring back values that were held before the clear.
  if (rc == SQLITE_OK) DropHeldFile();
  if (rc == SQLITE_OK || memory_) return;
  pendingClearAll_ = true;
  WriteFailed("(all keys)", rc);
  StartWriter();
}

// The hook runs with mutex_ held, before the value is cached, for each set and single deletion but
// not for DeleteAll. It must not call back into the store, whose public methods take the same
// lock.
void PrefsStore::SetBeforeWrite(std::function<void(std::string_view key)> hook) {
  std::lock_guard lock(mutex_);
  beforeWrite_ = std::move(hook);
}

void PrefsStore::BeginBatch() {
  std::lock_guard lock(mutex_);
  ++batchDepth_;
}

void PrefsStore::EndBatch() {
  std::lock_guard lock(mutex_);
  // With two nested scopes the inner end lowers the depth from 2 to 1 and returns; the outer one
  // reaches 0 and commits. The depth belongs to the store, so writes from other threads join an
  // open batch. An end without a begin is ignored.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  CommitBatch();
}

// The batch joins the held writes (it shadows them) and all go in one transaction; a refusal
// holds them together for the writer thread.
void PrefsStore::CommitBatch() {
  if (batch_.empty()) return;
  for (auto& [key, value] : batch_) pending_.insert_or_assign(key, std::move(value));
  batch_.clear();
  if (memory_) return;
  if (!db_ || !FlushPending()) {
    // The flush may have ended in memory mode, where there is no file left to retry.
    if (!memory_) StartWriter();
  }
}

void PrefsStore::Save() {
  std::lock_guard lock(mutex_);
  // Ordinary sets have already gone to the file, so only held writes need a push. It is a single
  // try: a refusal leaves them to the writer, and an open batch stays open.
  if (db_ && (!pending_.empty() || pendingClearAll_)) FlushPending();
}

}  // namespace Engine
