// The process-wide count of edits to watched kernel objects.
#include "kernel/base/qn_edit_watch.h"

#include <atomic>

namespace qnlab {

namespace {

std::atomic<uint64_t> edits{0};
thread_local int reading_depth = 0;

}  // namespace

uint64_t qn_edit_count() { return edits.load(std::memory_order_acquire); }

void qn_count_edit() {
  if (reading_depth == 0) edits.fetch_add(1, std::memory_order_acq_rel);
}

qn_edit_reading_scope::qn_edit_reading_scope() { ++reading_depth; }

qn_edit_reading_scope::~qn_edit_reading_scope() { --reading_depth; }

}  // namespace qnlab
