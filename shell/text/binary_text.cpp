/*
 * Decodes raw character and attribute pairs with no header. The width and ice colours come from a
 * SAUCE record only when it marks the file as this format. Otherwise the default width is used and
 * text.iceColours is left as it is.
 */
#include "art_decoders.h"
#include "attribute_grid.h"

namespace {

constexpr size_t kDefaultColumns = 160;
constexpr uint8_t kBinaryTextDataType = 5;
constexpr uint8_t kIceColoursFlag = 1;

}  // namespace

void DecodeBinaryText(const uint8_t* data, size_t size, const DecodeOptions&, NfoText& text) {
  size_t columns = kDefaultColumns;
  if (text.sauce && text.sauce->dataType == kBinaryTextDataType) {
    // A SAUCE file type of 80 gives 160 columns; a type of 0 keeps the default.
    if (text.sauce->fileType > 0) columns = size_t{text.sauce->fileType} * 2;
    text.iceColours = (text.sauce->flags & kIceColoursFlag) != 0;
  }
  text.artFormat = "BinaryText";
  // The end-of-file mark before a SAUCE record is no cell.
  if (text.sauce && size % 2 == 1 && data[size - 1] == 0x1A) --size;
  AttributeGrid grid(columns, text.iceColours);
  for (size_t i = 0; i + 1 < size; i += 2) grid.Put(data[i], data[i + 1]);
  if (size % 2 != 0)
    text.missing = "The last cell's colour is missing (the file ends after its character)";
  grid.MoveInto(text);
}
