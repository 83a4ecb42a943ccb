// The entries of an archive, listed by streaming over it once: the entries'
// bytes are skipped, never kept, so a gigabyte pack of small files lists in a
// few megabytes. Whatever stops the listing (damage, a cut-short file, too
// many entries) leaves the entries before it listed, with a message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive_input.h"
#include "archive_limits.h"

enum class EntryKind { File, Folder, Other };

struct ArchiveEntry {
  // The path exactly as stored (bytes in no known encoding).
  std::string pathBytes;
  // DisplayName() and SafeRelativePath() of it (entry_names.h).
  std::string displayName;
  std::string safePath;
  // True when the stored path is unsafe as it is (it climbs out, starts at
  // the root, or holds control characters or invalid UTF-8).
  bool pathChanged = false;
  EntryKind kind = EntryKind::File;
  bool sizeKnown = false;
  uint64_t size = 0;
  bool timeKnown = false;
  int64_t mtime = 0;  // seconds since 1970
  bool encrypted = false;
  // Why the entry will not be read, when that is known from its header
  // alone (encrypted, larger than the limit); empty otherwise.
  std::string refusal;
};

struct ArchiveListing {
  // False when the bytes are no archive at all (or nested too deep): then
  // `messages` says why and `entries` is empty.
  bool opened = false;
  // The format as libarchive names it ("ZIP 2.0 (deflation)", "GNU tar
  // format", ...).
  std::string format;
  std::vector<ArchiveEntry> entries;
  // What went wrong while listing, for the user: each a full sentence.
  std::vector<std::string> messages;
  // True when the whole archive was listed.
  bool complete = false;
};

ArchiveListing ListArchive(const ArchiveInput& input, const ArchiveLimits& limits = {});

// True when `bytes` open as an archive of a format the viewer reads (an
// entry to be opened as a pack inside its pack).
bool LooksLikeArchive(const uint8_t* data, size_t size);
