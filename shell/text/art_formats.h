// The table of art formats the viewer reads, one row a format: the decoder
// goes through it, and the suffix lists (next and previous file, the open
// dialog, the desktop file type, the manual page) are made from it.
//
// Plain text and ANSI art come first; they share one decoder, for the escape
// codes in the bytes, not the name, tell whether a text is ANSI art (an NFO
// with a few colour codes is drawn as art whatever its suffix).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "art_format.h"

// The viewer's formats.
std::span<const ArtFormat> ArtFormats();

// The row of `formats` for a file: the first whose magic bytes start `data`;
// else the first whose SAUCE data and file type `sauce` gives; else the
// first with the suffix of `fileName` (case ignored); else the first row
// (plain text).
const ArtFormat& SniffArtFormat(std::span<const ArtFormat> formats, const uint8_t* data,
                                size_t size, const std::optional<SauceRecord>& sauce,
                                std::string_view fileName);

// The file's SAUCE record found, its format sniffed in `formats` and its
// bytes decoded by that row.
NfoText DecodeArt(std::span<const ArtFormat> formats, const uint8_t* data, size_t size,
                  const DecodeOptions& options);

// Every suffix of `formats` once, borrowed ones too, in table order: "nfo",
// "diz", "asc", ...
std::vector<std::string> ArtSuffixes(std::span<const ArtFormat> formats = ArtFormats());
// The suffixes of the formats that are not plain text, for the open
// dialog's art filter.
std::vector<std::string> ArtOnlySuffixes(std::span<const ArtFormat> formats = ArtFormats());

// The open dialog's name patterns for every format but plain text, in both
// cases as scene files come: "*.ans *.bin ... *.ANS *.BIN ...".
std::string ArtNamePatterns(std::span<const ArtFormat> formats = ArtFormats());

// The plain text and ANSI decoder (nfo_decoder.cpp): see nfo_decoder.h.
void DecodeTextOrAnsi(const uint8_t* data, size_t size, const DecodeOptions& options,
                      NfoText& text);
