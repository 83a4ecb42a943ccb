#include "full_effects_module.h"

#include <cmath>

#include "xm_writer.h"

namespace {

xm::Cell Note(uint8_t note, uint8_t instrument, uint8_t effect = 0, uint8_t parameter = 0) {
  return {note, instrument, 0, effect, parameter};
}
xm::Cell Effect(uint8_t effect, uint8_t parameter) { return {0, 0, 0, effect, parameter}; }

// The cell of `channel` on `row`, the row widened to all four channels.
xm::Cell& At(xm::Pattern& pattern, int row, int channel) {
  std::vector<xm::Cell>& cells = pattern.rows[static_cast<size_t>(row)];
  if (cells.size() < 4) cells.resize(4);
  return cells[static_cast<size_t>(channel)];
}

// One cycle of `period` frames of a waveform, repeated to `length` frames, as
// 16-bit values; `shape` 0 sine, 1 saw, 2 square.
std::vector<int32_t> Wave(int shape, int period, int length) {
  std::vector<int32_t> frames(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    const double phase = static_cast<double>(i % period) / period;
    double value = 0;
    if (shape == 0) value = std::sin(phase * 6.283185307179586);
    if (shape == 1) value = 2 * phase - 1;
    if (shape == 2) value = phase < 0.5 ? 0.6 : -0.6;
    frames[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(value * 12000));
  }
  return frames;
}

xm::Instrument Instrument(int shape, int period) {
  xm::Instrument instrument;
  instrument.name = shape == 0 ? "sine" : shape == 1 ? "saw" : "square";
  xm::Sample sample;
  sample.frames = Wave(shape, period, period * 64);
  sample.sixteenBit = true;
  sample.loopType = xm::ForwardLoop;
  sample.loopStart = 0;
  sample.loopLength = static_cast<uint32_t>(period * 64);
  sample.volume = 48;
  instrument.samples.push_back(sample);
  instrument.sampleMap = xm::MapAllNotesTo(0);
  instrument.fadeout = 0x200;
  return instrument;
}

}  // namespace

std::vector<uint8_t> FullEffectsModule() {
  xm::Module module;
  module.name = "vorn full effects";
  module.channelCount = 4;
  module.speed = 6;
  module.bpm = 125;
  module.instruments = {Instrument(0, 100), Instrument(1, 64), Instrument(2, 200)};

  // Pattern 0: a melody with portamento and sample offset, the tempo and
  // speed changed on the way, and a break into pattern 1's row 4.
  xm::Pattern first;
  first.rows.resize(64);
  const uint8_t melody[] = {49, 53, 56, 61, 56, 53, 51, 54};
  for (int row = 0; row < 64; row += 4) {
    first.rows[row] = {Note(melody[(row / 4) % 8], 1), Note(25 + (row / 8) % 3 * 5, 3)};
  }
  At(first, 2, 0) = Effect(0x01, 0x08);        // portamento up
  At(first, 6, 0) = Effect(0x02, 0x06);        // portamento down
  At(first, 8, 2) = Note(61, 2, 0x09, 0x20);   // sample offset
  At(first, 12, 3) = Effect(0x0F, 0x90);       // tempo 144
  At(first, 16, 3) = Effect(0x0F, 0x04);       // speed 4
  At(first, 20, 2) = Note(65, 2, 0x0E, 0x11);  // fine portamento up
  At(first, 24, 3) = Effect(0x10, 0x20);       // global volume 32
  At(first, 28, 3) = Effect(0x11, 0x0F);       // global volume slide up
  At(first, 32, 2) = Note(68, 2, 0x0E, 0xC2);  // note cut on tick 2
  At(first, 36, 2) = Note(70, 2, 0x0E, 0xD1);  // note delay
  At(first, 40, 3) = Effect(0x0F, 0x03);       // speed 3
  At(first, 48, 3) = Effect(0x0F, 0x7D);       // tempo 125
  At(first, 56, 2) = Note(61, 2, 0x0E, 0x93);  // retrigger
  At(first, 63, 3) = Effect(0x0D, 0x04);       // break to row 4

  // Pattern 1: a pattern loop over four rows, then a jump back to order 0.
  xm::Pattern second;
  second.rows.resize(32);
  for (int row = 0; row < 32; row += 2) {
    second.rows[row] = {Note(melody[(row / 2) % 8] + 12, 2), Note(37, 3)};
  }
  At(second, 4, 3) = Effect(0x0E, 0x60);        // loop start
  At(second, 7, 3) = Effect(0x0E, 0x62);        // loop twice
  At(second, 10, 3) = Effect(0x0F, 0x05);       // speed 5
  At(second, 12, 2) = Note(49, 1, 0x0E, 0xE2);  // pattern delay
  At(second, 20, 3) = Effect(0x10, 0x40);       // global volume back to full
  At(second, 31, 3) = Effect(0x0B, 0x00);       // jump to order 0

  module.patterns = {first, second};
  module.orders = {0, 1, 0, 1};
  return xm::Write(module);
}
