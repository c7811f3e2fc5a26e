// A small fixed set of threads, started once and kept for the life of the program, that share out numbered
// jobs (the renderer's horizontal bands). A frame of the previews is drawn per mouse move, so starting threads
// per frame would cost more than it saves.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qnlab::drawing {

class band_pool {
 public:
  // helpers: threads besides the callers'.
  explicit band_pool(int helpers);
  ~band_pool();
  band_pool(const band_pool&) = delete;
  band_pool& operator=(const band_pool&) = delete;

  // One helper per usable core besides the caller's, at most 15; none on a machine of one core.
  static band_pool& shared();

  // Threads that run() may use, the caller's included.
  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Runs job(0) .. job(count - 1) on the calling thread and at most max_threads - 1 helpers, and returns when all
  // have run. The jobs must not throw. While another caller is using the pool, this caller runs all jobs itself.
  void run(int count, int max_threads, const std::function<void(int)>& job);

 private:
  void help();
  // Runs jobs of the current round until none is left; the lock is held on entry and on return.
  void take_jobs(std::unique_lock<std::mutex>& lock);

  std::mutex use_;  // one caller at a time
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0;
  int next_ = 0;
  int unfinished_ = 0;
  int helpers_wanted_ = 0;
  int helpers_joined_ = 0;
  std::uint64_t round_ = 0;
  unsigned generation_;  // the process's fork generation the helpers were started in
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace qnlab::drawing
