// Where an archive's bytes are: in memory (an entry of another archive, or a
// mapped file), or in an open regular file read a block at a time, so that a
// gigabyte archive on disk is neither copied into memory nor mapped whole.
#pragma once

#include <cstddef>
#include <cstdint>

struct ArchiveInput {
  // Bytes in memory, used when `fd` is -1; they must outlive every read.
  const uint8_t* data = nullptr;
  size_t size = 0;
  // An open regular file, read with pread (its offset is left alone); the
  // caller keeps it open and closes it.
  int fd = -1;
  // How many archives this one lies inside (0 for a pack opened by the user).
  int depth = 0;
};

inline ArchiveInput MemoryArchive(const uint8_t* data, size_t size, int depth = 0) {
  ArchiveInput input;
  input.data = data;
  input.size = size;
  input.depth = depth;
  return input;
}

inline ArchiveInput FileArchive(int fd, int depth = 0) {
  ArchiveInput input;
  input.fd = fd;
  input.depth = depth;
  return input;
}
