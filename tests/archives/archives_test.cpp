// Packs written by our own archive writer, listed and read through the
// archives layer: every format packs ship in, nested packs, and each kind of
// hostile archive, which must be refused with its message while the rest of
// the pack stays listed.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "archive_listing.h"
#include "archive_writer.h"
#include "entry_names.h"
#include "entry_reading.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Entries = std::vector<std::pair<std::string, std::string>>;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

ArchiveInput Memory(const Bytes& bytes, int depth = 0) {
  return MemoryArchive(bytes.data(), bytes.size(), depth);
}

// A few KB of art-like text that deflates the way art does.
std::string ArtText(int seed) {
  std::string text;
  for (int line = 0; line < 60; ++line) {
    text += "\x1b[1;3" + std::to_string((line + seed) % 8) + "m";
    for (int column = 0; column < 79; ++column)
      text += "\xdb\xb2\xb1\xb0 "[(line * seed + column) % 5];
    text += "\r\n";
  }
  return text;
}

const Entries kPackEntries = {
    {"FILE_ID.DIZ", "Vorn monthly pack\r\n"},
    {"art/logo.ans", ArtText(3)},
    {"art/group.nfo", ArtText(5)},
};

std::vector<std::string> Names(const ArchiveListing& listing) {
  std::vector<std::string> names;
  for (const ArchiveEntry& entry : listing.entries) names.push_back(entry.displayName);
  return names;
}

bool AnyMessageHas(const ArchiveListing& listing, const std::string& words) {
  for (const std::string& message : listing.messages) {
    if (message.find(words) != std::string::npos) return true;
  }
  return false;
}

struct FormatCase {
  const char* name;
  FixtureFormat format;
};

class PackFormats : public ::testing::TestWithParam<FormatCase> {};

// Each format lists every entry in order, with size, time and kind, and each
// entry reads back byte for byte, from memory and from an open file.
TEST_P(PackFormats, ListsAndReadsEveryEntry) {
  TestArchiveWriter writer(GetParam().format);
  if (!writer.Ok()) GTEST_SKIP() << "this libarchive cannot write " << GetParam().name;
  writer.AddFolder("art/");
  for (const auto& [path, text] : kPackEntries) writer.AddFile(path, text, 1700000000);
  const Bytes pack = writer.Finish();

  // The same bytes as a file that lives in memory only.
  const int fd = memfd_create("pack", 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, pack.data(), pack.size()), static_cast<ssize_t>(pack.size()));
  for (const ArchiveInput& input : {Memory(pack), FileArchive(fd)}) {
    const ArchiveListing listing = ListArchive(input);
    ASSERT_TRUE(listing.opened) << (listing.messages.empty() ? "" : listing.messages[0]);
    EXPECT_TRUE(listing.complete);
    EXPECT_TRUE(listing.messages.empty());
    ASSERT_EQ(listing.entries.size(), 4u);
    // 7z keeps its own order: entries are found by path.
    size_t folder = listing.entries.size();
    for (size_t at = 0; at < listing.entries.size(); ++at) {
      if (listing.entries[at].kind == EntryKind::Folder) folder = at;
    }
    ASSERT_LT(folder, listing.entries.size());
    EXPECT_EQ(listing.entries[folder].safePath, "art");
    for (const auto& [path, text] : kPackEntries) {
      size_t at = 0;
      while (at < listing.entries.size() && listing.entries[at].pathBytes != path) ++at;
      ASSERT_LT(at, listing.entries.size()) << path;
      const ArchiveEntry& entry = listing.entries[at];
      EXPECT_EQ(entry.safePath, path);
      EXPECT_FALSE(entry.pathChanged);
      EXPECT_EQ(entry.kind, EntryKind::File);
      EXPECT_FALSE(entry.encrypted);
      EXPECT_TRUE(entry.sizeKnown);
      EXPECT_EQ(entry.size, text.size());
      EXPECT_TRUE(entry.timeKnown);
      EXPECT_EQ(entry.mtime, 1700000000);
      const EntryBytes read = ReadEntry(input, at);
      ASSERT_TRUE(read.ok) << read.error;
      EXPECT_EQ(Text(read.bytes), text);
    }
    EXPECT_FALSE(ReadEntry(input, folder).ok);
    EXPECT_FALSE(ReadEntry(input, 9).ok);  // past the end
  }
  close(fd);
}

INSTANTIATE_TEST_SUITE_P(Archives, PackFormats,
                         ::testing::Values(FormatCase{"zip", FixtureFormat::Zip},
                                           FormatCase{"stored_zip", FixtureFormat::StoredZip},
                                           FormatCase{"tar_gz", FixtureFormat::TarGz},
                                           FormatCase{"tar_bz2", FixtureFormat::TarBz2},
                                           FormatCase{"tar_xz", FixtureFormat::TarXz},
                                           FormatCase{"seven_zip", FixtureFormat::SevenZip}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pack inside a pack opens from its bytes in memory, one level further
// down, until the depth limit refuses the next.
TEST(Archives, NestedPacksOpenUpToTheDepthLimit) {
  Bytes pack = WriteTestArchive(FixtureFormat::Zip, {{"deep.nfo", "at the bottom"}});
  const int levels = ArchiveLimits{}.maxDepth + 1;
  for (int level = 0; level < levels; ++level) {
    TestArchiveWriter writer(FixtureFormat::Zip);
    writer.AddFile("read.me", "level " + std::to_string(level));
    writer.AddFile("inner.zip", pack);
    pack = writer.Finish();
  }
  Bytes current = pack;
  for (int depth = 0; depth <= levels; ++depth) {
    const ArchiveListing listing = ListArchive(Memory(current, depth));
    if (depth > ArchiveLimits{}.maxDepth) {
      EXPECT_FALSE(listing.opened);
      EXPECT_TRUE(AnyMessageHas(listing, "inside more than 4 others")) << depth;
      EXPECT_FALSE(ReadEntry(Memory(current, depth), 0).ok);
      return;
    }
    ASSERT_TRUE(listing.opened) << depth;
    const size_t inner = listing.entries.size() - 1;
    const EntryBytes read = ReadEntry(Memory(current, depth), inner);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_TRUE(LooksLikeArchive(read.bytes.data(), read.bytes.size()));
    current = read.bytes;
  }
  FAIL() << "the depth limit never refused";
}

TEST(Archives, ArtIsNoArchive) {
  const std::string art = ArtText(1);
  EXPECT_FALSE(LooksLikeArchive(reinterpret_cast<const uint8_t*>(art.data()), art.size()));
  const ArchiveListing listing =
      ListArchive(MemoryArchive(reinterpret_cast<const uint8_t*>(art.data()), art.size()));
  EXPECT_FALSE(listing.opened);
  EXPECT_TRUE(AnyMessageHas(listing, "Not an archive"));
}

// Sets the expanded size the central directory gives the zip's first entry
// (as a bomb lies about it).
void LieAboutFirstSize(Bytes& zip, uint32_t size) {
  for (size_t at = 0; at + 46 < zip.size(); ++at) {
    if (zip[at] == 'P' && zip[at + 1] == 'K' && zip[at + 2] == 1 && zip[at + 3] == 2) {
      for (int k = 0; k < 4; ++k) zip[at + 24 + k] = static_cast<uint8_t>(size >> (8 * k));
      return;
    }
  }
  FAIL() << "no central directory";
}

// Zeros whose header says they are small: the bomb is refused while
// reading, and the entry after it still reads.
TEST(Archives, BombRefusedWhileReading) {
  TestArchiveWriter writer(FixtureFormat::Zip);
  // Limits below the defaults keep the fixture small; the bench measures a
  // 10 GB bomb under the defaults.
  ArchiveLimits limits;
  limits.maxEntryBytes = 16 << 20;
  writer.AddZeros("bomb.bin", 24 << 20, false);
  writer.AddFile("after.nfo", "still here");
  Bytes pack = writer.Finish();
  LieAboutFirstSize(pack, 1000);
  const ArchiveListing listing = ListArchive(Memory(pack));
  ASSERT_EQ(Names(listing), (std::vector<std::string>{"bomb.bin", "after.nfo"}));
  EXPECT_EQ(listing.entries[0].size, 1000u);
  EXPECT_TRUE(listing.entries[0].refusal.empty());  // nothing told from the header

  const EntryBytes bomb = ReadEntry(Memory(pack), 0, limits);
  EXPECT_FALSE(bomb.ok);
  EXPECT_NE(bomb.error.find("250 times its stored size"), std::string::npos) << bomb.error;
  EXPECT_TRUE(bomb.bytes.empty());

  // Without the ratio, the size limit stops it.
  ArchiveLimits noRatio = limits;
  noRatio.maxExpansionRatio = UINT64_MAX;
  const EntryBytes big = ReadEntry(Memory(pack), 0, noRatio);
  EXPECT_FALSE(big.ok);
  EXPECT_NE(big.error.find("more than 16 MB"), std::string::npos) << big.error;

  const EntryBytes after = ReadEntry(Memory(pack), 1, limits);
  ASSERT_TRUE(after.ok) << after.error;
  EXPECT_EQ(Text(after.bytes), "still here");
}

// A size over the limit in the header refuses the entry at listing, and
// reading it reads nothing.
TEST(Archives, DeclaredSizeOverTheLimitIsRefused) {
  ArchiveLimits limits;
  limits.maxEntryBytes = 2 << 20;
  TestArchiveWriter writer(FixtureFormat::TarGz);
  writer.AddZeros("huge.bin", (2 << 20) + 1, true);
  writer.AddFile("small.nfo", "small");
  const Bytes pack = writer.Finish();
  const ArchiveListing listing = ListArchive(Memory(pack), limits);
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_NE(listing.entries[0].refusal.find("larger than 2 MB"), std::string::npos);
  EXPECT_TRUE(listing.entries[1].refusal.empty());
  const EntryBytes huge = ReadEntry(Memory(pack), 0, limits);
  EXPECT_FALSE(huge.ok);
  EXPECT_NE(huge.error.find("larger than 2 MB"), std::string::npos);
  EXPECT_TRUE(ReadEntry(Memory(pack), 1, limits).ok);
}

// Stored paths that climb out, start at the root or hold control characters
// and invalid UTF-8: shown escaped, and given a relative path that stays in
// its folder; their bytes still read.
TEST(Archives, PathTricksListedSafely) {
  struct Case {
    std::string stored, display, safe;
  };
  const std::vector<Case> cases = {
      {"../../etc/passwd", "../../etc/passwd", "etc/passwd"},
      {"/abs/path.nfo", "/abs/path.nfo", "abs/path.nfo"},
      {"C:/dos/../x.nfo", "C:/dos/../x.nfo", "dos/x.nfo"},
      {"a/./b//c.nfo", "a/./b//c.nfo", "a/b/c.nfo"},
      {"esc\x1b[2Jred.nfo", "esc\\x1b[2Jred.nfo", "esc%1B[2Jred.nfo"},
      {"bad\xff\xfe.nfo", "bad\\xff\\xfe.nfo", "bad%FF%FE.nfo"},
      {"csi\xc2\x9b"
       "2J.nfo",
       "csi\\xc2\\x9b2J.nfo", "csi%C2%9B2J.nfo"},
      {"..", "..", ""},
  };
  TestArchiveWriter writer(FixtureFormat::Zip);
  for (const Case& c : cases) writer.AddFile(c.stored, "bytes of " + c.stored);
  const Bytes pack = writer.Finish();
  const ArchiveListing listing = ListArchive(Memory(pack));
  ASSERT_EQ(listing.entries.size(), cases.size());
  for (size_t k = 0; k < cases.size(); ++k) {
    const ArchiveEntry& entry = listing.entries[k];
    EXPECT_EQ(entry.pathBytes, cases[k].stored);
    EXPECT_EQ(entry.displayName, cases[k].display);
    EXPECT_EQ(entry.safePath, cases[k].safe);
    EXPECT_TRUE(entry.pathChanged) << cases[k].display;
    EXPECT_EQ(entry.safePath.find(".."), std::string::npos);
    const EntryBytes read = ReadEntry(Memory(pack), k);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(Text(read.bytes), "bytes of " + cases[k].stored);
  }
}

TEST(Archives, LongPartsAreCutBetweenCharacters) {
  std::string stored;
  for (int k = 0; k < 150; ++k) stored += "\xc3\xa9";  // é, two bytes each
  const std::string safe = SafeRelativePath(stored + "/" + std::string(300, '\x01'));
  const size_t slash = safe.find('/');
  ASSERT_NE(slash, std::string::npos);
  EXPECT_EQ(slash, 200u);
  EXPECT_EQ(safe.size() - slash - 1, 198u);  // whole %01 escapes only
  EXPECT_EQ(DisplayName(safe.substr(0, slash)), safe.substr(0, slash));
  // Backslashes separate too (packs made on DOS and Windows).
  EXPECT_EQ(SafeRelativePath("..\\..\\win.ini"), "win.ini");
  EXPECT_EQ(DisplayName("a\\b"), "a\\b");
}

TEST(Archives, EncryptedEntriesListedAndRefused) {
  TestArchiveWriter writer(FixtureFormat::EncryptedZip);
  if (!writer.Ok()) GTEST_SKIP() << "this libarchive cannot write encrypted zips";
  writer.AddFile("secret.nfo", "hidden");
  const Bytes pack = writer.Finish();
  const ArchiveListing listing = ListArchive(Memory(pack));
  ASSERT_EQ(Names(listing), std::vector<std::string>{"secret.nfo"});
  EXPECT_TRUE(listing.entries[0].encrypted);
  EXPECT_NE(listing.entries[0].refusal.find("encrypted"), std::string::npos);
  const EntryBytes read = ReadEntry(Memory(pack), 0);
  EXPECT_FALSE(read.ok);
  EXPECT_NE(read.error.find("encrypted"), std::string::npos);
}

// Bytes that do not compress, so that a cut at a share of a compressed pack
// falls at the same share of its entries.
std::string Noise(int seed) {
  std::string noise(200000, '\0');
  uint32_t state = 2166136261u + static_cast<uint32_t>(seed);
  for (char& byte : noise) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  return noise;
}

Bytes ThreeEntryPack(FixtureFormat format) {
  TestArchiveWriter writer(format);
  for (int k = 0; k < 3; ++k) writer.AddFile("part" + std::to_string(k) + ".ans", Noise(k));
  return writer.Finish();
}

// Cut short or damaged after the first entry: the entries before the damage
// stay listed and readable, and a message says what happened.
TEST(Archives, TruncatedAndDamagedKeepWhatWasRead) {
  struct Case {
    const char* name;
    FixtureFormat format;
    bool truncate;  // else one byte of the second entry's header is changed
  };
  for (const Case& c : {Case{"zip cut short", FixtureFormat::StoredZip, true},
                        Case{"tar.gz cut short", FixtureFormat::TarGz, true},
                        Case{"zip damaged", FixtureFormat::StoredZip, false}}) {
    SCOPED_TRACE(c.name);
    Bytes pack = ThreeEntryPack(c.format);
    if (c.truncate) {
      pack.resize(pack.size() / 2);  // inside the second entry
    } else {
      // The second local header's signature (PK\3\4), found after the first.
      for (size_t at = 4; at + 4 < pack.size(); ++at) {
        if (pack[at] == 'P' && pack[at + 1] == 'K' && pack[at + 2] == 3 && pack[at + 3] == 4) {
          pack[at + 2] = 9;
          break;
        }
      }
    }
    const ArchiveListing listing = ListArchive(Memory(pack));
    ASSERT_TRUE(listing.opened) << listing.messages[0];
    EXPECT_FALSE(listing.complete);
    EXPECT_TRUE(AnyMessageHas(listing, "damaged or cut short"));
    ASSERT_GE(listing.entries.size(), 1u);
    EXPECT_LT(listing.entries.size(), 3u);
    EXPECT_EQ(listing.entries[0].displayName, "part0.ans");
    const EntryBytes first = ReadEntry(Memory(pack), 0);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(Text(first.bytes), Noise(0));
    EXPECT_FALSE(ReadEntry(Memory(pack), 2).ok);
  }
}

// One pass gives each file entry's bytes as reading it alone does, and
// stops at damage with the entries before it given.
TEST(Archives, EachEntryReadInOnePass) {
  for (const bool damaged : {false, true}) {
    Bytes pack = ThreeEntryPack(FixtureFormat::TarGz);
    if (damaged) pack.resize(pack.size() / 2);
    std::vector<size_t> indexes;
    std::string error;
    const bool whole = ReadEachEntry(
        Memory(pack),
        [&](size_t index, EntryBytes&& bytes) {
          indexes.push_back(index);
          if (bytes.ok) {
            EXPECT_EQ(Text(bytes.bytes), Noise(static_cast<int>(index)));
          }
        },
        error);
    EXPECT_EQ(whole, !damaged);
    EXPECT_EQ(error.empty(), !damaged);
    if (damaged) {
      EXPECT_NE(error.find("damaged or cut short"), std::string::npos) << error;
    } else {
      EXPECT_EQ(indexes, (std::vector<size_t>{0, 1, 2}));
    }
    ASSERT_FALSE(indexes.empty());
  }
}

TEST(Archives, EntryCountLimitKeepsTheFirst) {
  ArchiveLimits limits;
  limits.maxEntries = 2;
  const ArchiveListing listing = ListArchive(Memory(ThreeEntryPack(FixtureFormat::Zip)), limits);
  EXPECT_EQ(Names(listing), (std::vector<std::string>{"part0.ans", "part1.ans"}));
  EXPECT_FALSE(listing.complete);
  EXPECT_TRUE(AnyMessageHas(listing, "Only the first 2 entries"));
}

}  // namespace
