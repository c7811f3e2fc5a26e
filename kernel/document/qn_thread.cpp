// Jobs on threads of their own and the list that starts and awaits them.
#include "kernel/document/qn_thread.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "kernel/base/qn_message.h"

namespace qnlab {

// Runs jobs singly on threads of their own, or as a list shared out in slices to a few workers. A
// single job goes through start, which launches run, and poll, which joins the thread once the
// finished flag is up. start_all instead calls run directly, keeps the answer in the job's result
// and joins its workers before it returns.
bool (*qn_thread::creation_allowed)() = nullptr;

qn_thread::~qn_thread() {
  // A std::thread destroyed while still joinable ends the program, so the join has to come first.
  if (worker.joinable()) worker.join();
}

bool qn_thread::start() {
  if (worker.joinable()) return false;
  terminated = 0;
  thread_id = 0;
  result = 0;
  if (creation_allowed != nullptr && !creation_allowed()) return false;
  // Cleared before the thread exists: done later, it could wipe out the mark of a short job that
  // has already ended, and poll would never see it.
  finished.store(false);
  try {
    worker = std::thread([this] {
      result = run();
      // Stored after result, with a release that pairs with the acquire in poll, so whoever sees
      // the flag also sees the result.
      finished.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool qn_thread::poll() {
  if (!worker.joinable()) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
  while (!finished.load(std::memory_order_acquire)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
  worker.join();
  thread_id = 0;
  return true;
}

qn_thread_list::~qn_thread_list() {
  while (!jobs.empty()) jobs.pop_back();
}

int32_t qn_thread_list::add(qn_thread* job) {
  if (job == nullptr) return -1;
  job->owner = this;
  jobs.emplace_back(job);
  return count() - 1;
}

qn_thread* qn_thread_list::at(int32_t index) const {
  return index >= 0 && index < count() ? jobs[static_cast<size_t>(index)].get() : nullptr;
}

bool qn_thread_list::start_all() {
  const bool inline_only = count() < 2 || serial != 0;
  if (!inline_only) {
    qn_wstring caption(u"qn_thread_list::start_all(");
    if (!name.empty()) {
      caption.append(u"<");
      caption.append_string(name);
      caption.append(u">");
    }
    caption.append(u")");
    qn_wstring text(u"<running ");
    text.append_int(count());
    text.append(u" threads parallel>");
    qn_log_message(text, caption);
  }
  // A thread per job cost far more than the short jobs it ran: a few workers take slices of the list,
  // and a list too short to repay even one thread runs here.
  const int32_t workers = inline_only ? 1 : worker_count(count());
  // Rounded up so that no job is left over: 2049 jobs on 2 workers give slices of 1025, the last
  // one cut to 1024 jobs by the min below.
  const int32_t slice = (count() + workers - 1) / workers;
  auto run_slice = [this, slice](int32_t worker) {
    const int32_t end = std::min(count(), (worker + 1) * slice);
    for (int32_t i = worker * slice; i < end; ++i) {
      qn_thread* job = jobs[static_cast<size_t>(i)].get();
      if (job != nullptr && !job->is_running()) job->result = job->run();
    }
  };
  bool all_started = true;
  std::vector<std::thread> pool;
  for (int32_t worker = 1; worker < workers; ++worker) {
    bool made = qn_thread::creation_allowed == nullptr || qn_thread::creation_allowed();
    if (made) {
      try {
        pool.emplace_back(run_slice, worker);
      } catch (const std::system_error&) {
        made = false;
      }
    }
    if (!made) {
      // Without a thread the slice still runs, here.
      all_started = false;
      run_slice(worker);
    }
  }
  run_slice(0);
  for (std::thread& thread : pool) thread.join();
  return all_started;
}

int32_t qn_thread_list::worker_count(int32_t job_count) {
  // hardware_concurrency may answer 0. With 8 cores, 5000 jobs give 5000 / 1024 = 4 workers, and
  // 2047 jobs give one, the calling thread.
  const auto cores = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, std::min(cores, job_count / jobs_per_worker));
}

bool qn_thread_list::poll_all(bool& terminated) {
  for (const auto& job : jobs) {
    if (job == nullptr) continue;
    // Stops at the first job still running. The flag is only set here, so the caller has to clear
    // it beforehand.
    if (!job->poll()) return false;
    if (job->terminated != 0) terminated = true;
  }
  return true;
}

bool qn_thread_list::wait_all() {
  bool terminated = false;
  while (!poll_all(terminated)) {
  }
  return terminated;
}

}  // namespace qnlab
