/*
 * Builds test files in several text-art formats from one list of cells. ArtPattern makes the
 * cells, and each *Bytes function writes them with its own header and encoding. XBinBytes,
 * ArtWorxBytes and IceDrawBytes take their fonts from XBinFont, and XBinBytes and IceDrawBytes
 * their palette from XBinPalette. CompressXBin packs cells into XBin runs, while IceDrawBytes and
 * AvatarBytes pack repeated cells in their own ways. The writers that track the last attribute
 * start it at -1, so the first cell they write always gets a colour code.
 */
#include "art_fixtures.h"

namespace {

// Writes the low byte first, then the next: 300 (0x012C) goes out as 0x2C, 0x01. Bits above 16 are
// dropped.
void Little16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

bool SameCharacter(const ArtCell& a, const ArtCell& b) { return a.character == b.character; }
bool SameAttribute(const ArtCell& a, const ArtCell& b) { return a.attribute == b.attribute; }

// XBin's runs: a count byte (run type in the top two bits, length - 1 in
// the low six), then the parts the type gives once, then the rest per cell.
std::string CompressXBin(const std::vector<ArtCell>& cells) {
  std::string out;
  size_t i = 0;
  while (i < cells.size()) {
    // Counts how many cells from i on match cells[i] under `same`. The cap of 64 is there because
    // the count byte's low six bits hold length - 1.
    const auto runOf = [&](bool (*same)(const ArtCell&, const ArtCell&)) {
      size_t n = 1;
      while (i + n < cells.size() && n < 64 && same(cells[i], cells[i + n])) ++n;
      return n;
    };
    const size_t both = runOf([](const ArtCell& a, const ArtCell& b) {
      return SameCharacter(a, b) && SameAttribute(a, b);
    });
    const size_t characters = runOf(SameCharacter);
    const size_t attributes = runOf(SameAttribute);
    // Runs are tried in a fixed order: cells alike in both parts first, then a shared character,
    // then a shared attribute, and two is the shortest run packed. Example: three 'A' cells with
    // attributes 1, 2, 3 give both = 1 and characters = 3, so the output is 0x42, 'A', 1, 2, 3.
    if (both >= 2) {
      out += static_cast<char>(0xC0 | (both - 1));
      out += static_cast<char>(cells[i].character);
      out += static_cast<char>(cells[i].attribute);
      i += both;
    } else if (characters >= 2) {
      out += static_cast<char>(0x40 | (characters - 1));
      out += static_cast<char>(cells[i].character);
      for (size_t k = 0; k < characters; ++k) out += static_cast<char>(cells[i + k].attribute);
      i += characters;
    } else if (attributes >= 2) {
      out += static_cast<char>(0x80 | (attributes - 1));
      out += static_cast<char>(cells[i].attribute);
      for (size_t k = 0; k < attributes; ++k) out += static_cast<char>(cells[i + k].character);
      i += attributes;
    } else {
      // Plain cells up to the next run of two alike.
      size_t n = 1;
      // The plain run grows until cell i + n shares a character or an attribute with the cell
      // after it, so that pair can start a packed run. It also stops at 64 cells or at the end.
      while (i + n < cells.size() && n < 64 &&
             !(i + n + 1 < cells.size() && (SameCharacter(cells[i + n], cells[i + n + 1]) ||
                                            SameAttribute(cells[i + n], cells[i + n + 1])))) {
        ++n;
      }
      // The type bits are 00 for plain cells, so the count byte is just n - 1.
      out += static_cast<char>(n - 1);
      for (size_t k = 0; k < n; ++k) {
        out += static_cast<char>(cells[i + k].character);
        out += static_cast<char>(cells[i + k].attribute);
      }
      i += n;
    }
  }
  return out;
}

}  // namespace

std::vector<ArtCell> ArtPattern(int columns, int rows, bool blink) {
  static constexpr uint8_t kShades[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xDD, 0xDE};
  static constexpr uint8_t kFrames[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC, 0xC4, 0xB3};
  std::vector<ArtCell> cells;
  const uint8_t paperMask = blink ? 0xF0 : 0x70;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      ArtCell cell;
      const int band = (x / 8 + y) % 4;
      // Truncated to a byte, so it wraps: x = 40, y = 2 gives 306, stored as 50.
      const uint8_t colours = static_cast<uint8_t>(x * 7 + y * 13);
      if (band == 0) {  // a run of one block in one colour
        // 0x01 + y % 15 ranges from 0x01 to 0x0F: ink only, on paper 0.
        cell = {0xDB, static_cast<uint8_t>(0x01 + y % 15)};
      } else if (band == 1) {  // shading in every colour pair
        cell = {kShades[x % 8], static_cast<uint8_t>(colours & (paperMask | 0x0F))};
      } else if (band == 2) {  // letters on one colour
        cell = {static_cast<uint8_t>('A' + (x + y) % 26),
                static_cast<uint8_t>(0x1E & (paperMask | 0x0F))};
      } else {  // frames, one character in changing colours
        // OR with 0x08 sets bit 3 of the ink nibble, so ink is never below 8 in this band.
        cell = {kFrames[y % 8], static_cast<uint8_t>((colours | 0x08) & (paperMask | 0x0F))};
      }
      cells.push_back(cell);
    }
  }
  return cells;
}

// Two bytes per cell, character then attribute, with no header.
std::string BinaryTextBytes(const std::vector<ArtCell>& cells) {
  std::string out;
  for (const ArtCell& cell : cells) {
    out += static_cast<char>(cell.character);
    out += static_cast<char>(cell.attribute);
  }
  return out;
}

std::vector<uint8_t> XBinPalette() {
  std::vector<uint8_t> palette;
  // Each level is masked to six bits, so it wraps: i = 15 gives 63, 140 & 63 = 12, and 18.
  for (int i = 0; i < 16; ++i) {
    // A warm palette unlike the VGA one: every colour differs from it.
    palette.push_back(static_cast<uint8_t>((i * 4 + 3) & 63));
    palette.push_back(static_cast<uint8_t>((i * 9 + 5) & 63));
    palette.push_back(static_cast<uint8_t>((63 - i * 3) & 63));
  }
  return palette;
}

std::vector<uint8_t> XBinFont(int fontHeight) {
  std::vector<uint8_t> font;
  for (int code = 0; code < 256; ++code) {
    for (int row = 0; row < fontHeight; ++row) {
      // Blank for the space; else a pattern of its own for every glyph.
      font.push_back(code == ' ' ? 0 : static_cast<uint8_t>(code ^ (row * 0x35) ^ (row << 4)));
    }
  }
  return font;
}

std::string XBinBytes(const XBinLayout& layout, const std::vector<ArtCell>& cells) {
  std::string out = "XBIN\x1A";
  // Width and height are written as 16-bit little-endian values, then the font height as one byte.
  Little16(out, layout.width);
  Little16(out, layout.height);
  out += static_cast<char>(layout.fontHeight);
  // Flag bits are palette 1, font 2, compression 4 and iCE colours 8. The palette and font follow
  // only when their bits are set, in that order, ahead of the cells.
  out += static_cast<char>((layout.palette ? 1 : 0) | (layout.font ? 2 : 0) |
                           (layout.compress ? 4 : 0) | (layout.iceColours ? 8 : 0));
  if (layout.palette) {
    for (uint8_t level : XBinPalette()) out += static_cast<char>(level);
  }
  if (layout.font) {
    for (uint8_t row : XBinFont(layout.fontHeight)) out += static_cast<char>(row);
  }
  // With compression, the packed runs take the place of the plain character and attribute pairs
  // written below.
  if (layout.compress) return out + CompressXBin(cells);
  for (const ArtCell& cell : cells) {
    out += static_cast<char>(cell.character);
    out += static_cast<char>(cell.attribute);
  }
  return out;
}

namespace {

constexpr char kTundraMagic[] = "\x18TUNDRA24";

// Writes the most significant byte first: 0x01020304 goes out as 01, 02, 03, 04.
void Big32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

uint32_t Vga(int index) {
  static constexpr uint32_t kColours[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  // index & 15 keeps any int inside the 16 entries.
  return kColours[index & 15];
}

}  // namespace

// One version byte, then 64 RGB triples masked to six bits, the 16-line fixture font, and the
// cells as BinaryText.
std::string ArtWorxBytes(const std::vector<ArtCell>& cells) {
  std::string out(1, '\x01');
  for (int i = 0; i < 64; ++i) {
    out += static_cast<char>((i * 5 + 1) & 63);
    out += static_cast<char>((i * 11 + 7) & 63);
    out += static_cast<char>((63 - i) & 63);
  }
  for (uint8_t row : XBinFont(16)) out += static_cast<char>(row);
  return out + BinaryTextBytes(cells);
}

std::string IceDrawBytes(int columns, int rows, const std::vector<ArtCell>& cells) {
  std::string out = std::string("\x04") + "1.4";
  Little16(out, 0);
  Little16(out, 0);
  // The window's corners are (0, 0) and (columns - 1, rows - 1).
  Little16(out, columns - 1);
  Little16(out, rows - 1);
  for (size_t i = 0; i < cells.size();) {
    size_t n = 1;
    while (i + n < cells.size() && SameCharacter(cells[i], cells[i + n]) &&
           SameAttribute(cells[i], cells[i + n])) {
      ++n;
    }
    // Three or more identical cells become a two-byte marker, a 16-bit count and one cell, so five
    // blanks take 6 bytes instead of 10. Shorter repeats are written cell by cell, since the
    // packed form would be longer.
    if (n >= 3) {
      // The explicit length of 2 keeps the zero byte, which would otherwise end the literal.
      out += std::string("\x01\x00", 2);
      Little16(out, static_cast<int>(n));
      out += static_cast<char>(cells[i].character);
      out += static_cast<char>(cells[i].attribute);
      i += n;
    } else {
      out += static_cast<char>(cells[i].character);
      out += static_cast<char>(cells[i].attribute);
      ++i;
    }
  }
  // The font and palette come after the cells, not in the header.
  for (uint8_t row : XBinFont(16)) out += static_cast<char>(row);
  for (uint8_t level : XBinPalette()) out += static_cast<char>(level);
  return out;
}

// XOR with a small constant moves each channel off the table's levels, so the colour stays near
// the VGA one without equalling any of the 16. The paper uses the whole high nibble, 0 to 15.
uint32_t TundraInk(uint8_t attribute) { return Vga(attribute & 15) ^ 0x030102; }
uint32_t TundraPaper(uint8_t attribute) { return Vga(attribute >> 4) ^ 0x010203; }

std::string TundraDrawBytes(const std::vector<ArtCell>& cells, bool placeRows) {
  std::string out(kTundraMagic, 9);
  int last = -1;
  for (size_t i = 0; i < cells.size(); ++i) {
    // Every 320 cells (four rows of 80) comes a position code with row i / 80 and column 0, both
    // big-endian 32-bit: i = 640 places row 8.
    if (placeRows && i % 320 == 0) {
      out += '\x01';
      Big32(out, static_cast<uint32_t>(i / 80));
      Big32(out, 0);
    }
    const ArtCell& cell = cells[i];
    const int attribute = cell.attribute;
    // A colour code carries the character and then ink and paper. Later cells with the same
    // attribute are written as the character byte alone.
    if (attribute != last) {
      out += '\x06';
      out += static_cast<char>(cell.character);
      Big32(out, TundraInk(cell.attribute));
      Big32(out, TundraPaper(cell.attribute));
      last = attribute;
    } else {
      out += static_cast<char>(cell.character);
    }
  }
  return out;
}

std::string PcBoardBytes(int columns, const std::vector<ArtCell>& cells) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "@CLS@";
  int last = -1;
  // cells must hold whole rows of `columns`, since each row reads that many cells from row *
  // columns.
  for (size_t row = 0; row * columns < cells.size(); ++row) {
    size_t x = 0;
    // Blank cells on black at the start of a row are skipped.
    while (x < static_cast<size_t>(columns) && cells[row * columns + x].character == ' ' &&
           (cells[row * columns + x].attribute & 0xF0) == 0) {
      ++x;
    }
    // The column is one-based: three skipped blanks give @POS:4@.
    if (x > 0) out += "@POS:" + std::to_string(x + 1) + "@";
    for (; x < static_cast<size_t>(columns); ++x) {
      const ArtCell& cell = cells[row * columns + x];
      if (cell.attribute != last) {
        // The attribute goes out as two uppercase hex digits, paper first: 0x1E gives @X1E.
        out += std::string("@X") + kHex[cell.attribute >> 4] + kHex[cell.attribute & 15];
        last = cell.attribute;
      }
      out += static_cast<char>(cell.character);
    }
    if (columns < 80) out += "\r\n";
  }
  return out;
}

std::string AvatarBytes(int columns, const std::vector<ArtCell>& cells) {
  std::string out = "\x0C";
  int last = -1;
  for (size_t row = 0; row * columns < cells.size(); ++row) {
    // The placement code is followed by the one-based row and column 1.
    out += "\x16\x08";
    out += static_cast<char>(row + 1);
    out += '\x01';
    for (size_t x = 0; x < static_cast<size_t>(columns);) {
      const ArtCell& cell = cells[row * columns + x];
      if (cell.attribute != last) {
        out += "\x16\x01";
        out += static_cast<char>(cell.attribute);
        last = cell.attribute;
      }
      size_t n = 1;
      while (x + n < static_cast<size_t>(columns) &&
             cells[row * columns + x + n].character == cell.character &&
             cells[row * columns + x + n].attribute == cell.attribute) {
        ++n;
      }
      // Three or more identical cells become the repeat code, the character and the count. Runs
      // end at the row's last column, so they never reach into the next row.
      if (n >= 3) {
        out += '\x19';
        out += static_cast<char>(cell.character);
        out += static_cast<char>(n);
      } else {
        // Only characters go out here, since the attribute code above already set the colour.
        out.append(n, static_cast<char>(cell.character));
      }
      x += n;
    }
  }
  return out;
}
