/*
 * Opens a regular file and maps it read-only, with a MappingGuard watching the mapping so that a
 * fault from a file shortened meanwhile reads as zeros. The descriptor stays open for the object's
 * life, so that CutShort and ZerosAt can still ask about the file.
 */
#include "mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kernel_files.h"

int OpenRegularFile(const std::string& path, std::string& error) {
  const int handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat status {};
  if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
    // When fstat itself fails, status stays zeroed, and the reason given is "Not a regular file".
    error = S_ISDIR(status.st_mode) ? "Is a directory" : "Not a regular file";
    ::close(handle);
    return -1;
  }
  if (OnKernelFileSystem(handle)) {
    error = "A file of the kernel (/proc, /sys), not a file of text";
    ::close(handle);
    return -1;
  }
  return handle;
}

MappedFile::MappedFile(const std::string& path) {
  handle_ = OpenRegularFile(path, error_);
  if (handle_ < 0) return;
  struct stat status {};
  if (::fstat(handle_, &status) != 0) {
    error_ = std::strerror(errno);
    return;
  }
  const size_t size = static_cast<size_t>(status.st_size);
  // An empty file maps nothing: Data() stays null, and the object is still Ok.
  if (size > 0) {
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, handle_, 0);
    if (data == MAP_FAILED) {
      error_ = std::strerror(errno);
      return;
    }
    guard_.emplace(data, size);
    // With no free guard slot, the mapping is undone rather than kept unwatched.
    if (!guard_->Watching()) {
      guard_.reset();
      ::munmap(data, size);
      error_ = "Too many files are being read at once";
      return;
    }
    data_ = static_cast<const uint8_t*>(data);
    size_ = size;
    // Read from start to end: the kernel may read far ahead.
    ::madvise(data, size_, MADV_SEQUENTIAL);
  }
  ok_ = true;
}

MappedFile::~MappedFile() {
  guard_.reset();  // before the pages it watches go
  if (data_ != nullptr) ::munmap(const_cast<uint8_t*>(data_), size_);
  if (handle_ >= 0) ::close(handle_);
}

bool MappedFile::CutShort() const {
  if (guard_ && guard_->CutShort()) return true;
  // Cut within its last page, the file raises no fault: the end of that page
  // just reads as zeros.
  struct stat status {};
  // The size now is checked against the size when mapped.
  return data_ != nullptr && ::fstat(handle_, &status) == 0 &&
         static_cast<size_t>(status.st_size) < size_;
}

void MappedFile::Release(size_t offset) {
  if (data_ == nullptr) return;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  // Only whole pages before `offset` go: with 4096-byte pages, offset 10000 gives 8192.
  const size_t end = (offset < size_ ? offset : size_) / page * page;
  // A lower offset starts a new pass from the beginning.
  if (end < released_) released_ = 0;
  if (end > released_) {
    ::madvise(const_cast<uint8_t*>(data_) + released_, end - released_, MADV_DONTNEED);
    released_ = end;
  }
}

size_t MappedFile::ZerosAt(size_t offset) const {
  if (handle_ < 0 || offset >= size_) return 0;
  // SEEK_DATA gives the next offset holding data. A hole from 4096 to 12288 gives 8192 from offset
  // 4096. Any error but ENXIO gives 0.
  const off_t data = ::lseek(handle_, static_cast<off_t>(offset), SEEK_DATA);
  // No data from `offset` on: the rest is a hole.
  if (data < 0) return errno == ENXIO ? size_ - offset : 0;
  return std::min(static_cast<size_t>(data), size_) - offset;
}
