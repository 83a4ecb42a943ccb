// Builds XM modules in memory from a compact description, so test fixtures
// read as what they hold. The writer lays the module out as trackers do:
// module header size 276, pattern headers of 9 bytes, instrument headers of
// 263 bytes (29 for an instrument without samples), sample headers of 40
// bytes, sample data delta-coded. Every size and count can be overridden to
// build malformed modules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xm {

// Header sizes up to this are laid out in the bytes; larger ones (pointing
// beyond any file) are only written in their field.
constexpr uint32_t MaxLaidOutSize = 1 << 20;

// One pattern cell, in the order the module stores its fields.
struct Cell {
  uint8_t note = 0;  // 1..96, 97 key off, 0 none
  uint8_t instrument = 0;
  uint8_t volume = 0;  // volume column byte
  uint8_t effect = 0;
  uint8_t parameter = 0;
};

// How the cells of a pattern are stored.
enum class Packing {
  Packed,    // as trackers pack: mask byte with only the present fields, or the
             // five plain bytes when all are present; an all-empty pattern stores
             // no cell data at all (packed size 0)
  Unpacked,  // always the five plain bytes per cell (a note of 128 or more,
             // which cannot be stored plain, takes the full mask form instead)
};

struct Pattern {
  // Rows of cells, row after row. Rows and cells not given are empty.
  std::vector<std::vector<Cell>> rows;
  // Row count written; when not set, the number of rows given.
  std::optional<uint16_t> rowCount;
  Packing packing = Packing::Packed;
  // Cell bytes written as they are instead of encoding the rows (the packed
  // size field then holds their byte count unless packedSize says otherwise).
  std::optional<std::vector<uint8_t>> rawCells;
  // Value written in the packed size field instead of the real byte count.
  std::optional<uint16_t> packedSize;
  // Value written in the row count field instead of rowCount; the cells are
  // still encoded for rowCount rows.
  std::optional<uint16_t> storedRowCount;
  // Header length written; a header longer than its 9 bytes is zero-padded
  // to this length if it is below MaxLaidOutSize.
  uint32_t headerLength = 9;
};

struct EnvelopePoint {
  uint16_t position = 0;
  uint16_t value = 0;
};

struct Envelope {
  std::vector<EnvelopePoint> points;  // at most 12 are written
  // Point count written; when not set, the number of points given.
  std::optional<uint8_t> pointCount;
  uint8_t sustain = 0;
  uint8_t loopStart = 0;
  uint8_t loopEnd = 0;
  uint8_t flags = 0;  // 1 on, 2 sustain, 4 loop
};

// Loop types of the sample type byte.
constexpr uint8_t NoLoop = 0;
constexpr uint8_t ForwardLoop = 1;
constexpr uint8_t PingPongLoop = 2;

struct Sample {
  // Sample values as they sound (-128..127 for 8-bit samples, -32768..32767
  // for 16-bit ones); the writer delta-codes them.
  std::vector<int32_t> frames;
  bool sixteenBit = false;
  uint8_t loopType = NoLoop;
  uint32_t loopStart = 0;   // in frames
  uint32_t loopLength = 0;  // in frames
  uint8_t volume = 64;
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relativeNote = 0;
  std::string name;
  // Other bits OR-ed into the type byte (bits the loader ignores).
  uint8_t extraTypeBits = 0;
  uint8_t reservedByte = 0;  // byte 17 of the header; 0xAD marks ADPCM data
  // Byte values written in the header instead of those derived from frames.
  std::optional<uint32_t> lengthBytes;
  std::optional<uint32_t> loopStartBytes;
  std::optional<uint32_t> loopLengthBytes;
  // Data bytes written as they are (already delta-coded) instead of frames.
  std::optional<std::vector<uint8_t>> rawData;
};

struct Instrument {
  std::string name;
  std::vector<Sample> samples;
  // Sample count written; when not set, the number of samples given.
  std::optional<uint16_t> sampleCount;
  // Header size written; when not set, 263 with samples and 29 without. The
  // header is cut or zero-padded to this size if it is below MaxLaidOutSize;
  // a larger value is only written in the field.
  std::optional<uint32_t> headerSize;
  uint32_t sampleHeaderSize = 40;  // value written in its field
  std::array<uint8_t, 96> sampleMap{};
  Envelope volumeEnvelope;
  Envelope panningEnvelope;
  uint8_t vibratoType = 0;
  uint8_t vibratoSweep = 0;
  uint8_t vibratoDepth = 0;
  uint8_t vibratoRate = 0;
  uint16_t fadeout = 0;
};

struct Module {
  std::string name = "test module";
  std::string trackerName = "vorn tests";
  uint16_t version = 0x0104;
  // The module header is cut or zero-padded to this size if it is below
  // MaxLaidOutSize; a larger value is only written in the field.
  uint32_t headerSize = 276;
  std::vector<uint8_t> orders{0};
  // Song length written; when not set, the number of orders given.
  std::optional<uint16_t> songLength;
  uint16_t restartPosition = 0;
  uint16_t channelCount = 4;
  // Pattern and instrument counts written; when not set, the numbers given.
  std::optional<uint16_t> patternCount;
  std::optional<uint16_t> instrumentCount;
  uint16_t flags = 1;  // linear frequency table
  uint16_t speed = 6;
  uint16_t bpm = 125;
  std::vector<Pattern> patterns;
  std::vector<Instrument> instruments;
};

// The module as file bytes.
std::vector<uint8_t> Write(const Module& module);

// A sample map that plays sample `slot` for every note.
std::array<uint8_t, 96> MapAllNotesTo(uint8_t slot);

}  // namespace xm
