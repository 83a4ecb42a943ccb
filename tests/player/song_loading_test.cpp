/*
 * Checks LoadSong against three sources of bytes: embedded resources after
 * InstallResourceFileCallbacks, files on disk after InstallDiskFileCallbacks, and xm::Write output
 * fed to LoadFromBytes. A refused or unreadable module gives a null song. A loaded one has
 * UpdateSong as its tick callback and can be freed with ReleaseSongTree. The resource tests clear
 * currentResourceType when done.
 */
#include "song_loading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "byte_file.h"
#include "disk_file.h"
#include "file_access.h"
#include "song_update.h"
#include "xm_writer.h"

namespace {

TEST(LoadSong, LoadsEachEmbeddedTune) {
  InstallResourceFileCallbacks("XMMOD");
  for (int i = 1; i <= 5; ++i) {
    std::string name = "MUSIC" + std::to_string(i);
    // MUSIC1 to MUSIC5 must each load with the default arguments.
    Song* song = LoadSong(name.c_str(), nullptr);
    ASSERT_NE(song, nullptr) << name;
    EXPECT_EQ(song->tickCallback, &UpdateSong);
    EXPECT_GT(song->channelCount, 0);
    EXPECT_GT(song->instrumentCount, 0);
    EXPECT_EQ(song->sampleLoadCallback, nullptr);
    // ReleaseSongTree gives true for a real song and false for null, as the last test checks.
    EXPECT_TRUE(ReleaseSongTree(song));
  }
  currentResourceType.clear();
}

TEST(LoadSong, GivesNoneWhenTheModuleCannotBeOpenedOrIsRefused) {
  // With every file callback null, nothing can be opened and LoadSong gives null.
  SetFileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(LoadSong("MUSIC1", nullptr), nullptr);

  // A missing resource opens as an empty stream and fails the signature.
  InstallResourceFileCallbacks("XMMOD");
  EXPECT_EQ(LoadSong("MUSIC6", nullptr), nullptr);
  currentResourceType.clear();

  xm::Module module;
  // A module declaring 40 channels is refused.
  module.channelCount = 40;
  EXPECT_EQ(LoadFromBytes(xm::Write(module)), nullptr);
}

TEST(LoadSong, ReadsModulesFromDiskThroughTheDiskTable) {
  xm::Module module;
  module.channelCount = 2;
  module.patterns.resize(1);
  // Channel 0 stays empty; channel 1 plays note 61 with instrument 1.
  module.patterns[0].rows = {{{}, {61, 1, 0, 0, 0}}};
  xm::Instrument instrument;
  instrument.samples.resize(1);
  instrument.samples[0].frames = {3, 2, 1};
  module.instruments = {instrument};
  std::vector<uint8_t> bytes = xm::Write(module);
  std::string path = testing::TempDir() + "vorn_song_loading_test.xm";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);

  InstallDiskFileCallbacks();
  OwnedSong song(LoadSong(path.c_str(), nullptr));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->patterns[0].notes[1].note, 61);
  // The third frame, 1, is read back as 256.
  EXPECT_EQ(song->instruments[0].samples[0]->data[2], 256);
  // A path that does not exist gives null rather than a song.
  EXPECT_EQ(LoadSong((path + ".missing").c_str(), nullptr), nullptr);
  std::remove(path.c_str());
}

TEST(ReleaseSongTree, GivesFalseForNone) { EXPECT_FALSE(ReleaseSongTree(nullptr)); }

}  // namespace
