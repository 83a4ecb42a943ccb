// Writing the shown text to a file: as UTF-8 text, or as a PNG picture of the
// whole text drawn cell for cell as the view draws it.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cell_font.h"
#include "nfo_text.h"
#include "text_file.h"
#include "text_picture.h"

// The whole text as `shape` lays it out (TextPicturePainter), characters
// beyond code page 437 in the fallback fonts. A null image and `error` set
// when it would be too large.
QImage TextPicture(const NfoText& text, const PictureShape& shape, const QColor& textColour,
                   const QColor& background, QString& error);
inline QImage TextPicture(const NfoText& text, int scale, const QColor& textColour,
                          const QColor& background, QString& error) {
  return TextPicture(text, PictureShape{scale, CellFont::kPixel, std::nullopt}, textColour,
                     background, error);
}

// The picture TextPicture draws, encoded as PNG into `png` (see the TextPng
// of text_picture.h). False with `error` set when the picture would be too
// large or cannot be encoded.
bool TextPng(const NfoText& text, const PictureShape& shape, const QColor& textColour,
             const QColor& background, std::vector<uint8_t>& png, QString& error);

// Write `path` (bytes, as the system names the file) by the one rule for every file written
// (output_file.h): a regular file is replaced whole or not at all, a link's target is written, a
// device or FIFO is streamed or refused, and `input` (the file the text came from, on disk; empty
// for none) is never written. False with a one-line reason in `error` (the names in it as bytes)
// when the file cannot be written.
bool WriteTextFile(const NfoText& text, const std::string& path, const std::string& input,
                   std::string& error);
bool WritePictureFile(const NfoText& text, const std::string& path, const std::string& input,
                      const PictureShape& shape, const QColor& textColour, const QColor& background,
                      std::string& error);
inline bool WritePictureFile(const NfoText& text, const std::string& path, const std::string& input,
                             int scale, const QColor& textColour, const QColor& background,
                             std::string& error) {
  return WritePictureFile(text, path, input, PictureShape{scale, CellFont::kPixel, std::nullopt},
                          textColour, background, error);
}
