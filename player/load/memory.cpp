#include "memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Blocks of several pages (sample data, patterns, the output ring) are
// written soon after they are allocated: their pages are faulted in with one
// call instead of one fault each, which costs far more where faults are slow
// (virtual machines).
constexpr size_t PrefaultedBytes = size_t{16} << 10;

// Faults in the whole pages of the block; false when the system cannot.
bool Prefault(void* block, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
  return end <= start ||
         madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) == 0;
#else
  (void)block;
  (void)bytes;
  return false;
#endif
}

[[noreturn]] void Fail(const char* message) {
  std::fputs(message, stderr);
  std::abort();
}

}  // namespace

void* Allocate(int64_t count, int64_t size) {
  if (count <= 0 || size <= 0) return nullptr;
  if (count > std::numeric_limits<int64_t>::max() / size) Fail("vorn: allocation size overflow\n");
  const auto bytes = static_cast<size_t>(count) * static_cast<size_t>(size);
  if (bytes < PrefaultedBytes) {
    void* block = std::calloc(bytes, 1);
    if (block == nullptr) Fail("vorn: out of memory\n");
    return block;
  }
  // Faulted in first, then zeroed: zeroing fresh pages would fault them in
  // one at a time. (An older kernel refuses the advice; calloc then zeroes
  // only what needs it.)
  void* block = std::malloc(bytes);
  if (block == nullptr) Fail("vorn: out of memory\n");
  if (!Prefault(block, bytes)) {
    std::free(block);
    block = std::calloc(bytes, 1);
    if (block == nullptr) Fail("vorn: out of memory\n");
    return block;
  }
  std::memset(block, 0, bytes);
  return block;
}

void Release(void* block) { std::free(block); }

void* CopyBytes(void* destination, const void* source, size_t count) {
  if (count != 0) std::memcpy(destination, source, count);
  return destination;
}

void* FillBytes(void* destination, uint8_t value, size_t count) {
  if (count != 0) std::memset(destination, value, count);
  return destination;
}
