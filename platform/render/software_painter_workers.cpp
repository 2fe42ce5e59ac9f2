#include "platform/render/software_painter_workers.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {

namespace {
constexpr int kMaxThreads = 8;
// A worker looks for the next job this many times before it sleeps: draws come in bursts.
constexpr int kSpins = 4000;

inline void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}
}  // namespace

PaintWorkers& PaintWorkers::Get() {
  static PaintWorkers workers;
  return workers;
}

PaintWorkers::~PaintWorkers() { Stop(); }

int PaintWorkers::threads() {
  if (threads_ == 0) SetThreads(0);
  return threads_;
}

void PaintWorkers::SetThreads(int n) {
  if (n <= 0) {
    unsigned hw = std::thread::hardware_concurrency();
    n = std::clamp(static_cast<int>(hw), 1, kMaxThreads);
  }
  n = std::clamp(n, 1, kMaxThreads);
  if (n == threads_) return;
  Stop();
  Start(n);
}

void PaintWorkers::Start(int threads) {
  threads_ = threads;
  stop_ = false;
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Loop(); });
}

void PaintWorkers::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
    generation_.fetch_add(1);
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
  workers_.clear();
}

void PaintWorkers::Drain(uint32_t job) {
  for (;;) {
    uint64_t c = claim_.load(std::memory_order_acquire);
    if (static_cast<uint32_t>(c >> 32) != job) return;
    const int i = static_cast<int>(c & 0xFFFFFFFFu);
    // Read before the task is taken: while task i is untaken its job has not ended, so these
    // are still this job's.
    const std::function<void(int)>* task = task_.load(std::memory_order_acquire);
    if (i >= count_.load(std::memory_order_acquire)) return;
    if (!claim_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel)) continue;
    (*task)(i);
    finished_.fetch_add(1, std::memory_order_release);
  }
}

void PaintWorkers::Loop() {
  uint32_t seen = generation_.load();
  for (;;) {
    for (int s = 0; s < kSpins && generation_.load(std::memory_order_acquire) == seen; ++s) Pause();
    {
      std::unique_lock<std::mutex> lock(m_);
      wake_.wait(lock, [&] { return stop_ || generation_.load() != seen; });
      if (stop_) return;
      seen = generation_.load();
    }
    Drain(seen);
  }
}

void PaintWorkers::Run(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  // One job at a time: a painter on another thread meanwhile draws by itself.
  if (threads() <= 1 || count == 1 || busy_.exchange(true)) {
    for (int i = 0; i < count; ++i) task(i);
    return;
  }
  const uint32_t job = generation_.load() + 1;
  task_.store(&task, std::memory_order_relaxed);
  count_.store(count, std::memory_order_relaxed);
  finished_.store(0, std::memory_order_relaxed);
  claim_.store(static_cast<uint64_t>(job) << 32, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(m_);
    generation_.store(job, std::memory_order_release);
  }
  wake_.notify_all();
  Drain(job);
  // Every task is taken; wait for the ones still being drawn.
  for (int spins = 0; finished_.load(std::memory_order_acquire) < count; ++spins) {
    // A worker that was put aside by the system still holds its rows: make way for it.
    if (spins < kSpins) Pause();
    else std::this_thread::yield();
  }
  busy_.store(false);
}

}  // namespace Engine
