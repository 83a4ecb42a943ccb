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

// ArtWorx (.adf): a version byte, a palette of 64 six-bit colours (the 16
// of the EGA's text mode used), a font of 256 glyphs of 16 lines, then
// BinaryText 80 columns wide with iCE colours.
void DecodeArtWorx(const uint8_t* data, size_t size, const DecodeOptions& options, NfoText& text);

// iCE Draw (.idf): a header with the window the art fills (its right column
// gives the width), the cells with runs, then a font of 256 glyphs of 16
// lines and a palette of 16 six-bit colours at the end; iCE colours.
void DecodeIceDraw(const uint8_t* data, size_t size, const DecodeOptions& options, NfoText& text);

// TundraDraw (.tnd): a header, then characters on a screen 80 columns wide
// with codes that place the cursor and set 24-bit ink and paper colours.
void DecodeTundraDraw(const uint8_t* data, size_t size, const DecodeOptions& options,
                      NfoText& text);

// PCBoard (.pcb): text with @Xbf colour codes (paper b, ink f, in hex),
// @CLS@ and @POS:n@, drawn as ANSI art with any escape codes it has.
void DecodePcBoard(const uint8_t* data, size_t size, const DecodeOptions& options, NfoText& text);

// Avatar (.avt): text with ^V commands (colour, blink, cursor moves, clear
// to the end of the row, cursor placed), ^Y repeats and ^L clears.
void DecodeAvatar(const uint8_t* data, size_t size, const DecodeOptions& options, NfoText& text);
