// Helpers for the decoding tests: the lines of an NfoText as Unicode text, and
// building byte strings with NUL bytes in them.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <string>

#include "nfo_text.h"
#include "sauce_writer.h"

inline QStringList DecodedLines(const NfoText& text) {
  QStringList lines;
  for (size_t line = 0; line < text.LineCount(); ++line) {
    lines << QString::fromStdU16String(
        text.Characters(text.lineStarts[line], text.LineLength(line)));
  }
  return lines;
}

template <size_t N>
QByteArray Bytes(const char (&text)[N]) {
  return QByteArray(text, N - 1);
}

// A SAUCE record for `dataType`/`fileType` art `width` columns wide, with
// `comments` comment lines announced.
inline QByteArray SauceBytes(const char* title, const char* author, const char* group,
                             int comments = 0, int dataType = 1, int fileType = 0, int width = 0) {
  SauceFields fields;
  fields.title = title;
  fields.author = author;
  fields.group = group;
  fields.announced = comments;
  fields.dataType = static_cast<uint8_t>(dataType);
  fields.fileType = static_cast<uint8_t>(fileType);
  fields.tInfo1 = static_cast<uint16_t>(width);
  return QByteArray::fromStdString(SauceBytes(fields));
}
