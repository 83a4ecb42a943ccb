// The picture of a whole text, laid out and drawn cell for cell as the view
// draws it, and encoded as PNG: the exports' pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cell_drawing.h"
#include "cell_font.h"
#include "nfo_text.h"

// A picture side beyond this is refused rather than split: libpng-based
// readers refuse more than a million rows by default.
inline constexpr int64_t kMaxPictureSide = 1000000;
// The pixels of a picture take at most this much memory (RGB32).
inline constexpr int64_t kMaxPictureBytes = int64_t{1} << 30;

// The columns of a picture when nothing else is asked.
inline constexpr size_t kPictureColumns = 80;

// How a picture is laid out and drawn.
struct PictureShape {
  int scale = 1;  // device pixels per font pixel
  CellFont font = CellFont::kPixel;
  // Rows wrap at this many columns, and the picture is that wide; 0 gives
  // each line one row and makes the picture as wide as the widest line.
  // Not set: DefaultPictureColumns decides.
  std::optional<size_t> columns;
};

// The columns a picture of `text` wraps at when none are asked for: ANSI
// art and a text without line ends (one line, perhaps followed by an empty
// one) at their SAUCE width, or kPictureColumns without one; any other
// text not at all (0), each line one row.
size_t DefaultPictureColumns(const NfoText& text);

// The size in pixels of the picture of `text` in `shape`, as it is laid out
// (nothing is drawn): the columns' width, or the widest line's, by a row a
// screen row.
struct PicturePixels {
  int64_t width = 0;
  int64_t height = 0;
};
PicturePixels PictureSize(const NfoText& text, const PictureShape& shape);

// Whether drawing `text` takes glyphs beyond code page 437 (UnicodeGlyphs):
// whether it has such a cell.
bool NeedsUnicodeGlyphs(const NfoText& text);

// Draws the whole text as `shape` lays it out into `cells`' glyphs, in the
// given colours (ANSI colours where the text has them) with links
// underlined; the empty line after a last line end takes no row. `pixels`
// gets a picture of `size` (PictureSize): the caller makes it.
class TextPicturePainter {
 public:
  TextPicturePainter(const NfoText& text, const PictureShape& shape,
                     std::unique_ptr<UnicodeGlyphs> unicode);
  ~TextPicturePainter();
  TextPicturePainter(const TextPicturePainter&) = delete;
  TextPicturePainter& operator=(const TextPicturePainter&) = delete;

  // The picture's size, and why it cannot be drawn (too large; empty when it
  // can).
  PicturePixels Size() const { return size_; }
  const std::string& Refusal() const { return refusal_; }

  // Draws the rows of cells [firstRow, firstRow + pixels.height / cell
  // height) into `pixels`, which is as wide as the picture.
  void Draw(const PixelRows& pixels, size_t firstRow, Rgb textColour, Rgb background);
  // The drawn rows, and the pixel rows of one.
  size_t DrawnRows() const { return drawnRows_; }
  int CellHeight() const { return cells_.CellHeight(); }
  CellDrawing& Cells() { return cells_; }

 private:
  struct Layout;
  const NfoText& text_;
  CellDrawing cells_;
  std::unique_ptr<Layout> layout_;
  size_t drawnRows_ = 0;
  PicturePixels size_;
  std::string refusal_;
};

// The picture TextPicturePainter draws, encoded as PNG into `png`: drawn a
// band of rows at a time, never held whole, and indexed (at 1, 2, 4 or 8
// bits a pixel) when it has at most 256 colours, else RGB; it decodes to
// exactly the painter's pixels. False with `error` set when the picture
// would be too large or cannot be encoded.
bool TextPng(const NfoText& text, const PictureShape& shape, Rgb textColour, Rgb background,
             std::unique_ptr<UnicodeGlyphs> unicode, std::vector<uint8_t>& png, std::string& error);

// Writes the PNG of TextPng to `path` by the one rule for every file written
// (output_file.h), never writing over `input` (the file the text came from;
// empty for none). An empty string when done, else the one-line reason.
std::string WritePicture(const NfoText& text, const PictureShape& shape, Rgb textColour,
                         Rgb background, std::unique_ptr<UnicodeGlyphs> unicode,
                         const std::string& path, const std::string& input);
