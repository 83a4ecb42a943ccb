/*
 * Opens a libarchive reader over an ArchiveInput, with a chosen set of formats and filters. For
 * memory input, libarchive reads the buffer directly. For a file descriptor, the callbacks below
 * read blockBytes at a time with pread from a FileState that tracks its own offset and size, and
 * they also serve skips and seeks. When opening fails, the reader is freed, archive_ is left null
 * and error_ holds the reason.
 */
#include "archive_reader.h"

#include <archive.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

// An open regular file read a block at a time with pread, with the skips and
// seeks that let the zip reader go straight to the central directory.
struct ArchiveReader::FileState {
  int fd = -1;
  int64_t size = 0;
  int64_t offset = 0;
  std::vector<uint8_t> block;
};

namespace {

// Reads at the tracked offset rather than the descriptor's own, so the fd's position is left
// untouched. At end of file pread returns 0, which is passed on as the end of the data. EINTR
// simply retries.
la_ssize_t ReadFile(archive* reader, void* data, const void** buffer) {
  auto* state = static_cast<ArchiveReader::FileState*>(data);
  for (;;) {
    const ssize_t got = pread(state->fd, state->block.data(), state->block.size(), state->offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      archive_set_error(reader, errno, "Could not read the archive");
      return -1;
    }
    state->offset += got;
    *buffer = state->block.data();
    return got;
  }
}

la_int64_t SkipFile(archive*, void* data, la_int64_t request) {
  auto* state = static_cast<ArchiveReader::FileState*>(data);
  // A skip is clamped to what remains of the file: with size 1000 and offset 900, a request of 500
  // skips 100. At or past the end it skips 0.
  const la_int64_t skipped =
      std::max<la_int64_t>(0, std::min(request, state->size - state->offset));
  state->offset += skipped;
  return skipped;
}

la_int64_t SeekFile(archive* reader, void* data, la_int64_t offset, int whence) {
  auto* state = static_cast<ArchiveReader::FileState*>(data);
  int64_t target = offset;
  // SEEK_SET leaves target as the offset given.
  if (whence == SEEK_CUR) target += state->offset;
  if (whence == SEEK_END) target += state->size;
  if (target < 0) {
    archive_set_error(reader, EINVAL, "Seek before the archive's start");
    return ARCHIVE_FATAL;
  }
  // Only the offset changes, and the next ReadFile reads from there. A target past the end is
  // accepted, and reading there returns 0 bytes.
  state->offset = target;
  return target;
}

}  // namespace

ArchiveReader::ArchiveReader(const ArchiveInput& input, const ArchiveLimits& limits)
    : archive_(archive_read_new()) {
  if (archive_ == nullptr) {
    error_ = "Out of memory";
    return;
  }
  // The formats packs are shipped in, decompressed in this process. Not
  // "all": mtree lists would make libarchive open files named inside them,
  // and some filters run outside programs.
  archive_read_support_format_zip(archive_);
  archive_read_support_format_7zip(archive_);
  archive_read_support_format_rar(archive_);
  archive_read_support_format_rar5(archive_);
  archive_read_support_format_lha(archive_);
  archive_read_support_format_tar(archive_);
  archive_read_support_filter_gzip(archive_);
  archive_read_support_filter_bzip2(archive_);
  archive_read_support_filter_xz(archive_);
  archive_read_support_filter_lzma(archive_);

  int opened = ARCHIVE_FATAL;
  if (input.fd >= 0) {
    struct stat status {};
    // A pipe or device cannot be read with pread or seeked, so it is refused before libarchive
    // sees it.
    if (fstat(input.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      error_ = "The archive is not a regular file";
      archive_read_free(archive_);
      archive_ = nullptr;
      return;
    }
    file_ = std::make_unique<FileState>();
    file_->fd = input.fd;
    file_->size = status.st_size;
    // Each read fills at most this block. file_ lives as long as the reader, because libarchive
    // keeps the pointer to it.
    file_->block.resize(limits.blockBytes);
    archive_read_set_callback_data(archive_, file_.get());
    archive_read_set_read_callback(archive_, ReadFile);
    archive_read_set_skip_callback(archive_, SkipFile);
    archive_read_set_seek_callback(archive_, SeekFile);
    // open1 uses the callbacks set above. The seek callback lets the zip reader jump straight to
    // the central directory.
    opened = archive_read_open1(archive_);
  } else {
    opened = archive_read_open_memory(archive_, input.data, input.size);
  }
  if (opened != ARCHIVE_OK) {
    error_ = ArchiveErrorText(archive_, "Not an archive");
    archive_read_free(archive_);
    archive_ = nullptr;
  }
}

ArchiveReader::~ArchiveReader() {
  if (archive_ != nullptr) archive_read_free(archive_);
}

uint64_t ArchiveReader::BytesConsumed() const {
  const la_int64_t bytes = archive_filter_bytes(archive_, -1);
  // Filter index -1 counts bytes taken from the raw input, before decompression. A negative result
  // becomes 0.
  return bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
}

std::string ArchiveErrorText(archive* reader, const char* fallback) {
  const char* text = reader != nullptr ? archive_error_string(reader) : nullptr;
  // A missing or empty libarchive message gives the fallback, so the caller always gets some text.
  return text != nullptr && *text != '\0' ? text : fallback;
}
