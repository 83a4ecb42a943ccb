// Files on disk as sources: the path is kept as the bytes the system gave
// (the command line, a folder's listing), made absolute without asking the
// file system. The bytes are mapped (mapped_file.h), so that a big file is
// never copied; a file that tells no size is read to its real end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source_name.h"

// The file at `path` (relative to the working folder, or absolute).
SourceName DiskFile(const std::string& path);

// True when `path` names a folder (after following links): a dropped folder
// is not opened as a file.
bool IsFolder(const std::string& path);

// How far past its size when opened a file that tells no size is read before
// it is given up as one that never ends.
inline constexpr uint64_t kGrowthAllowed = uint64_t{64} << 20;

// Reads the whole file behind `handle` (open for reading) to its real end,
// a chunk at a time; false with the reason in `error` on a read error, or
// once it has read `limit` bytes.
bool ReadToEnd(int handle, uint64_t limit, std::vector<uint8_t>& bytes, std::string& error);
