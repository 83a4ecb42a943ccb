// --export-png-dir as vorn-viewer's exporter runs it: the exports of many
// files on two threads at once give the pictures one thread gives, the files
// that need the fallback fonts are handed over once each, and each failure is one line
// naming its file, in the order given.
#include "picture_batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_export.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class PictureBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vorn-batch-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    work_ = pattern;
    for (const char* folder : {"/in", "/in/other", "/one", "/two", "/config"}) {
      ASSERT_EQ(::mkdir((work_ + folder).c_str(), 0700), 0);
    }
    // The settings of no user: the first-run colours and font.
    ::setenv("XDG_CONFIG_HOME", (work_ + "/config").c_str(), 1);
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + work_ + "'").c_str()), 0); }

  // The batch of `files` into `folder` on `workers` threads: its status and
  // what it said; `handed` counts the files handed to the window program.
  int Batch(const std::vector<std::string>& files, const std::string& folder, size_t workers,
            std::atomic<int>& handed, std::string& said) {
    CommandLine command;
    command.action = CommandLine::Action::ExportPictures;
    command.output = folder;
    command.files = files;
    const ExportSettings settings = ReadExportSettings();
    ::testing::internal::CaptureStderr();
    const int status = RunPictureBatch(
        command,
        [&](const std::string& input, const std::string& output) {
          const ExportOutcome done = ExportFile(command, settings, input, output);
          if (!done.needsFallbackFonts) return done.result;
          ++handed;
          return ExportResult{kExportFileError, "handed over"};
        },
        workers);
    said = ::testing::internal::GetCapturedStderr();
    return status;
  }

  std::string work_;
};

TEST_F(PictureBatchTest, TwoThreadsGiveOneThreadsPictures) {
  std::vector<std::string> files;
  const auto add = [&](const std::string& name, const std::string& bytes) {
    WriteFile(work_ + "/in/" + name, bytes);
    files.push_back(work_ + "/in/" + name);
  };
  for (int i = 0; i < 12; ++i) {
    std::string art;
    for (int row = 0; row < 20 + 7 * i; ++row) {
      art += std::string(30 + i, static_cast<char>(0xB0 + (row + i) % 4)) + "\xBA\r\n";
    }
    add("box" + std::to_string(i) + ".nfo", art);
  }
  add("colours.ans", "\x1B[1;33;44m\xDB\xDB\x1B[0;35mansi\x1B[0m\r\n");
  add("utf8.nfo", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 http://vorn.example/\n");
  add("beyond.nfo", "\xE6\x97\xA5\xE6\x9C\xAC\n");  // needs the fallback fonts
  WriteFile(work_ + "/in/other/box0.nfo", "the same name as the first");
  files.push_back(work_ + "/in/other/box0.nfo");
  files.push_back(work_ + "/in/missing.nfo");

  std::atomic<int> handedOne{0};
  std::atomic<int> handedTwo{0};
  std::string saidOne;
  std::string saidTwo;
  EXPECT_EQ(Batch(files, work_ + "/one", 1, handedOne, saidOne), kExportFileError);
  EXPECT_EQ(Batch(files, work_ + "/two", 2, handedTwo, saidTwo), kExportFileError);
  EXPECT_EQ(handedOne, 1);
  EXPECT_EQ(handedTwo, 1);
  // The same lines whatever the threads: the files in the order given.
  const size_t folder = saidTwo.find(work_ + "/two/");
  ASSERT_NE(folder, std::string::npos);
  EXPECT_EQ(saidTwo.replace(folder, work_.size() + 5, work_ + "/one/"), saidOne);
  const std::string in = work_ + "/in/";
  const std::string missing = "vorn-viewer: Cannot read \"" + in + "missing.nfo\": ";
  ASSERT_EQ(std::count(saidOne.begin(), saidOne.end(), '\n'), 3) << saidOne;
  EXPECT_EQ(saidOne.substr(0, saidOne.find(missing)),
            "vorn-viewer: \"" + in + "beyond.nfo\": handed over\n" + "vorn-viewer: \"" + in +
                "other/box0.nfo\": Cannot write \"" + work_ + "/one/box0.nfo.png\": \"" + in +
                "box0.nfo\" goes there already\n")
      << saidOne;
  for (const std::string& file : files) {
    const std::string name = file.substr(file.rfind('/') + 1) + ".png";
    if (file.find("/other/") != std::string::npos || name == "missing.nfo.png" ||
        name == "beyond.nfo.png") {
      continue;
    }
    const std::string one = ReadAll(work_ + "/one/" + name);
    ASSERT_GT(one.size(), 8u) << name;
    EXPECT_EQ(one.substr(1, 3), "PNG") << name;
    EXPECT_EQ(ReadAll(work_ + "/two/" + name), one) << name;
  }
}

}  // namespace
