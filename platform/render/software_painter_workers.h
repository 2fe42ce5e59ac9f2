#pragma once
// A few persistent threads that share the rows of the software painter's large draws. A job is
// a count of tasks; the caller works on it too and returns when every task is done, without
// waiting for workers that found nothing left to take (on a busy machine one may be asleep).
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
  // Takes and runs tasks of job `job` until none is left (or another job has begun).
  void Drain(uint32_t job);

  std::mutex m_;
  std::condition_variable wake_;
  std::vector<std::thread> workers_;
  int threads_ = 0;  // 0 until first asked
  bool stop_ = false;
  std::atomic<uint32_t> generation_{0};  // the latest job
  // The job's number (high half) and its next task (low half): a task is taken by moving it on,
  // which fails once another job has begun.
  std::atomic<uint64_t> claim_{0};
  std::atomic<const std::function<void(int)>*> task_{nullptr};
  std::atomic<int> count_{0};
  std::atomic<int> finished_{0};
  std::atomic<bool> busy_{false};
};

}  // namespace Engine
