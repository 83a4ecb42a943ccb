// The encodings the viewer reads, in one table from which Options > Encoding,
// the settings file's values and the command line are made: the ones the
// decoder knows itself, and code pages that ICU converts for it
// (encoding_options.h). Reading a name needs no ICU, so that vorn-viewer
// reads its command line without loading it.
#pragma once

#include <iterator>
#include <string>
#include <string_view>

#include "decode_options.h"

struct EncodingChoice {
  const char* caption;  // in the menu; in lower case, its name (see EncodingName)
  TextEncoding encoding;
  const char* codec;       // ICU's name of a code page, else null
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

// The name the settings file and the command line know a choice by: its
// caption in lower case ("auto", "utf-8", "shift_jis").
std::string EncodingName(const EncodingChoice& choice);

// The choice named `name` (see EncodingName); null when there is none.
const EncodingChoice* FindEncoding(std::string_view name);
