/*
 * Decodes packed pattern cells through a byte cursor that gives zero once the data is used up. A
 * cell cut by the end therefore gets zero in each field it still reads.
 */
#include "packed_cells.h"

namespace {

constexpr uint8_t StoredKeyOff = 97;
constexpr uint8_t MaxInstrumentNumber = 128;

// Hands out the packed bytes one at a time, and zero once they are used up.
class PackedBytes {
 public:
  PackedBytes(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}
  bool empty() const { return next_ >= size_; }
  uint8_t Next() { return next_ < size_ ? data_[next_++] : 0; }

 private:
  const uint8_t* data_;
  uint32_t size_;
  uint32_t next_ = 0;
};

void DecodeCell(PackedBytes& bytes, Note* cell) {
  uint8_t* fields[5] = {&cell->note, &cell->instrument, &cell->volumeColumn, &cell->effect,
                        &cell->parameter};
  const uint8_t b = bytes.Next();
  // With the top bit set, the byte is a mask: for 0x83, bits 0 and 1 are set, so note and
  // instrument follow and the other fields are left alone.
  if (b & 0x80) {
    for (int i = 0; i < 5; ++i) {
      if (b & (1 << i)) *fields[i] = bytes.Next();
    }
  } else {
    cell->note = b;
    for (int i = 1; i < 5; ++i) *fields[i] = bytes.Next();
  }
  // 97 becomes KeyOffNote, and 98 to 254 become 0; 255 passes because it already equals
  // KeyOffNote.
  if (cell->note == StoredKeyOff) {
    cell->note = KeyOffNote;
  } else if (cell->note > StoredKeyOff && cell->note != KeyOffNote) {
    cell->note = 0;  // beyond the 96 notes of the sample map
  }
  if (cell->instrument > MaxInstrumentNumber) cell->instrument = 0;
}

}  // namespace

void DecodePackedCells(const uint8_t* data, uint32_t size, Note* cells, int64_t cellCount) {
  PackedBytes bytes(data, size);
  // The loop stops at whichever runs out first, the cells or the bytes.
  for (int64_t c = 0; c < cellCount && !bytes.empty(); ++c) DecodeCell(bytes, &cells[c]);
}
