// A file mapped into memory and cut short by another program while it is
// read: the pages past its new end raise SIGBUS, which would end the process.
// While a guard watches a mapping, that fault instead puts zero pages over
// the rest of the mapping and marks it cut short, and the reader goes on.
//
// The guard's SIGBUS handler is installed with the first guard. It passes
// every other SIGBUS (a fault outside all watched mappings, a signal sent by
// another process) on to the handler that was there before it, or to the
// default action, so real faults still end the process (or reach a
// sanitizer's report). The watched mappings are kept in a fixed table of
// atomics, which the handler reads without a lock.
#pragma once

#include <cstddef>

class MappingGuard {
 public:
  // How many mappings can be watched at once.
  static constexpr int kCapacity = 64;

  // Watches the `size` bytes mapped at `data`, unless kCapacity mappings are
  // watched already (then Watching() is false).
  MappingGuard(const void* data, size_t size);
  // Stops watching; call it before the mapping is unmapped.
  ~MappingGuard();
  MappingGuard(const MappingGuard&) = delete;
  MappingGuard& operator=(const MappingGuard&) = delete;

  bool Watching() const { return slot_ >= 0; }
  // True once a read went past the file's end: what was read from there on
  // is zeros, not the file.
  bool CutShort() const;

 private:
  int slot_ = -1;
};
