// The full blocks of the drawing's entity lists.
#include "outside/dxf/dxf_list.h"

#include <sys/mman.h>
#include <unistd.h>

#include <mutex>
#include <new>
#include <vector>

namespace qndxf {
namespace {

// Recycles the blocks behind the lists: take pops a kept block before mapping a new one, and
// give_back pushes it back or, when the store is full, unmaps it. Both share one mutex-guarded
// stack; release_after takes no lock and touches only the caller's block.
struct kept_blocks {
  std::mutex mutex;
  std::vector<void*> blocks;
};
kept_blocks& kept() {
  // Kept to the end of the process: lists held by statics elsewhere give their blocks back at exit.
  static kept_blocks* instance = [] {
    auto* made = new kept_blocks;
    made->blocks.reserve(dxf_list_blocks::kept_bytes / dxf_list_blocks::block_bytes);
    return made;
  }();
  return *instance;
}

}  // namespace

void* dxf_list_blocks::take() {
  {
    kept_blocks& k = kept();
    std::lock_guard lock(k.mutex);
    if (!k.blocks.empty()) {
      // A reused block may still hold its last user's bytes, unlike a fresh mapping, which reads
      // as zeros.
      void* block = k.blocks.back();
      k.blocks.pop_back();
      return block;
    }
  }
  void* block = mmap(nullptr, block_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return block;
}

void dxf_list_blocks::give_back(void* block) noexcept {
  {
    kept_blocks& k = kept();
    std::lock_guard lock(k.mutex);
    // At most 96 / 2 = 48 blocks stay; the capacity test keeps push_back from reallocating, and so
    // from throwing in this noexcept function.
    if (k.blocks.size() < kept_bytes / block_bytes && k.blocks.capacity() > k.blocks.size()) {
      k.blocks.push_back(block);
      return;
    }
  }
  munmap(block, block_bytes);
}

void dxf_list_blocks::release_after(void* block, std::size_t used_bytes) noexcept {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounded up so that a partly used page survives: with 4096-byte pages, 5000 used bytes keep
  // 8192.
  const std::size_t keep = (used_bytes + page - 1) / page * page;
  if (keep < block_bytes) madvise(static_cast<char*>(block) + keep, block_bytes - keep, MADV_DONTNEED);
}

}  // namespace qndxf
