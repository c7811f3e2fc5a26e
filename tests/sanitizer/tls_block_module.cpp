// A library loaded with dlopen that has thread-local data: its block is made in each thread at the first use.
extern "C" __attribute__((visibility("default"))) void* qn_tls_block() {
  static thread_local long value;
  return &value;
}
