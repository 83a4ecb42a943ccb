/*
 * Picks the cell font for a text: the chosen one, unless the SAUCE record of ANSI art names the
 * VGA font or sets the letter spacing.
 */
#include "text_font.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

bool NamesOurVgaFont(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name == "IBM VGA" || name == "IBM VGA 437";
}

}  // namespace

CellFont FontForText(CellFont chosen, const NfoText& text, bool followSauce) {
  if (!followSauce || !text.IsArt() || !text.sauce) return chosen;
  const int spacing = LetterSpacing(*text.sauce);
  if (NamesOurVgaFont(text.sauce->fontName)) {
    // A spacing of 0 means the flag is unset, so a chosen font 9 pixels wide stays 9 wide.
    if (spacing == 9 || (spacing == 0 && chosen == CellFont::kVga9)) return CellFont::kVga9;
    return CellFont::kVga;
  }
  if (chosen == CellFont::kPixel || spacing == 0) return chosen;
  return spacing == 9 ? CellFont::kVga9 : CellFont::kVga;
}
