// The base of a job performer: it owns copies of a start request's output jobs and runs them all in a
// fixed order of steps, answering one summary code. A derived performer supplies the real steps.
#pragma once

#include "configurator/request/batch_gen_entry.h"

class BatchGenUtil {
 public:
  // The summary code of a run.
  enum Result { NOT_RUN = 0, ALL_SUCCEEDED = 1, SOME_SUCCEEDED = 2, NONE_SUCCEEDED = 3 };

  BatchGenUtil() = default;
  BatchGenUtil(const BatchGenUtil&) = delete;
  BatchGenUtil& operator=(const BatchGenUtil&) = delete;
  virtual ~BatchGenUtil() = default;

  // Called once before the jobs run; no job runs when it fails.
  virtual bool Prepare() { return true; }
  // Called once after the jobs ran (not for an empty list).
  virtual bool Finish() { return true; }
  // Runs one job; the base only says whether a job with that index exists.
  virtual bool PerformEntry(int index) { return Jobs.GetAt(index) != nullptr; }
  virtual bool IsValid() { return true; }

  // The performer works on copies; the caller's list is untouched.
  void SetJobs(const BatchGenEntryList& jobs) { Jobs.CopyFrom(jobs); }
  // Every job runs, a failing one does not stop the others: NOT_RUN when invalid or the preparation
  // failed, ALL_SUCCEEDED, SOME_SUCCEEDED, or NONE_SUCCEEDED (also for an empty list).
  int Run();

 protected:
  BatchGenEntryList& GetJobs() { return Jobs; }

 private:
  BatchGenEntryList Jobs;
};
