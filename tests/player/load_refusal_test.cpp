// Why a module is refused: each refusal names its reason, and its one-line
// text says what was found and what the player takes.
#include "load_refusal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "byte_file.h"
#include "file_access.h"
#include "loader_fixtures.h"
#include "memory.h"
#include "song_loading.h"
#include "xm_loader.h"
#include "xm_writer.h"

namespace {

// One refusal scenario: the module bytes, the reason the load must report and its exact one-line
// text, which is "loaded" for modules that load.
struct RefusalCase {
  std::string name;
  std::vector<uint8_t> bytes;
  RefusalReason reason;
  std::string text;
  bool songUntouched;  // refused before anything is set in the Song
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Keeps the first size bytes to make a file cut short; size must not exceed bytes.size().
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t size) {
  return {bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size)};
}

std::vector<RefusalCase> RefusalCases() {
  const xm::Module plain = OneChannel({WithSamples({EightBit({1, 2, 3})})});
  std::vector<RefusalCase> cases;
  // Writes the module to bytes with xm::Write; untouched defaults to false, which skips the
  // untouched-Song check for that case.
  auto add = [&cases](std::string name, const xm::Module& module, RefusalReason reason,
                      std::string text, bool untouched = false) {
    cases.push_back({std::move(name), xm::Write(module), reason, std::move(text), untouched});
  };

  std::vector<uint8_t> lower = xm::Write(plain);
  // Lowercasing the first byte spoils only the signature and leaves the rest of a valid module.
  lower[0] = 'e';
  cases.push_back({"no_signature", lower, RefusalReason::NoSignature,
                   "not an XM module (it does not start with \"Extended Module: \")", true});
  cases.push_back({"empty_file",
                   {},
                   RefusalReason::TooShort,
                   "the file is 0 bytes long, too short for the 336-byte XM module header",
                   true});
  cases.push_back({"cut_in_the_signature", Prefix(xm::Write(plain), 10), RefusalReason::TooShort,
                   "the file is 10 bytes long, too short for the 336-byte XM module header", true});
  // The header size (276) says where the header ends, past these 335 bytes.
  cases.push_back({"cut_in_the_order_table", Prefix(xm::Write(plain), 335),
                   RefusalReason::HeaderBeyondFile,
                   "the module header size (276 bytes from offset 60) points past the end of the "
                   "335-byte file, which leaves no pattern or instrument to read",
                   true});
  // A header that fits but is shorter than the order table the loader reads.
  xm::Module shortHeader = OneChannel();
  shortHeader.headerSize = 20;
  add("short_header_in_a_short_file", shortHeader, RefusalReason::TooShort,
      "the file is 89 bytes long, too short for the 336-byte XM module header", true);

  // Each version next to 0x0104 is refused, with the version in four hex digits in both the text
  // and the case name.
  for (uint16_t version : {0x0102, 0x0103, 0x0105}) {
    xm::Module module = plain;
    module.version = version;
    char text[120];
    std::snprintf(text, sizeof text,
                  "XM version 0x%04X; only 0x0104 is supported (older layouts store patterns "
                  "after instruments)",
                  unsigned{version});
    char name[20];
    std::snprintf(name, sizeof name, "version_0x%04X", unsigned{version});
    add(name, module, RefusalReason::UnsupportedVersion, text, true);
  }

  xm::Module wide = plain;
  wide.channelCount = 33;
  add("33_channels", wide, RefusalReason::TooManyChannels, "33 channels; at most 32 are supported");
  // 0xFFFF would be -1 if read as signed 16-bit, and the text reports it as 65535.
  wide.channelCount = 0xFFFF;
  add("negative_channels", wide, RefusalReason::TooManyChannels,
      "65535 channels; at most 32 are supported");

  xm::Module manyPatterns = plain;
  manyPatterns.patterns.resize(257);
  add("257_patterns", manyPatterns, RefusalReason::TooManyPatterns,
      "257 stored patterns; at most 256 are supported");

  xm::Module longPattern = plain;
  longPattern.patterns.resize(3);
  // Patterns are counted from 0 in the text, while instruments and samples are counted from 1.
  longPattern.patterns[2].rowCount = 1025;
  add("1025_rows", longPattern, RefusalReason::TooManyRows,
      "pattern 2 has 1025 rows; at most 1024 are supported");

  xm::Module manySamples = plain;
  // Seventeen samples, one past the limit, on a second instrument, hence "instrument 2".
  manySamples.instruments.push_back(WithSamples(std::vector<xm::Sample>(17, EightBit({1}))));
  add("17_samples", manySamples, RefusalReason::TooManySamples,
      "instrument 2 has 17 samples; at most 16 are supported");

  xm::Module adpcm = plain;
  adpcm.instruments[0].samples.push_back(EightBit({4, 5, 6, 7}));
  // The 0xAD reserved byte on the second sample marks it as ADPCM, hence "sample 2".
  adpcm.instruments[0].samples[1].reservedByte = 0xAD;
  add("adpcm", adpcm, RefusalReason::CompressedSamples,
      "instrument 1 sample 2 holds ModPlug ADPCM-compressed data, which is not supported");

  // Declared data that the file lacks: 1 byte more than is played as silence.
  xm::Module beyond = plain;
  // The sample has no data in the file, so all of its declared length is missing: the allowance of
  // 1048576 plus 1.
  beyond.instruments[0].samples[0].lengthBytes = MissingSampleBytesAllowed + 1;
  beyond.instruments[0].samples[0].rawData = std::vector<uint8_t>{};
  add("data_beyond_the_margin", beyond, RefusalReason::SampleDataBeyondFile,
      "instrument 1 sample 1: its data ends 1048577 bytes past the end of the file; at most "
      "1048576 missing bytes are played as silence (compressed samples, or a file cut short)");

  // Sizes that point past the end of the file, so that nothing is left to
  // play: the module would load as silence. A one-row pattern with one note
  // (3 packed bytes) at 336, the instrument at 348.
  xm::Module playing = OneChannel({WithSamples({EightBit({1, 2, 3})})});
  playing.patterns[0].rows = {{{49, 1, 0, 0, 0}}};
  const auto size = static_cast<uint32_t>(xm::Write(playing).size());
  // Gives how many bytes a declared end lies past the end of the written file, as decimal text.
  auto past = [](const xm::Module& module, uint64_t end) {
    return std::to_string(end - xm::Write(module).size());
  };
  xm::Module farHeader = playing;
  // 0xFFFFFFF0 is the 4294967280 that the text prints.
  farHeader.headerSize = 0xFFFFFFF0u;
  add("module_header_size_past_the_end", farHeader, RefusalReason::HeaderBeyondFile,
      "the module header size (4294967280 bytes from offset 60) points past the end of the " +
          std::to_string(size) + "-byte file, which leaves no pattern or instrument to read",
      true);
  xm::Module farCells = playing;
  farCells.patterns[0].headerLength = 0xFFFFFFFFu;
  add("pattern_header_length_past_the_end", farCells, RefusalReason::PatternBeyondFile,
      "pattern 0: its header and packed cells end " + past(farCells, 336 + 0xFFFFFFFFull + 3) +
          " bytes past the end of the file, which leaves nothing to play");
  xm::Module farPacked = playing;
  farPacked.patterns[0].packedSize = 0xFFFF;
  // The pattern's declared end is 336 plus its 9-byte header plus 0xFFFF packed bytes.
  add("packed_size_past_the_end", farPacked, RefusalReason::PatternBeyondFile,
      "pattern 0: its header and packed cells end " + past(farPacked, 336 + 9 + 0xFFFF) +
          " bytes past the end of the file, which leaves nothing to play");
  xm::Module farInstrument = playing;
  farInstrument.instruments[0].headerSize = 0xFFFFFFFFu;
  // The instrument's declared end is its start at 348 plus its header size plus 40 for its one
  // sample header.
  add("instrument_header_size_past_the_end", farInstrument, RefusalReason::InstrumentBeyondFile,
      "instrument 1: its header and sample headers end " +
          past(farInstrument, 348 + 0xFFFFFFFFull + 40) +
          " bytes past the end of the file, which leaves nothing to play");

  // Next to each refusal, a module that loads.
  xm::Module atTheMargin = beyond;
  // Exactly the allowance of missing bytes still loads, one byte short of the refusal above.
  atTheMargin.instruments[0].samples[0].lengthBytes = MissingSampleBytesAllowed;
  add("data_at_the_margin", atTheMargin, RefusalReason::None, "loaded");
  xm::Module emptyMarked = plain;
  emptyMarked.instruments[0].samples.push_back(EightBit({}));
  emptyMarked.instruments[0].samples[1].reservedByte = 0xAD;
  // The ADPCM marker on a zero-length sample is not refused, since there is no data to be
  // compressed.
  add("adpcm_marker_on_an_empty_sample", emptyMarked, RefusalReason::None, "loaded");
  add("plain", plain, RefusalReason::None, "loaded");
  add("playing", playing, RefusalReason::None, "loaded");
  // Silent by itself, with no size past the end: loaded as it is.
  xm::Module silent = OneChannel();
  add("silent", silent, RefusalReason::None, "loaded");
  return cases;
}

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, NamesItsReasonInOneLine) {
  const RefusalCase& c = GetParam();
  const bool loads = c.reason == RefusalReason::None;

  InstallByteFile(c.bytes);
  // Seeded with values a load would not leave, so the checks below prove the load wrote the
  // reason.
  LoadRefusal refusal{RefusalReason::NotOpened, 99, 99, 99, 99};  // overwritten by the load
  OwnedSong song(LoadSong("bytes", nullptr, &refusal));
  EXPECT_EQ(song != nullptr, loads);
  EXPECT_EQ(refusal.reason, c.reason);
  EXPECT_EQ(RefusalText(refusal), c.text);
  // The text must fit on one line, so it can never contain a newline.
  EXPECT_EQ(RefusalText(refusal).find('\n'), std::string::npos);

  // LoadXM reports the same, and refusals found in the module header leave
  // the Song as it was given.
  Song* direct = AllocateArray<Song>(1);
  LoadRefusal directRefusal{RefusalReason::NotOpened, 99, 99, 99, 99};
  // LoadDirect reports success as a bool and must agree with LoadSong on both outcome and text.
  EXPECT_EQ(LoadDirect(c.bytes, direct, &directRefusal), loads);
  EXPECT_EQ(RefusalText(directRefusal), c.text);
  if (c.songUntouched) {
    EXPECT_TRUE(AllZero(direct, sizeof(Song)));
  }
  // Released whether the load succeeded or was refused.
  ReleaseSongTree(direct);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusal, testing::ValuesIn(RefusalCases()),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                           // The case name becomes the test name, so names must be unique and use
                           // only letters, digits and underscores.
                           return info.param.name;
                         });

TEST(Refusal, AModuleThatCannotBeOpenedSaysSo) {
  // With an all-null table no module can be opened, which is a refusal of its own: NotOpened.
  SetFileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
  LoadRefusal refusal{};
  EXPECT_EQ(LoadSong("MUSIC1", nullptr, &refusal), nullptr);
  EXPECT_EQ(refusal.reason, RefusalReason::NotOpened);
  EXPECT_EQ(RefusalText(refusal), "the module could not be opened");
}

}  // namespace
