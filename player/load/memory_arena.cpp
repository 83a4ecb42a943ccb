#include "memory_arena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define VORN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_ADDRESS_SANITIZER 1
#endif
#endif

// A region: this header, then the blocks one after another.
struct ArenaRegion {
  ArenaRegion* next;  // the region taken before this one
  size_t size;        // bytes mapped, header included
  size_t used;        // bytes handed out, header included
};

struct MemoryArena {
  ArenaRegion* regions;  // the newest first
};

namespace {

constexpr size_t BlockAlignment = 64;
constexpr size_t HeaderBytes = 64;
static_assert(sizeof(ArenaRegion) <= HeaderBytes);
// Regions on ordinary pages: large enough that a song's blocks take a few.
constexpr size_t RegionBytes = size_t{256} << 10;
constexpr size_t HugePageBytes = size_t{2} << 20;

std::atomic<bool> hugePages{false};

[[noreturn]] void Fail(const char* message) {
  std::fputs(message, stderr);
  std::abort();
}

size_t RoundUp(size_t value, size_t granule) { return (value + granule - 1) / granule * granule; }

// Faults in the whole pages of a block at once; where the system cannot,
// they fault in as the block is written.
void Prefault(void* block, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = RoundUp(reinterpret_cast<uintptr_t>(block), page);
  const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)bytes;
#endif
}

// A region with room for `bytes` bytes of blocks, fresh from the system, so
// zero-filled.
ArenaRegion* NewRegion(size_t bytes) {
  const bool huge = hugePages.load(std::memory_order_relaxed);
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t size = RoundUp(std::max(huge ? HugePageBytes : RegionBytes, bytes + HeaderBytes),
                              huge ? HugePageBytes : page);
  // A huge page needs a region that starts on a 2 MB boundary: map 2 MB
  // more and give back what lies before and after the aligned part.
  const size_t mapped = huge ? size + HugePageBytes : size;
  void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) Fail("vorn: out of memory\n");
  auto start = reinterpret_cast<uintptr_t>(base);
  if (huge) {
    const uintptr_t aligned = RoundUp(start, HugePageBytes);
    if (aligned > start) munmap(base, aligned - start);
    const uintptr_t end = start + mapped;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
    start = aligned;
#if defined(MADV_HUGEPAGE)
    // Without transparent huge pages the advice is refused: ordinary pages.
    madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
#endif
  }
  auto* region = reinterpret_cast<ArenaRegion*>(start);
  region->next = nullptr;
  region->size = size;
  region->used = HeaderBytes;
  return region;
}

}  // namespace

MemoryArena* CreateArena() {
#if defined(VORN_ADDRESS_SANITIZER)
  return nullptr;
#else
  return AllocateArray<MemoryArena>(1);
#endif
}

void* ArenaAllocate(MemoryArena* arena, int64_t count, int64_t size) {
  if (count <= 0 || size <= 0) return nullptr;
  if (count > std::numeric_limits<int64_t>::max() / size) Fail("vorn: allocation size overflow\n");
  const auto bytes = static_cast<size_t>(count) * static_cast<size_t>(size);
  if (bytes > std::numeric_limits<size_t>::max() / 2) Fail("vorn: out of memory\n");
  const size_t rounded = RoundUp(bytes, BlockAlignment);
  ArenaRegion* region = arena->regions;
  if (region == nullptr || region->size - region->used < rounded) {
    // What is left of the region before goes unused.
    region = NewRegion(rounded);
    region->next = arena->regions;
    arena->regions = region;
  }
  void* block = reinterpret_cast<unsigned char*>(region) + region->used;
  region->used += rounded;
  Prefault(block, bytes);
  return block;
}

void ReleaseArena(MemoryArena* arena) {
  if (arena == nullptr) return;
  for (ArenaRegion* region = arena->regions; region != nullptr;) {
    ArenaRegion* next = region->next;
    munmap(region, region->size);
    region = next;
  }
  Release(arena);
}

void PreferHugePages() { hugePages.store(true, std::memory_order_relaxed); }
