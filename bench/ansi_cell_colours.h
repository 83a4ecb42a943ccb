// Pictures of text compared cell by cell: two renderers draw the same text
// in different fonts and cell sizes, so what can be compared is the set of
// colours each cell is painted with (a space on blue is {blue}, a grey
// letter on black {grey, black}, a full block in red {red}).
#pragma once

#include <QImage>
#include <QRgb>
#include <string>
#include <vector>

// The colours of every cell of a picture drawn in cells of a fixed size.
class CellColourGrid {
 public:
  CellColourGrid() = default;
  // Cuts `image` into cells of `cellWidth` x `cellHeight` pixels (a part
  // cell at the right or bottom edge is left out).
  CellColourGrid(const QImage& image, int cellWidth, int cellHeight);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // The colours of a cell, sorted; a cell outside the picture is the
  // background alone.
  const std::vector<QRgb>& At(int row, int column) const;

 private:
  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::vector<QRgb>> cells_;
  std::vector<QRgb> outside_;
};

struct CellAgreement {
  long painted = 0;   // cells either picture paints in anything but the background
  long agreeing = 0;  // of those, cells both paint with the same set of colours
  double Percent() const { return painted == 0 ? 100.0 : 100.0 * agreeing / painted; }
};

// Compares every cell of the larger of the two grids; the background is
// the colour of the unpainted screen (black).
CellAgreement CompareCells(const CellColourGrid& ours, const CellColourGrid& theirs,
                           QRgb background = qRgb(0, 0, 0));

// The cells that disagree, at most `limit` of them, as lines
// "row,column: ours #rrggbb ... | theirs #rrggbb ...".
std::vector<std::string> DisagreeingCells(const CellColourGrid& ours, const CellColourGrid& theirs,
                                          size_t limit, QRgb background = qRgb(0, 0, 0));

// A picture of the disagreeing cells, for looking at: `ours` and `theirs`
// drawn side by side at the same cell size, as blocks of each cell's
// colours, with the cells that differ framed in white.
QImage DisagreementPicture(const CellColourGrid& ours, const CellColourGrid& theirs,
                           QRgb background = qRgb(0, 0, 0));
