// Writes five small placeholder modules, resources/music1.xm to music5.xm,
// so that the five music resources exist until the real tunes are made.
// Each is a short chord loop of our own: a plucked lead playing arpeggios, a
// bass on the chord roots and a noise hi-hat, built with the test XM writer.
// Run by hand: vorn-placeholder-tunes RESOURCES_DIR
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "xm_writer.h"

namespace {

enum class Wave { Square, Saw, Triangle, Sine };

struct Tune {
  const char* name;
  uint16_t speed;
  uint16_t bpm;
  Wave leadWave;
  int root;                   // XM note of the key (49 = C-4)
  std::vector<int> chords;    // chord roots in semitones above the key, 4 per pattern
  std::vector<bool> minor;    // chord quality, one per chord
  std::vector<int> arpeggio;  // chord-tone steps the lead walks through
};

// One looped single cycle of 32 frames: played at C-4 it sounds C-4.
xm::Sample Cycle(Wave wave, int amplitude) {
  xm::Sample sample;
  const double pi = std::acos(-1.0);
  for (int k = 0; k < 32; ++k) {
    double phase = k / 32.0;
    double value = 0;
    switch (wave) {
      case Wave::Square:
        value = phase < 0.5 ? 1 : -1;
        break;
      case Wave::Saw:
        value = 2 * phase - 1;
        break;
      case Wave::Triangle:
        value = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        break;
      case Wave::Sine:
        value = std::sin(2 * pi * phase);
        break;
    }
    sample.frames.push_back(static_cast<int32_t>(std::lround(value * amplitude)));
  }
  sample.loopType = xm::ForwardLoop;
  sample.loopStart = 0;
  sample.loopLength = 32;
  return sample;
}

// A short burst of decaying noise from a fixed generator.
xm::Sample Hat() {
  xm::Sample sample;
  uint32_t state = 0x1234567u;
  const int length = 1200;
  for (int k = 0; k < length; ++k) {
    state = state * 1664525u + 1013904223u;
    int noise = static_cast<int>((state >> 24) & 0xff) - 128;
    sample.frames.push_back(noise * (length - k) / length / 2);
  }
  return sample;
}

xm::Instrument Plucked(const char* name, xm::Sample sample, uint16_t decayTicks) {
  xm::Instrument instrument;
  instrument.name = name;
  instrument.sampleMap = xm::MapAllNotesTo(0);
  instrument.volumeEnvelope.points = {
      {0, 64}, {4, 44}, {decayTicks, 12}, {static_cast<uint16_t>(decayTicks * 2), 0}};
  instrument.volumeEnvelope.flags = 1;
  instrument.samples = {std::move(sample)};
  return instrument;
}

xm::Module Build(const Tune& tune) {
  xm::Module module;
  module.name = tune.name;
  module.trackerName = "vorn placeholder";
  module.channelCount = 4;
  module.speed = tune.speed;
  module.bpm = tune.bpm;
  module.instruments = {Plucked("lead", Cycle(tune.leadWave, 40), 24),
                        Plucked("bass", Cycle(Wave::Triangle, 90), 40),
                        Plucked("pad", Cycle(Wave::Sine, 36), 64)};
  xm::Instrument hat;
  hat.name = "hat";
  hat.sampleMap = xm::MapAllNotesTo(0);
  hat.samples = {Hat()};
  module.instruments.push_back(hat);

  const size_t patternCount = (tune.chords.size() + 3) / 4;
  module.orders.clear();
  for (size_t p = 0; p < patternCount; ++p) {
    xm::Pattern pattern;
    pattern.rows.assign(64, std::vector<xm::Cell>(4));
    for (int quarter = 0; quarter < 4; ++quarter) {
      size_t chord = (p * 4 + static_cast<size_t>(quarter)) % tune.chords.size();
      int base = tune.root + tune.chords[chord];
      int third = tune.minor[chord] ? 3 : 4;
      const int tones[4] = {0, third, 7, 12};
      for (int step = 0; step < 16; ++step) {
        auto& row = pattern.rows[static_cast<size_t>(quarter * 16 + step)];
        if (step % 2 == 0) {
          int tone = tune.arpeggio[static_cast<size_t>(step / 2) % tune.arpeggio.size()];
          row[0] = {static_cast<uint8_t>(base + 12 + tones[tone % 4]), 1, 0, 0, 0};
        }
        if (step == 0 || step == 10) {
          row[1] = {static_cast<uint8_t>(base - 12), 2, 0, 0, 0};
        }
        if (step == 0) row[2] = {static_cast<uint8_t>(base + third), 3, 0x10 + 40, 0, 0};
        if (step % 4 == 2) row[3] = {static_cast<uint8_t>(tune.root + 24), 4, 0x10 + 24, 0, 0};
      }
    }
    module.patterns.push_back(std::move(pattern));
    module.orders.push_back(static_cast<uint8_t>(p));
  }
  return module;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
    return 2;
  }
  const int C4 = 49;
  const std::vector<Tune> tunes = {
      {"placeholder one", 6, 125, Wave::Square, C4, {0, 9, 5, 7}, {0, 1, 0, 0}, {0, 1, 2, 3}},
      {"placeholder two",
       5,
       140,
       Wave::Saw,
       C4 - 3,
       {0, 5, 3, 7, 0, 8, 10, 7},
       {1, 1, 0, 0, 1, 0, 0, 0},
       {0, 2, 1, 2, 3, 2, 1, 2}},
      {"placeholder three",
       6,
       110,
       Wave::Triangle,
       C4 + 2,
       {0, 7, 9, 5},
       {0, 0, 1, 0},
       {3, 2, 1, 0}},
      {"placeholder four", 4, 125, Wave::Square, C4 - 5, {0, 3, 8, 10}, {1, 0, 0, 0}, {0, 2, 3, 2}},
      {"placeholder five",
       6,
       96,
       Wave::Sine,
       C4 + 4,
       {0, 4, 9, 5, 0, 4, 5, 7},
       {0, 1, 1, 0, 0, 1, 0, 0},
       {0, 1, 2, 1, 3, 1, 2, 1}},
  };
  for (size_t i = 0; i < tunes.size(); ++i) {
    std::vector<uint8_t> bytes = xm::Write(Build(tunes[i]));
    std::string path = std::string(argv[1]) + "/music" + std::to_string(i + 1) + ".xm";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  }
  return 0;
}
