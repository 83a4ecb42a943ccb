// Writing the shown text to a file: as UTF-8 text, or as a PNG picture of the
// whole text drawn cell for cell as the view draws it, lines unwrapped.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include "nfo_text.h"

// The decoded characters as UTF-8, lines joined by LF.
QByteArray TextAsUtf8(const NfoText& text);

// A picture side beyond this is refused rather than split: libpng-based
// readers refuse more than a million rows by default.
inline constexpr qint64 kMaxPictureSide = 1000000;
// The pixels of a picture take at most this much memory (RGB32).
inline constexpr qint64 kMaxPictureBytes = qint64{1} << 30;

// The whole text, unwrapped, `scale` device pixels per font pixel, in the
// given colours (ANSI colours where the text has them) with links
// underlined. A null image and `error` set when it would be too large.
QImage TextPicture(const NfoText& text, int scale, const QColor& textColour,
                   const QColor& background, QString& error);

// Write `path` by the one rule for every file written (output_file.h): a
// regular file is replaced whole or not at all, a link's target is written,
// a device or FIFO is streamed or refused, and `input` (the file the text
// came from; empty for none) is never written. False with a one-line reason
// in `error` when the file cannot be written.
bool WriteTextFile(const NfoText& text, const QString& path, const QString& input, QString& error);
bool WritePictureFile(const NfoText& text, const QString& path, const QString& input, int scale,
                      const QColor& textColour, const QColor& background, QString& error);
