// The decoders of the binary art formats, each a row of the table in
// art_formats.cpp (see ArtDecoder for what they are given).
#pragma once

#include <cstddef>
#include <cstdint>

#include "decode_options.h"
#include "nfo_text.h"

// BinaryText (.bin): a character byte and an attribute byte a cell, in rows
// as wide as the SAUCE record's FileType x 2, else 160 columns; iCE colours
// from the SAUCE flag.
void DecodeBinaryText(const uint8_t* data, size_t size, const DecodeOptions& options,
                      NfoText& text);

// XBin (.xb): a header (width, height, font height, flags), then perhaps a
// palette of 16 six-bit colours and a font of 256 glyphs, then the cells,
// perhaps compressed in runs.
void DecodeXBin(const uint8_t* data, size_t size, const DecodeOptions& options, NfoText& text);
