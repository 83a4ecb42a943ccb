// The vorn-render tool run as a user would: its exit status, its messages,
// and the WAV it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct ToolRun {
  int status;
  std::string errors;
};

class VornRenderTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return base_ + name; }

  // Runs vorn-render with the given arguments (shell words).
  ToolRun Render(const std::string& arguments) const {
    const std::string errorFile = Path("errors.txt");
    const std::string command =
        std::string(VORN_RENDER) + " " + arguments + " 2>'" + errorFile + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(errorFile)};
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

  void TearDown() override {
    for (const char* name : {"errors.txt", "out.wav", "junk.xm", "file.wav", "resource.wav"}) {
      std::remove(Path(name).c_str());
    }
  }

  const std::string base_ = ::testing::TempDir() + "vorn_render_" + std::to_string(getpid()) + "_";
};

TEST_F(VornRenderTest, RefusesWhatItCannotRenderWithAMessage) {
  {
    std::ofstream junk(Path("junk.xm"));
    junk << "this is no module\n";
    // A module header of an older layout: version 0x0102.
    std::string header = "Extended Module: " + std::string(319, '\0');
    header[58] = 0x02;
    header[59] = 0x01;
    std::ofstream(Path("old.xm"), std::ios::binary) << header;
  }
  const std::string out = "'" + Path("out.wav") + "'";
  const struct {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {"'" + Path("missing.xm") + "' " + out, 1, "cannot open"},
      {"'" + ::testing::TempDir() + "' " + out, 1, "not a regular file"},
      {"'" + Path("junk.xm") + "' " + out, 1, "not an XM module"},
      {"'" + Path("old.xm") + "' " + out, 1,
       "old.xm: not loaded: XM version 0x0102; only 0x0104 is supported"},
      {"--resource MUSIC9 " + out, 1, "no embedded tune named 'MUSIC9'"},
      {"--seconds 0 --resource MUSIC1 " + out, 2, "--seconds"},
      {"--seconds abc --resource MUSIC1 " + out, 2, "--seconds"},
      {"--resource MUSIC1", 2, "usage"},
      {"--bogus --resource MUSIC1 " + out, 2, "unknown option"},
      {"--resource MUSIC1 '" + Path("no/such/dir/out.wav") + "'", 1, "cannot write"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Render(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.arguments << "\n" << run.errors;
    EXPECT_FALSE(Exists(Path("out.wav"))) << c.arguments;
  }
  std::remove(Path("old.xm").c_str());
}

TEST_F(VornRenderTest, RendersAFileAndTheSameEmbeddedTuneAlike) {
  const ToolRun fromFile = Render("--seconds 1.5 '" + std::string(VORN_SOURCE_DIR) +
                                  "/resources/music1.xm' '" + Path("file.wav") + "'");
  ASSERT_EQ(fromFile.status, 0) << fromFile.errors;
  const ToolRun fromResource =
      Render("--seconds 1.5 --resource MUSIC1 '" + Path("resource.wav") + "'");
  ASSERT_EQ(fromResource.status, 0) << fromResource.errors;

  const std::string wav = Read(Path("file.wav"));
  ASSERT_EQ(wav.size(), 44u + 66150 * 4);
  EXPECT_EQ(wav, Read(Path("resource.wav")));
  EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
  EXPECT_EQ(wav.compare(36, 4, "data"), 0);
  EXPECT_NE(wav.find_first_not_of('\0', 44), std::string::npos) << "silent";
}

}  // namespace
