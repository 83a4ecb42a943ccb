#include "ansi_art.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "art_fixtures.h"
#include "sauce_writer.h"

namespace {

// The 16 text-mode colours as 24-bit values, for the 256-colour table.
constexpr std::array<uint32_t, 16> kTextModeRgb = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

// Colour n of the 256-colour table: the 16 text-mode colours, a 6x6x6 cube,
// 24 greys.
uint32_t Rgb256(int n) {
  if (n < 16) return kTextModeRgb[n];
  if (n >= 232) {
    const uint32_t grey = 8 + 10 * static_cast<uint32_t>(n - 232);
    return grey << 16 | grey << 8 | grey;
  }
  const int cube = n - 16;
  const auto level = [](int step) -> uint32_t { return step == 0 ? 0 : 55 + 40 * step; };
  return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
}

// A small deterministic hash for textures.
uint32_t Hash(uint32_t x, uint32_t y) {
  uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

std::string Esc(const std::string& body) { return "\x1B[" + body; }

std::string Triple(uint32_t rgb) {
  return std::to_string(rgb >> 16) + ";" + std::to_string(rgb >> 8 & 0xFF) + ";" +
         std::to_string(rgb & 0xFF);
}

// Two 24-bit colours in the peer's own form, "ESC [ 1;r;g;b t" for the
// foreground and "ESC [ 0;r;g;b t" for the background, from a reset. It takes
// 0;0;0 for no colour at all (light grey), so black is SGR 30 there.
std::string PeerColours(uint32_t foreground, uint32_t background) {
  std::string codes = Esc("0m");
  codes += foreground == 0 ? Esc("30m") : Esc("1;" + Triple(foreground) + "t");
  if (background != 0) codes += Esc("0;" + Triple(background) + "t");
  return codes;
}

// A SAUCE record for character art (data type 1, ANSI file type 1) behind
// the end-of-file mark.
std::string WithSauce(std::string body, int width, int rows, uint8_t flags) {
  SauceFields fields;
  fields.title = "vorn bench art";
  fields.author = "vorn";
  fields.group = "vorn";
  fields.date = "20250101";
  fields.fileSize = static_cast<uint32_t>(body.size());
  fields.dataType = 1;  // character
  fields.fileType = 1;  // ANSI
  fields.tInfo1 = static_cast<uint16_t>(width);
  fields.tInfo2 = static_cast<uint16_t>(rows);
  fields.flags = flags;
  fields.fontName = "IBM VGA";
  return body + '\x1A' + SauceBytes(fields);
}

constexpr uint8_t kIceFlag = 0x01;
constexpr uint8_t kNinePixelFlag = 0x04;

// A screen of 16-colour cells and how to write it as ANSI.
class Canvas {
 public:
  struct Cell {
    uint8_t character = ' ';
    uint8_t foreground = 7;
    uint8_t background = 0;
  };

  Canvas(int width, int height)
      : width_(width), height_(height), cells_(static_cast<size_t>(width * height)) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  Cell& At(int x, int y) { return cells_[static_cast<size_t>(y * width_ + x)]; }
  const Cell& At(int x, int y) const { return cells_[static_cast<size_t>(y * width_ + x)]; }
  void Put(int x, int y, uint8_t character, int foreground, int background) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    At(x, y) = {character, static_cast<uint8_t>(foreground), static_cast<uint8_t>(background)};
  }
  void Text(int x, int y, const std::string& text, int foreground, int background = 0) {
    for (size_t i = 0; i < text.size(); ++i) {
      Put(x + static_cast<int>(i), y, static_cast<uint8_t>(text[i]), foreground, background);
    }
  }

  // Two pixel rows a cell row with the half blocks; -1 is no pixel (the
  // cell's own background is kept where both halves are empty).
  void Pixels(int x, int y, int top, int bottom) {
    if (top < 0 && bottom < 0) return;
    if (top < 0) top = 0;
    if (bottom < 0) bottom = 0;
    if (top == bottom) {
      Put(x, y, 0xDB, top, 0);
    } else if (bottom >= 8 && top < 8) {
      Put(x, y, 0xDC, bottom, top);
    } else {
      Put(x, y, 0xDF, top, bottom & 7);
    }
  }

  struct Style {
    bool forwardRuns = true;  // runs of black blanks as "ESC [ n C"
    bool edgeMoves = true;    // some rows end in a forward move to (or past) the edge
    bool resetAtLineEnd = true;
  };

  // The rows written the way art editors write them: rows that reach the
  // last column wrap by themselves, shorter ones end in CR LF or in a
  // forward move that reaches the last column.
  std::string Ansi(const Style& style) const {
    std::string out = Esc("0m");
    int foreground = 7;
    int background = 0;
    for (int y = 0; y < height_; ++y) {
      int last = width_ - 1;
      while (last >= 0 && IsBlank(At(last, y))) --last;
      int x = 0;
      while (x <= last) {
        int run = 0;
        while (x + run <= last && IsBlank(At(x + run, y))) ++run;
        if (style.forwardRuns && run >= 2) {
          out += Esc(std::to_string(run) + "C");
          x += run;
          continue;
        }
        const Cell& cell = At(x, y);
        out += Colours(cell.foreground, cell.background, foreground, background);
        out += static_cast<char>(cell.character);
        ++x;
      }
      if (last == width_ - 1 || y == height_ - 1) continue;
      if (style.edgeMoves && y % 3 == 1) {
        // Past the edge on every other such row: the cursor lands on the
        // next row's first column all the same.
        out += Esc(std::to_string(width_ - (last + 1) + (y % 2 == 0 ? 0 : 9)) + "C");
      } else {
        if (style.resetAtLineEnd && (foreground != 7 || background != 0)) {
          out += Esc("0m");
          foreground = 7;
          background = 0;
        }
        out += "\r\n";
      }
    }
    return out + Esc("0m");
  }

 private:
  static bool IsBlank(const Cell& cell) {
    return (cell.character == ' ' || cell.character == 0) && cell.background == 0;
  }

  // The SGR sequence from the colours in use to the cell's, as editors write
  // it: a reset when bold or blink is to go, then only what changes.
  static std::string Colours(int foreground, int background, int& currentForeground,
                             int& currentBackground) {
    if (foreground == currentForeground && background == currentBackground) return "";
    std::string codes;
    const auto add = [&codes](int code) {
      codes += (codes.empty() ? "" : ";") + std::to_string(code);
    };
    if ((currentForeground >= 8 && foreground < 8) || (currentBackground >= 8 && background < 8)) {
      add(0);
      currentForeground = 7;
      currentBackground = 0;
    }
    if (foreground >= 8 && currentForeground < 8) add(1);
    if (background >= 8 && currentBackground < 8) add(5);
    if ((foreground & 7) != (currentForeground & 7)) add(30 + (foreground & 7));
    if ((background & 7) != (currentBackground & 7)) add(40 + (background & 7));
    currentForeground = foreground;
    currentBackground = background;
    return codes.empty() ? "" : Esc(codes + "m");
  }

  int width_;
  int height_;
  std::vector<Cell> cells_;
};

// A 5 x 7 font for the logo letters: rows of 5 bits, high bit left.
const std::array<uint8_t, 7>& Letter(char letter) {
  static const std::array<uint8_t, 7> v = {0x11, 0x11, 0x11, 0x11, 0x0A, 0x0A, 0x04};
  static const std::array<uint8_t, 7> o = {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E};
  static const std::array<uint8_t, 7> r = {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11};
  static const std::array<uint8_t, 7> n = {0x11, 0x19, 0x19, 0x15, 0x13, 0x13, 0x11};
  switch (letter) {
    case 'V':
      return v;
    case 'O':
      return o;
    case 'R':
      return r;
    default:
      return n;
  }
}

// Shading from dark to light: blank, the three shade blocks, a full block.
constexpr uint8_t kShades[] = {' ', 0xB0, 0xB1, 0xB2, 0xDB};

// A logo in half-block pixels with a shaded gradient, over a textured sky,
// 80 columns, no SAUCE record.
AnsiArt Logo() {
  Canvas canvas(80, 24);
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      const int band = (x + 2 * y + static_cast<int>(h % 5)) / 9 % 4;
      if (y < 5 || y > 19) {
        const int shade = static_cast<int>(h % 7) < 3 ? 0 : 1 + static_cast<int>(h % 3);
        static const int kSky[] = {1, 4, 5, 8};
        canvas.Put(x, y, kShades[shade], kSky[band], 0);
      } else if (h % 29 == 0) {
        canvas.Put(x, y, h % 2 ? '.' : 0xFA, h % 3 ? 8 : 15, 0);
      }
    }
  }
  // VORN: font pixels 3 wide and 2 high, so 15 x 14 pixels a letter.
  const std::string word = "VORN";
  const int left = (80 - (4 * 15 + 3 * 3)) / 2;
  static const int kRamp[] = {15, 15, 11, 11, 14, 14, 6, 6, 12, 12, 4, 4, 5, 5};
  for (int py = 0; py < 14 + 2; py += 2) {
    for (int px = 0; px < 80; ++px) {
      const auto pixel = [&](int x, int y) -> int {
        const int letter = (x - left) / 18;
        const int inLetter = (x - left) % 18;
        if (x < left || letter >= 4 || inLetter >= 15 || y < 0 || y >= 14) return -1;
        const bool on = Letter(word[static_cast<size_t>(letter)])[static_cast<size_t>(y / 2)] >>
                            (4 - inLetter / 3) &
                        1;
        return on ? kRamp[y] : -1;
      };
      int top = pixel(px, py);
      int bottom = pixel(px, py + 1);
      // A shadow one pixel down and right.
      if (top < 0 && pixel(px - 1, py - 1) >= 0) top = 8;
      if (bottom < 0 && pixel(px - 1, py) >= 0) bottom = 8;
      canvas.Pixels(px, 6 + py / 2, top, bottom);
    }
  }
  canvas.Text(26, 15, "the scene's own viewer", 7);
  canvas.Text(26, 16, "- ", 8);
  canvas.Text(28, 16, "ansi", 15);
  canvas.Text(33, 16, "nfo", 7);
  canvas.Text(37, 16, "diz", 3);
  canvas.Text(41, 16, "xm -", 8);
  return {"own-logo.ans", canvas.Ansi({}), ""};
}

// Every foreground on every background with iCE colours (blink as the
// bright background, the SAUCE flag set) and a bar of bright halves.
AnsiArt IceChart() {
  Canvas canvas(80, 20);
  for (int background = 0; background < 16; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const int x = foreground * 5;
      const std::string label = " " + std::string(1, "0123456789ABCDEF"[foreground]) +
                                std::string(1, "0123456789ABCDEF"[background]) + "\xFE ";
      canvas.Text(x, background, label, foreground, background);
    }
  }
  for (int x = 0; x < 80; ++x) {
    canvas.Put(x, 17, 0xDF, (x / 5) % 16, (x / 5 + 3) % 16);
    canvas.Put(x, 18, 0xDC, (x / 5 + 8) % 16, (x / 5 + 11) % 16);
  }
  canvas.Text(2, 19, "iCE colours", 15, 9);
  return {"own-ice-chart.ans", WithSauce(canvas.Ansi({}), 80, 20, kIceFlag), ""};
}

// A landscape 132 columns wide (the SAUCE width): hills and a shaded sky,
// rows that wrap at 132.
AnsiArt WideLandscape() {
  Canvas canvas(132, 22);
  for (int x = 0; x < 132; ++x) {
    const int hill = 10 + static_cast<int>(Hash(static_cast<uint32_t>(x / 7), 3) % 5) -
                     std::abs((x % 44) - 22) / 6;
    for (int y = 0; y < 22; ++y) {
      const uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y) + 100);
      if (y < hill) {
        const int shade = std::clamp(4 - y / 3 + static_cast<int>(h % 2), 0, 4);
        canvas.Put(x, y, kShades[shade], y < 4 ? 9 : (y < 7 ? 1 : 4), 0);
      } else if (y == hill) {
        canvas.Put(x, y, 0xDC, 2, 0);
      } else {
        canvas.Put(x, y, kShades[1 + h % 3], 10, 2);
      }
    }
  }
  canvas.Text(50, 2, " 132 columns wide ", 15, 4);
  return {"own-wide-132.ans", WithSauce(canvas.Ansi({}), 132, 22, 0), ""};
}

// Frames and blocks in the 9-pixel font (the SAUCE flag): the line-drawing
// characters reach into the ninth column.
AnsiArt NinePixelFrames() {
  Canvas canvas(80, 16);
  const auto frame = [&canvas](int x0, int y0, int x1, int y1, bool doubled, int colour) {
    const uint8_t h = doubled ? 0xCD : 0xC4, v = doubled ? 0xBA : 0xB3;
    for (int x = x0 + 1; x < x1; ++x) {
      canvas.Put(x, y0, h, colour, 0);
      canvas.Put(x, y1, h, colour, 0);
    }
    for (int y = y0 + 1; y < y1; ++y) {
      canvas.Put(x0, y, v, colour, 0);
      canvas.Put(x1, y, v, colour, 0);
    }
    canvas.Put(x0, y0, doubled ? 0xC9 : 0xDA, colour, 0);
    canvas.Put(x1, y0, doubled ? 0xBB : 0xBF, colour, 0);
    canvas.Put(x0, y1, doubled ? 0xC8 : 0xC0, colour, 0);
    canvas.Put(x1, y1, doubled ? 0xBC : 0xD9, colour, 0);
  };
  frame(0, 0, 79, 15, true, 11);
  frame(3, 2, 38, 8, false, 3);
  frame(42, 2, 76, 8, false, 13);
  canvas.Text(6, 4, "release", 15);
  canvas.Text(6, 5, "nine pixels a cell", 7);
  for (int x = 1; x < 79; ++x) {
    canvas.Put(x, 10, kShades[1 + x % 4], 4 + x % 3, 1);
    canvas.Put(x, 11, 0xC4 + (x % 2) * 9, 14, 4);
    canvas.Put(x, 12, 0xDB, 9 + x % 6, 0);
  }
  return {"own-nine-pixel.ans", WithSauce(canvas.Ansi({}), 80, 16, kNinePixelFlag), ""};
}

// An information panel drawn out of order: a cleared screen, positions,
// saved and restored places and relative moves, in the default grey, bold
// white and dark grey.
AnsiArt InfoPanel() {
  std::string out = Esc("2J") + Esc("0m");
  const auto at = [](int row, int column) {
    return Esc(std::to_string(row) + ";" + std::to_string(column) + "H");
  };
  out += at(2, 5) + Esc("1;30m") + "\xDA" + std::string(68, '\xC4') + "\xBF";
  for (int row = 3; row < 14; ++row) out += at(row, 5) + "\xB3" + Esc("68C") + "\xB3";
  out += at(14, 5) + "\xC0" + std::string(68, '\xC4') + "\xD9";
  out += at(4, 9) + Esc("0;1m") + "RELEASE " + Esc("0m") + "...... the title in grey";
  out += Esc("s") + Esc("2B") + Esc("32D") + Esc("1;37m") + "SUPPLiER" + Esc("0m") +
         " ..... a name" + Esc("u") + Esc("1;30m") + " <-- saved here" + Esc("0m");
  out += at(8, 9) + "grey text, " + Esc("1m") + "bold white" + Esc("0m") + ", " + Esc("1;30m") +
         "bold black" + Esc("0m") + ".";
  out += Esc("2B") + Esc("34D") + Esc("A") + Esc("33m") + "up and back: " + Esc("1m") + "yellow" +
         Esc("0m");
  out += at(12, 9) + Esc("36m") + "\xFE" + Esc("0m") + " notes " + Esc("1;36m") + "\xFE" +
         Esc("0m") + Esc(";60H") + "top row, column 60";
  out += at(16, 1) + Esc("0m");
  return {"own-info-panel.ans", out, ""};
}

// The 256-colour table in half blocks: 38;5 and 48;5 for the viewer, the
// same colours in the peer's 24-bit form.
AnsiArt Palette256() {
  std::string ours = Esc("0m");
  std::string peer = Esc("0m");
  const auto cell = [&](int top, int bottom, uint8_t character) {
    ours += Esc("38;5;" + std::to_string(top) + ";48;5;" + std::to_string(bottom) + "m");
    ours += static_cast<char>(character);
    peer += PeerColours(Rgb256(top), Rgb256(bottom));
    peer += static_cast<char>(character);
  };
  const auto lineEnd = [&]() {
    ours += Esc("0m") + "\r\n";
    peer += Esc("0m") + "\r\n";
  };
  // The 16 colours, five cells each.
  for (int i = 0; i < 80; ++i) cell(i / 5, 15 - i / 5, 0xDF);
  // The cube: six rows of 36 cells, two green steps a row in the halves.
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 72; ++i) {
      const int red = i / 12;
      const int blue = i / 2 % 6;
      cell(16 + red * 36 + (2 * row) * 6 + blue, 16 + red * 36 + (2 * row + 1) * 6 + blue, 0xDF);
    }
    lineEnd();
  }
  // The greys, three cells each, with text on them.
  for (int i = 0; i < 72; ++i) cell(255 - i / 3, 232 + i / 3, i % 9 == 4 ? 'x' : 0xDC);
  lineEnd();
  return {"own-palette-256.ans", ours, peer};
}

// 24-bit gradients: 38;2 and 48;2 for the viewer, the peer's own 24-bit
// form for the peer.
AnsiArt TrueColour() {
  std::string ours = Esc("0m");
  std::string peer = Esc("0m");
  for (int row = 0; row < 12; ++row) {
    for (int x = 0; x < 80; ++x) {
      const auto rgb = [&](int y) -> uint32_t {
        const uint32_t r = static_cast<uint32_t>(x * 255 / 79);
        const uint32_t g = static_cast<uint32_t>(y * 255 / 23);
        const uint32_t b = static_cast<uint32_t>(255 - (x + y) * 255 / 102);
        return r << 16 | g << 8 | b;
      };
      const uint32_t top = rgb(2 * row);
      const uint32_t bottom = rgb(2 * row + 1);
      ours += Esc("38;2;" + Triple(top) + ";48;2;" + Triple(bottom) + "m") + "\xDF";
      peer += PeerColours(top, bottom) + "\xDF";
    }
  }
  ours += Esc("0m");
  peer += Esc("0m");
  return {"own-truecolour.ans", ours, peer};
}

}  // namespace

std::vector<AnsiArt> OwnAnsiArt() {
  return {Logo(),      IceChart(),   WideLandscape(), NinePixelFrames(),
          InfoPanel(), Palette256(), TrueColour()};
}

std::vector<AnsiArt> OwnFormatArt() {
  const auto binarySauce = [](int columns, bool iceColours) {
    SauceFields fields;
    fields.title = "vorn bench art";
    fields.dataType = 5;  // BinaryText
    fields.fileType = static_cast<uint8_t>(columns / 2);
    fields.flags = iceColours ? kIceFlag : 0;
    return "\x1A" + SauceBytes(fields);
  };
  std::vector<AnsiArt> art;
  const auto add = [&art](std::string name, std::string bytes, int columns, int cellHeight = 16) {
    art.push_back({std::move(name), std::move(bytes), "", columns, cellHeight});
  };
  add("own-wide.bin", BinaryTextBytes(ArtPattern(160, 12, false)) + binarySauce(160, false), 160);
  add("own-ice.bin", BinaryTextBytes(ArtPattern(80, 20, true)) + binarySauce(80, true), 80);
  add("own-plain.xb", XBinBytes({80, 14}, ArtPattern(80, 14, false)), 80);
  add("own-packed.xb", XBinBytes({100, 16, 16, true, true, true, true}, ArtPattern(100, 16, true)),
      100);
  add("own-8-line.xb", XBinBytes({80, 12, 8, false, true, true, false}, ArtPattern(80, 12, false)),
      80, 8);
  add("own.adf", ArtWorxBytes(ArtPattern(80, 16, true)), 80);
  add("own-short.adf", ArtWorxBytes(ArtPattern(80, 5, false)), 80);
  add("own.idf", IceDrawBytes(80, 18, ArtPattern(80, 18, true)), 80);
  add("own-tall.idf", IceDrawBytes(80, 40, ArtPattern(80, 40, false)), 80);
  add("own.tnd", TundraDrawBytes(ArtPattern(80, 16, true), false), 80);
  add("own-short.tnd", TundraDrawBytes(ArtPattern(80, 4, false), false), 80);
  add("own.pcb", PcBoardBytes(80, ArtPattern(80, 14, false)), 80);
  add("own-60.pcb", PcBoardBytes(60, ArtPattern(60, 10, false)), 80);
  return art;
}
