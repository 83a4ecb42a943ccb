#include "cell_characters.h"

CellCharacters CharactersOfCells(const NfoText& text, size_t first, size_t count) {
  CellCharacters result;
  result.units = text.Characters(first, count);
  if (result.units.size() == count) {
    // One unit a cell, unless a wide character's tail and a surrogate pair
    // happen to even out: then the units are mapped one by one below.
    bool oneToOne = !text.IsWide();
    if (!oneToOne) {
      oneToOne = true;
      for (size_t i = first; i < first + count && oneToOne; ++i) {
        const Cell cell = text.CellAt(i);
        oneToOne = cell != kWideTail && (!IsUnicodeCell(cell) || CellCharacter(cell) < 0x10000);
      }
    }
    if (oneToOne) return result;
  }
  result.cells.reserve(result.units.size() + 1);
  for (size_t i = 0; i < count; ++i) {
    const Cell cell = text.CellAt(first + i);
    if (cell == kWideTail) continue;
    result.cells.push_back(i);
    if (IsUnicodeCell(cell) && CellCharacter(cell) >= 0x10000) result.cells.push_back(i);
  }
  result.cells.push_back(count);
  return result;
}
