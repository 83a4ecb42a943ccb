// Art files of our own in the binary formats, made cell by cell, for the
// format tests, the fuzz seeds and the bench that compares the viewer's
// pictures with ansilove's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A character and its PC text-mode attribute (ink in the low nibble, paper
// and blink or bright paper in the high one).
struct ArtCell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
};

// A picture of `columns` x `rows` cells with every colour pair, shading
// blocks, line drawing and letters, and runs of repeated characters and
// colours (so that every XBin run type has something to pack). Without
// `blink`, no attribute has its top bit set.
std::vector<ArtCell> ArtPattern(int columns, int rows, bool blink);

// The cells as BinaryText: a character and an attribute byte each.
std::string BinaryTextBytes(const std::vector<ArtCell>& cells);

struct XBinLayout {
  int width = 80;
  int height = 25;
  int fontHeight = 16;
  bool palette = false;  // an own palette of 16 six-bit colours
  bool font = false;     // an own font of 256 glyphs of fontHeight lines
  bool compress = false;
  bool iceColours = false;
};

// The palette and font an XBin fixture carries: 16 RGB triples of six-bit
// levels (in attribute order) and 256 glyphs of `fontHeight` bytes.
std::vector<uint8_t> XBinPalette();
std::vector<uint8_t> XBinFont(int fontHeight);

// An XBin file of `cells` (width x height of them) laid out as `layout`
// says, compressed with all four run types when it asks.
std::string XBinBytes(const XBinLayout& layout, const std::vector<ArtCell>& cells);

// ArtWorx: version 1, a palette of 64 six-bit colours, the XBin fixture's
// font, then the cells (80 a row).
std::string ArtWorxBytes(const std::vector<ArtCell>& cells);

// iCE Draw: the header with a window of `columns` x `rows`, the cells with
// runs of three or more alike packed, then the XBin fixture's font and
// palette.
std::string IceDrawBytes(int columns, int rows, const std::vector<ArtCell>& cells);

// The 24-bit colours a TundraDraw fixture gives an attribute's ink and
// paper: near the VGA colour, but none of them one of the 16.
uint32_t TundraInk(uint8_t attribute);
uint32_t TundraPaper(uint8_t attribute);

// TundraDraw: the cells (80 a row) with colour codes where they change and,
// with `placeRows`, the cursor placed at the start of every fourth row.
// (ansilove draws one row less than a file has once it places the cursor:
// the bench's files leave it out.)
std::string TundraDrawBytes(const std::vector<ArtCell>& cells, bool placeRows = true);

// PCBoard: rows of `columns` cells (CR LF after each when narrower than 80)
// with @X codes where the colours change, after @CLS@; the blanks that
// start a row skipped with @POS:n@.
std::string PcBoardBytes(int columns, const std::vector<ArtCell>& cells);

// Avatar: after ^L, rows of `columns` cells with ^V^A where the colours
// change, ^Y for runs of one character, and ^V^H placing each row.
std::string AvatarBytes(int columns, const std::vector<ArtCell>& cells);
