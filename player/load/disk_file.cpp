#include "disk_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>

#include "file_access.h"
#include "memory.h"

namespace {

// Small reads (headers) are served from a window of the file read ahead;
// larger ones go from the file straight to where they are wanted.
constexpr uint32_t WindowBytes = 8192;

struct DiskFile {
  int descriptor;     // -1 for a file read whole at open (bytes)
  uint32_t size;      // as the file was at open
  uint32_t position;  // never above size
  // Read whole at open (a file that is not a regular one): the bytes and a
  // stream over them. Null for an empty file.
  unsigned char* bytes;
  ResourceStream stream;
  // The window: `windowLength` bytes of the file from `windowStart` on.
  uint32_t windowStart;
  uint32_t windowLength;
  unsigned char window[WindowBytes];
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A file that is not a regular one (its size is only known by reading it to
// the end): read whole, as a stream over its bytes.
DiskFile* ReadWhole(const char* path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (file == nullptr) return nullptr;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
  long size = std::ftell(file.get());
  if (size < 0 || size > std::numeric_limits<int32_t>::max()) return nullptr;
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;

  auto* bytes = static_cast<unsigned char*>(Allocate(size, 1));
  if (size > 0 &&
      std::fread(bytes, 1, static_cast<size_t>(size), file.get()) != static_cast<size_t>(size)) {
    Release(bytes);
    return nullptr;
  }
  auto* disk = AllocateArray<DiskFile>(1);
  disk->descriptor = -1;
  disk->bytes = bytes;
  disk->stream.resourceData = bytes;
  disk->stream.resourceSize = static_cast<uint32_t>(size);
  disk->stream.readPosition = 0;
  return disk;
}

// Reads up to `count` bytes at `offset`; fewer only at the end of the file
// (or when it cannot be read any further).
uint32_t ReadAt(int descriptor, unsigned char* buffer, uint32_t count, uint32_t offset) {
  uint32_t done = 0;
  while (done < count) {
    const ssize_t got = pread(descriptor, buffer + done, count - done, off_t{offset} + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<uint32_t>(got);
  }
  return done;
}

}  // namespace

void* DiskFileOpen(const char* path) {
  if (path == nullptr) return nullptr;
  const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return ReadWhole(path);
  }
  if (status.st_size > std::numeric_limits<int32_t>::max()) {
    close(descriptor);
    return nullptr;
  }
  // A regular file is read as the loader asks for its parts, each straight
  // into its place (sample data into the sample), rather than copied into
  // memory whole first: no page of memory is touched for the file itself.
  auto* disk = AllocateArray<DiskFile>(1);
  disk->descriptor = descriptor;
  disk->size = static_cast<uint32_t>(status.st_size);
  return disk;
}

void DiskFileClose(void* handle) {
  auto* disk = static_cast<DiskFile*>(handle);
  if (disk == nullptr) return;
  if (disk->descriptor >= 0) close(disk->descriptor);
  Release(disk->bytes);
  Release(disk);
}

uint32_t DiskFileRead(void* buffer, uint32_t count, void* handle) {
  auto* disk = static_cast<DiskFile*>(handle);
  if (disk->descriptor < 0) return ResourceRead(buffer, count, &disk->stream);
  // As ResourceRead: at most what is left before the end.
  const uint32_t wanted = std::min(count, disk->size - disk->position);
  auto* out = static_cast<unsigned char*>(buffer);
  uint32_t done = 0;
  while (done < wanted) {
    const uint32_t at = disk->position + done;
    const uint32_t left = wanted - done;
    if (at >= disk->windowStart && at - disk->windowStart < disk->windowLength) {
      const uint32_t n = std::min(left, disk->windowLength - (at - disk->windowStart));
      CopyBytes(out + done, disk->window + (at - disk->windowStart), n);
      done += n;
    } else if (left >= WindowBytes) {
      const uint32_t got = ReadAt(disk->descriptor, out + done, left, at);
      done += got;
      if (got < left) break;  // the file is shorter than it was at open
    } else {
      disk->windowStart = at;
      disk->windowLength = ReadAt(disk->descriptor, disk->window, WindowBytes, at);
      if (disk->windowLength == 0) break;
    }
  }
  disk->position += done;
  return done;
}

void DiskFileSeek(void* handle, int32_t offset, uint8_t origin) {
  auto* disk = static_cast<DiskFile*>(handle);
  if (disk->descriptor < 0) {
    ResourceSeek(&disk->stream, offset, origin);
    return;
  }
  // The stream rules: offsets taken as unsigned, a target past the end (or
  // before the start) lands on the end.
  const auto delta = static_cast<uint32_t>(offset);
  uint32_t target = disk->position;
  if (origin == SeekFromStart) target = delta;
  if (origin == SeekFromCurrent) target = disk->position + delta;
  if (origin == SeekFromEnd) target = disk->size + delta;
  disk->position = std::min(target, disk->size);
}

uint32_t DiskFileTell(void* handle) {
  auto* disk = static_cast<DiskFile*>(handle);
  return disk->descriptor < 0 ? ResourceTell(&disk->stream) : disk->position;
}

void InstallDiskFileCallbacks() {
  SetFileCallbacks(DiskFileOpen, DiskFileClose, DiskFileRead, DiskFileSeek, DiskFileTell);
}
