// The limits every archive is read under. Packs come from strangers, so each
// limit keeps one kind of hostile archive from costing more than a moment and
// a few megabytes: a refused entry or a cut-short list says why, and the rest
// of the pack stays listed.
#pragma once

#include <cstddef>
#include <cstdint>

struct ArchiveLimits {
  // The largest entry read into memory (art files are a few hundred KB).
  uint64_t maxEntryBytes = 64ull << 20;
  // An entry may expand to at most this many times the bytes of the archive
  // read for it, once past `ratioFloorBytes` (a zip bomb of zeros expands
  // about a thousandfold; deflated art, even mostly blank, some tens).
  uint64_t maxExpansionRatio = 250;
  uint64_t ratioFloorBytes = 4ull << 20;
  // Archives inside archives: the pack itself is depth 0, so an archive
  // inside four others is still opened, one inside five is not.
  int maxDepth = 4;
  // Entries listed of one archive; the rest are left out with a message.
  size_t maxEntries = 100000;
  // The bytes read at a time, from the archive and out of an entry.
  size_t blockBytes = 64 << 10;
};
