/*
 * Presents files on disk as sources. DiskFile makes the path absolute and wraps it in a
 * DiskSource, whose Read builds DiskBytes. DiskBytes maps the file through MappedFile and, when
 * the mapping holds no bytes, reopens the file and reads all of it with ReadToEnd; Data and Size
 * then serve whichever holds the bytes. Stamp reports size and modification time for telling
 * whether the file changed. Neighbour lists the folder, sorts it with NameBefore and steps from
 * the current file's place.
 */
#include "disk_source.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "disk_path.h"
#include "mapped_file.h"
#include "name_order.h"

namespace {

// A file mapped; one that tells no size (an empty mapping) read instead, so
// that its real end and any read error are found.
class DiskBytes : public SourceBytes {
 public:
  explicit DiskBytes(const std::string& path) : mapped_(path) {}

  bool Open(const std::string& path, std::string& error) {
    if (!mapped_.Ok()) {
      error = mapped_.Error();
      return false;
    }
    // A mapping with bytes is used as it is; a size of 0, from an empty file or one that tells no
    // size, is read instead.
    if (mapped_.Size() > 0) return true;
    const int handle = OpenRegularFile(path, error);
    if (handle < 0) return false;
    struct stat status {};
    // If fstat fails the size counts as 0, so the read may go up to kGrowthAllowed bytes alone.
    const uint64_t size = ::fstat(handle, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    const bool read = ReadToEnd(handle, size + kGrowthAllowed, read_, error);
    ::close(handle);
    return read;
  }

  const uint8_t* Data() const override {
    // Null when neither the mapping nor the read copy holds a byte.
    return mapped_.Size() > 0 ? mapped_.Data() : (read_.empty() ? nullptr : read_.data());
  }
  size_t Size() const override { return mapped_.Size() > 0 ? mapped_.Size() : read_.size(); }
  void Release(size_t offset) override { mapped_.Release(offset); }
  bool CutShort() const override { return mapped_.CutShort(); }
  size_t ZerosAt(size_t offset) const override {
    // Read bytes never report runs of zeros; only a mapping is asked.
    return mapped_.Size() > 0 ? mapped_.ZerosAt(offset) : 0;
  }

 private:
  MappedFile mapped_;
  std::vector<uint8_t> read_;
};

bool HasSuffix(const std::string& name, std::span<const char* const> suffixes) {
  // The suffix after the last dot is folded to lower case before comparing: "A.ANS" matches "ans",
  // "x.tar.gz" is checked only as "gz", and a name with no dot matches nothing.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string suffix = name.substr(dot + 1);
  for (char& c : suffix) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return std::any_of(suffixes.begin(), suffixes.end(),
                     [&](const char* type) { return suffix == type; });
}

class DiskSource : public Source {
 public:
  explicit DiskSource(std::string path) : path_(std::move(path)) {}

  const std::string& Identity() const override { return path_; }
  std::string ShownName() const override { return path_; }
  std::string FileName() const override { return LastPart(path_); }
  std::string Folder() const override { return FolderOf(path_); }
  std::string DiskPath() const override { return path_; }

  std::unique_ptr<SourceBytes> Read(std::string& error) const override {
    try {
      auto bytes = std::make_unique<DiskBytes>(path_);
      if (!bytes->Open(path_, error)) return nullptr;
      return bytes;
    } catch (const std::bad_alloc&) {
      error = "Not enough memory";
      return nullptr;
    }
  }

  SourceStamp Stamp() const override {
    struct stat status {};
    // A stat failure or a path that is not a regular file gives the empty stamp.
    if (::stat(path_.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    // Modification time in nanoseconds: tv_sec × 1000000000 + tv_nsec.
    return {true, static_cast<uint64_t>(status.st_size),
            int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec};
  }

  std::optional<SourceName> Neighbour(int step,
                                      std::span<const char* const> suffixes) const override {
    const std::string folder = FolderOf(path_);
    const std::string name = LastPart(path_);
    // Readable regular files (after links) of the types, hidden ones too.
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(listing)) {
        const std::string entryName = entry->d_name;
        if (entryName == "." || entryName == ".." || !HasSuffix(entryName, suffixes)) continue;
        // A file in the root folder joins as "/name" rather than "//name".
        const std::string path = (folder == "/" ? "" : folder) + "/" + entryName;
        struct stat status {};
        // stat follows links, so a link to a readable regular file counts as one.
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        if (::access(path.c_str(), R_OK) != 0) continue;
        names.push_back(entryName);
      }
      ::closedir(listing);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NameBefore(a, b); });
    // The shown file's place in the order, whether or not it is listed.
    const auto at = std::lower_bound(
        names.begin(), names.end(), name,
        [](const std::string& a, const std::string& b) { return NameBefore(a, b); });
    const bool listed = at != names.end() && *at == name;
    // lower_bound gives the place where the current name is, or would be, so stepping still works
    // when the file has been deleted or is not of the listed types.
    ptrdiff_t next = at - names.begin();
    // Only the sign of `step` counts. Going forward from a listed name skips it; an unlisted
    // name's place already points at the next one. Going back always takes the name before that
    // place. With [a, c] and "b" unlisted, forward gives c and back gives a; from "c", forward
    // gives nullopt.
    if (step > 0) {
      next += listed ? 1 : 0;
    } else {
      next -= 1;
    }
    if (next < 0 || next >= static_cast<ptrdiff_t>(names.size())) return std::nullopt;
    // DiskFile makes the path absolute and clean again, giving the neighbour the same identity as
    // a file opened directly.
    return DiskFile((folder == "/" ? "" : folder) + "/" + names[static_cast<size_t>(next)]);
  }

 private:
  const std::string path_;
};

}  // namespace

SourceName DiskFile(const std::string& path) {
  return SourceName(std::make_shared<const DiskSource>(AbsoluteFilePath(path)));
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool ReadToEnd(int handle, uint64_t limit, std::vector<uint8_t>& bytes, std::string& error) {
  constexpr size_t kChunk = size_t{1} << 20;
  try {
    for (;;) {
      // The check runs before each read, so a file of exactly `limit` bytes succeeds, and any
      // longer one fails even if it ends just past the limit.
      if (bytes.size() > limit) {
        bytes.clear();
        error = "The file grows while it is read";
        return false;
      }
      const size_t used = bytes.size();
      // The buffer grows by one chunk, the read fills its tail, and the size shrinks back to what
      // arrived; a read cut off by a signal (EINTR) is retried.
      bytes.resize(used + kChunk);
      const ssize_t got = ::read(handle, bytes.data() + used, kChunk);
      if (got < 0) {
        if (errno == EINTR) {
          bytes.resize(used);
          continue;
        }
        error = std::strerror(errno);
        bytes.clear();
        return false;
      }
      bytes.resize(used + static_cast<size_t>(got));
      // A read of 0 bytes is the file's real end.
      if (got == 0) return true;
    }
  } catch (const std::bad_alloc&) {
    // The bytes are cleared on each failure, so a caller never gets part of a file.
    bytes.clear();
    error = "Not enough memory";
    return false;
  }
}
