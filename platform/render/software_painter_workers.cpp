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

void PaintWorkers::Drain(const std::function<void(int)>& task, int count) {
  for (;;) {
    int i = next_.fetch_add(1);
    if (i >= count) return;
    task(i);
    finished_.fetch_add(1);
  }
}

void PaintWorkers::Loop() {
  uint64_t seen = generation_.load();
  for (;;) {
    for (int s = 0; s < kSpins && generation_.load(std::memory_order_acquire) == seen; ++s) Pause();
    const std::function<void(int)>* task = nullptr;
    int count = 0;
    {
      std::unique_lock<std::mutex> lock(m_);
      wake_.wait(lock, [&] { return stop_ || generation_.load() != seen; });
      if (stop_) return;
      seen = generation_.load();
      // Joined under the lock: the caller does not end the job while a worker is in it.
      if (task_) {
        task = task_;
        count = count_;
        active_.fetch_add(1);
      }
    }
    if (!task) continue;
    Drain(*task, count);
    active_.fetch_sub(1);
  }
}

void PaintWorkers::Run(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  // One job at a time: a painter on another thread meanwhile draws by itself.
  if (threads() <= 1 || count == 1 || busy_.exchange(true)) {
    for (int i = 0; i < count; ++i) task(i);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_);
    task_ = &task;
    count_ = count;
    next_.store(0);
    finished_.store(0);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  Drain(task, count);
  for (;;) {
    if (finished_.load() == count && active_.load() == 0) {
      std::lock_guard<std::mutex> lock(m_);
      if (active_.load() == 0) {
        task_ = nullptr;
        count_ = 0;
        busy_.store(false);
        return;
      }
    }
    Pause();
  }
}

}  // namespace Engine
