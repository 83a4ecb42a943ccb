/*
 * Builds the fuzz seeds as named byte blobs. Each of the seven formats gets the same small pack
 * from Pack. A pack of packs, a zip of odd entry paths and a zip of zeros are built from those
 * results. Last come two copies cut short. Seeds whose writer could not make the format come back
 * empty and are dropped at the end.
 */
#include "archive_seeds.h"

#include "archive_writer.h"

namespace {

// Gives a folder entry, a plain file and a file with a fixed mtime; when the writer cannot produce
// this format it gives an empty vector, which ArchiveSeeds later discards.
std::vector<uint8_t> Pack(FixtureFormat format) {
  TestArchiveWriter writer(format);
  writer.AddFolder("art/");
  writer.AddFile("FILE_ID.DIZ", "Vorn pack\r\n");
  writer.AddFile("art/logo.ans", "\x1b[1;31m\xdb\xdb\xb2\xb1\xb0\x1b[0m\r\n", 1700000000);
  return writer.Ok() ? writer.Finish() : std::vector<uint8_t>{};
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchiveSeeds() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
      {"pack.zip", Pack(FixtureFormat::Zip)},
      {"stored.zip", Pack(FixtureFormat::StoredZip)},
      {"encrypted.zip", Pack(FixtureFormat::EncryptedZip)},
      {"pack.tar.gz", Pack(FixtureFormat::TarGz)},
      {"pack.tar.bz2", Pack(FixtureFormat::TarBz2)},
      {"pack.tar.xz", Pack(FixtureFormat::TarXz)},
      {"pack.7z", Pack(FixtureFormat::SevenZip)},
  };
  {
    TestArchiveWriter writer(FixtureFormat::Zip);
    // seeds[0] is pack.zip and seeds[3] is pack.tar.gz by the order of the list above; the indices
    // hold only because erase_if runs after every use.
    writer.AddFile("inner.zip", seeds[0].second);
    writer.AddFile("inner.tar.gz", seeds[3].second);
    seeds.emplace_back("nested.zip", writer.Finish());
  }
  {
    TestArchiveWriter writer(FixtureFormat::Zip);
    // Each path is also the entry's contents, so the raw name can be seen again after extraction.
    for (const char* path : {"../../up.nfo", "/root.nfo", "esc\x1b[2J.nfo", "bad\xff.nfo"}) {
      writer.AddFile(path, path);
    }
    seeds.emplace_back("paths.zip", writer.Finish());
  }
  {
    TestArchiveWriter writer(FixtureFormat::Zip);
    // 2 << 20 is 2097152 zero bytes, written as two 1 MiB blocks; with no size declared the header
    // does not announce the length.
    writer.AddZeros("zeros.bin", 2 << 20, false);
    seeds.emplace_back("zeros.zip", writer.Finish());
  }
  // stored.zip is halved and pack.tar.gz cut to two thirds, so readers meet archives that end
  // early.
  std::vector<uint8_t> cut = seeds[1].second;
  cut.resize(cut.size() / 2);
  seeds.emplace_back("cut.zip", cut);
  std::vector<uint8_t> cutTar = seeds[3].second;
  cutTar.resize(cutTar.size() * 2 / 3);
  seeds.emplace_back("cut.tar.gz", cutTar);
  std::erase_if(seeds, [](const auto& seed) { return seed.second.empty(); });
  return seeds;
}
