// Stack probe over the thread's stack bounds (pthread_getattr_np), measured against the current
// frame address, which stays on the real stack also when the sanitizers move locals elsewhere.
#include "kernel/document/qn_stack_guard.h"

#include <pthread.h>

#include <cstdint>

namespace qnlab {

namespace {

struct stack_bounds {
  bool known = false;
  uintptr_t low = 0;  // lowest usable address; the stack grows down towards it
};

stack_bounds read_bounds() {
  stack_bounds bounds;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return bounds;
  void* address = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attributes, &address, &size) == 0 && address != nullptr && size > 0) {
    size_t guard = 0;
    pthread_attr_getguardsize(&attributes, &guard);
    bounds.known = true;
    bounds.low = reinterpret_cast<uintptr_t>(address) + guard;
  }
  pthread_attr_destroy(&attributes);
  return bounds;
}

// Read once per thread. Initial-exec: the probe runs for every node evaluated, and the library is
// linked into its programs, not loaded later.
thread_local stack_bounds thread_bounds __attribute__((tls_model("initial-exec")));
thread_local bool bounds_read __attribute__((tls_model("initial-exec"))) = false;

}  // namespace

bool qn_stack_has_room(size_t bytes) {
  if (!bounds_read) {
    thread_bounds = read_bounds();
    bounds_read = true;
  }
  const stack_bounds& bounds = thread_bounds;
  if (!bounds.known) return true;
  if (bytes < 1024) bytes = 1024;
  bytes = (bytes + 3) & ~static_cast<size_t>(3);
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return here > bounds.low && here - bounds.low > bytes;
}

}  // namespace qnlab
