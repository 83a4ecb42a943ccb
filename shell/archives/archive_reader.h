// A libarchive reader opened over an ArchiveInput, with the formats and
// filters packs are shipped in, and freed with its input's state. Used by the
// listing and the entry reading; nothing here writes anything.
#pragma once

#include <memory>
#include <string>

#include "archive_input.h"
#include "archive_limits.h"

struct archive;

class ArchiveReader {
 public:
  // Opens the reader; Get() is null when the bytes are no archive of a known
  // format, with the reason in Error().
  ArchiveReader(const ArchiveInput& input, const ArchiveLimits& limits);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  archive* Get() const { return archive_; }
  const std::string& Error() const { return error_; }
  // The archive's bytes consumed so far (as stored, before decompression).
  uint64_t BytesConsumed() const;

  struct FileState;

 private:
  std::unique_ptr<FileState> file_;
  archive* archive_ = nullptr;
  std::string error_;
};

// The message of libarchive's last error on `reader`, or `fallback`.
std::string ArchiveErrorText(archive* reader, const char* fallback);
