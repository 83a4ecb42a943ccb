// Helpers for the decoding tests: the lines of an NfoText as Unicode text, and
// building byte strings with NUL bytes in them.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <string>

#include "nfo_text.h"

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
  QByteArray record(128, ' ');
  record.replace(0, 7, "SAUCE00");
  const auto put = [&record](int at, const char* text) {
    record.replace(at, static_cast<int>(qstrlen(text)), text);
  };
  put(7, title);
  put(42, author);
  put(62, group);
  put(82, "19960704");
  for (int i = 90; i < 128; ++i) record[i] = '\0';
  record[94] = static_cast<char>(dataType);
  record[95] = static_cast<char>(fileType);
  record[96] = static_cast<char>(width & 0xFF);
  record[97] = static_cast<char>(width >> 8);
  record[104] = static_cast<char>(comments);
  return record;
}
