/*
 * Collects character and attribute pairs in reading order and then hands them to an NfoText as
 * fixed-width lines. Put only appends, so the rows follow from the cell count alone. MoveInto
 * empties the grid, so it is called once, after the last Put.
 */
#include "attribute_grid.h"

#include <algorithm>

AttributeGrid::AttributeGrid(size_t columns, bool iceColours)
    : columns_(std::max<size_t>(1, columns)), backgroundMask_(iceColours ? 15 : 7) {}

void AttributeGrid::Put(uint8_t character, uint8_t attribute) {
  cells_.push_back(character);
  const CellColours colours{ScreenColour(attribute & 15),
                            ScreenColour(static_cast<uint8_t>((attribute >> 4) & backgroundMask_))};
  colours_.push_back(Pack(colours));
}

void AttributeGrid::MoveInto(NfoText& text) {
  text.lineStarts.clear();
  // For example, 170 cells at 80 columns give lines starting at 0, 80 and 160, followed by an end
  // of 170.
  for (size_t start = 0; start < cells_.size(); start += columns_) text.lineStarts.push_back(start);
  // An empty grid still gives one empty line, [0, 0].
  if (text.lineStarts.empty()) text.lineStarts.push_back(0);
  text.lineStarts.push_back(cells_.size());
  text.cells = std::move(cells_);
  text.colours = std::move(colours_);
  text.artColumns = columns_;
}
