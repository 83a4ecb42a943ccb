/*
 * Turns rendered pictures into grids of per-cell colour sets and compares two such grids. The
 * constructor collects each cell's distinct opaque colours and sorts them, and At answers for any
 * position, giving the black set outside the grid. The three comparison functions walk the larger
 * of the two grids under one rule: a cell counts only when either side paints it in anything but
 * the background. CompareCells tallies those cells, DisagreeingCells lists the mismatches, and
 * DisagreementPicture draws both grids side by side.
 */
#include "ansi_cell_colours.h"

#include <QPainter>
#include <algorithm>
#include <cstdio>

CellColourGrid::CellColourGrid(const QImage& picture, int cellWidth, int cellHeight)
    : columns_(picture.width() / cellWidth),
      rows_(picture.height() / cellHeight),
      outside_{qRgb(0, 0, 0)} {
  // Converting to RGB32 lets every scan line be read as QRgb words, whatever format the picture
  // was loaded in.
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  cells_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      std::vector<QRgb>& colours = cells_[static_cast<size_t>(row) * columns_ + column];
      for (int y = row * cellHeight; y < (row + 1) * cellHeight; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = column * cellWidth; x < (column + 1) * cellWidth; ++x) {
          // The alpha byte is forced to opaque so that the same colour always compares equal,
          // matching outside_ and the background test in Painted.
          const QRgb pixel = line[x] | 0xFF000000u;
          if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) {
            colours.push_back(pixel);
          }
        }
      }
      // Sorting makes the sets comparable with ==, whatever order the pixels were met in: {grey,
      // black} and {black, grey} become the same vector.
      std::sort(colours.begin(), colours.end());
    }
  }
}

const std::vector<QRgb>& CellColourGrid::At(int row, int column) const {
  // Positions past the edge occur when one picture has more rows or columns than the other.
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return outside_;
  return cells_[static_cast<size_t>(row) * columns_ + column];
}

namespace {

bool Painted(const std::vector<QRgb>& colours, QRgb background) {
  // With a black background, {black} is unpainted, while {black, grey} or {blue} are painted.
  return colours.size() != 1 || colours[0] != (background | 0xFF000000u);
}

}  // namespace

CellAgreement CompareCells(const CellColourGrid& ours, const CellColourGrid& theirs,
                           QRgb background) {
  CellAgreement agreement;
  // Taking the larger size means rows or columns that only one picture has are still compared,
  // against the black set that At returns outside the grid.
  const int rows = std::max(ours.Rows(), theirs.Rows());
  const int columns = std::max(ours.Columns(), theirs.Columns());
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::vector<QRgb>& a = ours.At(row, column);
      const std::vector<QRgb>& b = theirs.At(row, column);
      if (!Painted(a, background) && !Painted(b, background)) continue;
      ++agreement.painted;
      if (a == b) ++agreement.agreeing;
    }
  }
  return agreement;
}

std::vector<std::string> DisagreeingCells(const CellColourGrid& ours, const CellColourGrid& theirs,
                                          size_t limit, QRgb background) {
  std::vector<std::string> cells;
  const int rows = std::max(ours.Rows(), theirs.Rows());
  const int columns = std::max(ours.Columns(), theirs.Columns());
  const auto named = [](const std::vector<QRgb>& colours) {
    std::string names;
    for (const QRgb colour : colours) {
      char name[16];
      std::snprintf(name, sizeof name, " #%06x", colour & 0xFFFFFFu);
      names += name;
    }
    return names;
  };
  // The limit is checked in both loops, so the scan stops as soon as `limit` lines are collected;
  // a limit of 0 lists nothing.
  for (int row = 0; row < rows && cells.size() < limit; ++row) {
    for (int column = 0; column < columns && cells.size() < limit; ++column) {
      const std::vector<QRgb>& a = ours.At(row, column);
      const std::vector<QRgb>& b = theirs.At(row, column);
      if (a == b || (!Painted(a, background) && !Painted(b, background))) continue;
      cells.push_back(std::to_string(row) + "," + std::to_string(column) + ": ours" + named(a) +
                      " | theirs" + named(b));
    }
  }
  return cells;
}

QImage DisagreementPicture(const CellColourGrid& ours, const CellColourGrid& theirs,
                           QRgb background) {
  constexpr int kCell = 8;
  const int rows = std::max(ours.Rows(), theirs.Rows());
  const int columns = std::max(ours.Columns(), theirs.Columns());
  // The picture has one grid of 8-pixel cells on the left and one on the right, with one empty
  // column between them; 80 columns give 161 x 8 = 1288 pixels.
  QImage picture((2 * columns + 1) * kCell, rows * kCell, QImage::Format_RGB32);
  picture.fill(qRgb(64, 64, 64));
  QPainter painter(&picture);
  const auto drawCell = [&](const std::vector<QRgb>& colours, int x, int y) {
    // The cell's colours as vertical stripes.
    const int count = static_cast<int>(colours.size());
    for (int i = 0; i < count; ++i) {
      // Integer division spreads the stripes over the whole cell: 3 colours give the bounds 0, 2,
      // 5 and 8, so stripes 2, 3 and 3 pixels wide.
      const int from = x + i * kCell / count;
      const int to = x + (i + 1) * kCell / count;
      painter.fillRect(from, y, to - from, kCell, QColor(colours[i]));
    }
  };
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::vector<QRgb>& a = ours.At(row, column);
      const std::vector<QRgb>& b = theirs.At(row, column);
      const int y = row * kCell;
      drawCell(a, column * kCell, y);
      drawCell(b, (columns + 1 + column) * kCell, y);
      // The same rule as CompareCells, so the framed cells are the ones counted as disagreeing.
      if (a != b && (Painted(a, background) || Painted(b, background))) {
        painter.setPen(Qt::white);
        // The size kCell - 1 keeps the outline inside the cell's 8 pixels.
        painter.drawRect(column * kCell, y, kCell - 1, kCell - 1);
        painter.drawRect((columns + 1 + column) * kCell, y, kCell - 1, kCell - 1);
      }
    }
  }
  return picture;
}
