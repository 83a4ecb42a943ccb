/*
 * Reads archive entries into memory under ArchiveLimits, writing nothing. ReadEntry opens a fresh
 * ArchiveReader and steps through the headers up to the entry at an index. ReadEachEntry walks
 * every header once and hands each regular file to a callback. Both pass the current entry to
 * ReadData. ReadData refuses encrypted and non-file entries, then pulls blocks and checks the size
 * limit and the expansion ratio before keeping each one. Every failure comes back as an EntryBytes
 * with ok false and a sentence in error.
 */
#include "entry_reading.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

#include "archive_reader.h"

namespace {

EntryBytes Refused(std::string error) {
  EntryBytes refused;
  refused.error = std::move(error);
  return refused;
}

// Whole mebibytes, rounded down: a limit of 3,500,000 bytes shifts to 3 and reads "3 MB", and any
// limit under 1 MiB reads "0 MB".
std::string Megabytes(uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// Reads the current entry's data in blocks, stopping at the first limit.
EntryBytes ReadData(ArchiveReader& reader, archive_entry* entry, const ArchiveLimits& limits) {
  if (archive_entry_is_encrypted(entry)) {
    return Refused("The entry is encrypted; the viewer does not ask for passwords.");
  }
  if (archive_entry_filetype(entry) != AE_IFREG) return Refused("The entry is not a file.");
  const bool sizeKnown = archive_entry_size_is_set(entry) != 0;
  // An entry with no declared size counts as 0 here, so only the block-by-block checks below bound
  // it.
  const uint64_t declared = sizeKnown ? static_cast<uint64_t>(archive_entry_size(entry)) : 0;
  if (declared > limits.maxEntryBytes) {
    return Refused("The entry is larger than " + Megabytes(limits.maxEntryBytes) +
                   ", the most read.");
  }
  EntryBytes read;
  // The declared size may be a lie: reserve it (within the limit), but let
  // only the bytes actually read count.
  read.bytes.reserve(static_cast<size_t>(declared));
  // The baseline for the stored bytes this entry uses up; the ratio check works on the difference
  // from it.
  const uint64_t consumedAtStart = reader.BytesConsumed();
  std::vector<uint8_t> block(limits.blockBytes);
  for (;;) {
    const la_ssize_t got = archive_read_data(reader.Get(), block.data(), block.size());
    if (got < 0) {
      const std::string why = ArchiveErrorText(reader.Get(), "unreadable data");
      return Refused("The entry is damaged: " + why + ".");
    }
    if (got == 0) break;
    // The limits are checked before the block is kept, so that the bytes
    // held never pass the size limit.
    const uint64_t expanded = read.bytes.size() + static_cast<uint64_t>(got);
    if (expanded > limits.maxEntryBytes) {
      return Refused("The entry expands to more than " + Megabytes(limits.maxEntryBytes) +
                     ", the most read.");
    }
    // At least 1, so the division never divides by zero. The ratio is checked only once `expanded`
    // passes ratioFloorBytes, so small, highly compressible files are not refused. For example, 10
    // MB expanded from 10 KB stored is a ratio of about 1000, refused if maxExpansionRatio is
    // lower.
    const uint64_t stored = std::max<uint64_t>(1, reader.BytesConsumed() - consumedAtStart);
    if (expanded > limits.ratioFloorBytes && expanded / stored > limits.maxExpansionRatio) {
      return Refused("The entry expands more than " + std::to_string(limits.maxExpansionRatio) +
                     " times its stored size (a zip bomb?), and is not read.");
    }
    // Grown by doubling, but never past the limit.
    if (expanded > read.bytes.capacity()) {
      // `expanded` is already known to be within maxEntryBytes, so the capped reserve is never
      // below it. For example, a capacity of 64 KB that must grow reserves 128 KB, unless the
      // limit is smaller.
      read.bytes.reserve(static_cast<size_t>(
          std::min(std::max<uint64_t>(expanded, 2 * read.bytes.capacity()), limits.maxEntryBytes)));
    }
    read.bytes.insert(read.bytes.end(), block.data(), block.data() + got);
  }
  // Drops spare capacity left by doubling, or by a declared size larger than the data turned out
  // to be.
  read.bytes.shrink_to_fit();
  read.ok = true;
  return read;
}

}  // namespace

EntryBytes ReadEntry(const ArchiveInput& input, size_t index, const ArchiveLimits& limits) {
  if (input.depth > limits.maxDepth) {
    return Refused("The archive lies inside more than " + std::to_string(limits.maxDepth) +
                   " others, and is not opened.");
  }
  // Indexes from maxEntries on are refused without opening the archive, matching where
  // ReadEachEntry stops.
  if (index >= limits.maxEntries) return Refused("The entry is past the entries listed.");
  ArchiveReader reader(input, limits);
  if (reader.Get() == nullptr) return Refused("Not an archive the viewer reads: " + reader.Error());
  // Every header advances `at`, files or not, so indexes agree with ReadEachEntry's. Since index <
  // maxEntries, at most index + 1 headers are read.
  for (size_t at = 0;; ++at) {
    archive_entry* entry = nullptr;
    int status = archive_read_next_header(reader.Get(), &entry);
    // ARCHIVE_RETRY is tried up to 16 more times; if it persists, the status falls through to the
    // damage branch below.
    for (int retries = 0; status == ARCHIVE_RETRY && retries < 16; ++retries) {
      status = archive_read_next_header(reader.Get(), &entry);
    }
    if (status == ARCHIVE_EOF) return Refused("The archive has no such entry.");
    // ARCHIVE_WARN still means a header was read, so its entry is used.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      return Refused("The archive is damaged before the entry: " +
                     ArchiveErrorText(reader.Get(), "unreadable header") + ".");
    }
    // An index that names a folder or link reaches ReadData and comes back as "not a file".
    if (at == index) return ReadData(reader, entry, limits);
  }
}

bool ReadEachEntry(const ArchiveInput& input,
                   const std::function<void(size_t index, EntryBytes&& bytes)>& each,
                   std::string& error, const ArchiveLimits& limits) {
  if (input.depth > limits.maxDepth) {
    error = "The archive lies inside more than " + std::to_string(limits.maxDepth) +
            " others, and is not opened.";
    return false;
  }
  ArchiveReader reader(input, limits);
  if (reader.Get() == nullptr) {
    error = "Not an archive the viewer reads: " + reader.Error();
    return false;
  }
  // An archive with more than maxEntries entries ends here with true after its first maxEntries,
  // without an error.
  for (size_t at = 0; at < limits.maxEntries; ++at) {
    archive_entry* entry = nullptr;
    int status = archive_read_next_header(reader.Get(), &entry);
    for (int retries = 0; status == ARCHIVE_RETRY && retries < 16; ++retries) {
      status = archive_read_next_header(reader.Get(), &entry);
    }
    if (status == ARCHIVE_EOF) return true;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      error = "The archive is damaged or cut short after " + std::to_string(at) +
              " entries: " + ArchiveErrorText(reader.Get(), "unreadable header") + ".";
      return false;
    }
    // Only regular files reach `each`. A refusal from ReadData is passed on as well, and the loop
    // goes on to the next header.
    if (archive_entry_filetype(entry) == AE_IFREG) each(at, ReadData(reader, entry, limits));
  }
  return true;
}
