/*
 * Tests the in-memory resource streams, the file-callback table that the ModuleFile calls go
 * through, and the disk-file reader. Reads stop at the end of the data, and seeks treat the
 * resulting position as unsigned, so any position past the end, including one that goes below
 * zero, lands on the end. Missing resources open as empty streams, and installing a table with any
 * operation missing leaves all five empty. The disk-file tests show the same rules hold for real
 * files, including random reads across a large file and a file shortened after it was opened.
 */
#include "file_access.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "disk_file.h"

namespace {

// A stream over `size` bytes 0, 1, 2, ...; closed at scope end.
class Stream {
 public:
  // Byte i holds i truncated to unsigned char, so for sizes up to 256 each byte shows the position
  // it was read from.
  explicit Stream(uint32_t size) : bytes_(size) {
    for (uint32_t i = 0; i < size; ++i) bytes_[i] = static_cast<unsigned char>(i);
    stream_ = OpenByteStream(bytes_.data(), size);
  }
  ~Stream() { ResourceClose(stream_); }
  ResourceStream* get() { return stream_; }

 private:
  // Declared before stream_ so the bytes exist when the stream is opened over them, and the
  // destructor body closes the stream before they go.
  std::vector<unsigned char> bytes_;
  ResourceStream* stream_;
};

TEST(ResourceStream, ReadStopsAtTheEnd) {
  Stream stream(10);
  unsigned char buffer[17] = {};
  // Asked for 17 bytes, the stream gives the 10 it has and leaves buffer[10] at its zero.
  EXPECT_EQ(ResourceRead(buffer, 17, stream.get()), 10u);
  EXPECT_EQ(buffer[9], 9);
  EXPECT_EQ(buffer[10], 0);
  EXPECT_EQ(ResourceTell(stream.get()), 10u);
  EXPECT_EQ(ResourceRead(buffer, 17, stream.get()), 0u);
}

TEST(ResourceStream, ReadOfAHugeCountDoesNotWrapPastTheEnd) {
  Stream stream(10);
  ResourceSeek(stream.get(), 4, SeekFromStart);
  unsigned char buffer[10] = {};
  // Position 4 plus 0xFFFFFFFF wraps to 3 in 32 bits, yet the read still gives exactly the 6
  // remaining bytes.
  EXPECT_EQ(ResourceRead(buffer, 0xFFFFFFFFu, stream.get()), 6u);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(ResourceTell(stream.get()), 10u);
}

struct SeekCase {
  uint32_t size;
  uint32_t start;
  int32_t offset;
  uint8_t origin;
  uint32_t expected;
};

// Lets googletest show a failing case by its fields rather than its raw bytes.
void PrintTo(const SeekCase& c, std::ostream* os) {
  *os << "size " << c.size << " from " << c.start << " offset " << c.offset << " origin "
      << int{c.origin};
}

class ResourceSeekTest : public testing::TestWithParam<SeekCase> {};

TEST_P(ResourceSeekTest, ClampsAsUnsigned) {
  const SeekCase& c = GetParam();
  Stream stream(c.size);
  ResourceSeek(stream.get(), static_cast<int32_t>(c.start), SeekFromStart);
  ResourceSeek(stream.get(), c.offset, c.origin);
  EXPECT_EQ(ResourceTell(stream.get()), c.expected);
}

// A -1 from the start reads as 0xFFFFFFFF and clamps to 40; 100 + 4 from the end clamps to 100; 10
// - 11 from the current position wraps and clamps to 100; origin 3 leaves the position at 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceSeekTest,
    testing::Values(SeekCase{40, 0, 60, SeekFromStart, 40}, SeekCase{40, 0, 12, SeekFromStart, 12},
                    SeekCase{40, 5, -1, SeekFromStart, 40}, SeekCase{100, 0, -4, SeekFromEnd, 96},
                    SeekCase{100, 0, 4, SeekFromEnd, 100},
                    SeekCase{100, 10, 5, SeekFromCurrent, 15},
                    SeekCase{100, 10, -3, SeekFromCurrent, 7},
                    SeekCase{100, 10, -11, SeekFromCurrent, 100}, SeekCase{100, 10, 7, 3, 10}));

TEST(ResourceStream, OpenLooksUpTheCurrentTypeAndMissingResourcesAreEmpty) {
  currentResourceType = "XMMOD";
  // ResourceOpen gives an untyped handle; MUSIC1 starts with the 17-byte XM signature.
  auto* found = static_cast<ResourceStream*>(ResourceOpen("MUSIC1"));
  ASSERT_NE(found, nullptr);
  EXPECT_GT(found->resourceSize, 17u);
  char signature[18] = {};
  EXPECT_EQ(ResourceRead(signature, 17, found), 17u);
  EXPECT_STREQ(signature, "Extended Module: ");
  ResourceClose(found);

  // A missing name under the right type and a present name under another type both open as
  // non-null empty streams, where reads give 0 and seeks stay at 0.
  for (auto [type, name] : {std::pair{"XMMOD", "MUSIC9"}, std::pair{"JPEG", "MUSIC1"}}) {
    currentResourceType = type;
    auto* missing = static_cast<ResourceStream*>(ResourceOpen(name));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->resourceSize, 0u);
    EXPECT_EQ(missing->resourceData, nullptr);
    unsigned char buffer[4];
    EXPECT_EQ(ResourceRead(buffer, 4, missing), 0u);
    ResourceSeek(missing, 10, SeekFromStart);
    EXPECT_EQ(ResourceTell(missing), 0u);
    ResourceClose(missing);
  }
  // Cleared so later tests do not inherit the XMMOD type.
  currentResourceType.clear();
}

TEST(FileCallbacks, OneMissingOperationInstallsNone) {
  SetFileCallbacks(ResourceOpen, ResourceClose, ResourceRead, ResourceSeek, ResourceTell);
  EXPECT_EQ(fileCallbacks.read, &ResourceRead);
  // Passing a null seek leaves every entry null, so ModuleFileOpen has nothing to call and gives
  // null.
  SetFileCallbacks(ResourceOpen, ResourceClose, ResourceRead, nullptr, ResourceTell);
  EXPECT_EQ(fileCallbacks.open, nullptr);
  EXPECT_EQ(fileCallbacks.close, nullptr);
  EXPECT_EQ(fileCallbacks.read, nullptr);
  EXPECT_EQ(fileCallbacks.seek, nullptr);
  EXPECT_EQ(fileCallbacks.tell, nullptr);
  EXPECT_EQ(ModuleFileOpen("MUSIC1"), nullptr);
}

TEST(ModuleFile, NoneReadsNothingAndFailedOpensGiveNone) {
  unsigned char buffer[4] = {};
  // All the ModuleFile calls take a null file: read and tell give 0, while seek and close do
  // nothing observable.
  EXPECT_EQ(ModuleFileRead(buffer, 4, nullptr), 0u);
  EXPECT_EQ(ModuleFileTell(nullptr), 0u);
  ModuleFileSeek(nullptr, 3, SeekFromStart);
  ModuleFileClose(nullptr);

  InstallDiskFileCallbacks();
  EXPECT_EQ(ModuleFileOpen("/nonexistent/vorn/module.xm"), nullptr);
}

TEST(ModuleFile, CallsTheInstalledTable) {
  InstallResourceFileCallbacks("XMMOD");
  ModuleFile* file = ModuleFileOpen("MUSIC2");
  ASSERT_NE(file, nullptr);
  // Offset 9 of "Extended Module: " is the start of "Module", so six bytes end at 15.
  ModuleFileSeek(file, 9, SeekFromStart);
  char word[7] = {};
  EXPECT_EQ(ModuleFileRead(word, 6, file), 6u);
  EXPECT_STREQ(word, "Module");
  EXPECT_EQ(ModuleFileTell(file), 15u);
  ModuleFileClose(file);

  // With no type, every name opens as an empty stream.
  InstallResourceFileCallbacks(nullptr);
  file = ModuleFileOpen("MUSIC2");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ModuleFileRead(word, 6, file), 0u);
  ModuleFileClose(file);
}

TEST(DiskFile, ReadsAFileWithTheStreamRules) {
  std::string path = testing::TempDir() + "vorn_disk_file_test.bin";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("0123456789", out);
  std::fclose(out);

  void* file = DiskFileOpen(path.c_str());
  ASSERT_NE(file, nullptr);
  char buffer[17] = {};
  EXPECT_EQ(DiskFileRead(buffer, 17, file), 10u);
  EXPECT_STREQ(buffer, "0123456789");
  // Seeks follow the stream rules: 10 - 4 from the end is 6, and -1 from the start clamps to the
  // end at 10.
  DiskFileSeek(file, -4, SeekFromEnd);
  EXPECT_EQ(DiskFileTell(file), 6u);
  DiskFileSeek(file, -1, SeekFromStart);
  EXPECT_EQ(DiskFileTell(file), 10u);
  DiskFileClose(file);

  out = std::fopen(path.c_str(), "wb");
  std::fclose(out);
  // A zero-byte file still opens and simply reads nothing.
  void* empty = DiskFileOpen(path.c_str());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(DiskFileRead(buffer, 4, empty), 0u);
  DiskFileClose(empty);
  std::remove(path.c_str());
}

// A regular file is read as its parts are asked for: small reads through a
// window read ahead, large ones straight into the buffer. Every read, at
// every position a seek gives, brings the file's own bytes, and never more
// than is left; a file shortened after it was opened gives what is still
// there.
TEST(DiskFile, ReadsEveryPartOfALargeFileAsAskedFor) {
  const std::string path = testing::TempDir() + "vorn_disk_file_large.bin";
  std::vector<unsigned char> bytes(100000);
  // The i / 251 term keeps the pattern from repeating every 256 bytes, so a read from an offset
  // 256 bytes off still fails the comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);

  void* file = DiskFileOpen(path.c_str());
  ASSERT_NE(file, nullptr);
  uint32_t position = 0;
  uint32_t seed = 12345;
  std::vector<unsigned char> buffer(40000);
  for (int read = 0; read < 400; ++read) {
    // A linear congruential step from a fixed seed gives the same 400 reads on every run.
    seed = seed * 1664525u + 1013904223u;
    if (seed % 3 == 0) {
      position = (seed >> 8) % 101000;  // sometimes past the end: lands on it
      DiskFileSeek(file, static_cast<int32_t>(position), SeekFromStart);
      position = std::min<uint32_t>(position, 100000);
    }
    ASSERT_EQ(DiskFileTell(file), position);
    // About one read in five asks for up to 39999 bytes, the rest under 300, so both large and
    // small reads are exercised; the 40000-byte buffer holds either.
    const uint32_t count = seed % 5 == 0 ? (seed >> 4) % 40000 : (seed >> 4) % 300;
    const uint32_t got = DiskFileRead(buffer.data(), count, file);
    // A read gives the count asked or what is left from the position, whichever is less.
    ASSERT_EQ(got, std::min<uint32_t>(count, 100000 - position)) << "read " << read;
    ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + got, bytes.begin() + position))
        << "read " << read << ", " << count << " bytes at " << position;
    position += got;
  }

  DiskFileClose(file);

  // Shortened to 50000 bytes after it was opened: the size stays as it was
  // at open, but reads past the new end give only what is there.
  file = DiskFileOpen(path.c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(truncate(path.c_str(), 50000), 0);
  DiskFileSeek(file, 49000, SeekFromStart);
  // From 49000, a 30000-byte read finds only the 1000 bytes left after the truncation.
  EXPECT_EQ(DiskFileRead(buffer.data(), 30000, file), 1000u);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 1000, bytes.begin() + 49000));
  DiskFileSeek(file, -10, SeekFromEnd);
  // The end used for seeking is the 100000-byte size taken at open, but the read there finds no
  // bytes.
  EXPECT_EQ(DiskFileTell(file), 99990u);
  EXPECT_EQ(DiskFileRead(buffer.data(), 10, file), 0u);
  DiskFileClose(file);
  std::remove(path.c_str());
}

}  // namespace
