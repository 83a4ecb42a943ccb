/*
 * Serializes a Module into little-endian XM bytes through Bytes, which appends to one vector.
 * Write lays out the module header and order table, then each pattern's header and cells, then
 * each instrument's header followed by all its sample headers and then all their data. Optional
 * fields override derived counts and sizes, and header sizes below MaxLaidOutSize also decide how
 * far each header is padded or cut.
 */
#include "xm_writer.h"

#include <algorithm>

namespace xm {
namespace {

// Appends to a vector it only refers to, so that vector must outlive it; U32 writes 0x01020304 as
// 04 03 02 01.
class Bytes {
 public:
  explicit Bytes(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t value) { out_.push_back(value); }
  void U16(uint16_t value) {
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
  }
  void U32(uint32_t value) {
    U16(static_cast<uint16_t>(value));
    U16(static_cast<uint16_t>(value >> 16));
  }
  // Text padded with zeros (or cut) to `size` bytes.
  void Text(const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  }
  void Append(const std::vector<uint8_t>& bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }

 private:
  std::vector<uint8_t>& out_;
};

bool IsEmpty(const Cell& cell) {
  return cell.note == 0 && cell.instrument == 0 && cell.volume == 0 && cell.effect == 0 &&
         cell.parameter == 0;
}

// The plain five bytes need a note below 0x80, the mask bit, and either an unpacked pattern or
// every field nonzero. Otherwise a mask byte with bit 7 set and bit i per written field follows;
// an unpacked note 0x80 gives mask 0x9F and five bytes.
void WriteCell(Bytes& bytes, const Cell& cell, Packing packing) {
  const uint8_t fields[5] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
  bool allPresent = std::all_of(fields, fields + 5, [](uint8_t f) { return f != 0; });
  bool plain = cell.note < 0x80 && (packing == Packing::Unpacked || allPresent);
  if (plain) {
    for (uint8_t f : fields) bytes.U8(f);
    return;
  }
  uint8_t mask = 0x80;
  for (int i = 0; i < 5; ++i) {
    if (fields[i] != 0 || packing == Packing::Unpacked) mask |= static_cast<uint8_t>(1 << i);
  }
  bytes.U8(mask);
  for (int i = 0; i < 5; ++i) {
    if (mask & (1 << i)) bytes.U8(fields[i]);
  }
}

// A packed pattern whose given cells are all empty stores no cell bytes; otherwise cells are
// encoded for rowCount rows by channelCount channels, missing ones as empty cells.
void WritePattern(Bytes& bytes, const Pattern& pattern, uint16_t channelCount) {
  uint16_t rowCount = pattern.rowCount.value_or(static_cast<uint16_t>(pattern.rows.size()));
  std::vector<uint8_t> cells;
  if (pattern.rawCells) {
    cells = *pattern.rawCells;
  } else {
    bool anyCell = false;
    for (const auto& row : pattern.rows) {
      for (const Cell& cell : row) anyCell = anyCell || !IsEmpty(cell);
    }
    if (anyCell || pattern.packing == Packing::Unpacked) {
      Bytes cellBytes(cells);
      for (uint32_t r = 0; r < rowCount; ++r) {
        for (uint32_t c = 0; c < channelCount; ++c) {
          Cell cell;
          if (r < pattern.rows.size() && c < pattern.rows[r].size()) cell = pattern.rows[r][c];
          WriteCell(cellBytes, cell, pattern.packing);
        }
      }
    }
  }
  bytes.U32(pattern.headerLength);
  bytes.U8(0);  // packing type
  bytes.U16(pattern.storedRowCount.value_or(rowCount));
  bytes.U16(pattern.packedSize.value_or(static_cast<uint16_t>(cells.size())));
  // The 9 bytes already written count toward headerLength, so only the excess is zero-filled.
  if (pattern.headerLength > 9 && pattern.headerLength < MaxLaidOutSize) {
    bytes.Append(std::vector<uint8_t>(pattern.headerLength - 9, 0));
  }
  bytes.Append(cells);
}

uint32_t StoredDataSize(const Sample& sample) {
  if (sample.rawData) return static_cast<uint32_t>(sample.rawData->size());
  return static_cast<uint32_t>(sample.frames.size()) * (sample.sixteenBit ? 2u : 1u);
}

void WriteSampleHeader(Bytes& bytes, const Sample& sample) {
  uint32_t unit = sample.sixteenBit ? 2 : 1;
  bytes.U32(sample.lengthBytes.value_or(StoredDataSize(sample)));
  bytes.U32(sample.loopStartBytes.value_or(sample.loopStart * unit));
  bytes.U32(sample.loopLengthBytes.value_or(sample.loopLength * unit));
  bytes.U8(sample.volume);
  bytes.U8(static_cast<uint8_t>(sample.finetune));
  bytes.U8(static_cast<uint8_t>(sample.loopType | (sample.sixteenBit ? 0x10 : 0) |
                                sample.extraTypeBits));
  bytes.U8(sample.panning);
  bytes.U8(static_cast<uint8_t>(sample.relativeNote));
  bytes.U8(sample.reservedByte);
  bytes.Text(sample.name, 22);
}

void WriteSampleData(Bytes& bytes, const Sample& sample) {
  if (sample.rawData) {
    bytes.Append(*sample.rawData);
    return;
  }
  // Each stored value is the difference from the previous frame, starting from 0, cut to the
  // sample width: frames 10 then 5 store 10 and 251.
  int32_t previous = 0;
  for (int32_t value : sample.frames) {
    if (sample.sixteenBit) {
      bytes.U16(static_cast<uint16_t>(value - previous));
    } else {
      bytes.U8(static_cast<uint8_t>(value - previous));
    }
    previous = value;
  }
}

void WriteEnvelopePoints(Bytes& bytes, const Envelope& envelope) {
  // Always twelve points: missing ones are zero, extra ones dropped.
  for (size_t i = 0; i < 12; ++i) {
    EnvelopePoint point = i < envelope.points.size() ? envelope.points[i] : EnvelopePoint{};
    bytes.U16(point.position);
    bytes.U16(point.value);
  }
}

void WriteInstrument(Bytes& out, const Instrument& instrument) {
  uint16_t sampleCount =
      instrument.sampleCount.value_or(static_cast<uint16_t>(instrument.samples.size()));
  uint32_t headerSize = instrument.headerSize.value_or(sampleCount > 0 ? 263u : 29u);

  std::vector<uint8_t> header;
  Bytes bytes(header);
  bytes.U32(headerSize);
  bytes.Text(instrument.name, 22);
  bytes.U8(0);  // instrument type
  bytes.U16(sampleCount);
  bytes.U32(instrument.sampleHeaderSize);
  for (uint8_t slot : instrument.sampleMap) bytes.U8(slot);
  WriteEnvelopePoints(bytes, instrument.volumeEnvelope);
  WriteEnvelopePoints(bytes, instrument.panningEnvelope);
  const Envelope& v = instrument.volumeEnvelope;
  const Envelope& p = instrument.panningEnvelope;
  bytes.U8(v.pointCount.value_or(static_cast<uint8_t>(v.points.size())));
  bytes.U8(p.pointCount.value_or(static_cast<uint8_t>(p.points.size())));
  for (uint8_t value : {v.sustain, v.loopStart, v.loopEnd, p.sustain, p.loopStart, p.loopEnd,
                        v.flags, p.flags, instrument.vibratoType, instrument.vibratoSweep,
                        instrument.vibratoDepth, instrument.vibratoRate}) {
    bytes.U8(value);
  }
  bytes.U16(instrument.fadeout);
  // Built apart so it can be cut or padded: 29 keeps fields up to the sample count, and 263 adds
  // 22 zero bytes after the 241 written.
  if (headerSize < MaxLaidOutSize) header.resize(headerSize, 0);
  out.Append(header);

  for (const Sample& sample : instrument.samples) WriteSampleHeader(out, sample);
  for (const Sample& sample : instrument.samples) WriteSampleData(out, sample);
}

}  // namespace

std::vector<uint8_t> Write(const Module& module) {
  std::vector<uint8_t> file;
  Bytes bytes(file);
  bytes.Text("Extended Module: ", 17);
  bytes.Text(module.name, 20);
  bytes.U8(0x1a);
  bytes.Text(module.trackerName, 20);
  bytes.U16(module.version);
  bytes.U32(module.headerSize);
  bytes.U16(module.songLength.value_or(static_cast<uint16_t>(module.orders.size())));
  bytes.U16(module.restartPosition);
  bytes.U16(module.channelCount);
  bytes.U16(module.patternCount.value_or(static_cast<uint16_t>(module.patterns.size())));
  bytes.U16(module.instrumentCount.value_or(static_cast<uint16_t>(module.instruments.size())));
  bytes.U16(module.flags);
  bytes.U16(module.speed);
  bytes.U16(module.bpm);
  for (size_t i = 0; i < 256; ++i) bytes.U8(i < module.orders.size() ? module.orders[i] : 0);
  // The size counts from offset 60, so the default 276 ends right after the 256-byte order table.
  if (module.headerSize < MaxLaidOutSize)
    file.resize(60 + static_cast<size_t>(module.headerSize), 0);

  for (const Pattern& pattern : module.patterns) WritePattern(bytes, pattern, module.channelCount);
  for (const Instrument& instrument : module.instruments) WriteInstrument(bytes, instrument);
  return file;
}

std::array<uint8_t, 96> MapAllNotesTo(uint8_t slot) {
  std::array<uint8_t, 96> map;
  map.fill(slot);
  return map;
}

}  // namespace xm
