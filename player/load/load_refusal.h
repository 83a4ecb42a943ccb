// Why a module was not loaded: the loader names the first thing in the file
// that the player cannot take, with the value it found there and the limit
// it holds to, and RefusalText puts that into one line for people.
#pragma once

#include <cstdint>
#include <string>

enum class RefusalReason : uint8_t {
  None,                  // the module was loaded
  NotOpened,             // the installed open operation gave no file
  NoSignature,           // the file does not start with "Extended Module: "
  TooShort,              // value: the file size; limit: the module header size
  UnsupportedVersion,    // value: the version word; limit: the one version read
  TooManyChannels,       // value: the stored channel count
  TooManyPatterns,       // value: the stored pattern count
  TooManyRows,           // value: the row count of pattern `index`
  TooManySamples,        // value: the sample count of instrument `index`
  CompressedSamples,     // sample `sample` of instrument `index` is ADPCM-packed
  SampleDataBeyondFile,  // value: how many bytes of the data of sample `sample`
                         // of instrument `index` lie past the end of the file
  HeaderBeyondFile,      // value: the module header size; limit: the file size
  // The module would play as silence because part of it ends past the end of
  // the file (a size too large, or a file cut short); value: how many bytes
  // past it. The first such part is named.
  PatternBeyondFile,     // pattern `index`: its header and packed cells
  InstrumentBeyondFile,  // instrument `index`: its header and sample headers
};

struct LoadRefusal {
  RefusalReason reason;
  uint32_t value;
  uint32_t limit;
  int32_t index;   // zero-based pattern or instrument index
  int32_t sample;  // zero-based sample index within the instrument
};

// One line, without a full stop, saying why the module was refused.
// Instruments and samples are numbered from 1 and patterns from 0, as
// trackers show them.
std::string RefusalText(const LoadRefusal& refusal);
