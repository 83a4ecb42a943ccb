/*
 * Checks the XM loader by writing modules with the test writer, loading them back and comparing
 * the song's fields. It covers header values, packed pattern cells, how header lengths and packed
 * sizes locate patterns and instruments, conversion of samples to 16-bit frames, loop modes with
 * their guard frames, refusal and cleanup of partly built songs, and the sample load callback.
 * Most tests build an xm::Module, pass it through xm::Write and load it with LoadOwned. The
 * refusal tests call LoadDirect so they can inspect the partial song. The callback test records
 * each call in the file-level callbackCalls vector, which it clears before loading.
 */
#include "xm_loader.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "byte_file.h"
#include "loader_fixtures.h"
#include "memory.h"
#include "xm_writer.h"

namespace {

TEST(XmLoader, ReadsWhatTheWriterWrote) {
  xm::Module module;
  module.channelCount = 2;
  module.orders = {0, 1, 0};
  module.restartPosition = 1;
  module.flags = 1;
  module.speed = 3;
  module.bpm = 140;
  module.patterns.resize(2);
  // Cells are stored row by row, so row 2, channel 1 becomes cell 2 × 2 + 1 = 5.
  module.patterns[0].rows = {{{49, 1, 0x40, 0x0C, 0x20}, {}}, {}, {{}, {97, 0, 0, 0x14, 0}}};
  module.patterns[1].rowCount = 4;
  xm::Instrument instrument;
  instrument.sampleMap = xm::MapAllNotesTo(0);
  instrument.sampleMap[95] = 1;
  instrument.volumeEnvelope = {{{0, 64}, {10, 32}, {20, 0}}, {}, 1, 0, 2, 7};
  instrument.vibratoType = 1;
  instrument.vibratoSweep = 2;
  instrument.vibratoDepth = 3;
  instrument.vibratoRate = 4;
  instrument.fadeout = 0x1234;
  xm::Sample a = EightBit({10, -10, 127, -128});
  a.volume = 48;
  a.finetune = -16;
  a.panning = 200;
  a.relativeNote = -12;
  xm::Sample b;
  b.sixteenBit = true;
  b.frames = {1000, -1000, 32767, -32768, 0, 5};
  b.loopType = xm::ForwardLoop;
  b.loopStart = 2;
  b.loopLength = 3;
  instrument.samples = {a, b};
  module.instruments = {instrument};

  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->songLength, 3);
  EXPECT_EQ(song->restartPosition, 1);
  EXPECT_EQ(song->channelCount, 2);
  EXPECT_EQ(song->usedPatternCount, 2);
  EXPECT_EQ(song->patternCount, 2);
  EXPECT_EQ(song->instrumentCount, 1);
  EXPECT_EQ(song->flags, 1);
  EXPECT_EQ(song->defaultSpeed, 3);
  EXPECT_EQ(song->defaultBpm, 140);
  EXPECT_EQ(song->orderTable[1], 1);
  // Not set in the module, and loaded as 64.
  EXPECT_EQ(song->defaultGlobalVolume, 64);

  const Pattern& p0 = song->patterns[0];
  ASSERT_EQ(p0.rowCount, 3);
  const Note& first = p0.notes[0];
  EXPECT_EQ(first.note, 49);
  EXPECT_EQ(first.instrument, 1);
  EXPECT_EQ(first.volumeColumn, 0x40);
  EXPECT_EQ(first.effect, 0x0C);
  EXPECT_EQ(first.parameter, 0x20);
  EXPECT_EQ(p0.notes[5].note, KeyOffNote);
  EXPECT_EQ(p0.notes[5].effect, 0x14);
  EXPECT_EQ(song->patterns[1].rowCount, 4);

  const Instrument& ins = song->instruments[0];
  EXPECT_EQ(ins.sampleCount, 2);
  EXPECT_EQ(ins.sampleMap[0], 0);
  EXPECT_EQ(ins.sampleMap[95], 1);
  EXPECT_EQ(ins.volumePointCount, 3);
  EXPECT_EQ(ins.volumePoints[1].position, 10);
  EXPECT_EQ(ins.volumePoints[1].value, 32);
  EXPECT_EQ(ins.volumeLoopEnd, 2);
  EXPECT_EQ(ins.volumeFlags, 7);
  EXPECT_EQ(ins.vibratoType, 1);
  EXPECT_EQ(ins.vibratoRate, 4);
  // The stored fadeout is doubled on load: 0x1234 becomes 0x2468.
  EXPECT_EQ(ins.fadeout, 0x2468);
  // Slots past the two samples point at the shared EmptySample.
  for (int s = 2; s < 16; ++s) EXPECT_EQ(ins.samples[s], &EmptySample);

  const Sample& sa = *ins.samples[0];
  EXPECT_EQ(sa.length, 4u);
  EXPECT_EQ(sa.loopMode, LoopNone);
  EXPECT_EQ(sa.loopLength, 4u);
  // Even an 8-bit sample loads as 16 bits.
  EXPECT_EQ(sa.bits, 16);
  EXPECT_EQ(sa.volume, 48);
  EXPECT_EQ(sa.finetune, -16);
  EXPECT_EQ(sa.panning, 200);
  EXPECT_EQ(sa.relativeNote, -12);
  // 8-bit values are multiplied by 256: 10 gives 2560, 127 gives 32512 and -128 gives -32768.
  EXPECT_EQ(sa.data[0], 2560);
  EXPECT_EQ(sa.data[1], -2560);
  EXPECT_EQ(sa.data[2], 32512);
  EXPECT_EQ(sa.data[3], -32768);

  const Sample& sb = *ins.samples[1];
  EXPECT_EQ(sb.length, 6u);
  EXPECT_EQ(sb.loopMode, LoopForward);
  EXPECT_EQ(sb.loopStart, 2u);
  EXPECT_EQ(sb.loopLength, 3u);
  // Frame 5 lies at the loop end (2 + 3), so the guard overwrites its 5 with frame 2's 32767; the
  // eight frames after the sample are zero.
  const int16_t expected[] = {1000, -1000, 32767, -32768, 0, 32767, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(sb.data[k], expected[k]) << k;
}

TEST(XmLoader, RefusesABadSignatureBeforeTouchingTheSong) {
  std::vector<uint8_t> good = xm::Write(OneChannel());
  // Each variant breaks the signature in its own way: a wrong last byte, a wrong case, too few
  // bytes, or no bytes.
  std::vector<uint8_t> blank = good;
  blank[16] = 'X';  // "Extended Module:X"
  std::vector<uint8_t> lower = good;
  lower[0] = 'e';
  std::vector<uint8_t> tenBytes(good.begin(), good.begin() + 10);
  for (const auto& bytes : {blank, lower, tenBytes, std::vector<uint8_t>{}}) {
    Song* song = AllocateArray<Song>(1);
    EXPECT_FALSE(LoadDirect(bytes, song));
    // A refused signature leaves the caller's song block exactly as allocated, all zero.
    EXPECT_TRUE(AllZero(song, sizeof(Song)));
    Release(song);
  }
}

TEST(XmLoader, IgnoresNameAndTracker) {
  std::vector<uint8_t> bytes = xm::Write(OneChannel());
  // Bytes 17 to 57 get values that change with the index.
  for (size_t i = 17; i < 58; ++i) bytes[i] = static_cast<uint8_t>(0xA5 ^ i);
  OwnedSong song = LoadOwned(bytes);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->channelCount, 1);
}

TEST(XmLoader, DecodesEveryPackedCellForm) {
  xm::Module module = OneChannel();
  module.patterns[0].rowCount = 7;
  module.patterns[0].rawCells = std::vector<uint8_t>{
      0x80,                             // empty cell of one byte
      0x61, 3,    0x20, 0x0A, 0x0F,     // plain cell: note 97 becomes key off
      0x82, 200,                        // instrument above 128 becomes 0
      0xE1, 12,                         // bits 5 and 6 read nothing extra
      0x9F, 96,   128,  0x50, 0x0C, 1,  // full mask
      0x98, 0x14, 0x00,                 // effect and parameter only
      5,    1,    2,    3,    4,        // plain cell
  };
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  const Note* n = song->patterns[0].notes;
  auto cell = [](const Note& note) {
    return std::vector<int>{note.note, note.instrument, note.volumeColumn, note.effect,
                            note.parameter};
  };
  EXPECT_EQ(cell(n[0]), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(cell(n[1]), (std::vector<int>{255, 3, 0x20, 0x0A, 0x0F}));
  EXPECT_EQ(cell(n[2]), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(cell(n[3]), (std::vector<int>{12, 0, 0, 0, 0}));
  EXPECT_EQ(cell(n[4]), (std::vector<int>{96, 128, 0x50, 0x0C, 1}));
  EXPECT_EQ(cell(n[5]), (std::vector<int>{0, 0, 0, 0x14, 0}));
  EXPECT_EQ(cell(n[6]), (std::vector<int>{5, 1, 2, 3, 4}));
}

TEST(XmLoader, PatternWithoutCellDataConsumesNoBytes) {
  xm::Module module = OneChannel({WithSamples({EightBit({1, 2, 3})})});
  module.channelCount = 2;
  module.orders = {0, 1};
  module.patterns.resize(2);
  module.patterns[0] = {};
  module.patterns[0].rowCount = 8;  // all empty: stored with packed size 0
  module.patterns[1].rows = {{{}, {60, 1, 0, 0, 0}}};
  std::vector<uint8_t> bytes = xm::Write(module);
  OwnedSong song = LoadOwned(bytes);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->patterns[0].rowCount, 8);
  // Eight rows × two channels make 16 cells, allocated and zero, though no cell bytes were read.
  EXPECT_TRUE(AllZero(song->patterns[0].notes, 16 * sizeof(Note)));
  EXPECT_EQ(song->patterns[1].notes[1].note, 60);
  // The sample stored after both patterns reads right, so pattern 0 consumed no bytes.
  EXPECT_EQ(OnlySample(*song).data[2], 3 * 256);
}

TEST(XmLoader, OrderEntriesBeyondTheStoredPatternsGetEmptyPatterns) {
  xm::Module module = OneChannel();
  module.channelCount = 3;
  module.patterns.assign(10, xm::Pattern{});
  for (auto& pattern : module.patterns) pattern.rows = {{{1, 1, 0, 0, 0}}};
  module.orders = {0, 20, 4, 30};
  module.songLength = 3;  // order entry 3 is not played, so pattern 30 is not made
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  // Played orders 0, 20 and 4 give a highest index of 20, so 21 patterns; all ten stored ones are
  // below it.
  EXPECT_EQ(song->usedPatternCount, 21);
  EXPECT_EQ(song->patternCount, 21);
  EXPECT_EQ(song->patterns[9].rowCount, 1);
  // Patterns 10 to 20 are made empty, with 64 rows of three channels.
  for (int p = 10; p <= 20; ++p) {
    EXPECT_EQ(song->patterns[p].rowCount, 64);
    EXPECT_TRUE(AllZero(song->patterns[p].notes, 64 * 3 * sizeof(Note)));
  }
}

TEST(XmLoader, StoredPatternsBeyondTheOrdersAreKept) {
  xm::Module module = OneChannel();
  module.patterns.resize(5);
  module.patterns[4].rows = {{{7, 0, 0, 0, 0}}};
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  // The used count follows the orders, while patternCount keeps all five stored patterns.
  EXPECT_EQ(song->usedPatternCount, 1);
  EXPECT_EQ(song->patternCount, 5);
  EXPECT_EQ(song->patterns[4].notes[0].note, 7);
}

using CellFields = std::array<uint8_t, 5>;

CellFields Fields(const Note& note) {
  return {note.note, note.instrument, note.volumeColumn, note.effect, note.parameter};
}

// Two rows of two channels: note 49 with instrument 1, two empty cells, and
// effect 0x0C.
const std::vector<uint8_t> TwoRows = {0x83, 49, 1, 0x80, 0x80, 0x88, 0x0C};

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct PatternLayoutCase {
  const char* name;
  // Pattern header length as stored; the test expects the cells to be found after this many bytes.
  uint32_t headerLength;
  uint16_t rowCount;  // as stored in the pattern header
  // Packed cell bytes; the packed size written with them decides where the next pattern starts.
  std::vector<uint8_t> packed;
  std::vector<CellFields> cells;  // the first cells loaded; all later ones empty
};

void PrintTo(const PatternLayoutCase& c, std::ostream* os) { *os << c.name; }

class PatternLayout : public testing::TestWithParam<PatternLayoutCase> {};

// The pattern under test is followed by a pattern and an instrument whose
// contents show that the loader found them where the header length and the
// packed size put them.
TEST_P(PatternLayout, CellsAndTheNextPatternAreFoundByHeaderLengthAndPackedSize) {
  const PatternLayoutCase& c = GetParam();
  xm::Module module = OneChannel({WithSamples({EightBit({1, 2, 3})})});
  module.channelCount = 2;
  module.orders = {0, 1};
  module.patterns.resize(2);
  module.patterns[0].headerLength = c.headerLength;
  module.patterns[0].rowCount = c.rowCount;
  module.patterns[0].rawCells = c.packed;
  module.patterns[1].rows = {{{}, {60, 1, 0, 0, 0}}};
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);

  const Pattern& tested = song->patterns[0];
  ASSERT_EQ(tested.rowCount, c.rowCount);
  // Cells past those listed must be empty, which covers rows the packed data never reaches.
  for (int k = 0; k < c.rowCount * 2; ++k) {
    CellFields expected = k < static_cast<int>(c.cells.size()) ? c.cells[k] : CellFields{};
    EXPECT_EQ(Fields(tested.notes[k]), expected) << "cell " << k;
  }
  ASSERT_EQ(song->patterns[1].rowCount, 1);
  EXPECT_EQ(Fields(song->patterns[1].notes[1]), (CellFields{60, 1, 0, 0, 0}));
  ASSERT_EQ(song->instruments[0].sampleCount, 1);
  EXPECT_EQ(OnlySample(*song).data[2], 3 * 256);
}

const CellFields Note49 = {49, 1, 0, 0, 0};
const CellFields EffectC = {0, 0, 0, 0x0C, 0};

// Header lengths of 9, 10 and 300 all locate the cells, and 0 is taken as 9. With a row count of
// 1, only the first two cells are kept and the rest of the packed data is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternLayout,
    testing::Values(
        PatternLayoutCase{"header_9", 9, 2, TwoRows, {Note49, {}, {}, EffectC}},
        PatternLayoutCase{"header_10", 10, 2, TwoRows, {Note49, {}, {}, EffectC}},
        PatternLayoutCase{"header_300", 300, 2, TwoRows, {Note49, {}, {}, EffectC}},
        PatternLayoutCase{"header_0_counts_as_9", 0, 2, TwoRows, {Note49, {}, {}, EffectC}},
        // Rows the packed data does not reach stay empty.
        PatternLayoutCase{
            "packed_shorter_than_the_cells", 9, 5, TwoRows, {Note49, {}, {}, EffectC}},
        // Bytes left over after the last cell are skipped.
        PatternLayoutCase{"packed_longer_than_the_cells",
                          9,
                          2,
                          Concat(TwoRows, {0x9F, 1, 2, 3, 4, 5, 0x61, 0, 0, 0, 0}),
                          {Note49, {}, {}, EffectC}},
        // A row count changed after the data was packed: 2 rows stored as 1.
        PatternLayoutCase{"row_count_below_the_packed_rows", 9, 1, TwoRows, {Note49, {}}},
        PatternLayoutCase{
            "row_count_above_the_packed_rows", 12, 64, TwoRows, {Note49, {}, {}, EffectC}},
        // A cell cut by the end of the packed data keeps the fields it got.
        PatternLayoutCase{"cell_cut_by_the_packed_size", 9, 1, {0x83, 49}, {{49, 0, 0, 0, 0}}}),
    [](const testing::TestParamInfo<PatternLayoutCase>& info) { return info.param.name; });

TEST(XmLoader, PatternOfZeroRowsHasNoCells) {
  xm::Module module = OneChannel();
  module.patterns[0].rowCount = 0;
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->patterns[0].rowCount, 0);
  // Zero rows means zero cells, so no cell array is allocated.
  EXPECT_EQ(song->patterns[0].notes, nullptr);
}

class EmptyInstrumentHeader : public testing::TestWithParam<uint32_t> {};

TEST_P(EmptyInstrumentHeader, IsPassedOverByItsHeaderSize) {
  xm::Instrument empty;
  empty.headerSize = GetParam();
  // Fields that an instrument without samples never reads.
  empty.sampleMap = xm::MapAllNotesTo(3);
  empty.volumeEnvelope = {{{0, 64}, {4, 0}}, {}, 0, 0, 1, 7};
  empty.fadeout = 100;
  xm::Instrument next = WithSamples({EightBit({4, 5})});
  next.fadeout = 9;
  OwnedSong song = LoadOwned(xm::Write(OneChannel({empty, next})));
  ASSERT_NE(song, nullptr);
  const Instrument& first = song->instruments[0];
  EXPECT_EQ(first.sampleCount, 0);
  for (Sample* slot : first.samples) EXPECT_EQ(slot, &EmptySample);
  // An instrument without samples loads with its sample map, envelope flags and fadeout zeroed,
  // whatever the file holds there.
  EXPECT_TRUE(AllZero(first.sampleMap, sizeof first.sampleMap));
  EXPECT_EQ(first.volumeFlags, 0);
  EXPECT_EQ(first.panningFlags, 0);
  EXPECT_EQ(first.fadeout, 0);
  const Instrument& second = song->instruments[1];
  EXPECT_EQ(second.sampleCount, 1);
  // Fadeout 9 loads doubled as 18 and the sample data reads right, so the empty instrument was
  // passed over by its header size.
  EXPECT_EQ(second.fadeout, 18);
  EXPECT_EQ(second.samples[0]->data[1], 5 * 256);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EmptyInstrumentHeader, testing::Values(29u, 263u, 300u));

TEST(XmLoader, SeventeenSamplesRefuseTheModuleAndLeaveOnlyOwnedBlocks) {
  xm::Instrument good = WithSamples({EightBit({1, 2, 3}), SixteenBit({4, 5})});
  // Seventeen samples, one more than an instrument's 16 slots.
  std::vector<xm::Sample> many(17, EightBit({9}));
  xm::Module module = OneChannel({good, WithSamples(many), good});
  module.patterns.resize(2);
  // Order 3 makes the loader create patterns 2 and 3, so four patterns exist before the refusal.
  module.orders = {0, 3};
  std::vector<uint8_t> bytes = xm::Write(module);

  // LoadDirect fills a block owned by the caller, so the partly built song can be inspected after
  // the refusal.
  Song* song = AllocateArray<Song>(1);
  EXPECT_FALSE(LoadDirect(bytes, song));
  ASSERT_NE(song->instruments, nullptr);
  EXPECT_EQ(song->instrumentCount, 3);
  EXPECT_EQ(song->patternCount, 4);
  // The first instrument was loaded in full before the second was refused.
  EXPECT_EQ(song->instruments[0].sampleCount, 2);
  EXPECT_EQ(song->instruments[0].samples[1]->data[1], 5);
  // The instrument with too many samples, and the one after it, are left with no samples.
  EXPECT_EQ(song->instruments[1].sampleCount, 0);
  EXPECT_EQ(song->instruments[2].sampleCount, 0);
  // LeakSanitizer (sanitizer build) reports anything this does not free;
  // AddressSanitizer reports a release of anything not allocated.
  EXPECT_TRUE(ReleaseSongTree(song));

  // Through LoadFromBytes, the same bytes give no song at all.
  EXPECT_EQ(LoadFromBytes(bytes), nullptr);
}

TEST(XmLoader, SixteenBitSampleFieldsBecomeFrames) {
  xm::Sample sample;
  sample.sixteenBit = true;
  sample.loopType = xm::ForwardLoop;
  // Byte lengths of a 16-bit sample are halved: 1000 bytes make 500 frames, and a loop of 200 +
  // 400 bytes makes 100 + 200 frames.
  sample.lengthBytes = 1000;
  sample.loopStartBytes = 200;
  sample.loopLengthBytes = 400;
  std::vector<uint8_t> data(1000);
  data[200] = 0x34;  // frame 100 is 0x1234, every later delta 0
  data[201] = 0x12;
  sample.rawData = data;
  OwnedSong song = LoadOwned(xm::Write(OneChannel({WithSamples({sample})})));
  ASSERT_NE(song, nullptr);
  const Sample& s = OnlySample(*song);
  EXPECT_EQ(s.length, 500u);
  EXPECT_EQ(s.loopStart, 100u);
  EXPECT_EQ(s.loopLength, 200u);
  EXPECT_EQ(s.bits, 16);
  EXPECT_EQ(s.data[99], 0);
  EXPECT_EQ(s.data[499], 0x1234);
  EXPECT_EQ(s.data[300], 0x1234);  // guard frame: copy of frame 100
  // The eight frames past the sample stay zero, since the loop guard lands at frame 300.
  for (int k = 500; k < 508; ++k) EXPECT_EQ(s.data[k], 0) << k;
}

struct LoopCase {
  uint8_t typeByte;  // loop bits of the stored type
  uint32_t loopStart;
  uint32_t loopLength;
  uint8_t mode;
  uint32_t expectedStart;
  uint32_t expectedLength;
  int guardFrom;  // frame copied into the guard frame, -1 for none
};

void PrintTo(const LoopCase& c, std::ostream* os) {
  *os << "type " << int{c.typeByte} << " loop " << c.loopStart << "+" << c.loopLength;
}

class SampleLoops : public testing::TestWithParam<LoopCase> {};

TEST_P(SampleLoops, ConvertLoopTypeAndWriteTheGuardFrame) {
  const LoopCase& c = GetParam();
  // Frame i holds 10 × (i + 1) and is widened by 256 on load, which is how expectedGuard maps
  // guardFrom to a value.
  xm::Sample sample = EightBit({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
  sample.loopType = c.typeByte & 3;
  // Bits above the two loop bits are written too, to show that they do not change the mode.
  sample.extraTypeBits = c.typeByte & ~3;
  sample.loopStart = c.loopStart;
  sample.loopLength = c.loopLength;
  OwnedSong song = LoadOwned(xm::Write(OneChannel({WithSamples({sample})})));
  ASSERT_NE(song, nullptr);
  const Sample& s = OnlySample(*song);
  EXPECT_EQ(s.loopMode, c.mode);
  EXPECT_EQ(s.loopStart, c.expectedStart);
  EXPECT_EQ(s.loopLength, c.expectedLength);
  uint32_t end = s.loopStart + s.loopLength;
  int expectedGuard = c.guardFrom < 0 ? 0 : (c.guardFrom + 1) * 10 * 256;
  EXPECT_EQ(s.data[end], expectedGuard);
}

// Type bits 2 and 3 give ping-pong, whose guard copies the last loop frame (2 + 3 − 1 = 4). A
// forward loop's guard copies its first frame. A 0+10 loop puts the guard in the first spare
// frame.
INSTANTIATE_TEST_SUITE_P(
    Types, SampleLoops,
    testing::Values(LoopCase{0, 2, 3, LoopNone, 0, 10, -1}, LoopCase{1, 2, 3, LoopForward, 2, 3, 2},
                    LoopCase{2, 2, 3, LoopPingPong, 2, 3, 4},
                    LoopCase{3, 2, 3, LoopPingPong, 2, 3, 4},  // both bits: ping-pong
                    LoopCase{1, 0, 10, LoopForward, 0, 10, 0},
                    LoopCase{2, 0, 10, LoopPingPong, 0, 10, 9},
                    LoopCase{1, 4, 0, LoopNone, 0, 10, -1},        // zero length: no loop
                    LoopCase{0xE9, 2, 3, LoopForward, 2, 3, 2}));  // other bits ignored

TEST(XmLoader, UndoesDeltaCodingOfBothWidths) {
  xm::Sample eight;
  eight.rawData = std::vector<uint8_t>{1, 1, 0xFD, 0xFF};  // deltas 1, 1, -3, -1
  xm::Sample sixteen;
  sixteen.sixteenBit = true;
  // Deltas 0x7FFF, 2, 0xFFFF: the sum wraps modulo 65536.
  sixteen.rawData = std::vector<uint8_t>{0xFF, 0x7F, 0x02, 0x00, 0xFF, 0xFF};
  OwnedSong song = LoadOwned(xm::Write(OneChannel({WithSamples({eight, sixteen})})));
  ASSERT_NE(song, nullptr);
  const Sample& a = *song->instruments[0].samples[0];
  // Running sums 1, 2, -1 and -2, times 256.
  EXPECT_EQ(a.data[0], 256);
  EXPECT_EQ(a.data[1], 512);
  EXPECT_EQ(a.data[2], -256);
  EXPECT_EQ(a.data[3], -512);
  const Sample& b = *song->instruments[0].samples[1];
  EXPECT_EQ(b.length, 3u);
  // 0x7FFF gives 32767; adding 2 wraps to 0x8001 = -32767; adding 0xFFFF gives 0x8000 = -32768.
  EXPECT_EQ(b.data[0], 32767);
  EXPECT_EQ(b.data[1], -32767);
  EXPECT_EQ(b.data[2], -32768);
}

struct OddLengthCase {
  const char* name;
  std::vector<uint8_t> data;  // delta-coded 16-bit values and the odd byte
  std::vector<int16_t> frames;
};

void PrintTo(const OddLengthCase& c, std::ostream* os) { *os << c.name; }

void IgnoreData(void*, uint32_t, uint8_t, int32_t, int32_t) {}

class OddSixteenBitLength : public testing::TestWithParam<OddLengthCase> {};

// A 16-bit sample whose declared byte count is odd keeps its whole frames
// and loses the last half frame; its odd byte is still its own, so the
// samples and instruments after it are read from where they are. Read one
// byte early, the second instrument's sample count would be 256.
TEST_P(OddSixteenBitLength, LosesOnlyTheLastHalfFrame) {
  const OddLengthCase& c = GetParam();
  xm::Sample odd;
  odd.sixteenBit = true;
  odd.rawData = c.data;
  xm::Instrument first = WithSamples({odd, EightBit({7, 8})});
  // The second instrument's vibrato depth and sample length read right only if the odd byte was
  // passed over.
  xm::Instrument second = WithSamples({EightBit({-5, 9, 11})});
  second.vibratoDepth = 3;
  const std::vector<uint8_t> bytes = xm::Write(OneChannel({first, second}));

  // The odd byte must be passed over both when the loader decodes the data and when the callback
  // supplies it.
  for (SampleLoadCallback callback : {SampleLoadCallback{nullptr}, &IgnoreData}) {
    OwnedSong song = LoadOwned(bytes, callback);
    ASSERT_NE(song, nullptr) << (callback ? "with" : "without") << " a callback";
    const Sample& sample = *song->instruments[0].samples[0];
    ASSERT_EQ(sample.length, c.frames.size());
    if (callback == nullptr) {
      for (size_t k = 0; k < c.frames.size(); ++k) EXPECT_EQ(sample.data[k], c.frames[k]) << k;
      EXPECT_EQ(song->instruments[0].samples[1]->data[1], 8 * 256);
      EXPECT_EQ(song->instruments[1].samples[0]->data[2], 11 * 256);
    }
    ASSERT_EQ(song->instruments[1].sampleCount, 1);
    EXPECT_EQ(song->instruments[1].vibratoDepth, 3);
    EXPECT_EQ(song->instruments[1].samples[0]->length, 3u);
  }
}

// seven_bytes gives three whole frames, one_byte none, and three_bytes a single frame whose delta
// 0x8000 is -32768.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddSixteenBitLength,
    testing::Values(
        // Deltas 100, 100, 100 and the odd byte 0x55.
        OddLengthCase{"seven_bytes", {100, 0, 100, 0, 100, 0, 0x55}, {100, 200, 300}},
        OddLengthCase{"one_byte", {0x55}, {}},
        OddLengthCase{"three_bytes", {0x00, 0x80, 0x55}, {-32768}}),
    [](const testing::TestParamInfo<OddLengthCase>& info) { return info.param.name; });

struct CallbackCall {
  // Bytes requested, sample width in bits, and zero-based instrument and sample indices.
  uint32_t byteCount;
  uint8_t bits;
  int32_t instrument;
  int32_t sample;
};
// Filled by FillFromCallback; a test must clear it before a load that uses the callback.
std::vector<CallbackCall> callbackCalls;

// Records each request, then writes 1, 2, 3 … into 8-bit buffers and 1000, 2000 … into 16-bit
// frames, in place of the file's data.
void FillFromCallback(void* buffer, uint32_t byteCount, uint8_t bits, int32_t instrument,
                      int32_t sample) {
  callbackCalls.push_back({byteCount, bits, instrument, sample});
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (bits == 8) {
    for (uint32_t k = 0; k < byteCount; ++k) bytes[k] = static_cast<uint8_t>(k + 1);
  } else {
    auto* frames = static_cast<int16_t*>(buffer);
    for (uint32_t k = 0; k < byteCount / 2; ++k) frames[k] = static_cast<int16_t>(1000 * (k + 1));
  }
}

TEST(XmLoader, SampleLoadCallbackSuppliesDecodedDataAndKeepsTheFilePosition) {
  xm::Instrument first = WithSamples({EightBit({1, 2, 3}), SixteenBit({5, 6})});
  xm::Instrument second = WithSamples({EightBit({-1, -2}), EightBit({})});
  second.vibratoDepth = 7;
  // These sample header fields of the second instrument lie after the first instrument's data in
  // the file.
  second.samples[0].relativeNote = 5;
  second.samples[0].loopType = xm::ForwardLoop;
  second.samples[0].loopLength = 2;
  std::vector<uint8_t> bytes = xm::Write(OneChannel({first, second, WithSamples({EightBit({9})})}));

  // Loaded once without and once with the callback, so that everything read after the data can be
  // compared.
  OwnedSong plain = LoadOwned(bytes);
  callbackCalls.clear();
  OwnedSong supplied = LoadOwned(bytes, FillFromCallback);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(supplied, nullptr);
  EXPECT_EQ(supplied->sampleLoadCallback, &FillFromCallback);

  ASSERT_EQ(callbackCalls.size(), 4u);  // the empty sample is not handed over
  // Byte counts are 3 for three 8-bit frames and 4 for two 16-bit frames; indices are zero-based.
  const CallbackCall expected[] = {{3, 8, 0, 0}, {4, 16, 0, 1}, {2, 8, 1, 0}, {1, 8, 2, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(callbackCalls[i].byteCount, expected[i].byteCount) << i;
    EXPECT_EQ(callbackCalls[i].bits, expected[i].bits) << i;
    EXPECT_EQ(callbackCalls[i].instrument, expected[i].instrument) << i;
    EXPECT_EQ(callbackCalls[i].sample, expected[i].sample) << i;
  }
  // Not delta-decoded: 8-bit values only widened, 16-bit frames as given.
  const Instrument& a = supplied->instruments[0];
  // The callback wrote 3 at index 2, widened to 3 × 256 with no delta decoding.
  EXPECT_EQ(a.samples[0]->data[2], 3 * 256);
  EXPECT_EQ(a.samples[0]->bits, 16);
  EXPECT_EQ(a.samples[1]->data[1], 2000);
  // Everything read after the data lies where it does without the callback.
  for (int i = 1; i < 3; ++i) {
    const Instrument& x = plain->instruments[i];
    const Instrument& y = supplied->instruments[i];
    EXPECT_EQ(x.sampleCount, y.sampleCount);
    EXPECT_EQ(x.vibratoDepth, y.vibratoDepth);
    for (int s = 0; s < x.sampleCount; ++s) {
      EXPECT_EQ(x.samples[s]->length, y.samples[s]->length);
      EXPECT_EQ(x.samples[s]->relativeNote, y.samples[s]->relativeNote);
      EXPECT_EQ(x.samples[s]->loopMode, y.samples[s]->loopMode);
    }
  }
  // The last sample's data differs: the file's 9 without the callback, and the callback's first
  // value 1 with it.
  EXPECT_EQ(plain->instruments[2].samples[0]->data[0], 9 * 256);
  EXPECT_EQ(supplied->instruments[2].samples[0]->data[0], 1 * 256);
}

}  // namespace
