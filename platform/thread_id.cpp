#include "platform/thread_id.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<unsigned> forks{0};

}  // namespace

unsigned process_generation() {
  static const bool registered = [] {
    pthread_atfork(nullptr, nullptr, [] { forks.fetch_add(1); });
    return true;
  }();
  (void)registered;
  return forks.load();
}

std::uint32_t current_thread_id() {
  thread_local unsigned generation = ~0u;
  thread_local pid_t id = 0;
  const unsigned now = process_generation();
  if (generation != now) {
    id = gettid();
    generation = now;
  }
  return static_cast<std::uint32_t>(id);
}

}  // namespace platform
