// The encodings the viewer reads, in one table from which Options > Encoding,
// the settings file's values and the command line are made: the ones the
// decoder knows itself, and code pages that Qt's text codecs (ICU on Debian)
// convert for it.
#pragma once

#include <QString>
#include <QStringList>
#include <iterator>

#include "decode_options.h"

struct EncodingChoice {
  const char* caption;  // in the menu; in lower case, its name (see EncodingName)
  TextEncoding encoding;
  const char* codec;       // the Qt codec name of a code page, else null
  const char* objectName;  // of its menu item
};

inline constexpr EncodingChoice kEncodingChoices[] = {
    {"Auto", TextEncoding::Auto, nullptr, "EncodingAuto1"},
    {"CP437", TextEncoding::Cp437, nullptr, "EncodingCp4371"},
    {"UTF-8", TextEncoding::Utf8, nullptr, "EncodingUtf81"},
    {"UTF-16", TextEncoding::Utf16, nullptr, "EncodingUtf161"},
    {"Windows-1252", TextEncoding::CodePage, "windows-1252", "EncodingWindows12521"},
    {"ISO-8859-1", TextEncoding::CodePage, "ISO-8859-1", "EncodingLatin11"},
    {"GBK", TextEncoding::CodePage, "GBK", "EncodingGbk1"},
    {"Big5", TextEncoding::CodePage, "Big5", "EncodingBig51"},
    {"Shift_JIS", TextEncoding::CodePage, "Shift_JIS", "EncodingShiftJis1"},
};
inline constexpr size_t kEncodingCount = std::size(kEncodingChoices);

// The name the settings file keeps for a choice: its caption in lower case
// ("auto", "utf-8", "shift_jis").
QString EncodingName(const EncodingChoice& choice);
// The names of the choices this Qt build can decode, in the table's order.
QStringList AvailableEncodingNames();
// The available choice named `name` (see EncodingName); null when there is
// none or this Qt build cannot decode it.
const EncodingChoice* FindEncoding(const QString& name);
// False for a code page this Qt build cannot decode.
bool IsAvailable(const EncodingChoice& choice);
// How DecodeNfo reads a file in this encoding; a code page's undecodable bytes
// become U+FFFD.
DecodeOptions DecodeOptionsFor(const EncodingChoice& choice);
