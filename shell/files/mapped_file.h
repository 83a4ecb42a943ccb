// A regular file mapped read-only into memory: read once from start to end
// without a copy of its bytes held on the side. Another program may shorten
// the file meanwhile: the reads past its new end then give zeros, and
// CutShort() tells that the bytes are no longer the file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "mapping_guard.h"

// Opens `path` (in the file system's encoding) for reading without waiting,
// then checks what was opened: opening a pipe would wait for a writer, and a
// path that was a regular file when it was looked at may name a pipe by the
// time it is opened. Gives the descriptor, or -1 with the reason in `error`
// for anything but a regular file, and for a file of the kernel's /proc or
// /sys (kernel_files.h), whose size says nothing of where it ends.
int OpenRegularFile(const std::string& path, std::string& error);

class MappedFile {
 public:
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool Ok() const { return ok_; }
  // Why the file could not be mapped, as the system words it.
  const std::string& Error() const { return error_; }
  // The bytes; null for an empty file.
  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  // Gives back the memory of the bytes before `offset` (those read so far);
  // reading them again reads the file again. An offset below the last one
  // starts a new pass over the file.
  void Release(size_t offset);
  // True once the file is shorter than when it was mapped, or a read went
  // past its end: the bytes from some point on are zeros.
  bool CutShort() const;
  // How many bytes from `offset` on lie in a hole of the file (a sparse
  // file's part that holds no data), and so read as zeros; 0 when there is
  // data at `offset`, or the file system cannot tell.
  size_t ZerosAt(size_t offset) const;

 private:
  bool ok_ = false;
  std::string error_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t released_ = 0;
  int handle_ = -1;  // kept open to see the file's size change
  std::optional<MappingGuard> guard_;
};
