// Stack probe that guards every recursion over formulas: before a level recurses it asks whether the
// thread's stack still has room, so that deeply nested or endlessly chained formulas end with an
// error instead of overflowing the stack.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qnlab {

// Room that every recursion step asks for. It covers the work done between two probes even in the
// sanitizer build, whose frames are several times larger.
inline constexpr size_t qn_stack_probe_bytes = 64 * 1024;

// The calling thread's stack bounds, read at its first probe. state: 0 not read yet, 1 known, 2 unknown.
struct qn_thread_stack_bounds {
  uintptr_t low;    // lowest usable address; the stack grows down towards it
  uintptr_t limit;  // frames above it have room for a default probe: all before the bounds are read, none
                    // ever when they cannot be read
  uint8_t state;
};
// Initial-exec: the probe runs for every node evaluated, and the library is linked into its programs,
// not loaded later. Constant-initialised, so that reading it needs no check for a first use.
extern thread_local constinit qn_thread_stack_bounds qn_stack_bounds __attribute__((tls_model("initial-exec")));
void qn_read_stack_bounds();
// The probe for other sizes, and the first probe of a thread.
bool qn_stack_has_room_slow(size_t bytes, uintptr_t here);

// True when at least bytes (raised to 1024 and to a multiple of 4) lie between the current frame
// and the end of the calling thread's stack. A thread whose bounds cannot be read always has room.
// Inline: every formula node evaluated asks.
// The default probe is one comparison with the kept limit.
inline bool qn_stack_has_room(size_t bytes = qn_stack_probe_bytes) {
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (bytes == qn_stack_probe_bytes && here > qn_stack_bounds.limit) return true;
  return qn_stack_has_room_slow(bytes, here);
}

}  // namespace qnlab
