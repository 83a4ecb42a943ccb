// Memory helpers of the module player. Every record, table and buffer of the
// player comes from Allocate and therefore starts zero-filled.
#pragma once

#include <cstddef>
#include <cstdint>

// A zero-filled block of count * size bytes, or nullptr when that product is
// 0 or less. Exhaustion of memory is fatal (the process aborts with a
// message); the player has no recovery path of its own for it.
void* Allocate(int64_t count, int64_t size);

// Frees a block from Allocate; does nothing for nullptr.
void Release(void* block);

// Byte copy and fill; both give back the destination.
void* CopyBytes(void* destination, const void* source, size_t count);
void* FillBytes(void* destination, uint8_t value, size_t count);

// Typed convenience over Allocate.
template <typename T>
T* AllocateArray(int64_t count) {
  return static_cast<T*>(Allocate(count, static_cast<int64_t>(sizeof(T))));
}
