// Which cell font a text is drawn in: the one chosen in Options > Font,
// unless ANSI art's SAUCE record asks for another that the viewer has.
#pragma once

#include "cell_font.h"
#include "nfo_text.h"

// `chosen` for any text but ANSI art with a SAUCE record, and for that too
// when `followSauce` is off. Otherwise a font name of the VGA family that
// the viewer draws ("IBM VGA", "IBM VGA 437") gives the VGA-style font, 9
// pixels wide when the letter-spacing flag asks for 9 (or the chosen font
// is 9 wide and the flag says nothing), else 8; without such a name the
// flag picks the width of a chosen VGA-style font and leaves Vorn Pixel as
// it is.
CellFont FontForText(CellFont chosen, const NfoText& text, bool followSauce);
