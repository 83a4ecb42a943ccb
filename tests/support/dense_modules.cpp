#include "dense_modules.h"

#include <algorithm>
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

// Four patterns of 64 rows, played in order; fill(cell, pattern, row,
// channel) writes each cell.
template <typename Fill>
void AddFourPatterns(xm::Module& module, Fill fill) {
  const size_t channels = module.channelCount;
  for (size_t p = 0; p < 4; ++p) {
    xm::Pattern pattern;
    pattern.rows.assign(64, std::vector<xm::Cell>(channels));
    for (size_t r = 0; r < 64; ++r) {
      for (size_t c = 0; c < channels; ++c) fill(pattern.rows[r][c], p, r, c);
    }
    module.patterns.push_back(std::move(pattern));
  }
  module.orders = {0, 1, 2, 3};
}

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

  AddFourPatterns(module, [](xm::Cell& cell, size_t p, size_t r, size_t c) {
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
  });
  return module;
}

std::vector<uint8_t> DenseModuleBytes(uint16_t channelCount) {
  return xm::Write(DenseModule(channelCount));
}

namespace {

constexpr int Instruments = 12;

// Instrument k of a busy module: a short attack, then a short loop (16 to
// 280 frames: drums, chips and bass tones of real songs), 8-bit and 16-bit,
// forward and ping-pong in turn, with volume and panning envelopes. Played
// from C-3 to B-5, a loop of 16 frames ends every 22 to 168 output frames.
xm::Instrument BusyInstrument(int k, Noise& noise) {
  xm::Sample sample;
  sample.sixteenBit = k % 2 == 1;
  const int32_t amplitude = sample.sixteenBit ? 12000 : 48;
  const int attack = 32 * (1 + k % 4);
  const int loop = 16 + 24 * k;
  for (int f = 0; f < attack; ++f) sample.frames.push_back(noise.Next(amplitude));
  for (int f = 0; f < loop; ++f) {
    const double value = amplitude * (0.7 * Sine(f / double(loop)) + 0.3 * Sine(3.0 * f / loop));
    sample.frames.push_back(static_cast<int32_t>(std::lround(value)));
  }
  sample.loopType = k % 3 == 2 ? xm::PingPongLoop : xm::ForwardLoop;
  sample.loopStart = static_cast<uint32_t>(attack);
  sample.loopLength = static_cast<uint32_t>(loop);
  sample.volume = static_cast<uint8_t>(36 + k % 4 * 6);
  sample.panning = static_cast<uint8_t>(32 + k * 16);

  xm::Instrument instrument = Instrument("busy", std::move(sample));
  // A fast attack and decay to a sustained level, looped between two points
  // (a tremolo), released at key-off.
  instrument.volumeEnvelope.points = {{0, 0}, {2, 64}, {6, 40}, {10, 52}, {30, 0}};
  instrument.volumeEnvelope.sustain = 3;
  instrument.volumeEnvelope.loopStart = 2;
  instrument.volumeEnvelope.loopEnd = 3;
  instrument.volumeEnvelope.flags = 1 | 2 | 4;
  // A panning sweep that keeps going until key-off.
  instrument.panningEnvelope.points = {{0, 16}, {12, 48}, {24, 16}};
  instrument.panningEnvelope.sustain = 2;
  instrument.panningEnvelope.loopStart = 0;
  instrument.panningEnvelope.loopEnd = 2;
  instrument.panningEnvelope.flags = 1 | 4;
  instrument.fadeout = static_cast<uint16_t>(512 + 256 * (k % 4));
  if (k % 3 == 0) {
    instrument.vibratoType = static_cast<uint8_t>(k % 4);
    instrument.vibratoDepth = 3;
    instrument.vibratoRate = 16;
  }
  return instrument;
}

}  // namespace

xm::Module BusyModule(uint16_t channelCount, uint16_t speed) {
  Noise noise;
  xm::Module module;
  module.name = "busy " + std::to_string(channelCount) + " ch speed " + std::to_string(speed);
  module.channelCount = channelCount;
  module.speed = speed;
  module.bpm = 150;
  module.flags = 1;
  for (int k = 0; k < Instruments; ++k) module.instruments.push_back(BusyInstrument(k, noise));

  AddFourPatterns(module, [](xm::Cell& cell, size_t p, size_t r, size_t c) {
    if ((r + c) % 2 == 0) {
      // A new note on every other row; now and then a key-off instead, so
      // the envelopes release and fade out.
      const bool release = r >= 4 && (r + c + p) % 16 == 6;
      cell.note = release ? 97 : static_cast<uint8_t>(37 + (r * 7 + c * 5 + p * 11) % 36);
      if (!release) cell.instrument = static_cast<uint8_t>(1 + (c + r / 8) % Instruments);
      cell.volume = static_cast<uint8_t>(0x10 + 32 + (r * 3 + c) % 33);
    } else {
      // The rows between: volume slides and vibrato in the volume column.
      cell.volume = static_cast<uint8_t>(r % 4 == 1 ? 0x62 : 0xB3);
    }
    switch ((c + p) % 4) {
      case 0:
        cell.effect = 0x0;
        cell.parameter = kArpeggios[(r / 2 + c) % std::size(kArpeggios)];
        break;
      case 1:
        cell.effect = 0x4;
        cell.parameter = 0x46;
        break;
      case 2:
        cell.effect = 0xA;
        cell.parameter = r % 8 < 4 ? 0x02 : 0x20;
        break;
      default:
        // Panning set with each note, the pitch sliding down between.
        cell.effect = cell.note != 0 ? 0x8 : 0x2;
        cell.parameter = cell.note != 0 ? static_cast<uint8_t>(r * 4) : 0x04;
        break;
    }
  });
  return module;
}

std::vector<uint8_t> BusyModuleBytes(uint16_t channelCount, uint16_t speed) {
  return xm::Write(BusyModule(channelCount, speed));
}

namespace {

constexpr int ChipInstruments = 8;

// Chip instrument k: one 8-bit wave, looped from its first frame. The loop
// lengths, 16 to 300 frames, are those of the squares, triangles and noise
// loops of real chip tunes; played from C-3 to B-6, the 16-frame square ends
// its loop every 11 to 170 output frames.
xm::Instrument ChipInstrument(int k, Noise& noise, int volume) {
  constexpr int Lengths[ChipInstruments] = {16, 32, 64, 32, 48, 100, 300, 24};
  const int length = Lengths[k];
  xm::Sample sample;
  for (int f = 0; f < length; ++f) {
    int32_t value;
    switch (k) {
      case 0:  // squares of 12.5, 25 and 50 % duty
      case 1:
      case 2:
        value = f < length * (1 + k) / 8 ? 100 : -100;
        break;
      case 3:  // triangle
        value = f < length / 2 ? -112 + 448 * f / length : 336 - 448 * f / length;
        break;
      case 4:  // saw
      case 5:
        value = -110 + 220 * f / length;
        break;
      case 6:  // noise, for the drums
        value = noise.Next(110);
        break;
      default:  // a square at 37.5 % duty, the pulse bass
        value = f < length * 3 / 8 ? 90 : -90;
        break;
    }
    sample.frames.push_back(value);
  }
  sample.loopType = k == 4 ? xm::PingPongLoop : xm::ForwardLoop;
  sample.loopStart = 0;
  sample.loopLength = static_cast<uint32_t>(length);
  sample.volume = static_cast<uint8_t>(volume + k % 4);
  sample.panning = static_cast<uint8_t>(48 + 20 * k);
  // The shortest waves play an octave up, as trackers tune them.
  sample.relativeNote = static_cast<int8_t>(length <= 32 ? 12 : 0);
  return Instrument("chip", std::move(sample));
}

}  // namespace

xm::Module ChipModule(uint16_t channelCount, uint16_t speed, uint16_t bpm) {
  Noise noise;
  xm::Module module;
  module.name = "chip " + std::to_string(channelCount) + " ch speed " + std::to_string(speed);
  module.channelCount = channelCount;
  module.speed = speed;
  module.bpm = bpm;
  module.flags = 1;
  // Quieter the more channels there are, so that the mix seldom clips.
  const int volume = 384 / std::max<int>(channelCount, 8);
  for (int k = 0; k < ChipInstruments; ++k) {
    module.instruments.push_back(ChipInstrument(k, noise, volume));
  }

  AddFourPatterns(module, [volume](xm::Cell& cell, size_t p, size_t r, size_t c) {
    const size_t beat = (r + c) % 4;
    if (beat != 3) {
      // A note with its instrument on three rows of four; now and then a
      // key-off on the fourth.
      cell.note = static_cast<uint8_t>(25 + (r * 5 + c * 7 + p * 3) % 48);
      cell.instrument = static_cast<uint8_t>(1 + (c + r / 16 + p) % ChipInstruments);
      if (beat == 0) cell.volume = static_cast<uint8_t>(0x10 + volume + (r + c) % 8);
    } else {
      if ((r + p) % 8 == 3) cell.note = 97;
      // Volume-column slides down and up, and a fine slide now and then.
      cell.volume = static_cast<uint8_t>(r % 8 < 4 ? 0x62 + c % 3 : r % 16 < 12 ? 0x71 : 0x82);
    }
    if (r % 16 == 6) {
      // Now and then a slide to the note instead of a new one.
      cell.effect = 0x3;
      cell.parameter = 0x18;
      return;
    }
    switch ((c + p) % 4) {
      case 0:
      case 1:
        cell.effect = 0x0;
        cell.parameter = kArpeggios[(r / 4 + c) % std::size(kArpeggios)];
        break;
      case 2:
        cell.effect = 0x4;
        cell.parameter = 0x64;
        break;
      default:
        cell.effect = 0xA;
        cell.parameter = r % 8 < 4 ? 0x03 : 0x10;
        break;
    }
  });
  return module;
}

std::vector<uint8_t> ChipModuleBytes(uint16_t channelCount, uint16_t speed, uint16_t bpm) {
  return xm::Write(ChipModule(channelCount, speed, bpm));
}

// Frames of each sample of KilobyteChipModule: 1 KB of 8-bit data.
constexpr uint32_t KilobyteFrames = 1024;

xm::Module KilobyteChipModule(uint16_t channelCount) {
  constexpr uint16_t Speed = 3;
  constexpr uint16_t Bpm = 183;
  xm::Module module = ChipModule(channelCount, Speed, Bpm);
  module.name = "chip 1 KB " + std::to_string(channelCount) + " ch";
  // Wave periods, in frames, of the eight instruments.
  constexpr uint32_t Periods[ChipInstruments] = {2, 4, 4, 8, 4, 6, 4, 2};
  for (int k = 0; k < ChipInstruments; ++k) {
    xm::Sample& sample = module.instruments[static_cast<size_t>(k)].samples[0];
    const std::vector<int32_t> wave = sample.frames;
    const uint32_t period = Periods[k];
    // The wave's shape squeezed into one period, played 1024 / period times
    // with a decay from full to half height, then the last period looped.
    sample.frames.assign(KilobyteFrames, 0);
    for (uint32_t f = 0; f < KilobyteFrames; ++f) {
      const int32_t value = wave[(f % period) * wave.size() / period];
      const auto height = static_cast<int32_t>(2 * KilobyteFrames - f);
      sample.frames[f] = value * height / static_cast<int32_t>(2 * KilobyteFrames);
    }
    for (uint32_t f = KilobyteFrames - period; f < KilobyteFrames; ++f) {
      sample.frames[f] = sample.frames[f - period];
    }
    sample.loopType = xm::ForwardLoop;
    sample.loopStart = KilobyteFrames - period;
    sample.loopLength = period;
  }
  return module;
}

std::vector<uint8_t> KilobyteChipModuleBytes(uint16_t channelCount) {
  return xm::Write(KilobyteChipModule(channelCount));
}
