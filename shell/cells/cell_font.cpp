/*
 * Maps each CellFont to its cell size and stored name, and a name back to its font. Both VGA faces
 * are 16 rows, differing only in width. An unknown enum value falls back to kPixel's size and
 * name, and a name that matches no font leaves `font` unchanged.
 */
#include "cell_font.h"

int CellFontWidth(CellFont font) {
  switch (font) {
    case CellFont::kPixel:
      return kCellWidth;
    case CellFont::kVga:
      return 8;
    case CellFont::kVga9:
      return 9;
  }
  return kCellWidth;
}

int CellFontHeight(CellFont font) { return font == CellFont::kPixel ? kCellHeight : 16; }

std::string_view CellFontName(CellFont font) {
  switch (font) {
    case CellFont::kPixel:
      return "pixel";
    case CellFont::kVga:
      return "vga";
    case CellFont::kVga9:
      return "vga9";
  }
  return "pixel";
}

bool CellFontFromName(std::string_view name, CellFont& font) {
  for (CellFont candidate : kCellFonts) {
    if (CellFontName(candidate) == name) {
      font = candidate;
      return true;
    }
  }
  return false;
}
