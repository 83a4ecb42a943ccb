// Archives of our own for the tests, fuzz seeds and benches, written with
// libarchive's writer: into memory, or into a file of a scratch folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// FastZip deflates at the fastest level (the benches' gigabytes of zeros).
enum class FixtureFormat { Zip, StoredZip, FastZip, EncryptedZip, TarGz, TarBz2, TarXz, SevenZip };

class TestArchiveWriter {
 public:
  // Into memory (Bytes() once finished).
  explicit TestArchiveWriter(FixtureFormat format);
  // Into the file `path`.
  TestArchiveWriter(FixtureFormat format, const std::string& path);
  ~TestArchiveWriter();
  TestArchiveWriter(const TestArchiveWriter&) = delete;
  TestArchiveWriter& operator=(const TestArchiveWriter&) = delete;

  // False when this libarchive cannot write the format (7z, encryption).
  bool Ok() const { return ok_; }
  // A file entry; `path` is stored exactly as given (any bytes).
  void AddFile(const std::string& path, const std::vector<uint8_t>& bytes, int64_t mtime = 0);
  void AddFile(const std::string& path, const std::string& text, int64_t mtime = 0);
  void AddFolder(const std::string& path);
  // An entry of `count` zero bytes fed a block at a time; with `declareSize`
  // false its header gives no size (a zip's data descriptor), as in a bomb.
  void AddZeros(const std::string& path, uint64_t count, bool declareSize);
  // Ends the archive; gives its bytes when written into memory.
  std::vector<uint8_t> Finish();

  struct State;

 private:
  void Open(FixtureFormat format);
  std::unique_ptr<State> state_;
  bool ok_ = false;
};

// An archive of the given entries (path, text) in one call.
std::vector<uint8_t> WriteTestArchive(
    FixtureFormat format, const std::vector<std::pair<std::string, std::string>>& entries);
