// One kind of art file: how it is told from others and how its bytes become
// the cell picture. The rows of the table in art_formats.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "decode_options.h"
#include "nfo_text.h"

// How a file is told to be of a format, in the order the table asks: the
// bytes it starts with, then its SAUCE data type and file type, then its
// name's suffix (art_format.h's `suffixes`).
struct ArtSniff {
  // The first bytes of every such file; empty when the format has none.
  std::string_view magic;
  // The SAUCE DataType that names the format, 0 when none does; and the
  // FileType with it, or kAnyFileType (BinaryText keeps its width there).
  uint8_t sauceDataType = 0;
  int sauceFileType = kAnyFileType;
  static constexpr int kAnyFileType = -1;
};

// Fills `text` (empty but for its SAUCE record) from the `size` bytes of a
// file before its SAUCE record. `data` is the file's first byte, so that
// offsets reported to DecodeOptions::progress count from the file's start.
using ArtDecoder = void (*)(const uint8_t* data, size_t size, const DecodeOptions& options,
                            NfoText& text);

struct ArtFormat {
  std::string_view name;  // as Properties shows it: "XBin"
  // The suffixes of its files, lower case, no dot ("xb"), claimed for its
  // MIME type; and those of files read as this format that belong to other
  // types ("txt"), walked by next and previous file but not claimed.
  std::span<const std::string_view> suffixes;
  std::span<const std::string_view> borrowedSuffixes;
  // The desktop's file type and its description ("text/x-nfo", "NFO
  // document").
  std::string_view mimeType;
  std::string_view mimeComment;
  ArtSniff sniff;
  ArtDecoder decode;
  // Whether the format is text that an encoding is chosen for (plain text
  // and ANSI), rather than bytes laid out for the screen.
  bool text = false;
};
