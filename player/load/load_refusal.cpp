/*
 * Turns a LoadRefusal into one line of text. Each reason picks either a fixed sentence or a
 * printf-style template, filled from the record's value, limit, index and sample. Instrument and
 * sample numbers are shifted to one-based numbers once, before the switch, while pattern numbers
 * keep their zero-based index.
 */
#include "load_refusal.h"

#include <cstdio>

namespace {

// snprintf writes into the 256-byte buffer and ends it with a terminator, so longer text is cut.
// Each value must match its directive: %u for uint32_t and %d for int.
std::string Format(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

}  // namespace

std::string RefusalText(const LoadRefusal& refusal) {
  const uint32_t value = refusal.value;
  const uint32_t limit = refusal.limit;
  // For example, index 0 and sample 2 read as "instrument 1 sample 3".
  const int instrument = refusal.index + 1;
  const int sample = refusal.sample + 1;
  switch (refusal.reason) {
    case RefusalReason::None:
      return "loaded";
    case RefusalReason::NotOpened:
      return "the module could not be opened";
    case RefusalReason::NoSignature:
      return "not an XM module (it does not start with \"Extended Module: \")";
    case RefusalReason::TooShort:
      // For example, value 40 and limit 336 give "the file is 40 bytes long, too short for the
      // 336-byte XM module header".
      return Format("the file is %u bytes long, too short for the %u-byte XM module header", value,
                    limit);
    case RefusalReason::UnsupportedVersion:
      return Format(
          "XM version 0x%04X; only 0x%04X is supported (older layouts store patterns after "
          "instruments)",
          value, limit);
    case RefusalReason::TooManyChannels:
      return Format("%u channels; at most %u are supported", value, limit);
    case RefusalReason::TooManyPatterns:
      return Format("%u stored patterns; at most %u are supported", value, limit);
    case RefusalReason::TooManyRows:
      // Patterns print refusal.index as stored, so pattern 0 reads as "pattern 0".
      return Format("pattern %d has %u rows; at most %u are supported", refusal.index, value,
                    limit);
    case RefusalReason::TooManySamples:
      return Format("instrument %d has %u samples; at most %u are supported", instrument, value,
                    limit);
    case RefusalReason::CompressedSamples:
      return Format(
          "instrument %d sample %d holds ModPlug ADPCM-compressed data, which is not supported",
          instrument, sample);
    case RefusalReason::SampleDataBeyondFile:
      return Format(
          "instrument %d sample %d: its data ends %u bytes past the end of the file; at most %u "
          "missing bytes are played as silence (compressed samples, or a file cut short)",
          instrument, sample, value, limit);
    case RefusalReason::HeaderBeyondFile:
      return Format(
          "the module header size (%u bytes from offset 60) points past the end of the %u-byte "
          "file, which leaves no pattern or instrument to read",
          value, limit);
    case RefusalReason::PatternBeyondFile:
      return Format(
          "pattern %d: its header and packed cells end %u bytes past the end of the file, which "
          "leaves nothing to play",
          refusal.index, value);
    case RefusalReason::InstrumentBeyondFile:
      return Format(
          "instrument %d: its header and sample headers end %u bytes past the end of the file, "
          "which leaves nothing to play",
          instrument, value);
  }
  // The switch returns for every listed reason, so only a reason value outside the enumeration
  // reaches this line.
  return "refused";
}
