// A user's module played through the music source seam: the sound the output
// thread pulls into the ring is, sample for sample, what libopenmpt renders
// of the module on its own at the same rate, gain and interpolation. Files
// that are no module, or too much of one, are refused with a reason.
#include "module_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "full_effects_module.h"
#include "module_file.h"
#include "openmpt_reference.h"
#include "song_renderer.h"

namespace {

class ModuleSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ::testing::TempDir() + "vorn_modules_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
  }
  void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::string folder_;
};

TEST_F(ModuleSourceTest, ThroughTheSeamItIsLibopenmptsOwnRenderSampleForSample) {
  const std::vector<uint8_t> bytes = FullEffectsModule();
  const std::string path = Write("full effects.xm", bytes);
  ModuleFile file = ReadModuleFile(path, 44100);
  ASSERT_NE(file.source, nullptr) << file.error;
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.title, "vorn full effects");

  // 20 s: the two seconds rendered ahead while reading, then blocks the
  // output thread pulled from the module, past the song's first loop.
  constexpr size_t frames = 20 * 44100;
  std::vector<int16_t> played(frames * 2);
  {
    SongRenderer renderer(*file.source);
    ASSERT_TRUE(renderer.started());
    renderer.Render(played.data(), frames);
  }
  const std::vector<int16_t> reference = OpenMptRender(bytes, 44100, frames);
  size_t first = 0;
  while (first < played.size() && played[first] == reference[first]) ++first;
  EXPECT_EQ(first, played.size()) << "first difference at frame " << first / 2;

  // Not silence: both sides carry the song.
  double sum = 0;
  for (int16_t value : played) sum += static_cast<double>(value) * value;
  EXPECT_GT(std::sqrt(sum / static_cast<double>(played.size())), 500.0);
}

TEST_F(ModuleSourceTest, WhatIsNoModuleIsRefusedWithAReason) {
  const std::vector<uint8_t> module = FullEffectsModule();
  const std::string folder = folder_;
  const std::string fifo = folder + "/pipe.xm";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Over the size limit without taking the space: a sparse file.
  const std::string huge = folder + "/huge.xm";
  ASSERT_EQ(truncate(Write("huge.xm", {}).c_str(), kModuleFileLimit + 1), 0);
  const struct {
    std::string path;
    std::string title;
  } cases[] = {
      {Write("empty.mod", {}), "empty.mod"},
      {Write("junk.xm", std::vector<uint8_t>(4000, 0x5A)), "junk.xm"},
      {Write("cut.xm", std::vector<uint8_t>(module.begin(), module.begin() + 60)), "cut.xm"},
      {folder + "/missing.it", "missing.it"},
      {folder, folder.substr(folder.find_last_of('/') + 1)},
      {fifo, "pipe.xm"},
      {huge, "huge.xm"},
  };
  for (const auto& [path, title] : cases) {
    SCOPED_TRACE(path);
    const ModuleFile file = ReadModuleFile(path, 44100);
    EXPECT_EQ(file.source, nullptr);
    EXPECT_NE(file.error, "");
    EXPECT_EQ(file.title, title);
  }
  EXPECT_EQ(ReadModuleFile(huge, 44100).error, "the file is larger than 64 MB");
  // A module whose first seconds take longer to render than the limit.
  const ModuleFile slow = ReadModuleFile(Write("slow.xm", module), 44100, 0.0);
  EXPECT_EQ(slow.source, nullptr);
  EXPECT_EQ(slow.error, "it takes longer to render than to play");
  EXPECT_EQ(slow.title, "vorn full effects");
}

TEST(ModuleSuffix, TheFormatsLibopenmptReadsInEitherCase) {
  for (const char* path : {"a.xm", "b.MOD", "dir.x/c.s3m", "d.It", "e.mptm", "f.669"}) {
    EXPECT_TRUE(HasModuleSuffix(path)) << path;
  }
  for (const char* path : {"a.nfo", "b.diz", "c.ans", "xm", ".xm", "a.xm/", "d.xm.txt", "e."}) {
    EXPECT_FALSE(HasModuleSuffix(path)) << path;
  }
}

}  // namespace
