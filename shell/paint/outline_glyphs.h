// Vorn Pixel's glyphs drawn from the outlines of the embedded TrueType font:
// what its bitmap (resources/vorn_pixel_6x12.bin) is made from and checked
// against.
#pragma once

#include <QByteArray>

#include "glyph_masks.h"

// The embedded cell font (resource FONT/TERMINAL), empty when it is missing.
QByteArray EmbeddedFontData();

// Draws the code page 437 glyphs of `fontData`, a TrueType font whose
// outlines are pixel squares filling kCellWidth x kCellHeight cells at a
// pixel size of kCellHeight, magnified `scale` times (at least 1), without
// antialiasing. A font that cannot be read leaves the glyphs blank.
GlyphMasks GlyphMasksFromOutlines(const QByteArray& fontData, int scale);
