// Stack probe over the thread's stack bounds (pthread_getattr_np), measured against the current
// frame address, which stays on the real stack also when the sanitizers move locals elsewhere.
#include "kernel/document/qn_stack_guard.h"

#include <pthread.h>

#include <cstdint>

namespace qnlab {

thread_local constinit qn_thread_stack_bounds qn_stack_bounds
    __attribute__((tls_model("initial-exec"))) = {0, UINTPTR_MAX, 0};

void qn_read_stack_bounds() {
  qn_stack_bounds.state = 2;
  qn_stack_bounds.limit = 0;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* address = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attributes, &address, &size) == 0 && address != nullptr && size > 0) {
    size_t guard = 0;
    pthread_attr_getguardsize(&attributes, &guard);
    qn_stack_bounds.low = reinterpret_cast<uintptr_t>(address) + guard;
    qn_stack_bounds.state = 1;
    qn_stack_bounds.limit = qn_stack_bounds.low + qn_stack_probe_bytes;
  }
  pthread_attr_destroy(&attributes);
}

bool qn_stack_has_room_slow(size_t bytes, uintptr_t here) {
  if (qn_stack_bounds.state == 0) qn_read_stack_bounds();
  if (qn_stack_bounds.state != 1) return true;
  if (bytes < 1024) bytes = 1024;
  bytes = (bytes + 3) & ~static_cast<size_t>(3);
  return here > qn_stack_bounds.low && here - qn_stack_bounds.low > bytes;
}

}  // namespace qnlab
