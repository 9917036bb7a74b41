/*
 * Run publishes a job under the mutex and wakes the workers, then the calling thread claims ranges
 * beside them from one shared atomic counter. It waits for busy_ to reach 0 before returning,
 * because the context points at a body owned by the caller.
 */
#include "engine/core/WorkerPool.h"

#include <algorithm>

namespace nox {

WorkerPool::WorkerPool(int threads) { SetThreads(threads); }

WorkerPool::~WorkerPool() { Stop(); }

int WorkerPool::DefaultThreads() {
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 4u));
}

void WorkerPool::SetThreads(int threads) {
  Stop();
  threads_ = std::max(threads, 1);
}

void WorkerPool::Start() {
  stopping_ = false;
  workers_.reserve(static_cast<size_t>(threads_ - 1));
  for (int i = 1; i < threads_; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

void WorkerPool::Stop() {
  {
    // Set under the mutex so that a worker between testing its wait condition and sleeping cannot
    // miss the wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
  // The empty list is what makes the next Run call Start.
  workers_.clear();
}

// Ranges are a few per thread, so that a slow one is picked up by the others.
void WorkerPool::Run(size_t count, size_t grain, Body body, void* context) {
  if (workers_.empty()) Start();
  const size_t parts = static_cast<size_t>(threads_) * 4;
  {
    std::lock_guard lock(mutex_);
    body_ = body;
    context_ = context;
    count_ = count;
    // Rounded up: 1000 indices on 4 threads make 16 parts of 63, or chunks of 100 if the grain is
    // 100.
    chunk_ = std::max(grain, (count + parts - 1) / parts);
    next_.store(0, std::memory_order_relaxed);
    busy_ = static_cast<int>(workers_.size());
    ++generation_;
  }
  wake_.notify_all();
  Work();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return busy_ == 0; });
}

void WorkerPool::Work() {
  for (;;) {
    // The atomic add alone gives each caller a different range, so relaxed order is enough here.
    const size_t begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
    if (begin >= count_) return;
    body_(context_, begin, std::min(begin + chunk_, count_));
  }
}

void WorkerPool::WorkerLoop() {
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    lock.unlock();
    Work();
    lock.lock();
    if (--busy_ == 0) done_.notify_one();
  }
}

}  // namespace nox
