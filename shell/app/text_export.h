// Writing the shown text to a file: as UTF-8 text, or as a PNG picture of the
// whole text drawn cell for cell as the view draws it.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "cell_font.h"
#include "nfo_text.h"

// The decoded characters as UTF-8, lines joined by LF.
QByteArray TextAsUtf8(const NfoText& text);

// A picture side beyond this is refused rather than split: libpng-based
// readers refuse more than a million rows by default.
inline constexpr qint64 kMaxPictureSide = 1000000;
// The pixels of a picture take at most this much memory (RGB32).
inline constexpr qint64 kMaxPictureBytes = qint64{1} << 30;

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

// The size in pixels of the picture of `text` in `shape`, as TextPicture
// lays it out (nothing is drawn): the columns' width, or the widest line's,
// by a row a screen row.
struct PicturePixels {
  qint64 width = 0;
  qint64 height = 0;
};
PicturePixels PictureSize(const NfoText& text, const PictureShape& shape);

// The whole text as `shape` lays it out, in the given colours (ANSI colours
// where the text has them) with links underlined. The empty line after a
// last line end takes no row. A null image and `error` set when it would be
// too large.
QImage TextPicture(const NfoText& text, const PictureShape& shape, const QColor& textColour,
                   const QColor& background, QString& error);
inline QImage TextPicture(const NfoText& text, int scale, const QColor& textColour,
                          const QColor& background, QString& error) {
  return TextPicture(text, PictureShape{scale, CellFont::kPixel, std::nullopt}, textColour,
                     background, error);
}

// The picture TextPicture draws, encoded as PNG into `png`: drawn a band of
// rows at a time, never held whole, and indexed (at 1, 2, 4 or 8 bits a
// pixel) when it has at most 256 colours, else RGB; it decodes to exactly
// TextPicture's pixels. False with `error` set when the picture would be
// too large or cannot be encoded.
bool TextPng(const NfoText& text, const PictureShape& shape, const QColor& textColour,
             const QColor& background, std::vector<uint8_t>& png, QString& error);

// Write `path` by the one rule for every file written (output_file.h): a
// regular file is replaced whole or not at all, a link's target is written,
// a device or FIFO is streamed or refused, and `input` (the file the text
// came from; empty for none) is never written. False with a one-line reason
// in `error` when the file cannot be written.
bool WriteTextFile(const NfoText& text, const QString& path, const QString& input, QString& error);
bool WritePictureFile(const NfoText& text, const QString& path, const QString& input,
                      const PictureShape& shape, const QColor& textColour, const QColor& background,
                      QString& error);
inline bool WritePictureFile(const NfoText& text, const QString& path, const QString& input,
                             int scale, const QColor& textColour, const QColor& background,
                             QString& error) {
  return WritePictureFile(text, path, input, PictureShape{scale, CellFont::kPixel, std::nullopt},
                          textColour, background, error);
}
