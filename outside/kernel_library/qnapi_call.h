// What every export of libqnApi.so does around its work: the injected call fault, the log line and a
// failure value in place of any exception, which must never cross the C boundary.
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <type_traits>

#include "outside/kernel_library/core/api_diagnostics.h"
#include "outside/kernel_library/core/assembly_registry.h"
#include "outside/kernel_library/core/export_formats.h"
#include "outside/kernel_library/qnApi_exports.h"

#define QN_API extern "C" __attribute__((visibility("default")))

namespace qnlab::qnapi {

inline registry& reg() { return registry::instance(); }

// The save dialog of a program that runs windows, with the target proposed: 1 with the user's choice in
// target, 0 when the user cancelled, -1 when there is no dialog to show (no windows, or dialogs switched
// off with QNLAB_API_NO_DIALOGS).
int ask_export_target(const export_format& format, std::filesystem::path& target);

template <class T>
long long loggable(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<long long>(reinterpret_cast<std::intptr_t>(value));
  } else {
    return static_cast<long long>(value);
  }
}

// Runs body unless the call is injected to fail; the failure value also stands for any exception. errno
// is what the body left.
template <class R, class Body>
R run(const char* name, call_logger& log, R failure, Body body) {
  if (call_fault(name)) {
    log.result(loggable(failure), true);
    return failure;
  }
  R result = failure;
  try {
    result = body();
  } catch (...) {
    result = failure;
  }
  // A failed write leaves its errno for the caller, as the system's last error is left on Windows; the log
  // line must not replace it.
  const int cause = errno;
  log.result(loggable(result));
  errno = cause;
  return result;
}

}  // namespace qnlab::qnapi
