// Values a module may hold that the rest of the player cannot take: each is
// clamped or refused by the loader. The sweeps at the end load truncated and
// corrupted modules and check that whatever loads keeps every bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "byte_file.h"
#include "channel.h"
#include "load_refusal.h"
#include "loader_fixtures.h"
#include "xm_loader.h"
#include "xm_writer.h"

namespace {

// Every bound that the sequencer and the mixer rely on, checked over the
// whole tree. Touches the last spare frame of every sample, so that the
// address sanitizer sees a block too small for length + 8 frames.
testing::AssertionResult Playable(const Song& song) {
  auto fail = [] { return testing::AssertionFailure(); };
  // The song length is checked first because the restart and order checks below use it as their
  // bound.
  if (song.songLength < 1 || song.songLength > 256) return fail() << "songLength";
  if (song.restartPosition < 0 || song.restartPosition >= song.songLength) {
    return fail() << "restartPosition " << song.restartPosition;
  }
  // Zero channels is allowed here; ChannelCountBound loads such a module and expects patterns that
  // have rows but no cells.
  if (song.channelCount < 0 || song.channelCount > ChannelCount) return fail() << "channelCount";
  if (song.defaultBpm < 1) return fail() << "defaultBpm";
  if (song.tickCallback == nullptr) return fail() << "tickCallback";
  if (song.patterns == nullptr) return fail() << "no pattern table";
  // Only the played part of the order table must name an existing pattern; entries past songLength
  // may hold anything.
  for (int i = 0; i < song.songLength; ++i) {
    if (song.orderTable[i] >= song.patternCount) return fail() << "order " << i;
  }
  for (int p = 0; p < song.patternCount; ++p) {
    const Pattern& pattern = song.patterns[p];
    if (pattern.rowCount < 0 || pattern.rowCount > 1024) return fail() << "rows of " << p;
    // The product is formed in 64 bits, so even unchecked row and channel counts cannot overflow
    // before the cell loop uses it as its bound.
    int64_t cells = int64_t{pattern.rowCount} * song.channelCount;
    // A pattern has a cell array exactly when it has cells: zero rows or zero channels must leave
    // notes null, and any cell must have storage behind it.
    if ((cells == 0) != (pattern.notes == nullptr)) return fail() << "cells of " << p;
    for (int64_t c = 0; c < cells; ++c) {
      const Note& note = pattern.notes[c];
      // Notes 0 to 96 and the key-off value pass; NoteBound expects the loader to turn 98 to 254
      // into 0.
      if (note.note > 96 && note.note != KeyOffNote) return fail() << "note " << int{note.note};
      if (note.instrument > 128) return fail() << "instrument";
    }
  }
  if (song.instrumentCount < 0) return fail() << "instrumentCount";
  if ((song.instrumentCount == 0) != (song.instruments == nullptr)) return fail() << "instruments";
  for (int i = 0; i < song.instrumentCount; ++i) {
    const Instrument& instrument = song.instruments[i];
    if (instrument.sampleCount < 0 || instrument.sampleCount > 16) return fail() << "sampleCount";
    for (const Envelope& envelope : {VolumeEnvelope(instrument), PanningEnvelope(instrument)}) {
      if (envelope.pointCount > 12) return fail() << "envelope count";
      // With no points, last is 0, so every index must be 0; EnvelopeBound expects zero-point and
      // one-point envelopes to load with all indices 0.
      int last = envelope.pointCount > 0 ? envelope.pointCount - 1 : 0;
      if (envelope.sustain > last || envelope.loopStart > last || envelope.loopEnd > last) {
        return fail() << "envelope index";
      }
      // An envelope needs at least two points, so a shorter one must have its flags cleared.
      if (envelope.pointCount < 2 && envelope.flags != 0) return fail() << "envelope flags";
      // All 12 point slots are checked, not only the first pointCount, so stored points past the
      // count must be clamped too.
      for (int k = 0; k < 12; ++k) {
        if (envelope.points[k].value > 64) return fail() << "envelope value";
      }
    }
    // Each of the 16 slots is inspected: a slot past sampleCount must point at the shared
    // EmptySample and must not be null.
    for (int s = 0; s < 16; ++s) {
      const Sample* sample = instrument.samples[s];
      if (s >= instrument.sampleCount) {
        if (sample != &EmptySample) return fail() << "slot " << s << " not empty";
        continue;
      }
      if (sample == nullptr || sample == &EmptySample) return fail() << "own sample missing";
      if (sample->volume > 64) return fail() << "volume";
      // Data is allocated exactly for nonempty samples, and every loaded sample is widened to 16
      // bits.
      if ((sample->length == 0) != (sample->data == nullptr)) return fail() << "data";
      if (sample->length != 0 && sample->bits != 16) return fail() << "bits";
      // The sum is taken in 64 bits so that a loop start and length near the 32-bit limit cannot
      // wrap to a small end and pass.
      uint64_t end = uint64_t{sample->loopStart} + sample->loopLength;
      if (end > sample->length) return fail() << "loop end " << end << " > " << sample->length;
      // Without a loop, the loop fields must span the whole sample: start 0 and length equal to
      // the sample length.
      if (sample->loopMode == LoopNone) {
        if (sample->loopStart != 0 || sample->loopLength != sample->length) {
          return fail() << "LoopNone fields";
        }
      } else if (sample->loopMode == LoopForward || sample->loopMode == LoopPingPong) {
        if (sample->loopLength == 0) return fail() << "empty loop";
      } else {
        return fail() << "loopMode " << int{sample->loopMode};
      }
      if (sample->data != nullptr) {
        volatile int16_t spare = sample->data[sample->length + 7];
        (void)spare;
      }
    }
  }
  return testing::AssertionSuccess();
}

// --- Song header ---------------------------------------------------------

struct SongLengthCase {
  // Song length as written to the header, before the loader clamps it.
  uint16_t stored;
  // Pattern for order entry 0; order 255 always holds 6, so it is counted only once the song
  // length reaches 256.
  uint8_t firstOrder;
  int16_t songLength;
  // One more than the highest pattern index among the played orders.
  int32_t usedPatternCount;
};

void PrintTo(const SongLengthCase& c, std::ostream* os) {
  *os << "stored " << c.stored << " first order " << int{c.firstOrder};
}

class SongLengthBound : public testing::TestWithParam<SongLengthCase> {};

// Orders 0 and 255 name different patterns, so the used pattern count shows how many orders the
// clamped length let the loader count. For stored 0 with first order 3, the length becomes 1, only
// order 0 is read, and patterns 0 to 3 are made, giving 4.
TEST_P(SongLengthBound, IsClampedToOneTo256BeforeTheOrdersAreCounted) {
  const SongLengthCase& c = GetParam();
  xm::Module module = OneChannel();
  module.orders.assign(256, 0);
  module.orders[0] = c.firstOrder;
  module.orders[255] = 6;
  module.songLength = c.stored;
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->songLength, c.songLength);
  EXPECT_EQ(song->usedPatternCount, c.usedPatternCount);
  // A pattern that exists only because an order names it gets 64 empty rows; pattern 0 loads with
  // the single row it is stored with.
  EXPECT_EQ(song->patterns[c.firstOrder].rowCount, c.firstOrder == 0 ? 1 : 64);
  EXPECT_TRUE(Playable(*song));
}

// 0, and 0xFFFF and 0x8000, which read negative in 16 bits, become 1; values above 256 become 256,
// and a length of 256 brings order 255 (pattern 6) into the count, giving 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, SongLengthBound,
    testing::Values(SongLengthCase{0, 3, 1, 4}, SongLengthCase{0xFFFF, 2, 1, 3},
                    SongLengthCase{0x8000, 0, 1, 1}, SongLengthCase{255, 0, 255, 1},
                    SongLengthCase{256, 0, 256, 7}, SongLengthCase{257, 0, 256, 7},
                    SongLengthCase{0x7FFF, 5, 256, 7}));

struct ChannelCase {
  uint16_t stored;
  // Whether a module with this stored channel count loads at all.
  bool loads;
};

void PrintTo(const ChannelCase& c, std::ostream* os) { *os << "channels " << c.stored; }

class ChannelCountBound : public testing::TestWithParam<ChannelCase> {};

// The single cell comes before the sample data in the file, so sample data that reads back right
// shows that the pattern bytes were consumed correctly for every channel count that loads.
TEST_P(ChannelCountBound, AboveTheChannelTableOrNegativeIsRefused) {
  xm::Module module = OneChannel({WithSamples({EightBit({1})})});
  module.channelCount = GetParam().stored;
  module.patterns[0].rows = {{{49, 1, 0, 0, 0}}};
  module.patterns[0].rowCount = 4;
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_EQ(song != nullptr, GetParam().loads);
  if (song == nullptr) return;
  EXPECT_EQ(song->channelCount, static_cast<int16_t>(GetParam().stored));
  EXPECT_EQ(song->patterns[0].rowCount, 4);
  EXPECT_EQ(OnlySample(*song).data[0], 256);  // the cells were read in step with the count
  EXPECT_TRUE(Playable(*song));
}

// 32 loads and 33 is refused; 0xFFFF and 0x8000 are refused as well, while 0 loads.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelCountBound,
                         testing::Values(ChannelCase{33, false}, ChannelCase{0xFFFF, false},
                                         ChannelCase{0x8000, false}, ChannelCase{32, true},
                                         ChannelCase{1, true}, ChannelCase{0, true}));

TEST(ChannelCountBound, ZeroChannelsGiveRowsWithoutCells) {
  xm::Module module = OneChannel();
  module.channelCount = 0;
  module.patterns[0].rowCount = 16;
  // Order 1 names pattern 2, which is not stored, so the loader must create it even though its
  // rows have no cells.
  module.orders = {0, 2};
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->patterns[0].rowCount, 16);
  // Rows without channels hold no cells, so the cell array stays null even with 16 rows.
  EXPECT_EQ(song->patterns[0].notes, nullptr);
  EXPECT_EQ(song->patterns[2].rowCount, 64);
  EXPECT_EQ(song->patterns[2].notes, nullptr);
}

class RestartPositionBound
    : public testing::TestWithParam<std::pair<uint16_t /*stored*/, int16_t /*loaded*/>> {};

TEST_P(RestartPositionBound, OutsideTheSongBecomesZero) {
  xm::Module module = OneChannel();
  // Three orders give a song length of 3, so the valid restart positions are 0 to 2.
  module.orders = {0, 0, 0};
  module.restartPosition = GetParam().first;
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->restartPosition, GetParam().second);
}

// A restart of 3 equals the song length and is already outside the song; 200 and 0xFFFF fall
// outside it too.
INSTANTIATE_TEST_SUITE_P(Cases, RestartPositionBound,
                         testing::Values(std::pair<uint16_t, int16_t>{0, 0},
                                         std::pair<uint16_t, int16_t>{2, 2},
                                         std::pair<uint16_t, int16_t>{3, 0},
                                         std::pair<uint16_t, int16_t>{200, 0},
                                         std::pair<uint16_t, int16_t>{0xFFFF, 0}));

TEST(PatternBounds, MoreThan256StoredPatternsAreRefused) {
  xm::Module module = OneChannel();
  // Exactly 256 stored patterns is the largest count that loads.
  module.patterns.assign(256, xm::Pattern{});
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->patternCount, 256);

  // With one pattern more, the whole module is refused rather than cut.
  module.patterns.emplace_back();
  EXPECT_EQ(LoadFromBytes(xm::Write(module)), nullptr);
}

TEST(PatternBounds, MoreThan1024RowsAreRefusedAndWhatWasBuiltIsReleased) {
  xm::Module module = OneChannel();
  module.channelCount = 2;
  module.patterns.resize(3);
  // Pattern 0 gets a cell, so it owns a cell array that must be freed when the module is refused.
  module.patterns[0].rows = {{{1, 0, 0, 0, 0}}};
  module.patterns[1].rowCount = 1024;
  // Only the third pattern is out of range, so the first two are built before the refusal.
  module.patterns[2].rowCount = 1025;
  // Leaks of patterns 0 and 1 would be reported by LeakSanitizer.
  EXPECT_EQ(LoadFromBytes(xm::Write(module)), nullptr);

  // Without the 1025-row pattern the same module loads, so 1024 is the largest row count accepted.
  module.patterns.pop_back();
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->patterns[1].rowCount, 1024);
}

TEST(InstrumentCountBound, NegativeMeansNoInstruments) {
  xm::Module module = OneChannel({WithSamples({EightBit({1})})});
  // 0xFFFF reads negative as a 16-bit count; the module still loads, with no instruments at all.
  module.instrumentCount = 0xFFFF;
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->instrumentCount, 0);
  EXPECT_EQ(song->instruments, nullptr);
}

struct TempoCase {
  uint16_t storedBpm;
  int16_t bpm;
};

void PrintTo(const TempoCase& c, std::ostream* os) { *os << "bpm " << c.storedBpm; }

class TempoBound : public testing::TestWithParam<TempoCase> {};

TEST_P(TempoBound, BpmBelowOneBecomes125AndSpeedIsKept) {
  xm::Module module = OneChannel();
  module.bpm = GetParam().storedBpm;
  // Speed 0xFFFF is kept as -1, so only the BPM gets a lower bound.
  module.speed = 0xFFFF;
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->defaultBpm, GetParam().bpm);
  EXPECT_EQ(song->defaultSpeed, -1);
}

// 0, and 0x8000 and 0xFFFF, which read negative, become 125; every positive value up to 0x7FFF is
// kept.
INSTANTIATE_TEST_SUITE_P(Cases, TempoBound,
                         testing::Values(TempoCase{0, 125}, TempoCase{0xFFFF, 125},
                                         TempoCase{0x8000, 125}, TempoCase{1, 1},
                                         TempoCase{255, 255}, TempoCase{0x7FFF, 0x7FFF}));

// --- Cells ---------------------------------------------------------------

TEST(NoteBound, ValuesBeyondTheSampleMapBecomeNoNote) {
  // Pairs of stored and loaded notes: 97 becomes the key-off value 255, 98 to 254 become 0, and a
  // stored 255 already equals key-off and stays.
  const std::pair<uint8_t, uint8_t> cases[] = {{0, 0},   {1, 1},   {96, 96}, {97, 255}, {98, 0},
                                               {127, 0}, {128, 0}, {200, 0}, {254, 0},  {255, 255}};
  xm::Module module = OneChannel();
  module.patterns[0].rows.clear();
  // One row per case in the single channel, so row r holds case r; instrument 1 in every cell
  // shows that clearing the note leaves the rest of the cell intact.
  for (auto [stored, loaded] : cases) module.patterns[0].rows.push_back({{stored, 1, 0, 0, 0}});
  module.patterns[0].rowCount.reset();
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  for (size_t r = 0; r < std::size(cases); ++r) {
    EXPECT_EQ(song->patterns[0].notes[r].note, cases[r].second) << int{cases[r].first};
    EXPECT_EQ(song->patterns[0].notes[r].instrument, 1);
  }
}

// --- Instruments ---------------------------------------------------------

struct EnvelopeCase {
  // Envelope header fields: point count, sustain point, loop start and end points, and flags.
  uint8_t count, sustain, loopStart, loopEnd, flags;
};

void PrintTo(const EnvelopeCase& c, std::ostream* os) {
  *os << "count " << int{c.count} << " sustain " << int{c.sustain} << " loop " << int{c.loopStart}
      << ".." << int{c.loopEnd} << " flags " << int{c.flags};
}

class EnvelopeBound : public testing::TestWithParam<std::pair<EnvelopeCase, EnvelopeCase>> {};

TEST_P(EnvelopeBound, CountsAndIndicesStayOnStoredPoints) {
  const EnvelopeCase& in = GetParam().first;
  const EnvelopeCase& out = GetParam().second;
  xm::Instrument instrument = WithSamples({EightBit({1})});
  for (xm::Envelope* e : {&instrument.volumeEnvelope, &instrument.panningEnvelope}) {
    // Twelve points are always stored, so a count clamped to 12 still has stored points behind it.
    for (uint16_t k = 0; k < 12; ++k) e->points.push_back({static_cast<uint16_t>(k * 4), 32});
    e->pointCount = in.count;
    e->sustain = in.sustain;
    e->loopStart = in.loopStart;
    e->loopEnd = in.loopEnd;
    e->flags = in.flags;
  }
  OwnedSong song = LoadOwned(xm::Write(OneChannel({instrument})));
  ASSERT_NE(song, nullptr);
  const Instrument& loaded = song->instruments[0];
  for (const Envelope& e : {VolumeEnvelope(loaded), PanningEnvelope(loaded)}) {
    EXPECT_EQ(e.pointCount, out.count);
    EXPECT_EQ(e.sustain, out.sustain);
    EXPECT_EQ(e.loopStart, out.loopStart);
    EXPECT_EQ(e.loopEnd, out.loopEnd);
    EXPECT_EQ(e.flags, out.flags);
  }
}

// Counts above 12 become 12. An index past the last point becomes that last index, so with four
// points 4 and 9 become 3. With fewer than two points, every index and the flags become 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeBound,
    testing::Values(std::pair{EnvelopeCase{13, 12, 12, 200, 7}, EnvelopeCase{12, 11, 11, 11, 7}},
                    std::pair{EnvelopeCase{255, 0, 1, 2, 7}, EnvelopeCase{12, 0, 1, 2, 7}},
                    std::pair{EnvelopeCase{4, 4, 9, 3, 5}, EnvelopeCase{4, 3, 3, 3, 5}},
                    std::pair{EnvelopeCase{12, 11, 0, 11, 7}, EnvelopeCase{12, 11, 0, 11, 7}},
                    std::pair{EnvelopeCase{2, 1, 0, 1, 7}, EnvelopeCase{2, 1, 0, 1, 7}},
                    std::pair{EnvelopeCase{1, 5, 5, 5, 7}, EnvelopeCase{1, 0, 0, 0, 0}},
                    std::pair{EnvelopeCase{0, 12, 12, 12, 7}, EnvelopeCase{0, 0, 0, 0, 0}}));

TEST(EnvelopeBound, PointValuesAbove64Become64) {
  xm::Instrument instrument = WithSamples({EightBit({1})});
  // Values 65 and 0xFFFF are clamped to 64 while their positions are kept.
  instrument.volumeEnvelope = {{{0, 64}, {3, 65}, {9, 0xFFFF}}, {}, 0, 0, 0, 1};
  instrument.panningEnvelope = {{{0, 0}, {7, 0x8000}}, {}, 0, 0, 0, 1};
  OwnedSong song = LoadOwned(xm::Write(OneChannel({instrument})));
  ASSERT_NE(song, nullptr);
  const Instrument& loaded = song->instruments[0];
  EXPECT_EQ(loaded.volumePoints[0].value, 64);
  EXPECT_EQ(loaded.volumePoints[1].value, 64);
  EXPECT_EQ(loaded.volumePoints[2].value, 64);
  EXPECT_EQ(loaded.volumePoints[2].position, 9);
  EXPECT_EQ(loaded.panningPoints[0].value, 0);
  EXPECT_EQ(loaded.panningPoints[1].value, 64);
  EXPECT_EQ(loaded.panningPoints[1].position, 7);
}

TEST(SampleVolumeBound, Above64Becomes64) {
  xm::Sample loud = EightBit({1});
  // A volume above 64 is clamped, and exactly 64 is kept.
  loud.volume = 200;
  xm::Sample full = EightBit({1});
  full.volume = 64;
  OwnedSong song = LoadOwned(xm::Write(OneChannel({WithSamples({loud, full})})));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->instruments[0].samples[0]->volume, 64);
  EXPECT_EQ(song->instruments[0].samples[1]->volume, 64);
}

// --- Sample loops and lengths ---------------------------------------------

struct LoopBoundCase {
  bool sixteenBit;
  uint8_t loopType;
  // Loop fields in bytes as stored; the expected values below are in frames, so for 16-bit samples
  // they are half of these.
  uint32_t loopStartBytes;
  uint32_t loopLengthBytes;
  // Expected loop mode, start and length after loading.
  uint8_t mode;
  uint32_t loopStart;
  uint32_t loopLength;
};

void PrintTo(const LoopBoundCase& c, std::ostream* os) {
  *os << (c.sixteenBit ? "16-bit" : "8-bit") << " type " << int{c.loopType} << " loop bytes "
      << c.loopStartBytes << "+" << c.loopLengthBytes;
}

class LoopBound : public testing::TestWithParam<LoopBoundCase> {};

TEST_P(LoopBound, KeepsTheLoopAndItsGuardFrameInsideTheSample) {
  const LoopBoundCase& c = GetParam();
  xm::Sample sample;
  sample.sixteenBit = c.sixteenBit;
  // Frame k holds k + 1, so the value in the guard frame shows which frame was copied there.
  for (int k = 0; k < 10; ++k) sample.frames.push_back(k + 1);
  sample.loopType = c.loopType;
  sample.loopStartBytes = c.loopStartBytes;
  sample.loopLengthBytes = c.loopLengthBytes;
  OwnedSong song = LoadOwned(xm::Write(OneChannel({WithSamples({sample})})));
  ASSERT_NE(song, nullptr);
  const Sample& s = OnlySample(*song);
  EXPECT_EQ(s.length, 10u);
  EXPECT_EQ(s.loopMode, c.mode);
  EXPECT_EQ(s.loopStart, c.loopStart);
  EXPECT_EQ(s.loopLength, c.loopLength);
  // 8-bit frames are widened by 256 on load; 16-bit frames keep their value.
  int scale = c.sixteenBit ? 1 : 256;
  uint32_t end = s.loopStart + s.loopLength;
  // A forward loop's guard repeats the loop's first frame. A ping-pong guard repeats the last loop
  // frame, whose value is end × scale because frame end − 1 holds end. With no loop, the frame
  // past the sample stays 0.
  int guard = c.mode == LoopForward    ? s.data[s.loopStart]
              : c.mode == LoopPingPong ? static_cast<int>(end) * scale
                                       : 0;
  EXPECT_EQ(s.data[end], guard);
  EXPECT_TRUE(Playable(*song));
}

// Loops reaching past frame 10 are cut there, so 2+100 keeps 8 frames. A start at or past the end,
// including 0xFFFFFFF0 whose sum wraps 32 bits, drops the loop. 16-bit byte values are halved, so
// 19 gives frame 9 and 20 gives frame 10, which is outside.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoopBound,
    testing::Values(LoopBoundCase{false, xm::ForwardLoop, 2, 100, LoopForward, 2, 8},
                    LoopBoundCase{false, xm::ForwardLoop, 10, 5, LoopNone, 0, 10},
                    LoopBoundCase{false, xm::PingPongLoop, 50, 5, LoopNone, 0, 10},
                    LoopBoundCase{false, xm::PingPongLoop, 0xFFFFFFF0u, 0x20, LoopNone, 0, 10},
                    LoopBoundCase{false, xm::ForwardLoop, 5, 0xFFFFFFFFu, LoopForward, 5, 5},
                    LoopBoundCase{false, xm::PingPongLoop, 9, 1, LoopPingPong, 9, 1},
                    LoopBoundCase{true, xm::ForwardLoop, 18, 0xFFFFFFFFu, LoopForward, 9, 1},
                    LoopBoundCase{true, xm::PingPongLoop, 19, 2, LoopPingPong, 9, 1},
                    LoopBoundCase{true, xm::ForwardLoop, 20, 2, LoopNone, 0, 10},
                    LoopBoundCase{true, xm::NoLoop, 20, 2, LoopNone, 0, 10}));

struct TruncatedDataCase {
  bool sixteenBit;
  // Declared data length in bytes.
  uint32_t lengthBytes;
  // How many of those bytes are actually in the file.
  uint32_t bytesInFile;
  bool loads;  // whether the data ends at most MissingSampleBytesAllowed past the file
};

void PrintTo(const TruncatedDataCase& c, std::ostream* os) {
  *os << (c.sixteenBit ? "16-bit" : "8-bit") << " length " << c.lengthBytes << " with "
      << c.bytesInFile << " bytes";
}

// Sample callback that accepts the loader's request and writes nothing.
void IgnoreSampleData(void*, uint32_t, uint8_t, int32_t, int32_t) {}

class SampleDataPastTheEnd : public testing::TestWithParam<TruncatedDataCase> {};

TEST_P(SampleDataPastTheEnd, KeepsTheDeclaredLengthWithTheMissingFramesSilent) {
  const TruncatedDataCase& c = GetParam();
  xm::Sample cut;
  cut.sixteenBit = c.sixteenBit;
  cut.lengthBytes = c.lengthBytes;
  cut.loopType = xm::ForwardLoop;
  cut.loopStartBytes = 0;
  cut.loopLengthBytes = c.lengthBytes;
  cut.rawData = std::vector<uint8_t>(c.bytesInFile, 1);
  xm::Sample after;  // none of its data is in the file
  after.lengthBytes = 50;
  // The loop spans the whole declared sample, so it must keep that length even though most of the
  // data is missing.
  std::vector<uint8_t> bytes = xm::Write(OneChannel({WithSamples({cut, after})}));

  // For 16 bits, 11 bytes in the file give 5 whole frames and one lone byte.
  const uint32_t unit = c.sixteenBit ? 2 : 1;
  const uint32_t frames = c.lengthBytes / unit;
  const uint32_t present = c.bytesInFile / unit;
  // The refusal rule and the lengths must hold both without a callback and with one.
  for (SampleLoadCallback callback : {SampleLoadCallback{nullptr}, &IgnoreSampleData}) {
    OwnedSong song = LoadOwned(bytes, callback);
    ASSERT_EQ(song != nullptr, c.loads);
    if (song == nullptr) continue;
    const Sample& s = OnlySample(*song);
    EXPECT_EQ(s.length, frames);
    EXPECT_EQ(s.loopStart, 0u);
    EXPECT_EQ(s.loopLength, frames);
    if (callback == nullptr) {
      // Every stored delta is 1 (0x0101 for 16 bits); then silence, also
      // where only the first byte of a 16-bit frame is in the file.
      const int step = c.sixteenBit ? 0x0101 : 256;
      for (uint32_t k = 0; k < frames; ++k) {
        // For 8 bits, deltas of 1 sum to k + 1, which is then widened by 256; for 16 bits, each
        // byte pair 01 01 adds 0x0101. Frames at or past present are 0.
        const int expected = k < present ? static_cast<int16_t>(step * static_cast<int>(k + 1)) : 0;
        ASSERT_EQ(s.data[k], expected) << "frame " << k;
      }
      EXPECT_EQ(s.data[frames], s.data[0]);  // guard frame of the forward loop
    }
    // The sample after the cut one has none of its data in the file, yet it still gets a zeroed
    // block of 50 frames plus the 8 spare ones.
    const Sample& next = *song->instruments[0].samples[1];
    EXPECT_EQ(next.length, 50u);
    ASSERT_NE(next.data, nullptr);
    EXPECT_TRUE(AllZero(next.data, (50 + 8) * sizeof(int16_t)));
    EXPECT_TRUE(Playable(*song));
  }
}

// 1000 and 300000 declared bytes load with the missing part silent; lengths near 2^32, and
// 0x80000000 with nothing present, are refused.
INSTANTIATE_TEST_SUITE_P(Cases, SampleDataPastTheEnd,
                         testing::Values(TruncatedDataCase{false, 1000, 10, true},
                                         TruncatedDataCase{true, 1001, 11, true},
                                         TruncatedDataCase{false, 300000, 0, true},
                                         TruncatedDataCase{false, 0xFFFFFFFFu, 4, false},
                                         TruncatedDataCase{true, 0xFFFFFFFFu, 4, false},
                                         TruncatedDataCase{true, 0xFFFFFFFEu, 1, false},
                                         TruncatedDataCase{false, 0x80000000u, 0, false}));

// Sizes that point past the end of the file leave the rest of the module
// unread (zero); the module loads while it still has something to play.
// (When nothing is left, it is refused: load_refusal_test.)
TEST(HeaderSizeBound, SizesBeyondTheFileLandOnItsEnd) {
  // A header size of 0xFFFFFFFF moves the read position to the end of the file.
  xm::Instrument far = WithSamples({EightBit({1, 2})});
  far.headerSize = 0xFFFFFFFFu;
  // Per the checks below, the first far instrument keeps a sample count of 1 but its sample header
  // reads as zero, and the second reads nothing.
  xm::Module module = OneChannel({WithSamples({EightBit({3, 4})}), far, far});
  // The note uses instrument 1, whose sample loads normally, so the song still has something to
  // play.
  module.patterns[0].rows = {{{49, 1, 0, 0, 0}}};
  OwnedSong song = LoadOwned(xm::Write(module));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->instruments[0].samples[0]->data[1], 4 * 256);
  EXPECT_EQ(song->instruments[1].sampleCount, 1);
  EXPECT_EQ(song->instruments[1].samples[0]->length, 0u);  // read past the end: zero
  EXPECT_EQ(song->instruments[2].sampleCount, 0);
  EXPECT_TRUE(Playable(*song));
}

// --- Sweeps --------------------------------------------------------------

// A module that uses every part of the format.
std::vector<uint8_t> RichModule() {
  // Mixes packed and unpacked patterns, a zero-row pattern, an order naming a pattern that is not
  // stored, an instrument without samples, and 8-bit and 16-bit samples with forward and ping-pong
  // loops.
  xm::Module module;
  module.channelCount = 3;
  // Order 5 names a pattern that is not stored, so the loader has to create it.
  module.orders = {0, 1, 2, 1, 5};
  module.restartPosition = 1;
  module.patterns.resize(3);
  module.patterns[0].rows = {{{49, 1, 0x30, 0x0A, 0x0F}, {97}, {}}, {{}, {60, 2}, {1, 1, 1, 1, 1}}};
  module.patterns[1].rowCount = 8;
  module.patterns[1].packing = xm::Packing::Unpacked;
  module.patterns[1].rows = {{{12, 3, 0x10, 0x08, 0x80}}};
  module.patterns[2].rowCount = 0;

  xm::Instrument lead;
  lead.sampleMap = xm::MapAllNotesTo(0);
  lead.sampleMap[40] = 1;
  lead.volumeEnvelope = {{{0, 64}, {8, 32}, {16, 48}, {40, 0}}, {}, 1, 1, 2, 7};
  lead.panningEnvelope = {{{0, 32}, {20, 64}}, {}, 0, 0, 1, 1};
  lead.fadeout = 300;
  xm::Sample a;
  a.frames = {0, 20, 40, 60, 40, 20, 0, -20, -40, -60, -40, -20};
  a.loopType = xm::ForwardLoop;
  a.loopStart = 2;
  a.loopLength = 8;
  xm::Sample b;
  b.sixteenBit = true;
  b.frames = {100, -3000, 32767, -32768, 5, 6, 7, 8};
  b.loopType = xm::PingPongLoop;
  b.loopStart = 1;
  b.loopLength = 6;
  lead.samples = {a, b};
  xm::Instrument empty;
  xm::Instrument bass;
  bass.sampleMap = xm::MapAllNotesTo(0);
  xm::Sample c;
  for (int k = 0; k < 64; ++k) c.frames.push_back((k * 37) % 200 - 100);
  bass.samples = {c};
  module.instruments = {lead, empty, bass};
  return xm::Write(module);
}

// A prefix is refused only for what it lacks: the module header, or so much
// that nothing is left to play. The first prefix that loads is the one that
// holds a byte of the first sample's length, which gives the first note
// something to play; every longer one loads too.
TEST(TruncatedModule, EveryPrefixIsRefusedForWhatItLacksOrLoadsPlayable) {
  const std::vector<uint8_t> whole = RichModule();
  // From the end: the bass's header, sample header and 64 bytes of data, the
  // empty instrument's 29-byte header, the lead's 12 + 16 bytes of data and
  // its two sample headers.
  const size_t leadSampleHeaders = whole.size() - (263 + 40 + 64) - 29 - (12 + 16) - 2 * 40;
  // Zero means no prefix has loaded yet; the zero-length prefix is refused, so zero is never
  // recorded as a success.
  size_t firstLoaded = 0;
  for (size_t size = 0; size <= whole.size(); ++size) {
    std::vector<uint8_t> prefix(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
    InstallByteFile(prefix);
    LoadRefusal refusal{};
    // LoadSong is called directly, not through LoadOwned, so the refusal reason can be inspected.
    const OwnedSong song(LoadSong("bytes", nullptr, &refusal));
    const bool loaded = song != nullptr;
    // Prefixes below 336 bytes may only fail on the module header.
    if (size < 336) {
      EXPECT_FALSE(loaded) << size;
      EXPECT_TRUE(refusal.reason == RefusalReason::TooShort ||
                  refusal.reason == RefusalReason::HeaderBeyondFile)
          << size << ": " << RefusalText(refusal);
      continue;
    }
    // A refusal past the header is allowed only before the first success, and only for a pattern
    // or instrument that the prefix cuts off.
    if (!loaded) {
      EXPECT_EQ(firstLoaded, 0u) << "refused after a shorter prefix loaded: " << size;
      EXPECT_TRUE(refusal.reason == RefusalReason::PatternBeyondFile ||
                  refusal.reason == RefusalReason::InstrumentBeyondFile)
          << size << ": " << RefusalText(refusal);
      continue;
    }
    if (firstLoaded == 0) firstLoaded = size;
    ASSERT_TRUE(Playable(*song)) << "prefix of " << size << " bytes";
  }
  // The first prefix that loads ends one byte into the lead's first sample header.
  EXPECT_EQ(firstLoaded, leadSampleHeaders + 1);
}

TEST(CorruptedModule, AnyBytesAreRefusedOrLoadPlayable) {
  const std::vector<uint8_t> whole = RichModule();
  // A fixed seed makes every run corrupt the same bytes, so a failing round can be repeated.
  std::mt19937 random(20240611);
  auto below = [&random](size_t n) {
    return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(random));
  };
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = whole;
    size_t changes = 1 + below(8);
    for (size_t i = 0; i < changes; ++i) {
      // Bytes before offset 17 are left alone, so the signature survives and the loader gets past
      // its first check.
      bytes[17 + below(bytes.size() - 17)] = static_cast<uint8_t>(below(256));
    }
    // Every third round also truncates the corrupted module, keeping at least the 17 signature
    // bytes.
    if (round % 3 == 0) bytes.resize(17 + below(bytes.size() - 17));
    OwnedSong song = LoadOwned(bytes);
    if (song == nullptr) continue;
    ++loaded;
    ASSERT_TRUE(Playable(*song)) << "round " << round;
  }
  EXPECT_GT(loaded, 1000);  // the sweep must mostly exercise loaded songs
}

TEST(CorruptedModule, RandomBytesAfterTheSignatureAreRefusedOrLoadPlayable) {
  std::mt19937 random(77);
  for (int round = 0; round < 500; ++round) {
    // Between 336 and 2335 bytes long.
    std::vector<uint8_t> bytes(336 + random() % 2000);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
    // The 17 characters of the literal, without its terminating zero.
    std::copy_n("Extended Module: ", 17, bytes.begin());
    bytes[58] = 0x04;  // the version the loader reads
    bytes[59] = 0x01;
    OwnedSong song = LoadOwned(bytes);
    if (song != nullptr) {
      ASSERT_TRUE(Playable(*song)) << "round " << round;
    }
  }
}

}  // namespace
