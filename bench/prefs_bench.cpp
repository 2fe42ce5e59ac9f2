// Cost of one get or set on the preferences store, in memory and on a file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/prefs_store.h"

namespace fs = std::filesystem;
using Engine::PrefsStore;

namespace {

// The value is a benchmark's first argument and comes back as state.range(0). The two file kinds
// differ only in the Durability passed to OpenFile.
enum Backend { kMemory = 0, kFileNormal = 1, kFileFull = 2 };
// The timed loops walk the keys with i % kKeys, so pass 1000 is back at key 0.
constexpr int kKeys = 1000;

const char* BackendName(int b) {
  return b == kMemory ? "memory" : b == kFileNormal ? "file/sync=normal" : "file/sync=full";
}

// A store with kKeys keys already in it, in a folder of its own that goes when it does.
struct Bench {
  // Runs before the timed loop, so making and filling the store stays out of the result.
  explicit Bench(int backend) {
    Engine::LogCapture::Get().SetEcho(false);
    if (backend == kMemory) {
      store = PrefsStore::InMemory();
    } else {
      // mkdtemp writes the folder's final name over the six X's, so it needs this writable string.
      std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
      dir = mkdtemp(pattern.data());
      store = PrefsStore::OpenFile((dir / "prefs.sqlite3").string(),
                                   backend == kFileFull ? PrefsStore::Durability::Full
                                                        : PrefsStore::Durability::Normal);
    }
    for (int i = 0; i < kKeys; ++i) {
      // keys holds the integer names only, and the text entry is reached by adding ".s". For i =
      // 5, "PlayerData.Key5" holds 5 and "PlayerData.Key5.s" holds 64 letters, so the store has
      // 2000 entries.
      keys.push_back("PlayerData.Key" + std::to_string(i));
      store->SetInt(keys.back(), i);
      store->SetString(keys.back() + ".s", std::string(64, 'v'));
    }
  }
  ~Bench() {
    // The store must be gone before its folder is removed. Left to member destruction, it would
    // outlive the remove_all below.
    store.reset();
    // Empty for a memory store, and when OpenFile has taken the folder over.
    if (!dir.empty()) fs::remove_all(dir);
  }
  std::unique_ptr<PrefsStore> store;
  std::vector<std::string> keys;
  fs::path dir;
};

void SetInt(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  state.SetLabel(BackendName(static_cast<int>(state.range(0))));
  int i = 0;
  for (auto _ : state) {
    // Key i starts at i, so the first 1000 passes write the value already there. From pass 1000 on
    // the value changes: key 0 gets 1000, then 2000.
    b.store->SetInt(b.keys[static_cast<size_t>(i % kKeys)], i);
    ++i;
  }
}
BENCHMARK(SetInt)->Arg(kMemory)->Arg(kFileNormal)->Arg(kFileFull);

void GetInt(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  state.SetLabel(BackendName(static_cast<int>(state.range(0))));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.store->GetInt(b.keys[static_cast<size_t>(i % kKeys)]));
    ++i;
  }
}
BENCHMARK(GetInt)->Arg(kMemory)->Arg(kFileNormal);

void GetIntMissing(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  state.SetLabel(BackendName(static_cast<int>(state.range(0))));
  // The setup's names start with "PlayerData.Key", so this lookup finds nothing there.
  for (auto _ : state) benchmark::DoNotOptimize(b.store->GetInt("no.such.key", 7));
}
BENCHMARK(GetIntMissing)->Arg(kMemory)->Arg(kFileNormal);

void HasKey(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  state.SetLabel(BackendName(static_cast<int>(state.range(0))));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.store->HasKey(b.keys[static_cast<size_t>(i % kKeys)]));
    ++i;
  }
}
BENCHMARK(HasKey)->Arg(kMemory)->Arg(kFileNormal);

// Args: backend, text length.
void SetString(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  state.SetLabel(BackendName(static_cast<int>(state.range(0))));
  std::string value(static_cast<size_t>(state.range(1)), 'x');
  int i = 0;
  for (auto _ : state) {
    // Makes successive writes to one key differ: key 0 gets 'a' first on pass 0 and 'm' on pass
    // 1000, as 1000 % 26 is 12. The text must have at least one character.
    value[0] = static_cast<char>('a' + i % 26);
    b.store->SetString(b.keys[static_cast<size_t>(i % kKeys)] + ".s", value);
    ++i;
  }
  // Counts the text alone, without the key.
  state.SetBytesProcessed(state.iterations() * state.range(1));
}
BENCHMARK(SetString)
    ->Args({kMemory, 32})
    ->Args({kMemory, 4096})
    ->Args({kFileNormal, 32})
    ->Args({kFileNormal, 4096})
    ->Args({kFileFull, 32});

void GetString(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  state.SetLabel(BackendName(static_cast<int>(state.range(0))));
  const std::string value(static_cast<size_t>(state.range(1)), 'x');
  // Replaces the 64-letter texts from the setup, so each read returns the length asked for.
  for (const std::string& key : b.keys) b.store->SetString(key + ".s", value);
  // Names are joined ahead of the loop, so a pass times the read and not the string building.
  std::vector<std::string> keys;
  for (const std::string& key : b.keys) keys.push_back(key + ".s");
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.store->GetString(keys[static_cast<size_t>(i % kKeys)]));
    ++i;
  }
  state.SetBytesProcessed(state.iterations() * state.range(1));
}
BENCHMARK(GetString)
    ->Args({kMemory, 32})
    ->Args({kMemory, 4096})
    ->Args({kFileNormal, 32})
    ->Args({kFileNormal, 4096});

// A set while another program holds the file's write lock: held in memory, never waited for.
void SetIntLocked(benchmark::State& state) {
  Bench b(kFileNormal);
  sqlite3* other = nullptr;
  sqlite3_open(b.store->Path().c_str(), &other);
  // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
  // write. After SkipWithError the loop makes no passes, but the code below it still runs.
  if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    state.SkipWithError("could not lock the file");
  int i = 0;
  for (auto _ : state) {
    b.store->SetInt(b.keys[static_cast<size_t>(i % kKeys)], i);
    ++i;
  }
  // Read while the other connection still has its transaction open.
  state.counters["held"] = static_cast<double>(b.store->PendingWrites());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}
BENCHMARK(SetIntLocked);

// The static facade in front of a file store, as the game calls it.
void FacadeGetSetInt(benchmark::State& state) {
  Bench b(kFileNormal);
  // The facade gets a plain pointer and b keeps ownership, so it is set back to null before b is
  // destroyed.
  Engine::PlayerPrefs::SetStore(b.store.get());
  int i = 0;
  for (auto _ : state) {
    const std::string& key = b.keys[static_cast<size_t>(i % kKeys)];
    // One pass is a get and a set together. Key 5 goes from 5 to 6 on pass 5 and to 7 on pass
    // 1005.
    Engine::PlayerPrefs::SetInt(key, Engine::PlayerPrefs::GetInt(key) + 1);
    ++i;
  }
  Engine::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(FacadeGetSetInt);

// Opening an existing file: integrity check, schema, statements.
void OpenFile(benchmark::State& state) {
  std::string path;
  fs::path dir;
  {
    // The inner block destroys this store before the loop, so the timed opens find a closed,
    // filled file.
    Bench b(kFileNormal);
    dir = b.dir;
    b.dir.clear();  // keep the file for the loop
    path = b.store->Path();
  }
  // The returned store is a temporary, so each pass also times its destruction.
  for (auto _ : state) benchmark::DoNotOptimize(PrefsStore::OpenFile(path));
  fs::remove_all(dir);
}
BENCHMARK(OpenFile)->Unit(benchmark::kMicrosecond);

}  // namespace
