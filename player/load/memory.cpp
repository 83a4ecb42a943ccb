#include "memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

void* Allocate(int64_t count, int64_t size) {
  if (count <= 0 || size <= 0) return nullptr;
  if (count > std::numeric_limits<int64_t>::max() / size) {
    std::fputs("vorn: allocation size overflow\n", stderr);
    std::abort();
  }
  void* block = std::calloc(static_cast<size_t>(count), static_cast<size_t>(size));
  if (block == nullptr) {
    std::fputs("vorn: out of memory\n", stderr);
    std::abort();
  }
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
