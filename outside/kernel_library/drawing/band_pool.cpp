// Jobs are handed out under one lock: a round has a few dozen bands of milliseconds each, so the lock is never
// the bottleneck, and a helper can never pick up a job of a round that has already ended.
#include "outside/kernel_library/drawing/band_pool.h"

#include <sched.h>

#include <algorithm>

#include "platform/thread_id.h"

namespace qnlab::drawing {

band_pool::band_pool(int helpers) : generation_(platform::process_generation()) {
  for (int i = 0; i < helpers; ++i) workers_.emplace_back([this] { help(); });
}

band_pool::~band_pool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

namespace {

// The cores this process may run on (fewer than the machine's when it is confined to some).
int usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

band_pool& band_pool::shared() {
  // Ended with the program or the library, its threads joined; but a child made by fork has none of its
  // parent's threads, and its copies of the pool's condition variables still count them as waiting:
  // ending the pool there would wait for ever, so a child leaves it as it is.
  struct holder {
    band_pool* pool = new band_pool(std::clamp(usable_cores() - 1, 0, 15));
    ~holder() {
      if (pool->generation_ == platform::process_generation()) delete pool;
    }
  };
  static holder kept;
  return *kept.pool;
}

void band_pool::run(int count, int max_threads, const std::function<void(int)>& job) {
  std::unique_lock<std::mutex> use(use_, std::try_to_lock);
  // In a child made by fork the helpers are not there: the caller runs every job.
  const int helpers = generation_ == platform::process_generation()
                          ? std::min({max_threads - 1, count - 1, static_cast<int>(workers_.size())})
                          : 0;
  if (!use.owns_lock() || helpers <= 0) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = &job;
  count_ = count;
  next_ = 0;
  unfinished_ = count;
  helpers_wanted_ = helpers;
  helpers_joined_ = 0;
  ++round_;
  wake_.notify_all();
  take_jobs(lock);
  done_.wait(lock, [this] { return unfinished_ == 0; });
  job_ = nullptr;
  count_ = 0;
}

void band_pool::take_jobs(std::unique_lock<std::mutex>& lock) {
  while (next_ < count_) {
    const int i = next_++;
    const std::function<void(int)>& job = *job_;
    lock.unlock();
    job(i);
    lock.lock();
    if (--unfinished_ == 0) done_.notify_all();
  }
}

void band_pool::help() {
  std::unique_lock<std::mutex> lock(mutex_);
  std::uint64_t joined = 0;
  for (;;) {
    // A helper joins a round only while the round wants more helpers.
    wake_.wait(lock,
               [&] { return stop_ || (next_ < count_ && (joined == round_ || helpers_joined_ < helpers_wanted_)); });
    if (stop_) return;
    if (joined != round_) joined = round_, ++helpers_joined_;
    take_jobs(lock);
  }
}

}  // namespace qnlab::drawing
