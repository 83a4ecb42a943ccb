// One entry of an archive read into memory: the archive is opened again and
// streamed to the entry, whose bytes are read a block at a time under the
// limits, so a bomb is refused as soon as it passes them, long before it is
// expanded. Nothing is written anywhere, and the entry's path is never used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive_input.h"
#include "archive_limits.h"

struct EntryBytes {
  bool ok = false;
  std::vector<uint8_t> bytes;
  // Why the entry could not be read, as a sentence for the user.
  std::string error;
};

// Reads the entry at `index` of the listing of `input` (ListArchive's order).
EntryBytes ReadEntry(const ArchiveInput& input, size_t index, const ArchiveLimits& limits = {});

// Reads every file entry in one pass over the archive (an export of the whole
// pack, thumbnails), each under the same limits: `each` gets the entry's
// index and its bytes or refusal. Stops at damage, after calling `each` for
// no further entry; gives false then, with the reason in `error`.
bool ReadEachEntry(const ArchiveInput& input,
                   const std::function<void(size_t index, EntryBytes&& bytes)>& each,
                   std::string& error, const ArchiveLimits& limits = {});
