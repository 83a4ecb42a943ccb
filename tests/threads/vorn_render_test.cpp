// The vorn-render tool run as a user would: its exit status, its messages,
// and the WAV it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "sequencer_state.h"
#include "xm_writer.h"

namespace {

struct ToolRun {
  int status;
  std::string errors;  // what it wrote to standard error
  std::string output;  // and to standard output
};

class VornRenderTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return base_ + name; }

  // Runs vorn-render with the given arguments (shell words).
  ToolRun Render(const std::string& arguments) const {
    const std::string errorFile = Path("errors.txt");
    const std::string outputFile = Path("output.txt");
    const std::string command =
        std::string(VORN_RENDER) + " " + arguments + " 2>'" + errorFile + "' >'" + outputFile + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(errorFile), Read(outputFile)};
  }

  // Writes the module to a file of the given name and gives its path.
  std::string WriteModule(const xm::Module& module, const std::string& name) const {
    const std::vector<uint8_t> bytes = xm::Write(module);
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }

  // The 16-bit values of a WAV file vorn-render wrote (a 44-byte header).
  static std::vector<int16_t> WavValues(const std::string& wav) {
    std::vector<int16_t> values(wav.size() > 44 ? (wav.size() - 44) / 2 : 0);
    for (size_t i = 0; i < values.size(); ++i) {
      const auto low = static_cast<uint8_t>(wav[44 + 2 * i]);
      const auto high = static_cast<uint8_t>(wav[45 + 2 * i]);
      values[i] = static_cast<int16_t>(low | high << 8);
    }
    return values;
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

  void TearDown() override {
    for (const char* name :
         {"errors.txt", "output.txt", "out.wav", "junk.xm", "file.wav", "resource.wav",
          "effects.xm", "loud.xm", "single.xm", "silent.xm", "gain.wav"}) {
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
  // A note, but the pattern's header length points past the end of the file:
  // nothing after it could be read, and the render would be silence.
  xm::Module far = OneInstrumentModule({{{49, 1, 0, 0, 0}}}, 1);
  far.patterns[0].headerLength = 0xFFFFFFFFu;
  WriteModule(far, "far.xm");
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
      {"--resource MUSIC1 '" + Path("no/such/dir/out.wav") + "'", 1,
       "cannot write '" + Path("no/such/dir/out.wav") + "': No such file or directory"},
      {"'" + Path("far.xm") + "' " + out, 1,
       "far.xm: not loaded: pattern 0: its header and packed cells end"},
      // Numbers are decimal, and the gain names its limit.
      {"--gain 1e308 --resource MUSIC1 " + out, 2,
       "--gain needs a decimal number of decibels from -700 to 700, not '1e308'"},
      {"--gain 0x10 --resource MUSIC1 " + out, 2, "from -700 to 700, not '0x10'"},
      {"--seconds 0x10 --resource MUSIC1 " + out, 2,
       "--seconds needs a positive decimal number of seconds, not '0x10'"},
      {"--seconds nan --resource MUSIC1 " + out, 2, "not 'nan'"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Render(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.arguments << "\n" << run.errors;
    EXPECT_FALSE(Exists(Path("out.wav"))) << c.arguments;
  }
  std::remove(Path("old.xm").c_str());
  std::remove(Path("far.xm").c_str());
}

TEST_F(VornRenderTest, AnswersVersionAndHelp) {
  const ToolRun version = Render("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(
      std::regex_match(version.output, std::regex("vorn-render [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.output;
  const ToolRun help = Render("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--version"), std::string::npos);
}

// The sound goes to standard output when asked, and the summary then to
// standard error, out of the sound's way.
TEST_F(VornRenderTest, WritesToStandardOutputWithTheSummaryApart) {
  const ToolRun run = Render("--seconds 0.5 --resource MUSIC1 /dev/stdout");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output.size(), 44u + 22050 * 4);
  EXPECT_EQ(run.output.compare(0, 4, "RIFF"), 0);
  EXPECT_NE(run.errors.find("/dev/stdout: 0.5 s, peak"), std::string::npos) << run.errors;
}

TEST_F(VornRenderTest, RendersAFileAndTheSameEmbeddedTuneAlike) {
  const ToolRun fromFile = Render("--seconds 1.5 '" + std::string(VORN_SOURCE_DIR) +
                                  "/resources/music1.xm' '" + Path("file.wav") + "'");
  ASSERT_EQ(fromFile.status, 0) << fromFile.errors;
  const ToolRun fromResource =
      Render("--seconds 1.5 --resource MUSIC1 '" + Path("resource.wav") + "'");
  ASSERT_EQ(fromResource.status, 0) << fromResource.errors;
  EXPECT_EQ(fromResource.errors, "") << "the tune uses only effects the player plays";

  const std::string wav = Read(Path("file.wav"));
  ASSERT_EQ(wav.size(), 44u + 66150 * 4);
  EXPECT_EQ(wav, Read(Path("resource.wav")));
  EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
  EXPECT_EQ(wav.compare(36, 4, "data"), 0);
  EXPECT_NE(wav.find_first_not_of('\0', 44), std::string::npos) << "silent";
}

TEST_F(VornRenderTest, WarnsOnceNamingExactlyTheEffectsThePlayerIgnores) {
  auto cell = [](uint8_t effect, uint8_t parameter, uint8_t volume = 0) {
    return xm::Cell{0, 0, volume, effect, parameter};
  };
  // Effects the player plays, and a few it ignores, with harmless lookalikes:
  // an empty arpeggio, and F setting the speed (6) and tempo (125) the song
  // starts with.
  xm::Module module = OneInstrumentModule(
      {
          {{49, 1, 0x65, 0x0F, 0x06}, cell(0x0F, 0x7D), cell(0x00, 0x00), cell(0x00, 0x37)},
          {cell(0x01, 0x10), cell(0x09, 0x20, 0xB4), cell(0x0E, 0x12), cell(0x0E, 0xB2)},
          {cell(0x0A, 0x0F), cell(0x14, 0x00), cell(0x10, 0x20), cell(0x08, 0x80, 0xF3)},
          {cell(0x0F, 0x08), cell(0x0E, 0x61), cell(0x03, 0x10), cell(0x02, 0x04)},
          {cell(0x05, 0x11), cell(0x04, 0x48), cell(0x0E, 0x12), cell(0x01, 0x10)},
      },
      4);
  // A pattern the order list never plays: its effects do not count.
  xm::Pattern unplayed;
  unplayed.rows = {{cell(0x07, 0x11), cell(0x0D, 0x00), cell(0x0B, 0x00), cell(0x11, 0x10)}};
  module.patterns.push_back(unplayed);
  module.orders = {0, 0};
  const std::string path = WriteModule(module, "effects.xm");

  const ToolRun run = Render("--seconds 0.1 '" + path + "' '" + Path("out.wav") + "'");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "vorn-render: 1, 5, 9, E1x, E6x, F (speed/tempo), G: not played; the render keeps "
            "the first speed, tempo and global volume and plays the order list straight "
            "through (vorn-viewer plays such modules in full)\n");

  const ToolRun quiet = Render("--quiet --seconds 0.1 '" + path + "' '" + Path("out.wav") + "'");
  ASSERT_EQ(quiet.status, 0) << quiet.errors;
  EXPECT_EQ(quiet.errors, "");
  EXPECT_EQ(quiet.output, "");
}

// The summary line against the WAV itself: the values at full scale (32767
// or -32768) and the largest magnitude, counted here from the file.
TEST_F(VornRenderTest, SummaryGivesThePeakAndTheClippedSamplesOfTheWav) {
  // Eight channels start the same loud note together, in phase: their sum
  // overshoots full scale near the wave's peaks and nowhere else. One
  // channel alone stays well below full scale.
  const xm::Cell note{49, 1, 0, 0, 0};
  xm::Module loud = OneInstrumentModule({std::vector<xm::Cell>(8, note)}, 8);
  xm::Module single = OneInstrumentModule({{note}}, 8);
  xm::Module silent = OneInstrumentModule({}, 8);

  const std::regex summary(
      R"(: 2\.0 s, peak (-?[0-9.]+|-inf) dBFS, ([0-9]+) of ([0-9]+) samples clipped \(([0-9.e+-]+) %\)\n)");
  struct {
    const xm::Module& module;
    const char* name;
    bool clips;
  } cases[] = {{loud, "loud.xm", true}, {single, "single.xm", false}, {silent, "silent.xm", false}};
  for (const auto& c : cases) {
    const ToolRun run =
        Render("--seconds 2 '" + WriteModule(c.module, c.name) + "' '" + Path("out.wav") + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(run.output, figures, summary)) << run.output;
    EXPECT_EQ(run.output.rfind(Path("out.wav") + ": ", 0), 0u) << run.output;

    const std::vector<int16_t> values = WavValues(Read(Path("out.wav")));
    ASSERT_EQ(values.size(), 2u * 88200);
    const auto clipped = static_cast<uint64_t>(std::count_if(
        values.begin(), values.end(), [](int16_t v) { return v == 32767 || v == -32768; }));
    int32_t peak = 0;
    for (const int16_t v : values) peak = std::max(peak, std::min(std::abs(int32_t{v}), 32767));

    EXPECT_EQ(std::stoull(figures[2]), clipped) << c.name;
    EXPECT_EQ(std::stoull(figures[3]), values.size()) << c.name;
    // The share is given to three significant digits.
    const double share = 100.0 * clipped / values.size();
    EXPECT_NEAR(std::stod(figures[4]), share, share * 0.005) << c.name;
    if (c.clips) {
      EXPECT_GT(clipped, values.size() / 100) << "the fixture should clip";
      EXPECT_LT(clipped, values.size() / 2) << "only near the peaks";
    } else {
      EXPECT_EQ(clipped, 0u) << c.name;
    }
    if (peak == 0) {
      EXPECT_EQ(figures[1], "-inf") << c.name;
    } else {
      EXPECT_NEAR(std::stod(figures[1]), 20 * std::log10(peak / 32767.0), 0.05) << c.name;
    }
  }
}

TEST_F(VornRenderTest, GainOfZeroDecibelsIsTheDefaultRenderAndOthersScale) {
  const std::string tune = "--seconds 3 --resource MUSIC2 ";
  ASSERT_EQ(Render(tune + "'" + Path("out.wav") + "'").status, 0);
  ASSERT_EQ(Render(tune + "--gain 0 '" + Path("gain.wav") + "'").status, 0);
  const std::string plain = Read(Path("out.wav"));
  ASSERT_EQ(plain.size(), 44u + 3 * 44100 * 4);
  EXPECT_EQ(Read(Path("gain.wav")), plain);

  // -6.0206 dB is a gain of one half: each value is within a unit of half
  // the plain one.
  ASSERT_EQ(Render(tune + "--gain -6.0206 '" + Path("gain.wav") + "'").status, 0);
  const std::vector<int16_t> half = WavValues(Read(Path("gain.wav")));
  const std::vector<int16_t> full = WavValues(plain);
  ASSERT_EQ(half.size(), full.size());
  int32_t largest = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    ASSERT_LE(std::abs(half[i] * 2 - full[i]), 2) << "at " << i;
    largest = std::max(largest, std::abs(int32_t{full[i]}));
  }
  EXPECT_GT(largest, 1000) << "the tune should not be near silence";

  for (const char* bad : {"--gain x", "--gain inf", "--gain 1000", "--gain"}) {
    const ToolRun run = Render(tune + bad + " '" + Path("out.wav") + "'");
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.errors.find("--gain"), std::string::npos) << bad << "\n" << run.errors;
  }
}

}  // namespace
