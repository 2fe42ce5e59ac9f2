#pragma once
// The key-value preferences store: typed values (int, float, text) in one SQLite database.
//
// Each key holds one value of one type; setting a key replaces whatever it held, whatever the type.
// Reading a key through a getter of another type gives the default.
//
// Reads are served from memory: a key is read from the file once, the first time it is asked
// for, and kept (values up to 64 KiB, 4 MiB in all; bigger ones are read from the file each time).
// The store is its file's only writer while it is open: another program's later writes to the
// same keys are not seen until the next open.
//
// In file mode every set is committed before it returns (WAL journal), so a crash of the process
// loses nothing already set. A set never waits for the file:
// - a file locked by another program, or a write that fails (disk full, read-only file), keeps the
//   value in memory, so reads in this run still see it, and a writer thread retries every so often
//   until the file takes it; later sets queue behind it in order. The first refusal of a run is
//   logged, and so is the moment the held values are written.
// - values still held when the store closes get one more bounded try, and are then kept in a side
//   file ("<file>.held") that the next open writes into the store.
//
// A store never throws and never hands callers a broken object:
// - a damaged file (not a database, or corrupt) is moved aside to "<file>.corrupt-<time>", logged,
//   and a fresh file takes its place; damage found while running keeps every value read or set in
//   this run, which is written into the fresh file;
// - a file that cannot be opened at all leaves the store running in memory, with an error logged.
//
// A batch (BeginBatch ... EndBatch, or a PrefsBatch scope) holds the sets and deletes made inside
// it in memory, where reads see them, and commits them in one transaction when the outermost
// batch ends: a crash before that keeps none of them, a crash after it keeps them all. A file
// that refuses the commit holds the whole batch as above. DeleteAll inside a batch drops what the
// batch held and takes effect at once.
//
// Thread-safe; each call takes one lock.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// File name of the game's store inside the persistent data folder.
constexpr const char* kPrefsFileName = "prefs.sqlite3";

class PrefsStore {
 public:
  // How hard a commit goes to keep a value. Normal survives a crash of the process (the WAL is
  // written before the set returns); Full also syncs it to the device, so it survives power loss.
  enum class Durability { Normal, Full };

  // Never null. Creates the file when missing.
  static std::unique_ptr<PrefsStore> OpenFile(const std::string& path,
                                              Durability durability = Durability::Normal);
  static std::unique_ptr<PrefsStore> InMemory();

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  int GetInt(std::string_view key, int def = 0);
  void SetInt(std::string_view key, int value);
  float GetFloat(std::string_view key, float def = 0.0f);
  void SetFloat(std::string_view key, float value);
  std::string GetString(std::string_view key, const std::string& def = "");
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Every set is already committed or held; this tries the held ones now, without waiting for a
  // locked file. An open batch stays open.
  void Save();

  // Batches nest; only the outermost EndBatch commits.
  void BeginBatch();
  void EndBatch();

  // Tests: called with each key before it is set or deleted, under the store's lock (a test may
  // end the process there, the way a kill between two sets would).
  void SetBeforeWrite(std::function<void(std::string_view key)> hook);

  // The file asked for; empty for InMemory().
  const std::string& Path() const { return path_; }
  // Where values still held at close are kept until the next open.
  std::string HeldPath() const { return path_ + ".held"; }
  // True for InMemory() and for a file store whose file could not be opened.
  bool IsInMemory() const;
  // Writes that failed and are held in memory until the disk takes them again.
  size_t PendingWrites() const;

 private:
  enum class Type : int { Int = 0, Float = 1, String = 2 };
  using Value = std::variant<int, float, std::string>;
  // A held write: a value, or nullopt for a deleted key.
  using Pending = std::optional<Value>;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  explicit PrefsStore(std::string path, Durability durability);

  bool OpenDatabase(const std::string& target, std::string* damage);
  bool Prepare();
  void CloseDatabase(bool damaged);
  bool MoveAside(const std::string& reason);
  void OpenFileOrFallBack();
  void FallBackToMemory(const std::string& reason);
  bool Recover(int rc);

  const Value* Read(std::string_view key);
  void Remember(std::string_view key, const Pending& value);
  void Write(std::string_view key, Pending value);
  void Hold(std::string_view key, Pending value);
  int ReadRow(std::string_view key, std::optional<Value>* out);
  int WriteRow(std::string_view key, const Pending& value);
  int StepOnce(sqlite3_stmt* stmt);
  bool FlushPending(bool retry = true);
  void CommitBatch();
  void ReadFailed(std::string_view key, int rc);
  void WriteFailed(std::string_view key, int rc);

  void StartWriter();
  void WriterLoop();
  bool WriteHeldFile();
  void TakeHeldFile();
  void DropHeldFile();

  std::string path_;
  Durability durability_;
  bool memory_ = false;  // running on memory alone: InMemory(), or a file that could not be opened
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;

  // Keys read or set in this run: their value, or nullopt for a key known to be absent.
  std::unordered_map<std::string, std::optional<Value>, KeyHash, std::equal_to<>> cache_;
  size_t cacheBytes_ = 0;
  std::optional<Value> scratch_;  // a value too big to keep, read for one call

  // Writes of the open batch; they shadow the held writes and the database for reads.
  std::map<std::string, Pending, std::less<>> batch_;
  int batchDepth_ = 0;
  std::function<void(std::string_view)> beforeWrite_;

  // Writes the database refused; they shadow the database for reads until flushed.
  std::map<std::string, Pending, std::less<>> pending_;
  bool pendingClearAll_ = false;  // a DeleteAll that has not reached the database
  bool writeFailing_ = false;     // inside a run of failed writes (logged once per run)
  bool readFailing_ = false;
  bool heldFile_ = false;         // HeldPath() holds values not yet in the database

  std::thread writer_;
  std::condition_variable wake_;
  bool stop_ = false;
  mutable std::mutex mutex_;
};

// The sets made while it lives are committed together when it ends.
class PrefsBatch {
 public:
  explicit PrefsBatch(PrefsStore& store) : store_(store) { store_.BeginBatch(); }
  ~PrefsBatch() { store_.EndBatch(); }
  PrefsBatch(const PrefsBatch&) = delete;
  PrefsBatch& operator=(const PrefsBatch&) = delete;

 private:
  PrefsStore& store_;
};

}  // namespace Engine
