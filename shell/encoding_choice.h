// The encodings offered in Options > Encoding: the ones the decoder knows
// itself, and code pages that Qt's text codecs (ICU on Debian) convert for it.
#pragma once

#include <QString>

#include "nfo_text.h"

struct EncodingChoice {
  const char* caption;
  TextEncoding encoding;
  const char* codec;  // the Qt codec name of a code page, else null
};

inline constexpr EncodingChoice kEncodingChoices[] = {
    {"Auto", TextEncoding::Auto, nullptr},
    {"CP437", TextEncoding::Cp437, nullptr},
    {"UTF-8", TextEncoding::Utf8, nullptr},
    {"UTF-16", TextEncoding::Utf16, nullptr},
    {"Windows-1252", TextEncoding::CodePage, "windows-1252"},
    {"ISO-8859-1", TextEncoding::CodePage, "ISO-8859-1"},
    {"GBK", TextEncoding::CodePage, "GBK"},
    {"Big5", TextEncoding::CodePage, "Big5"},
    {"Shift_JIS", TextEncoding::CodePage, "Shift_JIS"},
};

// The name the settings file keeps for a choice: its caption in lower case
// ("auto", "utf-8", "shift_jis").
QString EncodingName(const EncodingChoice& choice);
// False for a code page this Qt build cannot decode.
bool IsAvailable(const EncodingChoice& choice);
// How DecodeNfo reads a file in this encoding; a code page's undecodable bytes
// become U+FFFD.
DecodeOptions DecodeOptionsFor(const EncodingChoice& choice);
