// Random modules played for many ticks: whatever the cells, instruments and
// envelopes say, the sequencer stays inside its tables and its values stay in
// range (the sanitizer builds also catch any overflow on the way).
#include <gtest/gtest.h>

#include <random>

#include "channel.h"
#include "sequencer_state.h"
#include "song_update.h"

namespace {

// Builds xm::Module values from a seeded std::mt19937. Each run therefore sees the same sequence
// of modules. Each field mixes ordinary values with values that point past the tables they index.
class RandomModules {
 public:
  explicit RandomModules(uint32_t seed) : random_(seed) {}

  xm::Module Next() {
    xm::Module module;
    // 1 to 32 channels. The test below expects each channel c to use VoiceTable[c] or VoiceTable[c
    // + 32].
    module.channelCount = static_cast<uint16_t>(Pick(1, 32));
    module.flags = static_cast<uint16_t>(Pick(0, 1));
    // Speed 0 is included as an edge case.
    module.speed = static_cast<uint16_t>(Pick(0, 8));
    const int patternCount = Pick(1, 3);
    module.orders.clear();
    // 1 to 6 order entries, each drawn from 0..patternCount - 1, so orders only name patterns that
    // exist.
    for (int i = Pick(1, 6); i > 0; --i) module.orders.push_back(Byte(patternCount - 1));
    // Up to 8, while there are at most 6 orders, so the restart position can lie past the order
    // list.
    module.restartPosition = static_cast<uint16_t>(Pick(0, 8));
    module.patterns.resize(patternCount);
    for (xm::Pattern& pattern : module.patterns) {
      // Patterns with zero rows are included.
      pattern.rows.resize(Pick(0, 12));
      for (auto& row : pattern.rows) {
        row.resize(module.channelCount);
        for (xm::Cell& cell : row) cell = RandomCell();
      }
    }
    // There can be zero instruments, while cells name instruments up to 5, so many cells refer
    // past the instrument table.
    module.instruments.resize(Pick(0, 3));
    for (xm::Instrument& instrument : module.instruments) instrument = RandomInstrument();
    return module;
  }

 private:
  // Both bounds are inclusive, as std::uniform_int_distribution takes them.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  uint8_t Byte(int high = 255) { return static_cast<uint8_t>(Pick(0, high)); }

  xm::Cell RandomCell() {
    xm::Cell cell;
    // Kinds 0..4 (half the cells) carry a note up to 97. Kinds 0, 3, 6 and 9 (four in ten) carry
    // an instrument.
    const int kind = Pick(0, 9);
    cell.note = kind < 5 ? Byte(97) : 0;
    cell.instrument = kind % 3 == 0 ? Byte(5) : 0;
    cell.volume = Pick(0, 1) ? Byte() : 0;
    // Mostly the effects this player knows, some of every other kind.
    const uint8_t known[] = {0x00, 0x02, 0x03, 0x04, 0x05, 0x08, 0x0A, 0x0E, 0x14};
    // Three draws in four take an effect from the list above; the rest take any effect 0..35.
    cell.effect = Pick(0, 3) ? known[Pick(0, 8)] : Byte(35);
    cell.parameter = Byte();
    return cell;
  }

  xm::Envelope RandomEnvelope() {
    xm::Envelope envelope;
    // Up to 12 points, while the sustain and loop indexes below reach 13. They can therefore name
    // a point past the last one, or any point of an empty envelope.
    const int points = Pick(0, 12);
    uint16_t position = 0;
    for (int i = 0; i < points; ++i) {
      // Positions mostly increase; some stand still or fall back.
      position = static_cast<uint16_t>(Pick(0, 4) ? position + Pick(1, 20) : Pick(0, 30));
      envelope.points.push_back(
          {position, static_cast<uint16_t>(Pick(0, 3) ? Pick(0, 64) : Pick(0, 65535))});
    }
    envelope.sustain = Byte(13);
    envelope.loopStart = Byte(13);
    envelope.loopEnd = Byte(13);
    envelope.flags = Byte(7);
    return envelope;
  }

  xm::Instrument RandomInstrument() {
    xm::Instrument instrument;
    // Five entries in six name sample 0..3 (an instrument has at most 3 samples); the rest are any
    // byte.
    for (uint8_t& entry : instrument.sampleMap) entry = Pick(0, 5) ? Byte(3) : Byte();
    instrument.volumeEnvelope = RandomEnvelope();
    instrument.panningEnvelope = RandomEnvelope();
    instrument.vibratoType = Pick(0, 3) ? Byte(3) : Byte();
    instrument.vibratoSweep = Byte();
    instrument.vibratoDepth = Byte();
    instrument.vibratoRate = Byte();
    instrument.fadeout = static_cast<uint16_t>(Pick(0, 0x8000));
    for (int i = Pick(0, 3); i > 0; --i) {
      xm::Sample sample;
      // 0 to 16 frames, while loop start and length each reach 8, so loops can run past the end of
      // a short or empty sample.
      sample.frames.assign(Pick(0, 16), 1);
      sample.loopType = Byte(2);
      sample.loopStart = Byte(8);
      sample.loopLength = Byte(8);
      sample.volume = Byte();
      sample.finetune = static_cast<int8_t>(Byte());
      sample.panning = Byte();
      sample.relativeNote = static_cast<int8_t>(Byte());
      instrument.samples.push_back(sample);
    }
    return instrument;
  }

  std::mt19937 random_;
};

// Plays 40 generated modules for 3000 ticks each and checks every channel after every tick.
TEST(SequencerStress, RandomModulesStayWithinTheirTablesAndRanges) {
  RandomModules modules(20261213);
  int played = 0;
  for (int m = 0; m < 40; ++m) {
    const xm::Module module = modules.Next();
    OwnedSong song = LoadForPlay(module);
    // LoadForPlay may refuse a module. Refused modules are skipped and not counted as played.
    if (song == nullptr) continue;
    ++played;
    for (int tick = 0; tick < 3000; ++tick) {
      UpdateSong(song.get());
      for (int c = 0; c < song->channelCount; ++c) {
        const MusicChannel& channel = ChannelTable[c];
        const Voice* voice = channel.voice;
        // A channel's voice is only ever its own slot or its partner 32 slots on.
        ASSERT_TRUE(voice == &VoiceTable[c] || voice == &VoiceTable[c + 32]) << m << " " << c;
        // Each voice's index field must equal its position in VoiceTable, also after a note has
        // moved the channel to its partner.
        ASSERT_EQ(voice->index, voice - VoiceTable);
        ASSERT_GE(channel.volume, 0);
        ASSERT_LE(channel.volume, 64);
        ASSERT_GE(channel.volumeEnvelope.value, 0);
        ASSERT_LE(channel.volumeEnvelope.value, 64);
        ASSERT_GE(channel.panningEnvelope.value, 0);
        ASSERT_LE(channel.panningEnvelope.value, 64);
        ASSERT_GE(channel.fadeoutVolume, 0);
        ASSERT_LE(channel.fadeoutVolume, 65536);
        ASSERT_GE(voice->finalVolume, 0);
        ASSERT_LE(voice->finalVolume, 128);
        ASSERT_GE(voice->finalPanning, 0);
        ASSERT_LE(voice->finalPanning, 255);
        ASSERT_GE(voice->leftVolume, 0);
        ASSERT_LE(voice->leftVolume, 128);
        ASSERT_GE(voice->rightVolume, 0);
        ASSERT_LE(voice->rightVolume, 128);
        // 48695 is the integer step of the 2^31 - 1 Hz frequency ceiling at 44100 Hz, as
        // voice_update_test.cpp checks.
        ASSERT_LE(voice->stepInt, 48695);
      }
    }
  }
  // At least 35 of the 40 modules must be accepted, so refusals cannot hollow out the test.
  EXPECT_GE(played, 35);
}

}  // namespace
