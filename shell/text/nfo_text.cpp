/*
 * Reads back what NfoText stores: the widest line from the line starts, and a run of cells as
 * UTF-16. While the text is narrow the code page 437 bytes are converted in one call; once it is
 * wide each cell is converted on its own.
 */
#include "nfo_text.h"

#include <algorithm>

#include "cp437.h"

size_t NfoText::WidestLine() const {
  size_t widest = 0;
  for (size_t line = 0; line < LineCount(); ++line) widest = std::max(widest, LineLength(line));
  return widest;
}

std::u16string NfoText::Characters(size_t first, size_t count) const {
  if (!IsWide()) return Cp437ToUnicode(cells.data() + first, count);
  std::u16string characters;
  characters.reserve(count);
  for (size_t i = first; i < first + count; ++i) {
    const Cell cell = wideCells[i];
    // A wide character's right half adds nothing, because its left half already gave the
    // character.
    if (cell == kWideTail) continue;
    if (!IsUnicodeCell(cell)) {
      characters += kCp437ToUnicode[cell];
      continue;
    }
    const char32_t character = CellCharacter(cell);
    if (character < 0x10000) {
      characters += static_cast<char16_t>(character);
    } else {
      // Beyond the BMP a character becomes a surrogate pair: U+1F600 gives 0xF600 above 0x10000,
      // so the pair is 0xD83D then 0xDE00.
      characters += static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
      characters += static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
    }
  }
  return characters;
}
