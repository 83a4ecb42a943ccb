// Memory for the many blocks of a song (sample data, pattern cells, the
// records of its instruments and samples) and for the output's buffers:
// handed out one block after another from a few large regions and given
// back all at once. Every block is written soon after it is taken, so the
// regions' pages are faulted in a block at a time, not a page at a time;
// where a process asks for it (PreferHugePages), on transparent huge pages,
// one fault for 2 MB. Page faults are what a process pays most for its
// memory on a virtual machine: there, touching 6 MB of fresh 4 KiB pages
// takes some 15 to 60 ms, on huge pages under 1 ms.
//
// Under AddressSanitizer there are no arenas (CreateArena gives none, and
// callers take their blocks from Allocate one by one), so that every block
// keeps its own guard zones.
#pragma once

#include <cstdint>

struct MemoryArena;

// A new, empty arena; none in an AddressSanitizer build.
MemoryArena* CreateArena();

// A zero-filled block of count * size bytes, aligned to 64 bytes; none when
// that product is 0 or less. Overflow and exhaustion of memory are fatal, as
// in Allocate.
void* ArenaAllocate(MemoryArena* arena, int64_t count, int64_t size);

// Typed convenience over ArenaAllocate.
template <typename T>
T* ArenaAllocateArray(MemoryArena* arena, int64_t count) {
  return static_cast<T*>(ArenaAllocate(arena, count, static_cast<int64_t>(sizeof(T))));
}

// Gives back every block of the arena, and the arena; does nothing for none.
void ReleaseArena(MemoryArena* arena);

// From now on, arenas of this process put their regions on transparent huge
// pages (where the system has them). For a short-lived process that writes
// all the memory it takes (vorn-render): a region then holds at least 2 MB
// of memory, which a process that keeps its songs for long need not spend.
void PreferHugePages();
