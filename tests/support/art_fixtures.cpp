#include "art_fixtures.h"

namespace {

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
      while (i + n < cells.size() && n < 64 &&
             !(i + n + 1 < cells.size() && (SameCharacter(cells[i + n], cells[i + n + 1]) ||
                                            SameAttribute(cells[i + n], cells[i + n + 1])))) {
        ++n;
      }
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
      const uint8_t colours = static_cast<uint8_t>(x * 7 + y * 13);
      if (band == 0) {  // a run of one block in one colour
        cell = {0xDB, static_cast<uint8_t>(0x01 + y % 15)};
      } else if (band == 1) {  // shading in every colour pair
        cell = {kShades[x % 8], static_cast<uint8_t>(colours & (paperMask | 0x0F))};
      } else if (band == 2) {  // letters on one colour
        cell = {static_cast<uint8_t>('A' + (x + y) % 26),
                static_cast<uint8_t>(0x1E & (paperMask | 0x0F))};
      } else {  // frames, one character in changing colours
        cell = {kFrames[y % 8], static_cast<uint8_t>((colours | 0x08) & (paperMask | 0x0F))};
      }
      cells.push_back(cell);
    }
  }
  return cells;
}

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
  Little16(out, layout.width);
  Little16(out, layout.height);
  out += static_cast<char>(layout.fontHeight);
  out += static_cast<char>((layout.palette ? 1 : 0) | (layout.font ? 2 : 0) |
                           (layout.compress ? 4 : 0) | (layout.iceColours ? 8 : 0));
  if (layout.palette) {
    for (uint8_t level : XBinPalette()) out += static_cast<char>(level);
  }
  if (layout.font) {
    for (uint8_t row : XBinFont(layout.fontHeight)) out += static_cast<char>(row);
  }
  if (layout.compress) return out + CompressXBin(cells);
  for (const ArtCell& cell : cells) {
    out += static_cast<char>(cell.character);
    out += static_cast<char>(cell.attribute);
  }
  return out;
}
