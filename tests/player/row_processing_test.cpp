/*
 * Builds small modules with OneInstrumentModule, loads them with LoadForPlay, and drives the
 * sequencer one tick per UpdateSong call, either directly or through RunTicks. The tests then
 * check what those ticks leave in the shared ChannelTable, VoiceTable and song fields: row and
 * order positions, periods, step fractions, volumes, envelopes and which voice each channel uses.
 * Cells are written as note, instrument, volume column, effect and parameter. The default speed is
 * six ticks per row, so RunTicks(6) covers one whole row, and one tick more reads the next row's
 * first tick.
 */
#include "row_processing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "sequencer_state.h"
#include "song_update.h"

namespace {

constexpr uint8_t C4 = 49;  // zero-based note 48: 8363 Hz in linear mode
constexpr uint8_t E4 = 53;
// Note value 97 is read as key-off, not as a pitch.
constexpr uint8_t KeyOff = 97;

// Fraction of frequency / 44100 as a 32-bit fixed-point value. The integer part is dropped, which
// matches a stepInt of 0 for any frequency below 44100. The remainder is below 44100, so shifting
// it left by 32 still fits in 64 bits.
uint32_t StepFrac(uint64_t frequency) {
  return static_cast<uint32_t>(((frequency % 44100) << 32) / 44100);
}

TEST(RowProcessing, RowsLastSpeedTicksAndTheSongLoopsFromTheRestartPosition) {
  xm::Module module = OneInstrumentModule({});
  module.orders = {0, 1, 2};
  module.restartPosition = 1;
  module.patterns.resize(3);
  module.patterns[0].rowCount = 64;
  module.patterns[1].rowCount = 2;
  module.patterns[2].rowCount = 3;
  OwnedSong song = LoadForPlay(module);
  ASSERT_NE(song, nullptr);

  std::vector<std::pair<int, int>> expected;  // (order, row) of each row start
  for (int row = 0; row < 64; ++row) expected.push_back({0, row});
  // After order 2 the song goes back to restartPosition 1, not to order 0, so only orders 1 and 2
  // repeat.
  for (int loop = 0; loop < 2; ++loop) {
    expected.insert(expected.end(), {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}});
  }
  std::vector<std::pair<int, int>> starts;
  int ticks = 0;
  while (starts.size() < expected.size()) {
    // Tick 0 is read before the update because that update is the one that starts the row;
    // currentOrder and currentRow are read afterwards, naming the row it started.
    const bool rowStart = song->tick == 0;
    UpdateSong(song.get());
    if (rowStart) {
      starts.push_back({song->currentOrder, song->currentRow});
      // The 65th row start is the first row of order 1, after 64 rows of 6 ticks = 384 earlier
      // updates.
      if (starts.size() == 65) {
        EXPECT_EQ(ticks, 384);
      }
    }
    ++ticks;
  }
  EXPECT_EQ(starts, expected);
}

TEST(RowProcessing, AtSpeedOneEveryTickStartsARowAndLaterTickEffectsNeverRun) {
  // Volume column 0x1A sets volume 10, and A01 would slide it down by 1 on each tick after the
  // first. At speed 1 no such tick exists, and the A00 on row 1 has nothing to run on either.
  xm::Module module = OneInstrumentModule({{{C4, 1, 0x1A, 0x0A, 0x01}}, {{0, 0, 0, 0x0A, 0}}});
  module.speed = 1;
  module.patterns[0].rowCount = 4;
  OwnedSong song = LoadForPlay(module);
  ASSERT_NE(song, nullptr);
  for (int row = 0; row < 8; ++row) {
    UpdateSong(song.get());
    EXPECT_EQ(song->currentRow, row % 4);
    EXPECT_EQ(song->tick, 0);
    EXPECT_EQ(ChannelTable[0].volume, 10);  // A01 slides only on later ticks
  }
}

TEST(RowProcessing, NotesStartAtTheirFrequencyInBothModes) {
  struct Case {
    uint16_t flags;
    uint8_t note;
    uint32_t stepFrac;
  };
  // In linear mode one octave doubles or halves 8363 Hz: 16726, and 4182, which is 4181.5 rounded
  // to even.
  const Case cases[] = {
      {1, C4, 814485521},
      {1, C4 + 12, StepFrac(16726)},
      {1, C4 - 12, StepFrac(4182)},
      {0, C4, StepFrac(8362)},  // 14317056 / 1712, truncated
  };
  for (const Case& c : cases) {
    xm::Module module = OneInstrumentModule({{{c.note, 1}}});
    module.flags = c.flags;
    OwnedSong song = LoadForPlay(module);
    ASSERT_NE(song, nullptr);
    UpdateSong(song.get());
    const Voice& voice = VoiceTable[0];
    EXPECT_EQ(voice.sample, song->instruments[0].samples[0]);
    EXPECT_EQ(voice.stepInt, 0);
    EXPECT_EQ(voice.stepFrac, c.stepFrac) << int(c.note) << " flags " << c.flags;
    EXPECT_EQ(voice.finalVolume, 128);
    EXPECT_EQ(voice.finalPanning, 128);
    EXPECT_EQ(voice.leftVolume, 64);
    EXPECT_EQ(voice.rightVolume, 63);
  }
}

TEST(RowProcessing, ANoteWithoutAnInstrumentNumberOnAFreshChannelIsSilent) {
  OwnedSong song = LoadForPlay(OneInstrumentModule({{{C4}}, {{0, 1}}}));
  ASSERT_NE(song, nullptr);
  RunTicks(*song, 1);
  const MusicChannel& channel = ChannelTable[0];
  EXPECT_EQ(VoiceTable[0].sample, song->instruments[0].samples[0]);
  EXPECT_EQ(VoiceTable[0].finalVolume, 0);
  EXPECT_EQ(channel.volume, 0);
  EXPECT_EQ(channel.fadeoutVolume, 0);
  EXPECT_EQ(channel.volumeEnvelope.value, 0);

  // An instrument number alone brings the volume without restarting the note.
  VoiceTable[0].positionInt = 5;
  // The five ticks left in row 0 plus the first tick of row 1, which reads the instrument number
  // alone.
  RunTicks(*song, 6);
  EXPECT_EQ(channel.voice, &VoiceTable[0]);
  EXPECT_EQ(VoiceTable[0].positionInt, 5);
  EXPECT_EQ(VoiceTable[0].finalVolume, 128);
}

TEST(RowProcessing, NotesOnASoundingChannelAlternateBetweenItsTwoVoices) {
  OwnedSong song =
      LoadForPlay(OneInstrumentModule({{{C4, 1}, {C4, 1}}, {{C4}, {}}, {{C4}, {C4}}, {{C4}}}, 2));
  ASSERT_NE(song, nullptr);
  // The partner of voice i is voice i + 32. Channel 1 has no note on row 1, so it stays on voice
  // 1. On row 3, voice 0 has already been ended, so the note reuses it instead of moving to voice
  // 32.
  const int expected[4][2] = {{0, 1}, {32, 1}, {0, 33}, {0, 33}};
  for (int row = 0; row < 4; ++row) {
    // Before the last row the mixer ends the note on voice 0: it is reused.
    if (row == 3) VoiceTable[0].sample = nullptr;
    RunTicks(*song, 6);
    EXPECT_EQ(ChannelTable[0].voice->index, expected[row][0]) << row;
    EXPECT_EQ(ChannelTable[1].voice->index, expected[row][1]) << row;
  }
  // The voice left behind keeps its sample, silenced.
  EXPECT_EQ(VoiceTable[1].sample, song->instruments[0].samples[0]);
  EXPECT_EQ(VoiceTable[1].finalVolume, 0);
  EXPECT_EQ(VoiceTable[33].finalVolume, 128);
}

TEST(RowProcessing, KeyOffSilencesAtOnceWhenTheVolumeEnvelopeIsOff) {
  struct Case {
    xm::Cell cell;
    bool silent;
  };
  const Case cases[] = {
      {{KeyOff}, true},
      {{0, 0, 0, 0x14, 0x37}, true},  // effect K, any parameter
      {{KeyOff, 1}, true},            // instrument reset first, then key-off
      {{0, 1}, false},
  };
  for (const Case& c : cases) {
    OwnedSong song = LoadForPlay(OneInstrumentModule({{{C4, 1}}, {c.cell}}));
    ASSERT_NE(song, nullptr);
    // All of row 0 plus the first tick of row 1, where the cell under test is read. The channel
    // volume stays 64 in every case, so only finalVolume shows the silence.
    RunTicks(*song, 7);
    EXPECT_EQ(ChannelTable[0].keyOff, c.silent ? 1 : 0);
    EXPECT_EQ(VoiceTable[0].finalVolume, c.silent ? 0 : 128) << int(c.cell.note);
    EXPECT_EQ(ChannelTable[0].volume, 64);
  }
}

TEST(RowProcessing, FadeoutRunsOnEveryTickAfterKeyOffAlsoWithTheEnvelopeOn) {
  xm::Module module = OneInstrumentModule({{{C4, 1}}, {{KeyOff}}});
  // A flat volume envelope at level 64 that is switched on, so any fall in volume must come from
  // the fadeout.
  module.instruments[0].volumeEnvelope = {{{0, 64}, {100, 64}}, {}, 0, 0, 0, 1};
  module.instruments[0].fadeout = 0x1000;  // 8192 per tick once doubled
  module.patterns[0].rowCount = 4;
  OwnedSong song = LoadForPlay(module);
  ASSERT_NE(song, nullptr);
  RunTicks(*song, 6);
  // After six ticks row 1 has not started yet, so no key-off has happened and the fadeout is still
  // full. It then loses 8192 per tick: 65536 / 8192 = 8 ticks to reach 0, and it stays at 0 on the
  // ninth.
  EXPECT_EQ(ChannelTable[0].fadeoutVolume, 65536);
  for (int tick = 1; tick <= 9; ++tick) {
    RunTicks(*song, 1);
    EXPECT_EQ(ChannelTable[0].fadeoutVolume, std::max(65536 - 8192 * tick, 0));
  }
  EXPECT_EQ(VoiceTable[0].finalVolume, 0);
  EXPECT_EQ(ChannelTable[0].volumeEnvelope.value, 64);
}

TEST(RowProcessing, AnInstrumentNumberRestartsTheEnvelopesButKeepsTheirLevelsUntilTheFirstPoint) {
  // Envelopes whose first point lies at tick 2: until a restarted envelope
  // reaches it, the level goes on from where the last note's envelope was.
  xm::Module module = OneInstrumentModule({{{C4, 1}}, {{0, 1}}});
  module.instruments[0].volumeEnvelope = {{{2, 40}, {100, 40}}, {}, 0, 0, 0, 1};
  module.instruments[0].panningEnvelope = {{{2, 48}, {100, 48}}, {}, 0, 0, 0, 1};
  OwnedSong song = LoadForPlay(module);
  ASSERT_NE(song, nullptr);
  const MusicChannel& channel = ChannelTable[0];
  RunTicks(*song, 2);
  EXPECT_EQ(channel.volumeEnvelope.value, 0);  // a fresh channel starts from level 0
  RunTicks(*song, 4);
  EXPECT_EQ(channel.volumeEnvelope.value, 40);
  EXPECT_EQ(channel.panningEnvelope.value, 48);

  RunTicks(*song, 1);  // row 1: the instrument number alone
  // One tick after the restart the envelope is still before its first point at tick 2, so the old
  // levels 40 and 48 remain.
  EXPECT_EQ(channel.volumeEnvelope.tick, 1);
  EXPECT_EQ(channel.volumeEnvelope.point, 0);
  EXPECT_EQ(channel.volumeEnvelope.value, 40);
  EXPECT_EQ(channel.panningEnvelope.point, 0);
  EXPECT_EQ(channel.panningEnvelope.value, 48);
  EXPECT_EQ(channel.voice->finalVolume, 80);  // 255 * 40 / 128, rounded
}

TEST(RowProcessing, TonePortamentoNotesSetTheTargetAndEffect5NotesRestartAtTheOldPeriod) {
  // Effect 3: no restart, period and note kept, slide of 64 per later tick.
  {
    // Parameter 0x10 gives a slide of 64 period units per tick. E4 lies four semitones, that is
    // 256 units, below C4's 4608.
    OwnedSong song = LoadForPlay(OneInstrumentModule({{{C4, 1}}, {{E4, 0, 0, 0x03, 0x10}}}));
    ASSERT_NE(song, nullptr);
    RunTicks(*song, 6);
    VoiceTable[0].positionInt = 5;
    RunTicks(*song, 1);
    const MusicChannel& channel = ChannelTable[0];
    EXPECT_EQ(channel.period, 4608);
    EXPECT_EQ(channel.notePeriod, 4352);
    EXPECT_EQ(channel.portaTarget, 4352);
    EXPECT_EQ(channel.noteIndex, 48);
    EXPECT_EQ(channel.voice, &VoiceTable[0]);
    EXPECT_EQ(VoiceTable[0].positionInt, 5);
    // The period moves from 4608 down by 64 per tick, reaches 4352 on the fourth later tick, and
    // then holds there without going past it.
    for (int32_t period : {4544, 4480, 4416, 4352, 4352}) {
      RunTicks(*song, 1);
      EXPECT_EQ(channel.period, period);
    }
    EXPECT_EQ(VoiceTable[0].stepFrac, StepFrac(10537));  // 8363 * 2^(256 / 768)
  }
  // Effect 5: the sample restarts (on the partner voice) at the unchanged period.
  {
    OwnedSong song = LoadForPlay(OneInstrumentModule({{{C4, 1}}, {{E4, 0, 0, 0x05, 0x00}}}));
    ASSERT_NE(song, nullptr);
    // Both rows in full, so the effect-5 note on row 1 has been started.
    RunTicks(*song, 12);
    EXPECT_EQ(ChannelTable[0].voice, &VoiceTable[32]);
    EXPECT_EQ(ChannelTable[0].period, 4608);
    EXPECT_EQ(VoiceTable[32].stepFrac, 814485521u);
  }
  // Volume column Fy with a note: the period jumps at once, without a restart.
  {
    OwnedSong song = LoadForPlay(OneInstrumentModule({{{C4, 1}}, {{E4, 0, 0xF1}}}));
    ASSERT_NE(song, nullptr);
    RunTicks(*song, 7);
    EXPECT_EQ(ChannelTable[0].period, 4352);
    // The volume column digit 1 gives a porta speed of 16.
    EXPECT_EQ(ChannelTable[0].portaSpeed, 16);
    EXPECT_EQ(ChannelTable[0].voice, &VoiceTable[0]);
    EXPECT_EQ(VoiceTable[0].stepFrac, StepFrac(10537));  // 8363 * 2^(256 / 768)
  }
}

TEST(RowProcessing, MissingInstrumentsAndSampleMapHolesPlayTheEmptySample) {
  struct Case {
    uint8_t instrument;
    uint8_t mapEntry;
  };
  // Instrument 5 is not in the module. Map entries 16, 200 and 3 point to no sample the instrument
  // holds.
  const Case cases[] = {{5, 0}, {1, 16}, {1, 200}, {1, 3}};
  for (const Case& c : cases) {
    xm::Module module = OneInstrumentModule({{{C4, c.instrument}}});
    module.instruments[0].sampleMap[48] = c.mapEntry;
    OwnedSong song = LoadForPlay(module);
    ASSERT_NE(song, nullptr);
    RunTicks(*song, 6);
    EXPECT_EQ(VoiceTable[0].sample, &EmptySample);
    EXPECT_EQ(VoiceTable[0].finalVolume, 0);
  }
}

TEST(RowProcessing, PositionsWithoutCellsTouchNoChannel) {
  // A pattern of 0 rows is passed over on to the next order entry.
  xm::Module module = OneInstrumentModule({});
  module.orders = {0, 1};
  module.patterns.resize(2);
  module.patterns[0].rowCount = 0;
  module.patterns[1].rows = {{{C4, 1}}};
  OwnedSong song = LoadForPlay(module);
  ASSERT_NE(song, nullptr);
  RunTicks(*song, 6);
  EXPECT_EQ(VoiceTable[0].sample, nullptr);
  // An empty pattern reads no cell, so no channel gets update flags.
  EXPECT_EQ(ChannelTable[0].updateFlags, 0);
  RunTicks(*song, 1);
  EXPECT_EQ(song->currentOrder, 1);
  EXPECT_EQ(VoiceTable[0].finalVolume, 128);

  // A song with no played order entries, or an order entry naming no pattern,
  // plays nothing rather than reading outside its tables.
  for (int variant = 0; variant < 2; ++variant) {
    OwnedSong broken = LoadForPlay(OneInstrumentModule({{{C4, 1}}}));
    ASSERT_NE(broken, nullptr);
    // Variant 0 leaves the song with no order entries to play; variant 1 makes order entry 0 name
    // a pattern that does not exist.
    if (variant == 0) broken->songLength = 0;
    if (variant == 1) broken->orderTable[0] = 200;
    RunTicks(*broken, 100);
    EXPECT_EQ(VoiceTable[0].sample, nullptr);
    EXPECT_EQ(broken->currentOrder, 0);
  }
}

}  // namespace
