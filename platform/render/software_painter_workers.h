#pragma once
// A few persistent threads that share the rows of the software painter's large draws. A job is
// a count of tasks; the caller works on it too and returns when every task is done.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

class PaintWorkers {
 public:
  static PaintWorkers& Get();
  ~PaintWorkers();

  // Threads in all, the caller's included (0: as suits the machine).
  void SetThreads(int n);
  int threads();
  // Calls task(i) once for each i in [0, count); returns when all have returned.
  void Run(int count, const std::function<void(int)>& task);

 private:
  PaintWorkers() = default;
  void Start(int threads);
  void Stop();
  void Loop();
  // Takes and runs tasks of the current job until none is left.
  void Drain(const std::function<void(int)>& task, int count);

  std::mutex m_;
  std::condition_variable wake_;
  std::vector<std::thread> workers_;
  int threads_ = 0;  // 0 until first asked
  bool stop_ = false;
  std::atomic<uint64_t> generation_{0};
  const std::function<void(int)>* task_ = nullptr;  // guarded by m_
  int count_ = 0;                                   // guarded by m_
  std::atomic<int> next_{0};
  std::atomic<int> finished_{0};
  std::atomic<int> active_{0};
  std::atomic<bool> busy_{false};
};

}  // namespace Engine
