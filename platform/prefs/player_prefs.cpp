/*
 * Sends each static call to whichever store is current, held in one atomic pointer. When none is
 * set, Store opens the in-memory fallback once, under a mutex, and installs it as current, so
 * later calls skip the lock.
 */
#include "platform/prefs/player_prefs.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/engine/log.h"
#include "platform/prefs/prefs_store.h"

namespace Engine {

namespace {

std::atomic<PrefsStore*> current{nullptr};

std::mutex& FallbackMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<PrefsStore>& Fallback() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}

}  // namespace

void PlayerPrefs::SetStore(PrefsStore* store) { current.store(store, std::memory_order_release); }

PrefsStore* PlayerPrefs::Store() {
  if (PrefsStore* store = current.load(std::memory_order_acquire)) return store;
  std::lock_guard lock(FallbackMutex());
  std::unique_ptr<PrefsStore>& fallback = Fallback();
  if (!fallback) {
    Debug::LogWarning(
        "PlayerPrefs: no preferences store is set; using an in-memory store, values will not be "
        "kept after this run");
    fallback = PrefsStore::InMemory();
  }
  // On a failed exchange this receives the store that got in first, which may be the fallback
  // itself if another thread installed it.
  PrefsStore* expected = nullptr;
  // A store set meanwhile by another thread wins over the fallback.
  if (current.compare_exchange_strong(expected, fallback.get(), std::memory_order_acq_rel))
    return fallback.get();
  return expected;
}

void PlayerPrefs::Forget(PrefsStore* store) {
  // Clears the pointer only if it still names this store: destroying an old store after SetStore
  // chose a new one leaves the new one current.
  PrefsStore* expected = store;
  current.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

int PlayerPrefs::GetInt(std::string_view key, int def) { return Store()->GetInt(key, def); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Store()->SetInt(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float def) { return Store()->GetFloat(key, def); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store()->SetFloat(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, const std::string& def) {
  return Store()->GetString(key, def);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Store()->SetString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) { return Store()->HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store()->DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store()->DeleteAll(); }
void PlayerPrefs::Save() { Store()->Save(); }

// The store is looked up once and kept, so the end reaches the store that began the batch even if
// SetStore is called in between. That store must outlive the batch.
PlayerPrefs::Batch::Batch() : store_(Store()) { store_->BeginBatch(); }
PlayerPrefs::Batch::~Batch() { store_->EndBatch(); }

}  // namespace Engine
