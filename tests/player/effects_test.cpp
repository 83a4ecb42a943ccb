/*
 * Tests the player's effects by building small one-instrument modules, loading them for play,
 * calling UpdateSong once per tick and reading channel 0 from ChannelTable. Trace gathers one
 * field per tick. CheckTraces first puts C4 on instrument 1 into each case's first cell, sets
 * eight rows and the module flags, then compares the whole trace. Other tests read envelope and
 * voice state directly, call EffectLaterTick and VolumeColumnLaterTick on a bare channel, or
 * compare full snapshots against a run with no effect.
 */
#include "effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "sequencer_state.h"
#include "song_update.h"

namespace {

constexpr uint8_t C4 = 49;  // zero-based note 48: period 4608 (linear), 1712 (Amiga)

// Plays the module tick by tick and gives `field` of channel 0 after each.
std::vector<int32_t> Trace(const xm::Module& module, int ticks,
                           const std::function<int32_t(const MusicChannel&)>& field) {
  // A failed load is recorded but the test goes on, and an empty trace is returned so that the
  // comparison fails instead of dereferencing null.
  OwnedSong song = LoadForPlay(module);
  EXPECT_NE(song, nullptr);
  std::vector<int32_t> values;
  if (song == nullptr) return values;
  for (int i = 0; i < ticks; ++i) {
    // The field is read after each update, so the first value is the state after tick 0 of row 0.
    UpdateSong(song.get());
    values.push_back(field(ChannelTable[0]));
  }
  return values;
}

int32_t Volume(const MusicChannel& channel) { return channel.volume; }
int32_t PeriodDelta(const MusicChannel& channel) { return channel.periodDelta; }

// A flags value of 1 plays with linear periods and 0 with the Amiga table, as the arpeggio cases
// show.
struct TraceCase {
  const char* name;
  std::vector<std::vector<xm::Cell>> rows;  // the first cell plays C4 on instrument 1
  std::vector<int32_t> values;              // one per tick at speed 6
  uint16_t flags = 1;
};

void CheckTraces(const std::vector<TraceCase>& cases,
                 const std::function<int32_t(const MusicChannel&)>& field) {
  for (const TraceCase& c : cases) {
    xm::Module module = OneInstrumentModule(c.rows);
    module.flags = c.flags;
    // Writing note and instrument over the first cell keeps its volume column and effect, so cases
    // give only those and leave note and instrument at 0.
    module.patterns[0].rows[0][0].note = C4;
    module.patterns[0].rows[0][0].instrument = 1;
    module.patterns[0].rowCount = 8;
    EXPECT_EQ(Trace(module, static_cast<int>(c.values.size()), field), c.values) << c.name;
  }
}

TEST(Effects, ArpeggioOffsetsThePeriodBySemitonesOnLaterTicks) {
  // Linear periods are 64 per semitone, so 0x37 adds 3 × 64 = 192 on tick 1 and 7 × 64 = 448 on
  // tick 2, then returns to the base on tick 3.
  CheckTraces(
      {
          {"linear 0x37", {{{0, 0, 0, 0x00, 0x37}}}, {0, 192, 448, 0, 192, 448}},
          {"parameter 0", {{{0, 0, 0, 0x00, 0x00}}}, {0, 0, 0, 0, 0, 0}},
          // Amiga: the period of notes 51 and 55 less that of note 48.
          {"amiga 0x37",
           {{{0, 0, 0, 0x00, 0x37}}},
           {0, 1440 - 1712, 1143 - 1712, 0, -272, -569},
           0},
      },
      PeriodDelta);
}

TEST(Effects, VibratoReplacesTheDeltaAndMovesItsPhaseOnLaterTicks) {
  CheckTraces({{"4 0x48", {{{0, 0, 0, 0x04, 0x48}}}, {0, 0, -24, -44, -56, -64}},
               // Volume column By sets the depth on every tick and runs the vibrato too.
               {"vol B8 + 4 0x40", {{{0, 0, 0xB8, 0x04, 0x40}}}, {0, -24, -56, -56, -24, 24}}},
              PeriodDelta);
  // Volume column B8 and effect 4 0x44 each move the phase by 4, so it advances 8 per tick and
  // wraps from 24 + 8 = 32 to -32.
  CheckTraces({{"phase twice", {{{0, 0, 0xB8, 0x04, 0x44}}}, {0, 8, 16, 24, -32, -24}}},
              [](const MusicChannel& channel) { return channel.vibratoPosition; });
}

TEST(Effects, AutoVibratoRestartsWithEachInstrumentNumber) {
  xm::Module module = OneInstrumentModule({{{C4, 1}}, {{0, 1}}, {{}}});
  module.instruments[0].vibratoType = 1;  // square: 64 * 8 >> 6 = 8
  module.instruments[0].vibratoDepth = 8;
  module.instruments[0].vibratoRate = 64;
  // Rate 64 flips the square wave every two ticks; at tick 6 the instrument number on row 1
  // restarts the phase, so ticks 6 and 7 give 8 again instead of -8.
  const std::vector<int32_t> expected = {8, 8, -8, -8, 8, 8, 8, 8, -8, -8, 8, 8, -8, -8};
  EXPECT_EQ(Trace(module, 14, PeriodDelta), expected);
}

TEST(Effects, VolumeEnvelopeHoldsAtSustainUntilKeyOffThenFallsToItsLastPoint) {
  std::vector<std::vector<xm::Cell>> rows(20);
  rows[0] = {{C4, 1}};
  rows[5] = {{97}};
  xm::Module module = OneInstrumentModule(rows);
  module.speed = 1;
  // Flags 1 | 2 turn the envelope on with sustain at point 0; at speed 1 the key-off on row 5
  // arrives on tick 5.
  module.instruments[0].volumeEnvelope = {{{0, 64}, {10, 0}}, {}, 0, 0, 0, 1 | 2};
  OwnedSong song = LoadForPlay(module);
  ASSERT_NE(song, nullptr);
  std::vector<int32_t> values, volumes;
  for (int i = 0; i < 17; ++i) {
    UpdateSong(song.get());
    values.push_back(ChannelTable[0].volumeEnvelope.value);
    volumes.push_back(VoiceTable[0].finalVolume);
  }
  EXPECT_EQ(values, (std::vector<int32_t>{64, 64, 64, 64, 64, 64, 57, 51, 44, 38, 32, 25, 19, 12, 6,
                                          0, 0}));
  // The 10-tick fall from 64 to 0 in 16.16 fixed point gives -64 × 65536 / 10 = -419430.4,
  // truncated to -419430.
  EXPECT_EQ(ChannelTable[0].volumeEnvelope.step, -419430);
  EXPECT_EQ(ChannelTable[0].volumeEnvelope.finished, 1);
  // The volume product follows the envelope: 127.5 * value / 64, rounded.
  EXPECT_EQ(volumes[0], 128);
  // Envelope value 57 gives 127.5 × 57 / 64 = 113.55, which rounds to 114.
  EXPECT_EQ(volumes[6], 114);
  EXPECT_EQ(volumes[14], 12);
  EXPECT_EQ(volumes[15], 0);
}

TEST(Effects, VolumeSlidesAndTheirMemories) {
  // Slides act only on later ticks: 0x1A sets volume 10 on tick 0, and A0F then clamps at 0. With
  // both nibbles set, A1F slides up. Rows that repeat a zero parameter reuse the last speed.
  CheckTraces(
      {
          {"A0F", {{{0, 0, 0x1A, 0x0A, 0x0F}}}, {10, 0, 0, 0, 0, 0}},
          {"A1F: up wins", {{{0, 0, 0x1A, 0x0A, 0x1F}}}, {10, 11, 12, 13, 14, 15}},
          {"A up to 64", {{{0, 0, 0x4D, 0x0A, 0x20}}}, {61, 63, 64, 64, 64, 64}},
          {"A00 repeats",
           {{{0, 0, 0, 0x0A, 0x02}}, {{0, 0, 0, 0x0A, 0x00}}},
           {64, 62, 60, 58, 56, 54, 54, 52, 50, 48, 46, 44}},
          {"vol 0x65",
           {{{0, 0, 0x65}}, {{0, 0, 0x65}}},
           {59, 54, 49, 44, 39, 34, 29, 24, 19, 14, 9, 4}},
          {"vol 0x6F to 0", {{{0, 0, 0x6F}}, {{0, 0, 0x6F}}}, {49, 34, 19, 4, 0, 0, 0}},
          {"EB0 repeats",
           {{{0, 0, 0, 0x0E, 0xB3}}, {{0, 0, 0, 0x0E, 0xB0}}, {{0, 0, 0, 0x0E, 0xB0}}},
           {61, 61, 61, 61, 61, 61, 58, 58, 58, 58, 58, 58, 55}},
          {"fine and plain",
           {{{0, 0, 0x20}}, {{0, 0, 0x83}}, {{0, 0, 0x95}}, {{0, 0, 0x72}}},
           {16, 16, 16, 16, 16, 16, 13, 13, 13, 13, 13, 13, 18, 18, 18, 18, 18, 18,  //
            20, 22, 24, 26, 28, 30}},
      },
      Volume);
}

TEST(Effects, PanningCommandsAndUnclampedSlides) {
  const auto panning = [](const MusicChannel& channel) { return channel.panning; };
  // Volume column C0 sets panning 0 and D3 moves it 3 lower per later tick, into negative values.
  // E4 then raises it by 4 per later tick.
  CheckTraces(
      {
          {"8 0x40", {{{0, 0, 0, 0x08, 0x40}}}, {64, 64}},
          {"vol C4", {{{0, 0, 0xC4}}}, {64, 64}},
          {"slide below 0 and back",
           {{{0, 0, 0xC0}}, {{0, 0, 0xD3}}, {{0, 0, 0xE4}}},
           {0, 0, 0, 0, 0, 0, -3, -6, -9, -12, -15, -18, -14, -10, -6, -2, 2, 6}},
      },
      panning);
  xm::Module module = OneInstrumentModule({{{C4, 1, 0xC0}}, {{0, 0, 0xD3}}, {{0, 0, 0xE4}}});
  OwnedSong song = LoadForPlay(module);
  ASSERT_NE(song, nullptr);
  std::vector<int32_t> finalPannings;
  for (int i = 0; i < 18; ++i) {
    UpdateSong(song.get());
    finalPannings.push_back(ChannelTable[0].voice->finalPanning);
  }
  // The voice's final panning stays at 0 while the channel panning is negative, and it follows the
  // channel again once that is positive, at 2 and 6.
  EXPECT_EQ(finalPannings,
            (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 6}));
}

TEST(Effects, PortamentoDownRaisesThePeriodAndRemembersItsSpeed) {
  // Speed 4 adds 4 × 4 = 16 to the period on each later tick. Row 1's parameter 0 reuses that
  // speed after its tick 0 is left at 4688.
  CheckTraces({{"2 0x04 then 2 0x00",
                {{{0, 0, 0, 0x02, 0x04}}, {{0, 0, 0, 0x02, 0x00}}},
                {4608, 4624, 4640, 4656, 4672, 4688, 4688, 4704}}},
              [](const MusicChannel& channel) { return channel.period; });
}

TEST(Effects, EndlessSlidesSaturateInsteadOfOverflowing) {
  // A song that loops a portamento down or a panning slide for ever keeps
  // moving the same fields; they stop at the ends of the 32-bit range.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  Song song{};
  MusicChannel channel{};
  channel.period = kMax - 10;
  channel.portaDownSpeed = 0xFF;
  // With parameter 0 the stored speed 0xFF is used, which would carry the period past kMax from
  // kMax - 10.
  EffectLaterTick(channel, Note{0, 0, 0, 0x02, 0}, EmptySample, song);
  EXPECT_EQ(channel.period, kMax);
  channel.panning = kMin + 3;
  VolumeColumnLaterTick(channel, 0xDF);
  EXPECT_EQ(channel.panning, kMin);
  channel.panning = kMax - 3;
  VolumeColumnLaterTick(channel, 0xEF);
  EXPECT_EQ(channel.panning, kMax);
  // Sliding 1 down from the saturated maximum shows that the value is still a normal number
  // afterwards.
  VolumeColumnLaterTick(channel, 0xD1);
  EXPECT_EQ(channel.panning, kMax - 1);
}

TEST(Effects, UnhandledEffectsChangeNothing) {
  // Speed, tempo, global volume, position jumps, pattern breaks, volume and
  // panning commands this player does not know: the channel, its voice and
  // the play position go on as without the effect.
  const xm::Cell effects[] = {
      {0, 0, 0, 0x01, 0x20}, {0, 0, 0, 0x06, 0x11}, {0, 0, 0, 0x07, 0x44}, {0, 0, 0, 0x09, 0x10},
      {0, 0, 0, 0x0B, 0x01}, {0, 0, 0, 0x0C, 0x10}, {0, 0, 0, 0x0D, 0x10}, {0, 0, 0, 0x0F, 0x01},
      {0, 0, 0, 0x0F, 0x80}, {0, 0, 0, 0x0E, 0x1F}, {0, 0, 0, 0x0E, 0x2F}, {0, 0, 0, 0x0E, 0x91},
      {0, 0, 0, 0x0E, 0xAF}, {0, 0, 0, 0x0E, 0xC1}, {0, 0, 0, 0x0E, 0xD2}, {0, 0, 0, 0x0E, 0xE2},
      {0, 0, 0, 0x10, 0x10}, {0, 0, 0, 0x11, 0x0F}, {0, 0, 0, 0x15, 0x05}, {0, 0, 0, 0x19, 0x0F},
      {0, 0, 0, 0x1B, 0x13}, {0, 0, 0, 0x1D, 0x11}, {0, 0, 0, 0x21, 0x11}, {0, 0, 0, 0x23, 0x45},
      {0, 0, 0x05},          {0, 0, 0x55},
  };
  struct Snapshot {
    int32_t volume, period, panning, envelope, fadeout, voice, finalVolume, finalPanning;
    uint32_t stepFrac;
    int32_t speed, order, row, globalVolume;
    bool operator==(const Snapshot&) const = default;
  };
  // Row 0 sets volume 0x30 and row 1 holds the effect. Orders {0, 0} repeat the pattern, and 18
  // ticks cover three rows at speed 6.
  const auto play = [](const xm::Cell& cell) {
    xm::Module module = OneInstrumentModule({{{C4, 1, 0x30, 0, 0}}, {cell}, {{}}});
    module.orders = {0, 0};
    OwnedSong song = LoadForPlay(module);
    EXPECT_NE(song, nullptr);
    std::vector<Snapshot> trace;
    for (int i = 0; song != nullptr && i < 18; ++i) {
      UpdateSong(song.get());
      const MusicChannel& c = ChannelTable[0];
      // The snapshot also takes the song's speed, order, row and global volume, so effects that
      // would change tempo, position or global volume are caught as well as channel changes.
      trace.push_back({c.volume, c.period, c.panning, c.volumeEnvelope.value, c.fadeoutVolume,
                       c.voice->index, c.voice->finalVolume, c.voice->finalPanning,
                       c.voice->stepFrac, song->speed, song->currentOrder, song->currentRow,
                       song->globalVolume});
    }
    return trace;
  };
  // The baseline run has an empty cell on row 1, so any difference comes from the effect alone.
  const std::vector<Snapshot> plain = play({});
  for (const xm::Cell& cell : effects) {
    EXPECT_TRUE(play(cell) == plain) << "effect " << int(cell.effect) << " parameter "
                                     << int(cell.parameter) << " volume " << int(cell.volume);
  }
}

}  // namespace
