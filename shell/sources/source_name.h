// The seam every file to show comes through: a file is named by a
// SourceName, never by a bare path. A source gives the file's bytes, the name
// shown for it, an identity that stays the same from one run to the next (the
// key of the recent files and of the forced encodings) and the files beside
// it that Next File and Previous File walk through. A file on disk is the
// first kind (disk_source.h); an entry inside an archive is another.
//
// Names are bytes: a path keeps the bytes the system gave, and is turned
// into text only to be shown (ShownName, files/shown_name.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The bytes of a file as its source gives them, held while they are read.
class SourceBytes {
 public:
  virtual ~SourceBytes() = default;
  // Null for an empty file.
  virtual const uint8_t* Data() const = 0;
  virtual size_t Size() const = 0;
  // The bytes before `offset` are read: their memory may be given back
  // (reading them again then reads them from the source again).
  virtual void Release(size_t offset) = 0;
  // True once the bytes are no longer the file's (a file on disk shortened
  // while it is read): the load is given up.
  virtual bool CutShort() const = 0;
  // How many bytes from `offset` on are known to be zeros without reading
  // them (a hole of a sparse file on disk); 0 when none are known.
  virtual size_t ZerosAt(size_t /*offset*/) const { return 0; }
};

// What tells, without reading the bytes, whether a file changed since it was
// read: for a file on disk, its size and modification time.
struct SourceStamp {
  bool ok = false;  // false when the file is gone or cannot be looked at
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const SourceStamp&) const = default;
};

class SourceName;

// One kind of source. Implementations are values that never change.
class Source {
 public:
  virtual ~Source() = default;
  // Stays the same for the same file from one run to the next, and tells
  // files apart: a disk file's absolute path.
  virtual const std::string& Identity() const = 0;
  // The name the caption and messages show (bytes; see ShownName).
  virtual std::string ShownName() const = 0;
  // The last part of the name: the progress bar's.
  virtual std::string FileName() const = 0;
  // The folder on disk the open dialog starts in after this file; empty for
  // none.
  virtual std::string Folder() const = 0;
  // The bytes, or null with the reason in `error` (as the system words it).
  virtual std::unique_ptr<SourceBytes> Read(std::string& error) const = 0;
  virtual SourceStamp Stamp() const = 0;
  // The next (`step` 1) or previous (-1) file beside this one whose suffix
  // is one of `suffixes` (in either case), in name order (NameBefore);
  // none when there is no such file that way. This file itself may be of
  // another type.
  virtual std::optional<SourceName> Neighbour(int step,
                                              std::span<const char* const> suffixes) const = 0;
  // The file on disk the bytes come from, which an export must never write
  // over; empty when they come from no file on disk.
  virtual std::string DiskPath() const = 0;
};

// A file to show, or none: a small value, cheap to copy. Two names are equal
// when their identities are.
class SourceName {
 public:
  SourceName() = default;
  explicit SourceName(std::shared_ptr<const Source> source) : source_(std::move(source)) {}

  bool IsNone() const { return source_ == nullptr; }
  explicit operator bool() const { return source_ != nullptr; }
  // The source; only for a name that is not none.
  const Source* operator->() const { return source_.get(); }
  const Source& operator*() const { return *source_; }
  // Empty for none.
  const std::string& Identity() const;

  bool operator==(const SourceName& other) const { return Identity() == other.Identity(); }

 private:
  std::shared_ptr<const Source> source_;
};

// The source an identity names again (the recent files, the command line):
// today every identity is a path on disk. None for an empty identity.
SourceName SourceNamed(const std::string& identity);

