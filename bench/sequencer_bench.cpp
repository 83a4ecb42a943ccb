// Cost of one sequencer tick (UpdateSong) on a busy 32-track module: every
// track plays notes with envelopes, auto-vibrato and a pitch effect, so every
// channel recomputes its frequency on every tick.
#include <benchmark/benchmark.h>

#include "sequencer_state.h"
#include "song_update.h"

namespace {

// Builds 64 rows of 32 cells, with a note wherever (r + c) % 4 == 0, which gives 8 notes on each
// row, moved one track along from row to row. For r = 1 and c = 3 the note is 25 + 4 = 29, with
// instrument 1. Every other cell has note 0 and instrument 0 but still carries 0xB4 and the
// effect, so the effect is on all cells.
xm::Module BusyModule(uint16_t flags, uint8_t effect, uint8_t parameter) {
  std::vector<std::vector<xm::Cell>> rows(64, std::vector<xm::Cell>(32));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < 32; ++c) {
      const bool noteRow = (r + c) % 4 == 0;
      rows[r][c] = {static_cast<uint8_t>(noteRow ? 25 + (r + c) % 48 : 0),
                    noteRow ? uint8_t{1} : uint8_t{0}, 0xB4, effect, parameter};
    }
  }
  xm::Module module = OneInstrumentModule(rows, 32);
  module.flags = flags;
  xm::Instrument& instrument = module.instruments[0];
  instrument.volumeEnvelope = {{{0, 64}, {8, 40}, {16, 64}, {40, 0}}, {}, 0, 1, 2, 1 | 4};
  instrument.panningEnvelope = {{{0, 0}, {20, 64}, {40, 32}}, {}, 0, 0, 0, 1};
  instrument.vibratoType = 0;
  instrument.vibratoDepth = 8;
  instrument.vibratoRate = 12;
  instrument.vibratoSweep = 16;
  return module;
}

void TickCost(benchmark::State& state, uint16_t flags, uint8_t effect, uint8_t parameter) {
  OwnedSong song = LoadForPlay(BusyModule(flags, effect, parameter));
  if (song == nullptr) {
    state.SkipWithError("module refused");
    return;
  }
  // ClobberMemory keeps the writes UpdateSong makes from being optimised away.
  for (auto _ : state) {
    UpdateSong(song.get());
    benchmark::ClobberMemory();
  }
  // One item is one tick, so the rate reported is ticks per second.
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(TickCost, LinearVibrato, 1, 0x04, 0x48);
BENCHMARK_CAPTURE(TickCost, LinearArpeggio, 1, 0x00, 0x37);
BENCHMARK_CAPTURE(TickCost, AmigaVibrato, 0, 0x04, 0x48);
BENCHMARK_CAPTURE(TickCost, AmigaArpeggio, 0, 0x00, 0x37);

}  // namespace

BENCHMARK_MAIN();
