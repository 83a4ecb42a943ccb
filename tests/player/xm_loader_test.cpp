#include "xm_loader.h"

#include <gtest/gtest.h>

#include "byte_file.h"
#include "row_processing.h"
#include "xm_writer.h"

namespace {

xm::Sample EightBit(std::vector<int32_t> frames) {
  xm::Sample sample;
  sample.frames = std::move(frames);
  return sample;
}

TEST(XmLoader, ReadsWhatTheWriterWrote) {
  xm::Module module;
  module.channelCount = 2;
  module.orders = {0, 1, 0};
  module.restartPosition = 1;
  module.flags = 1;
  module.speed = 3;
  module.bpm = 140;
  module.patterns.resize(2);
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
  EXPECT_EQ(song->defaultGlobalVolume, 64);
  EXPECT_EQ(song->tickCallback, &UpdateSong);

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
  EXPECT_EQ(ins.fadeout, 0x2468);
  for (int s = 2; s < 16; ++s) EXPECT_EQ(ins.samples[s], &EmptySample);

  const Sample& sa = *ins.samples[0];
  EXPECT_EQ(sa.length, 4u);
  EXPECT_EQ(sa.loopMode, LoopNone);
  EXPECT_EQ(sa.loopLength, 4u);
  EXPECT_EQ(sa.bits, 16);
  EXPECT_EQ(sa.volume, 48);
  EXPECT_EQ(sa.finetune, -16);
  EXPECT_EQ(sa.panning, 200);
  EXPECT_EQ(sa.relativeNote, -12);
  EXPECT_EQ(sa.data[0], 2560);
  EXPECT_EQ(sa.data[1], -2560);
  EXPECT_EQ(sa.data[2], 32512);
  EXPECT_EQ(sa.data[3], -32768);

  const Sample& sb = *ins.samples[1];
  EXPECT_EQ(sb.length, 6u);
  EXPECT_EQ(sb.loopMode, LoopForward);
  EXPECT_EQ(sb.loopStart, 2u);
  EXPECT_EQ(sb.loopLength, 3u);
  const int16_t expected[] = {1000, -1000, 32767, -32768, 0, 32767, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(sb.data[k], expected[k]) << k;
}

}  // namespace
