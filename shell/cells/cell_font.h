// The faces the text can be drawn in, and the size of their cells.
#pragma once

#include <string_view>

enum class CellFont {
  kPixel,  // Vorn Pixel, 6 x 12: the face of the specified window
  kVga,    // the VGA-style face, 8 x 16
  kVga9,   // the same 9 pixels wide, as VGA text mode shows it
};

inline constexpr CellFont kCellFonts[] = {CellFont::kPixel, CellFont::kVga, CellFont::kVga9};

// The cell of Vorn Pixel, the font of the specified window.
inline constexpr int kCellWidth = 6;
inline constexpr int kCellHeight = 12;

// Pixels of one cell at one device pixel per font pixel.
int CellFontWidth(CellFont font);
int CellFontHeight(CellFont font);

// The name a font is remembered and asked for by ("pixel", "vga", "vga9"),
// and the font of a name; false for a name no font has.
std::string_view CellFontName(CellFont font);
bool CellFontFromName(std::string_view name, CellFont& font);
