// The decoder's entry point: file bytes to an NfoText.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode_options.h"
#include "nfo_text.h"

// Turns file bytes into lines of cells:
// - The text ends at a SAUCE record at the end of the file and at the first
//   0x1A byte (U+001A in UTF-16), the DOS end-of-file mark.
// - The encoding is the one asked for, or with Auto found as described at
//   TextEncoding; a byte order mark is not shown; bytes that do not decode
//   become U+FFFD.
// - CR LF, CR CR LF, a lone CR and a lone LF each end a line; a tab becomes
//   spaces up to the next multiple of kTabWidth columns. Every other
//   character is kept as a cell, so nothing of the text is lost; an East
//   Asian wide character takes two.
// - A text that holds "ESC [" or "ESC ]" is ANSI art: it is drawn on a
//   screen of 80 columns (or the SAUCE record's width) as described in
//   ansi_screen.h.
NfoText DecodeNfo(const uint8_t* data, size_t size, const DecodeOptions& options = {});
NfoText DecodeNfo(std::string_view bytes, const DecodeOptions& options = {});
