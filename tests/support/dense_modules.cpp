#include "dense_modules.h"

#include <cmath>
#include <cstdint>

namespace {

// A fixed noise generator, so every build writes the same module.
class Noise {
 public:
  int32_t Next(int32_t amplitude) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int32_t>((state_ >> 16) % (2u * amplitude + 1)) - amplitude;
  }

 private:
  uint32_t state_ = 0x2545F491u;
};

double Sine(double phase) { return std::sin(2 * std::acos(-1.0) * phase); }

// 16-bit: a decaying noise attack of 256 frames, then a bright saw tone held
// in a forward loop of 1792 frames (28 cycles of 64).
xm::Sample SawWithAttack(Noise& noise) {
  xm::Sample sample;
  sample.sixteenBit = true;
  for (int k = 0; k < 256; ++k) sample.frames.push_back(noise.Next(20000) * (256 - k) / 256);
  for (int k = 0; k < 1792; ++k) {
    const double phase = (k % 64) / 64.0;
    sample.frames.push_back(static_cast<int32_t>(std::lround((2 * phase - 1) * 14000)));
  }
  sample.loopType = xm::ForwardLoop;
  sample.loopStart = 256;
  sample.loopLength = 1792;
  sample.volume = 40;
  sample.panning = 64;
  sample.relativeNote = 12;
  return sample;
}

// 8-bit: one square cycle of 64 frames, looped, so the voice meets its loop
// end every few dozen output frames.
xm::Sample ShortSquare() {
  xm::Sample sample;
  for (int k = 0; k < 64; ++k) sample.frames.push_back(k < 32 ? 50 : -50);
  sample.loopType = xm::ForwardLoop;
  sample.loopStart = 0;
  sample.loopLength = 64;
  sample.volume = 32;
  sample.panning = 192;
  return sample;
}

// 16-bit: a detuned sine pad with a little noise, ping-pong loop over its
// last 2000 of 3000 frames.
xm::Sample PingPongPad(Noise& noise) {
  xm::Sample sample;
  sample.sixteenBit = true;
  for (int k = 0; k < 3000; ++k) {
    const double value = 9000 * Sine(k / 100.0) + 5000 * Sine(k / 99.3) + noise.Next(800);
    sample.frames.push_back(static_cast<int32_t>(std::lround(value)));
  }
  sample.loopType = xm::PingPongLoop;
  sample.loopStart = 1000;
  sample.loopLength = 2000;
  sample.volume = 44;
  sample.panning = 128;
  sample.relativeNote = 7;
  return sample;
}

// 8-bit: a bell-like tone whose second half loops.
xm::Sample Bell() {
  xm::Sample sample;
  for (int k = 0; k < 1024; ++k) {
    const double value = 60 * Sine(k / 16.0) + 30 * Sine(k * 2.76 / 16.0);
    sample.frames.push_back(static_cast<int32_t>(std::lround(value)));
  }
  sample.loopType = xm::ForwardLoop;
  sample.loopStart = 512;
  sample.loopLength = 512;
  sample.volume = 48;
  sample.panning = 96;
  sample.relativeNote = 12;
  return sample;
}

xm::Instrument Instrument(const char* name, xm::Sample sample) {
  xm::Instrument instrument;
  instrument.name = name;
  instrument.sampleMap = xm::MapAllNotesTo(0);
  instrument.samples = {std::move(sample)};
  return instrument;
}

// Arpeggio parameters the channels walk through.
constexpr uint8_t kArpeggios[] = {0x37, 0x47, 0x38, 0x59, 0x3C, 0x4A};

}  // namespace

xm::Module DenseModule(uint16_t channelCount) {
  Noise noise;
  xm::Module module;
  module.name = "dense " + std::to_string(channelCount) + " channels";
  module.channelCount = channelCount;
  module.speed = 3;
  module.bpm = 125;
  module.flags = 1;

  xm::Instrument bell = Instrument("bell", Bell());
  bell.volumeEnvelope.points = {{0, 64}, {6, 48}, {20, 40}, {60, 0}};
  bell.volumeEnvelope.sustain = 2;
  bell.volumeEnvelope.flags = 1 | 2;
  bell.vibratoType = 0;
  bell.vibratoSweep = 8;
  bell.vibratoDepth = 4;
  bell.vibratoRate = 20;
  bell.fadeout = 256;
  module.instruments = {Instrument("saw", SawWithAttack(noise)),
                        Instrument("square", ShortSquare()), Instrument("pad", PingPongPad(noise)),
                        std::move(bell)};

  const size_t channels = channelCount;
  for (size_t p = 0; p < 4; ++p) {
    xm::Pattern pattern;
    pattern.rows.assign(64, std::vector<xm::Cell>(channels));
    for (size_t r = 0; r < 64; ++r) {
      for (size_t c = 0; c < channels; ++c) {
        xm::Cell& cell = pattern.rows[r][c];
        if ((r + c) % 4 == 0) {
          cell.note = static_cast<uint8_t>(37 + (r * 5 + c * 7 + p * 3) % 36);
          cell.instrument = static_cast<uint8_t>(1 + c % 4);
        }
        // Vibrato in the volume column on every row; the first row of each
        // pattern sets its speed through effect 4, the others arpeggiate.
        cell.volume = static_cast<uint8_t>(0xB0 + 2 + c % 6);
        if (r == 0) {
          cell.effect = 0x4;
          cell.parameter = static_cast<uint8_t>(0x60 + 0x10 * (c % 4) + 3);
        } else {
          cell.effect = 0x0;
          cell.parameter = kArpeggios[(r / 4 + c) % std::size(kArpeggios)];
        }
      }
    }
    module.patterns.push_back(std::move(pattern));
  }
  module.orders = {0, 1, 2, 3};
  return module;
}

std::vector<uint8_t> DenseModuleBytes(uint16_t channelCount) {
  return xm::Write(DenseModule(channelCount));
}
