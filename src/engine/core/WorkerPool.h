#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace nox {

// A few worker threads for the engine's own data-parallel passes (the physics
// sync into Bullet, the read-back of poses, the trigger tests). One per
// engine; the calling thread takes part in every run, so a pool of one
// thread has no workers and runs everything inline. The workers start at
// the first run that needs them.
//
// A run hands out index ranges and returns when all have been done. Bodies
// must write only what their own indices own and must not throw; whatever
// must happen in order (reports, behaviour calls, changes to shared lists)
// stays on the calling thread, after the run.
class WorkerPool {
 public:
  explicit WorkerPool(int threads = DefaultThreads());
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The hardware's cores, at most 4 (at least 1).
  static int DefaultThreads();
  // Threads that share a run, the calling one included.
  int threads() const { return threads_; }
  // Values below 1 count as 1. Stops the current workers; new ones start at the next run.
  void SetThreads(int threads);

  // Calls body(begin, end) for consecutive ranges covering [0, count), each
  // of at least `grain` indices (the last may be shorter). With one thread,
  // or fewer than two ranges' worth of work, it is one call on this thread.
  template <class F>
  void For(size_t count, size_t grain, F&& body) {
    if (count == 0) return;
    if (threads_ <= 1 || count < 2 * grain) {
      body(size_t{0}, count);
      return;
    }
    Run(count, grain, [](void* f, size_t begin, size_t end) { (*static_cast<F*>(f))(begin, end); }, &body);
  }

 private:
  using Body = void (*)(void* context, size_t begin, size_t end);
  void Run(size_t count, size_t grain, Body body, void* context);
  void Start();
  void Stop();
  void WorkerLoop();
  void Work();

  int threads_ = 1;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  uint64_t generation_ = 0;  // bumped for each run, under the mutex
  bool stopping_ = false;
  // The current run.
  Body body_ = nullptr;
  void* context_ = nullptr;
  size_t count_ = 0;
  size_t chunk_ = 0;
  std::atomic<size_t> next_{0};
  int busy_ = 0;  // workers still inside the run, under the mutex
};

}  // namespace nox
