// The small thread facility of the variables table: jobs (qn_thread) that run on a thread of their
// own or inline, and the list that starts and awaits them (qn_thread_list). Threads run on
// std::thread; a wait always joins, since a thread cannot be killed safely.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "kernel/base/qn_wstring.h"

namespace qnlab {

class qn_thread_list;

class qn_thread {
 public:
  qn_thread() = default;
  qn_thread(const qn_thread&) = delete;
  qn_thread& operator=(const qn_thread&) = delete;
  // Joins a thread that is still running.
  virtual ~qn_thread();

  virtual int32_t run() { return 0; }

  // False when already running or when no thread could be made.
  bool start();
  bool is_running() const { return worker.joinable(); }
  // True when the job is not running any more; waits up to 1 ms for a running one.
  bool poll();

  // Test seam: when set and answering false, no thread can be made.
  static bool (*creation_allowed)();

  qn_thread_list* owner = nullptr;
  uint32_t thread_id = 0;
  uint8_t terminated = 0;
  int32_t result = 0;

 private:
  std::thread worker;
  std::atomic<bool> finished{false};
};

class qn_thread_list {
 public:
  qn_thread_list() = default;
  qn_thread_list(const qn_thread_list&) = delete;
  qn_thread_list& operator=(const qn_thread_list&) = delete;
  virtual ~qn_thread_list();

  // Takes ownership; the job's position, -1 for a null job.
  int32_t add(qn_thread* job);
  int32_t count() const { return static_cast<int32_t>(jobs.size()); }
  qn_thread* at(int32_t index) const;

  // Fewer than two jobs, or serial, run inline. Otherwise (logged as a parallel run) the jobs run in
  // slices on at most one worker per core, the calling thread taking the first slice; a list of fewer
  // than two slices' worth runs inline. A slice whose thread cannot be made runs inline as well, and the
  // answer is then false. Every job has finished when it returns.
  bool start_all();
  // Jobs a worker thread must have to repay its start.
  static constexpr int32_t jobs_per_worker = 1024;
  bool poll_all(bool& terminated);
  // True when a job had to be terminated (never, with joined threads).
  bool wait_all();

  uint8_t serial = 0;
  qn_wstring name;

 private:
  static int32_t worker_count(int32_t job_count);

  std::vector<std::unique_ptr<qn_thread>> jobs;
};

}  // namespace qnlab
