// A program that loads a library with dlopen and makes the library's thread-local block start 16 bytes past a
// 4096-byte boundary, where such a block lands by chance in about one run in a hundred. GCC's sanitizer runtime up to
// 13 (clang's up to 16) takes a block there for one laid out by glibc 2.19 to 2.24 and reads the allocator's header
// in front of it as the block's address and size; the leak check at the program's end then reads that made-up range,
// its tracer crashes ("Tracer caught signal 11") and the program ends with 1 though nothing leaked. The tests' leak
// check must get through such a block (intercept_tls_get_addr=0 in the options every test gets).
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A freed block goes straight back to the allocator, so that the next block of its size is the one freed last.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"; }

namespace {

// Blocks of the thread-local block's size that came before the one it is to take; freed again before the end.
void* taken[4096];

bool past_boundary(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 4096 == 16; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  auto* block = module != nullptr ? reinterpret_cast<void* (*)()>(dlsym(module, "qn_tls_block")) : nullptr;
  if (block == nullptr) {
    std::fprintf(stderr, "tls_block_at_exit: %s\n", dlerror());
    return 2;
  }
  int count = 0;
  void* place = std::malloc(sizeof(long));
  while (!past_boundary(place) && count < 4096) {
    taken[count++] = place;
    place = std::malloc(sizeof(long));
  }
  for (int i = 0; i < count; ++i) std::free(taken[i]);
  std::free(place);
  void* at = block();
  if (!past_boundary(at)) {
    std::fprintf(stderr, "tls_block_at_exit: the thread-local block is at %p, not 16 bytes past a boundary\n", at);
    return 2;
  }
  std::printf("the thread-local block is at %p\n", at);
  return 0;
}
